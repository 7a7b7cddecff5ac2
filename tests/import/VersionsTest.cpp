// Versions of an act in the user's library, through lexoria-cli as a script uses it: imported
// texts of one code kept side by side, the newest by legal state shown, each one readable by
// its id; the same text imported again replaces only itself. Drawn codes for what the import
// does, the real official texts (when ../shared/isap is there) for the facts read from them.
#include "ChildProcess.h"
#include "DrawnCodes.h"
#include "PdfDrawing.h"
#include "Fixtures.h"
#include "LibrarySearch.h"
#include "TextFixtures.h"
#include "Versions.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

#include <fstream>
#include <tuple>

using namespace lexoria;
using namespace lexoria::test;
namespace fs = std::filesystem;

namespace {

const std::string Art415Before = "Kto z winy swej wyrządził drugiemu szkodę, obowiązany jest do jej naprawienia.";
const std::string Art415After = "Kto z winy swej wyrządził drugiemu szkodę, obowiązany jest do jej naprawienia w całości.";

std::string ReadAll(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

fs::path Isap() { return fs::path(LEXORIA_SOURCE_DIR) / ".." / "shared" / "isap"; }

TChildResult Cli(std::vector<std::string> arguments)
{
    arguments.insert(arguments.begin(), LEXORIA_CLI);
    return RunChild(arguments);
}

// The commands that read a library folder's document, with its data folder and dictionary.
std::vector<std::string> Reading(const fs::path& library, std::vector<std::string> arguments)
{
    arguments.insert(arguments.begin() + 1, {"--data", (library / "Lexoria").string(), "--dictionary",
                                             (library / "Zuvadaruv.sko").string()});
    return arguments;
}

// The sources and versions of a library as a reader sees them, by their paths.
std::map<std::string, std::string> Texts(const fs::path& library)
{
    std::map<std::string, std::string> texts;
    for (const auto& [name, bytes] : SeenThroughLinks(library))
        if ((name.rfind("sources/", 0) == 0 || name.rfind("versions/", 0) == 0) && name.back() != '/') texts[name] = bytes;
    return texts;
}

class ImportedVersions : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        Pdfs = new TempDir;
        DrawCivilCode(*Pdfs / "kc-2025.pdf", "2025-11-13", Art415Before);
        DrawCivilCode(*Pdfs / "kc-2026.pdf", "2026-03-02", Art415After);
        DrawLabourCode(*Pdfs / "kp.pdf");
        DrawAmendingEntry(*Pdfs / "entry.pdf");
        // Kodeks cywilny of one article only: a few pages of it, not the whole code.
        PdfDrawing d(*Pdfs / "kc-part.pdf");
        d.Header(1, 1).Date("2026-03-02");
        d.Y = 148.6;
        d.Centred("USTAWA").Centred("z dnia 23 kwietnia 1964 r.", false).Centred("Kodeks cywilny");
        d.Article("Art. 1. Kodeks niniejszy reguluje stosunki cywilnoprawne między osobami fizycznymi i osobami prawnymi.");
    }
    static void TearDownTestSuite()
    {
        delete Pdfs;
        Pdfs = nullptr;
    }
    TChildResult Import(const std::vector<std::string>& pdfs, bool replace = false) const
    {
        std::vector<std::string> arguments = {"import", "--library", Library.Path().string()};
        if (replace) arguments.push_back("--replace");
        for (const std::string& pdf : pdfs) arguments.push_back((*Pdfs / pdf).string());
        return Cli(arguments);
    }
    TChildResult Remove(const std::string& name, const std::string& version = {}) const
    {
        std::vector<std::string> arguments = {"remove", "--library", Library.Path().string(), name};
        if (!version.empty()) arguments.insert(arguments.end(), {"--version", version});
        return Cli(arguments);
    }
    TChildResult Read(std::vector<std::string> arguments) const { return Cli(Reading(Library.Path(), std::move(arguments))); }

    static TempDir* Pdfs;
    TempDir Library;
};
TempDir* ImportedVersions::Pdfs = nullptr;

