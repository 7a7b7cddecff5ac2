// The bundled sample library as a user meets it: fifteen codes in the code list, every
// document reading back exactly as its source was written, and the journal references of
// the footnotes leading to journals that are there, or deliberately not there.
#include "Cp1250.h"
#include "DataFolder.h"
#include "Fixtures.h"
#include "Pliki.h"
#include "References.h"

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <regex>
#include <set>

using namespace lexoria;
namespace fs = std::filesystem;

namespace {

// What a source file promises about its document, kept in the form the decoder returns so that
// whole lists can be compared.
struct SourceDoc {
    fs::path File;
    std::string Name;
    std::vector<std::string> Lines;     // as they must decode, markers as "[*]"
    std::vector<std::string> Footnotes; // as the footnote list must hold them
};

// Reads a source the simple way, independently of the builder's own reader.
SourceDoc ReadSource(const fs::path& file)
{
    SourceDoc doc{file, {}, {}, {}};
    std::ifstream in(file);
    std::string utf8;
    bool footnotes = false;
    int count = 0;
    while (std::getline(in, utf8)) {
        // The sources are UTF-8, while decoded text is in code page 1250.
        const std::string line = Cp1250::FromUtf8(utf8);
        // Dropping empty lines here also makes the later looks at line[0] valid.
        if (line.empty() || line[0] == '#') continue;
        if (line.rfind("@name ", 0) == 0) {
            doc.Name = line.substr(6);
        } else if (line == "@footnotes") {
            // From this line to the end of the file, text belongs to the footnotes.
            footnotes = true;
        } else if (line[0] == '@') {
            // Other directives do not appear in the decoded text. This test must come after the
            // two that are recognised.
            continue;
        } else if (!footnotes) {
            // A leading backslash lets a text line start with a character such as # or @ that
            // would otherwise be taken as a comment or a directive; it is not part of the text.
            doc.Lines.push_back(line[0] == '\\' ? line.substr(1) : line);
        } else if (line.rfind("* ", 0) == 0) {
            // A footnote takes an empty entry and then its numbered text: "* Abc" as the first one
            // gives "" and "(1)  Abc".
            doc.Footnotes.push_back("");
            doc.Footnotes.push_back("(" + std::to_string(++count) + ")  " + line.substr(2));
        } else {
            // A continuation line has two characters of indent, which become a single space: "
            // def" gives " def".
            doc.Footnotes.push_back(" " + line.substr(2));
        }
    }
    return doc;
}

std::vector<SourceDoc> Sources()
{
    std::vector<SourceDoc> docs;
    for (const auto& e : fs::recursive_directory_iterator(LEXORIA_SAMPLE_SOURCES))
        if (e.path().extension() == ".txt") docs.push_back(ReadSource(e.path()));
    // Directory iteration has no set order, so sorting keeps runs and their failure output the
    // same.
    std::sort(docs.begin(), docs.end(), [](const auto& a, const auto& b) { return a.File < b.File; });
    return docs;
}

// Opens the built sample library. FSink is declared before FPliki because FPliki is constructed
// from it, and the dictionary is loaded here because blocks need it to decode.
class Sample : public ::testing::Test {
protected:
    Sample() : FPliki(FSink)
    {
        FPliki.LoadDictionary(fs::path(LEXORIA_PROGRAM_DIR) / DictionaryFileName);
        // The empty last part adds the trailing separator that ResolveDataFolder also returns, so
        // the two paths compare equal.
        FFolder = fs::path(LEXORIA_PROGRAM_DIR) / DataFolderName / "";
    }
    CollectingSink FSink;
    TPliki FPliki;
    fs::path FFolder;
};

TEST_F(Sample, TheCodeListHoldsTheFifteenCodes)
{
    TStringList catalogue;
    EXPECT_EQ(ResolveDataFolder(FPliki, LEXORIA_PROGRAM_DIR, catalogue), FFolder);
    // An assertion, because the loop below indexes the catalogue up to CodeCount.
    ASSERT_EQ(catalogue.size(), std::size_t(CodeCount));
    for (int i = 0; i < CodeCount; ++i) EXPECT_EQ(catalogue[i], CodeTable[i].Title);
}

TEST_F(Sample, EveryDocumentReadsBackAsItsSourceWasWritten)
{
    const auto docs = Sources();
    // Stops the test from passing on an empty or half-filled source folder, where the loop would
    // have little to check.
    ASSERT_GE(docs.size(), 18u);
    for (const SourceDoc& doc : docs) {
        TStringList main, footnotes, catalogue;
        TPlik plik;
        // The sink is shared by all loads, so without this a message from one document would be
        // blamed on the next.
        FSink.Messages.clear();
        FPliki.LoadDocument(FFolder, doc.Name, main, footnotes, plik, LineMode::Collect, BlockRead::Block, catalogue);
        EXPECT_TRUE(FSink.Messages.empty()) << doc.File;
        std::vector<std::string> lines;
        for (TWiersz line : plik) {
            std::string text;
            // Markers are spelled as in the sources, so a lost or misplaced marker shows up as a
            // difference in the line.
            for (TTekst run : line) text += run.Kind == KindMarker ? std::string("[*]") : std::string(run.Text);
            lines.push_back(text);
        }
        EXPECT_EQ(lines, doc.Lines) << doc.File;
        EXPECT_EQ(footnotes, doc.Footnotes) << doc.File;
        const bool code = ParseReference(doc.Name).Volume == CodesVolume;
        if (code) {
            // Each code says near its top that it is a sample, not an authoritative text.
            bool notice = false;
            // Looks at no more than the first eight lines. The word is split after \xB3 because
            // the letters "ad" that follow are hexadecimal digits and would be read as part of the
            // escape.
            for (std::size_t i = 0; i < lines.size() && i < 8; ++i)
                notice |= lines[i].find("przyk\xB3" "adow") != std::string::npos;
            EXPECT_TRUE(notice) << doc.File;
        }
    }
}

TEST_F(Sample, KodeksCywilnyIsLongEnoughToScroll)
{
    TStringList main, footnotes, catalogue;
    TPlik plik;
    FPliki.LoadDocument(FFolder, "Kodeks cywilny", main, footnotes, plik, LineMode::Collect, BlockRead::Block, catalogue);
    EXPECT_GE(plik.size(), 150u);
}

TEST_F(Sample, FootnoteReferencesLeadToJournalsThatAreThereOrDeliberatelyAbsent)
{
    // The two forms cannot match the same citation, since one demands spaces where the other
    // allows none.
    const std::regex compact(R"(Dz\.U\.(\d{4})\.(\d+)\.(\d+))");
    const std::regex spaced(R"(Dz\. U\. (\d{4})\. (\d+)\. (\d+))");
    // Names of the documents that are not codes, which makes them the journals the library is
    // expected to hold.
    std::set<std::string> journals;
    for (const SourceDoc& doc : Sources())
        if (ParseReference(doc.Name).Volume != CodesVolume) journals.insert(doc.Name);

    int present = 0, absent = 0, compactSeen = 0, spacedSeen = 0;
    std::set<std::string> cited;
    for (const SourceDoc& doc : Sources()) {
        for (const std::string& line : doc.Footnotes) {
            for (const std::regex* form : {&compact, &spaced}) {
                // A default-constructed iterator marks the end of the matches, so a line may cite
                // several journals.
                for (std::sregex_iterator it(line.begin(), line.end(), *form), end; it != end; ++it) {
                    (form == &compact ? compactSeen : spacedSeen)++;
                    // Going through an integer drops leading zeros: "Dz. U. 2005. 012. 345"
                    // becomes "Dz.U.2005.12.345". Both forms thus lead to one name.
                    const std::string name = "Dz.U." + (*it)[1].str() + "." + std::to_string(std::stoi((*it)[2])) +
                                             "." + std::to_string(std::stoi((*it)[3]));
                    cited.insert(name);
                    const bool file = fs::exists(FFolder / "Dzienniki Ustaw" / (name + ".txt"));
                    // Checks both directions: a journal with a source must have its file here, and
                    // one without a source must not.
                    EXPECT_EQ(file, journals.count(name) == 1) << name << " in " << doc.File;
                    if (!file) {
                        ++absent;
                        // There is nothing to load for an absent journal.
                        continue;
                    }
                    ++present;
                    TStringList main, footnotes, catalogue;
                    TPlik plik;
                    FSink.Messages.clear();
                    FPliki.LoadDocument(FFolder, name, main, footnotes, plik, LineMode::Collect, BlockRead::Block, catalogue);
                    EXPECT_FALSE(plik.empty()) << name;
                    EXPECT_TRUE(FSink.Messages.empty()) << name;
                }
            }
        }
    }
    // These four counts show that both kinds of journal and both spellings really occurred;
    // without them the loops could pass having compared nothing. Repeated citations count each
    // time.
    EXPECT_GT(present, 0);
    EXPECT_GT(absent, 0);
    EXPECT_GT(compactSeen, 0);
    EXPECT_GT(spacedSeen, 0);
    // Every journal of the sample is cited somewhere.
    for (const std::string& j : journals) EXPECT_EQ(cited.count(j), 1u) << j;
}

TEST(SampleCli, TheToolFindsTheSampleBesideItself)
{
    // The CLI built beside the sample library finds it without --data.
    FILE* p = popen((std::string(LEXORIA_CLI) + " catalogue").c_str(), "r");
    ASSERT_TRUE(p);
    std::string out;
    std::array<char, 4096> buf;
    std::size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
    // The output has been read to its end by now, so the tool is not left blocked on a full pipe.
    // pclose waits for it and returns 0 when it ended normally with success.
    EXPECT_EQ(pclose(p), 0);
    std::string expected;
    // The titles are stored in code page 1250, while the tool prints UTF-8, one title to a line in
    // table order.
    for (const TCodeTitle& c : CodeTable) expected += Cp1250::ToUtf8(c.Title) + "\n";
    EXPECT_EQ(out, expected);
}

} // namespace