// The two texts of one code, imported in either order, are the same library: the newer shown,
// the older kept beside it. Importing a text again replaces that version only.
TEST_F(ImportedVersions, AnOlderOrANewerTextIsAddedAndTheNewestShown)
{
    ASSERT_EQ(Import({"kc-2025.pdf"}).Exit, 0);
    const TChildResult newer = Import({"kc-2026.pdf"});
    ASSERT_EQ(newer.Exit, 0) << newer.Err;
    EXPECT_NE(newer.Out.find("\"replaced\": false, \"version\": \"U-2026-03-02\""), std::string::npos) << newer.Out;
    const TChildResult listed = Read({"versions", "Kodeks cywilny"});
    ASSERT_EQ(listed.Exit, 0) << listed.Err;
    EXPECT_EQ(listed.Out, "{\"document\": \"Kodeks cywilny\", \"versions\": ["
                          "{\"id\": \"U-2026-03-02\", \"layout\": \"U\", \"source\": \"tekst ujednolicony z 2 marca 2026 r.\", "
                          "\"legal_state\": \"2026-03-02\", \"articles\": 3}, "
                          "{\"id\": \"U-2025-11-13\", \"layout\": \"U\", \"source\": \"tekst ujednolicony z 13 listopada 2025 r.\", "
                          "\"legal_state\": \"2025-11-13\", \"articles\": 3}]}\n");
    const auto shown = Texts(Library.Path());
    EXPECT_NE(shown.at("sources/codes/00-kodeks-cywilny.txt").find(Art415After), std::string::npos);
    EXPECT_NE(shown.at("versions/codes/00-kodeks-cywilny/U-2025-11-13.txt").find(Art415Before), std::string::npos);

    // The other order gives the same library.
    TempDir other;
    for (const char* pdf : {"kc-2026.pdf", "kc-2025.pdf"})
        ASSERT_EQ(Cli({"import", "--library", other.Path().string(), (*Pdfs / pdf).string()}).Exit, 0);
    EXPECT_TRUE(Texts(other.Path()) == shown);

    // Again, together with another code: that version replaced, nothing else.
    const TChildResult again = Import({"kc-2025.pdf", "kp.pdf"});
    ASSERT_EQ(again.Exit, 0) << again.Err;
    EXPECT_NE(again.Out.find("\"replaced\": true, \"version\": \"U-2025-11-13\""), std::string::npos) << again.Out;
    EXPECT_EQ(Read({"versions", "Kodeks cywilny"}).Out, listed.Out);
    auto expected = shown;
    const auto after = Texts(Library.Path());
    expected["sources/codes/09-kodeks-pracy.txt"] = after.at("sources/codes/09-kodeks-pracy.txt");
    EXPECT_TRUE(after == expected);
}

// Only the version it would replace guards against a text that is clearly shorter: a new
// version replaces nothing, the same one only with --replace.
TEST_F(ImportedVersions, OnlyTheSameVersionClearlyShorterIsRefused)
{
    ASSERT_EQ(Import({"kc-2025.pdf"}).Exit, 0);
    EXPECT_EQ(Import({"kc-part.pdf"}).Exit, 0) << "another version: nothing replaced";
    EXPECT_EQ(Import({"kc-2026.pdf"}).Exit, 0) << "the same version as kc-part.pdf, with more articles";
    const auto before = Texts(Library.Path());
    const TChildResult shorter = Import({"kc-part.pdf"});
    EXPECT_EQ(shorter.Exit, 1);
    EXPECT_NE(shorter.Err.find("liczba artykułów spadłaby z 3 do 1"), std::string::npos) << shorter.Err;
    EXPECT_TRUE(Texts(Library.Path()) == before);
    EXPECT_EQ(Import({"kc-part.pdf"}, true).Exit, 0);
}

// Every command that reads a document reads the version asked for, and says so of one the
// act does not have.
TEST_F(ImportedVersions, EachCommandReadsTheVersionAskedFor)
{
    ASSERT_EQ(Import({"kc-2025.pdf", "kc-2026.pdf"}).Exit, 0);
    struct TCase {
        std::string Version, Art415;
    };
    for (const TCase& c : {TCase{"", Art415After}, TCase{"U-2026-03-02", Art415After}, TCase{"U-2025-11-13", Art415Before}}) {
        SCOPED_TRACE(c.Version);
        std::vector<std::string> version;
        if (!c.Version.empty()) version = {"--version", c.Version};
        const auto with = [&](std::vector<std::string> a) {
            a.insert(a.begin() + 1, version.begin(), version.end());
            return a;
        };
        const TChildResult go = Read(with({"goto", "art. 415 kc"}));
        EXPECT_EQ(go.Exit, 0) << go.Err;
        EXPECT_NE(go.Out.find("\"text\": \"Art. 415. " + c.Art415 + "\"}"), std::string::npos) << go.Out;
        const TChildResult dump = Read(with({"dump", "Kodeks cywilny"}));
        EXPECT_NE(dump.Out.find("\"text\": \". 415. " + c.Art415 + "\""), std::string::npos) << dump.Out;
        EXPECT_NE(dump.Out.find("\"catalogue\": [\"Kodeks cywilny\""), std::string::npos) << dump.Out.substr(0, 200);
        const TChildResult found = Read(with({"find", "Kodeks cywilny", "w całości"}));
        EXPECT_EQ(found.Out, c.Art415 == Art415After ? "{\"matches\": [[7, 88, 9]]}\n" : "{\"matches\": []}\n");
        const fs::path txt = Library / "kc.txt";
        ASSERT_EQ(Read(with({"export", "Kodeks cywilny", "--txt", txt.string()})).Exit, 0);
        // Saved in Windows-1250.
        EXPECT_EQ(ReadAll(txt).find("naprawienia w ca\xB3o\x9C" "ci.") != std::string::npos, c.Art415 == Art415After);
    }
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{"goto", "art. 415 kc"}, {"dump", "Kodeks cywilny"}, {"find", "Kodeks cywilny", "szkod"},
          {"links", "Kodeks cywilny"}, {"export", "Kodeks cywilny", "--txt", (Library / "x.txt").string()},
          {"dump", "Kodeks pracy"}}) {
        SCOPED_TRACE(command.front());
        std::vector<std::string> a = command;
        a.insert(a.begin() + 1, {"--version", "U-2024-01-01"});
        const TChildResult r = Read(a);
        EXPECT_EQ(r.Exit, 1);
        EXPECT_EQ(r.Err, "lexoria-cli: Nie ma wersji: U-2024-01-01\n");
        EXPECT_EQ(r.Out, "");
    }
}

// The search takes the newest version of each act; the older ones too on request, their hits
// after the newest ones', each saying its version, in the whole library or in one act.
TEST_F(ImportedVersions, TheSearchTakesOlderVersionsOnRequest)
{
    ASSERT_EQ(Import({"kc-2025.pdf", "kc-2026.pdf", "kp.pdf"}).Exit, 0);
    const std::string index = (Library / "index.sqlite").string();
    const auto search = [&](std::vector<std::string> options) {
        std::vector<std::string> a = {"search", "--index", index};
        a.insert(a.end(), options.begin(), options.end());
        return Read(a).Out;
    };
    const auto total = [](const std::string& answer) { return std::atoi(answer.c_str() + answer.find(':') + 1); };
    for (const std::vector<std::string>& scope : {std::vector<std::string>{}, {"--in", "Kodeks cywilny"}}) {
        std::vector<std::string> options = scope;
        options.push_back("naprawienia");
        const std::string newest = search(options);
        EXPECT_EQ(newest.find("\"version\""), std::string::npos) << "the answer as it was without the option";
        options.insert(options.end() - 1, "--older-versions");
        const std::string all = search(options);
        EXPECT_EQ(total(all), total(newest) + 1) << all;
        const std::size_t shown = all.find("[naprawienia] w całości.\", \"version\": null}"),
                          older = all.find("[naprawienia].\", \"version\": \"U-2025-11-13\"}]}");
        EXPECT_NE(shown, std::string::npos) << all;
        EXPECT_NE(older, std::string::npos) << all;
        EXPECT_LT(shown, older);
    }
    EXPECT_EQ(total(search({"--in", "Kodeks cywilny", "naprawienia"})), 1);

    // A page at a time, as the window asks: the pages run on into the older versions.
    SilentSink sink;
    TLibrary library(Library / "Lexoria" / "", Library / "Zuvadaruv.sko", sink);
    LibrarySearch searcher(library, Library / "index.sqlite");
    const TQuery query = ParseQuery("naprawienia");
    for (const auto& [first, version] : {std::pair<std::size_t, std::string>{0, ""}, {1, "U-2025-11-13"}}) {
        const TSearchAnswer page = searcher.Search(query, SearchScope::Document, Cp("Kodeks cywilny"), first, 1, true);
        EXPECT_EQ(page.Results.Total, 2);
        ASSERT_EQ(page.Results.Hits.size(), 1u);
        EXPECT_EQ(page.Results.Hits[0].Version, version);
        EXPECT_NE(page.Results.Hits[0].Snippet.find("[naprawienia]"), std::string::npos) << page.Results.Hits[0].Snippet;
    }
    EXPECT_NE(search({"--older-versions", "--in", "Kodeks pracy", "naprawienia"}).find("{\"total\": 0, "), std::string::npos);
}

// The sample's text is no version, and a text imported before versions were kept (no notes
// but the file and its date) is one, with the facts its text gives: never lost, and replaced
// by the same text imported again.
TEST_F(ImportedVersions, TheSampleIsNoneAndAnOldImportIsOne)
{
    ASSERT_EQ(Import({"kp.pdf"}).Exit, 0);
    EXPECT_EQ(Read({"versions", "Kodeks cywilny"}).Out, "{\"document\": \"Kodeks cywilny\", \"versions\": []}\n");
    ASSERT_EQ(Import({"kc-2025.pdf"}).Exit, 0);
    const TChildResult listed = Read({"versions", "Kodeks cywilny"});

    // As an import before versions wrote it.
    const fs::path source = fs::canonical(Library / "sources") / "codes" / "00-kodeks-cywilny.txt";
    std::string text = ReadAll(source), old;
    for (std::size_t at = 0, end; at < text.size(); at = end + 1) {
        end = text.find('\n', at);
        const std::string line = text.substr(at, end - at + 1);
        if (line.rfind("# Wersja", 0) && line.rfind("# Układ", 0) && line.rfind("# Źródło", 0) && line.rfind("# Stan", 0))
            old += line;
    }
    ASSERT_LT(old.size(), text.size());
    fs::remove(source);
    std::ofstream(source, std::ios::binary) << old;
    EXPECT_EQ(Read({"versions", "Kodeks cywilny"}).Out, listed.Out);

    ASSERT_EQ(Import({"kc-2026.pdf"}).Exit, 0);
    EXPECT_EQ(ReadAll(Library / "versions" / "codes" / "00-kodeks-cywilny" / "U-2025-11-13.txt"), old);
    const TChildResult again = Import({"kc-2025.pdf"});
    EXPECT_NE(again.Out.find("\"replaced\": true"), std::string::npos) << again.Out;
    EXPECT_NE(ReadAll(Library / "versions" / "codes" / "00-kodeks-cywilny" / "U-2025-11-13.txt"), old);
}

// Removing the version shown shows the next newest, removing another one only drops it, the last
// one of a code brings back the sample's text and an act that is no code leaves the library;
// nothing else changes, and the search follows.
TEST_F(ImportedVersions, RemovingAVersionOrAnActLeavesEverythingElseAsItWas)
{
    ASSERT_EQ(Import({"kc-2025.pdf", "kc-2026.pdf", "kp.pdf", "entry.pdf"}).Exit, 0);
    const std::string kc = "sources/codes/00-kodeks-cywilny.txt", older = "versions/codes/00-kodeks-cywilny/U-2025-11-13.txt";
    const std::string index = (Library / "index.sqlite").string();
    const auto found = [&] { return Read({"search", "--index", index, "--in", "Kodeks cywilny", "całości"}).Out; };
    ASSERT_NE(found().find("\"total\": 1,"), std::string::npos) << found();

    auto expected = Texts(Library.Path());
    const TChildResult shown = Remove("Kodeks cywilny", "U-2026-03-02");
    ASSERT_EQ(shown.Exit, 0) << shown.Err;
    EXPECT_EQ(shown.Out, "{\"library\": \"" + Library.Path().string() +
                             "\", \"document\": \"Kodeks cywilny\", \"removed\": [\"U-2026-03-02\"], \"shown\": \"U-2025-11-13\"}\n");
    expected[kc] = expected.at(older);
    expected.erase(older);
    EXPECT_TRUE(Texts(Library.Path()) == expected);
    EXPECT_NE(Read({"goto", "art. 415 kc"}).Out.find(Art415Before), std::string::npos);
    EXPECT_NE(found().find("\"total\": 0,"), std::string::npos) << found();

    ASSERT_EQ(Import({"kc-2026.pdf"}).Exit, 0);
    expected = Texts(Library.Path());
    const TChildResult other = Remove("Kodeks cywilny", "U-2025-11-13");
    ASSERT_EQ(other.Exit, 0) << other.Err;
    expected.erase(older);
    EXPECT_TRUE(Texts(Library.Path()) == expected);

    // Versions and acts that are not there change nothing.
    for (const auto& [name, version, error] :
         {std::tuple<std::string, std::string, std::string>{"Kodeks cywilny", "U-2025-11-13", "Nie ma wersji: U-2025-11-13"},
          {"Kodeks karny", "", "w bibliotece nie ma zaimportowanego tekstu „Kodeks karny”"},
          {"Prawo upadłościowe", "", "Nie ma w bibliotece: Prawo upadłościowe"}}) {
        const TChildResult refused = Remove(name, version);
        EXPECT_EQ(refused.Exit, 1);
        EXPECT_NE(refused.Err.find(error), std::string::npos) << refused.Err;
        EXPECT_TRUE(Texts(Library.Path()) == expected);
    }

    // The last version of a code: the sample's text again.
    ASSERT_EQ(Remove("Kodeks cywilny").Exit, 0);
    expected[kc] = ReadAll(fs::path(LEXORIA_CLI).parent_path() / kc);
    EXPECT_TRUE(Texts(Library.Path()) == expected);
    EXPECT_EQ(Read({"versions", "Kodeks cywilny"}).Out, "{\"document\": \"Kodeks cywilny\", \"versions\": []}\n");

    // An act that is no code, named by its address in another form.
    const TChildResult entry = Remove("Dz. U. z 2017 r. poz. 5");
    ASSERT_EQ(entry.Exit, 0) << entry.Err;
    EXPECT_NE(entry.Out.find("\"document\": \"Dz.U.2017.0.5\", \"removed\": [\"O-2017-5\"], \"shown\": null}"),
              std::string::npos)
        << entry.Out;
    EXPECT_EQ(expected.erase("sources/journals/Dz.U.2017.0.5.txt"), 1u);
    EXPECT_TRUE(Texts(Library.Path()) == expected);
    EXPECT_EQ(Read({"versions", "Dz.U.2017.0.5"}).Exit, 1);
}

// The real texts of Kodeks cywilny, the Chancellery's of 2025 and the Journal's of 2026, an act
// that is no code in the Journal's text and an entry of the Journal: the facts each gives, the
// binding text of 2026 shown, the wording each prints of art. 647^1 § 1.
TEST(OfficialVersions, FactsOfTheOfficialTexts)
{
    const fs::path u = Isap() / "kodeks-cywilny-2025.pdf", t = Isap() / "kodeks-cywilny-2026-tj.pdf",
                   pb = Isap() / "prawo-budowlane-2026-tj.pdf", o = Isap() / "dz-u-2017-poz-5.pdf";
    for (const fs::path& f : {u, t, pb, o})
        if (!fs::exists(f)) GTEST_SKIP() << "no official texts at " << Isap();
    TempDir library;
    const TChildResult imported = Cli({"import", "--library", library.Path().string(), t.string(), u.string(), pb.string(), o.string()});
    ASSERT_EQ(imported.Exit, 0) << imported.Err;
    const auto listed = [&](const std::string& name) { return Cli(Reading(library.Path(), {"versions", name})).Out; };
    EXPECT_EQ(listed("Kodeks cywilny"),
              "{\"document\": \"Kodeks cywilny\", \"versions\": ["
              "{\"id\": \"T-2026-795\", \"layout\": \"T\", \"source\": \"t.j. Dz. U. 2026 poz. 795\", "
              "\"legal_state\": \"2026-05-19\", \"articles\": 1296}, "
              "{\"id\": \"U-2025-11-13\", \"layout\": \"U\", \"source\": \"tekst ujednolicony z 13 listopada 2025 r. "
              "Opracowano na podstawie: t.j. Dz. U. z 2025 r. poz. 1071, 1172, 1508.\", "
              "\"legal_state\": \"2025-11-13\", \"articles\": 1296}]}\n");
    EXPECT_EQ(listed("Prawo budowlane"), "{\"document\": \"Dz.U.2026.0.524\", \"versions\": ["
                                         "{\"id\": \"T-2026-524\", \"layout\": \"T\", \"source\": \"t.j. Dz. U. 2026 poz. 524\", "
                                         "\"legal_state\": \"2026-03-19\", \"articles\": 235}]}\n");
    EXPECT_EQ(listed("Dz. U. 2017 poz. 5"), "{\"document\": \"Dz.U.2017.0.5\", \"versions\": ["
                                            "{\"id\": \"O-2017-5\", \"layout\": \"O\", \"source\": \"Dz. U. 2017 poz. 5\", "
                                            "\"legal_state\": null, \"articles\": 14}]}\n");

    // The Chancellery's text of Prawo budowlane, which names the act by its own address, is a
    // version of the act all the same.
    const fs::path drawn = library / "pb-u.pdf";
    {
        PdfDrawing d(drawn);
        d.Header(1, 1).Date("2025-02-01");
        d.Y = 148.6;
        d.Centred("Dz. U. 1994 Nr 89 poz. 414", false).Space(48);
        d.Centred("USTAWA").Centred("z dnia 7 lipca 1994 r.", false).Centred("Prawo budowlane");
        d.Centred("Rozdział 1").Centred("Przepisy ogólne");
        d.Article("Art. 1. Ustawa – Prawo budowlane, normuje działalność obejmującą sprawy projektowania, budowy, utrzymania i "
                  "rozbiórki obiektów budowlanych.");
    }
    const TChildResult chancellery = Cli({"import", "--library", library.Path().string(), drawn.string()});
    ASSERT_EQ(chancellery.Exit, 0) << chancellery.Err;
    EXPECT_NE(chancellery.Out.find("\"document\": \"Dz.U.2026.0.524\""), std::string::npos) << chancellery.Out;
    EXPECT_EQ(listed("Prawo budowlane"), "{\"document\": \"Dz.U.2026.0.524\", \"versions\": ["
                                         "{\"id\": \"T-2026-524\", \"layout\": \"T\", \"source\": \"t.j. Dz. U. 2026 poz. 524\", "
                                         "\"legal_state\": \"2026-03-19\", \"articles\": 235}, "
                                         "{\"id\": \"U-2025-02-01\", \"layout\": \"U\", \"source\": \"tekst ujednolicony z 1 "
                                         "lutego 2025 r.\", \"legal_state\": \"2025-02-01\", \"articles\": 1}]}\n");

    const auto wording = [&](const std::string& version) {
        std::vector<std::string> a = {"goto", "art. 647^1 § 1 kc"};
        if (!version.empty()) a.insert(a.begin() + 1, {"--version", version});
        return Cli(Reading(library.Path(), a)).Out;
    };
    EXPECT_NE(wording("").find("\"text\": \"Art. 647^1. § 1.  Inwestor odpowiada"), std::string::npos) << wording("");
    EXPECT_EQ(wording("T-2026-795"), wording(""));
    EXPECT_NE(wording("U-2025-11-13").find("\"text\": \"§ 1. <Inwestor odpowiada"), std::string::npos) << wording("U-2025-11-13");

    // What an import before versions kept gives the same facts, read from the text itself.
    for (const auto& [name, text] : Texts(library.Path())) {
        if (name.back() == '/') continue;
        SCOPED_TRACE(name);
        std::string old;
        for (std::size_t at = 0, end; at < text.size(); at = end + 1) {
            end = text.find('\n', at);
            const std::string line = text.substr(at, end - at + 1);
            if (line.rfind("# Wersja", 0) && line.rfind("# Układ", 0) && line.rfind("# Źródło", 0) && line.rfind("# Stan", 0))
                old += line;
        }
        const auto noted = VersionOfSource(text), derived = VersionOfSource(old);
        if (!noted) continue; // the sample's
        ASSERT_TRUE(derived);
        EXPECT_EQ(derived->Id, noted->Id);
        EXPECT_EQ(derived->Layout, noted->Layout);
        EXPECT_EQ(derived->Source, noted->Source);
        EXPECT_EQ(derived->LegalState, noted->LegalState);
    }
}

// What a tab says it shows, and the order of versions.
TEST(VersionFacts, CaptionsAndOrder)
{
    TVersionInfo t{"T-2026-795", 'T', "t.j. Dz. U. 2026 poz. 795", "2026-05-19", 1296, true};
    TVersionInfo u{"U-2025-11-13", 'U', "tekst ujednolicony z 13 listopada 2025 r. Opracowano na podstawie: …", "2025-11-13", 1296, false};
    TVersionInfo o{"O-2017-5", 'O', "Dz. U. 2017 poz. 5", "", 14, false};
    EXPECT_EQ(VersionCaption(t), "t.j. Dz. U. 2026 poz. 795, stan prawny 19 maja 2026 r.");
    EXPECT_EQ(VersionCaption(u), "tekst ujednolicony z 13 listopada 2025 r.");
    EXPECT_EQ(VersionCaption(o), "Dz. U. 2017 poz. 5");
    std::vector<TVersionInfo> all = {o, u, t};
    TVersionInfo sameDay = u;
    sameDay.Id = "T-2025-2000";
    all.push_back(sameDay);
    std::sort(all.begin(), all.end(), NewerVersion);
    std::vector<std::string> ids;
    for (const TVersionInfo& v : all) ids.push_back(v.Id);
    EXPECT_EQ(ids, (std::vector<std::string>{"T-2026-795", "T-2025-2000", "U-2025-11-13", "O-2017-5"}));
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
