// Snippets made from the lines of the hits' provisions alone (Snippets.h) against the way that
// decodes every document whole: hit for hit, byte for byte, over the sample library and a
// document made for the hard cases, and with the same messages where a document is damaged.
#include "Snippets.h"

#include "DocumentText.h"
#include "Fixtures.h"
#include "Folding.h"
#include "Index.h"
#include "Packer.h"
#include "TextFixtures.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace lexoria;
namespace fs = std::filesystem;

namespace {

// An entry whose provisions run over several lines, with a phrase across a line break, a
// heading with lines after it, markers inside lines and at their ends, footnotes of several
// lines citing in both written forms (and with leading zeros), and a last provision that runs
// to the end of the text.
TSourceFile HardCases()
{
    return {"hard.txt",
            test::Cp({"@name Dz.U.2005.12.345", "Art. 1. Zasiedzenie nieruchomości następuje po latach trzydziestu, gdy",
                      "posiadacz uzyskał posiadanie w złej wierze.[*]", "§ 2. Posiadacz samoistny [*] nabywa własność,",
                      "chyba że dalej tekst.", "Rozdział 2", "Przepisy końcowe o zasiedzeniu", "dalej bez przepisu",
                      "Art. 2. Ustawa wchodzi w życie po upływie czternastu dni.", "Art. 3. Ostatni przepis biegnie",
                      "aż do końca tekstu,[*][*]", "i kończy się tutaj.", "@footnotes",
                      "* Zmieniony przez art. 1 ustawy z dnia 2 lutego 1996 r. (Dz. U. 1996. 24. 110).",
                      "* W brzmieniu ustalonym przez ustawę (Dz.U.1998.117.757),", "  która weszła w życie,",
                      "  a potem (Dz.U.2005.12.345).", "* Trzeci przypis (Dz.U.2005.012.0345).", "* Czwarty przypis (Dz.U.1990.55.321)."})};
}

class Snippets : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::vector<TSourceFile> sources = ReadSources(LEXORIA_SAMPLE_SOURCES);
        sources.push_back(HardCases());
        Install(Pack(sources));
        Pliki.LoadDictionary(Dir / "Zuvadaruv.sko");
        for (const TLibraryDocument& d : DescribeLibrary(Pliki, Data(), Dir / "Zuvadaruv.sko").Documents) Documents.push_back(d);
    }

    void Install(const TPackedLibrary& lib)
    {
        fs::create_directories(Dir / "Lexoria" / "Dzienniki Ustaw");
        test::WriteFile(Dir / "Zuvadaruv.sko", lib.Dictionary);
        for (const auto& [name, bytes] : lib.Volumes) test::WriteFile(Dir / "Lexoria" / name, bytes);
        for (const auto& name : lib.Availability) test::WriteFile(Dir / "Lexoria" / "Dzienniki Ustaw" / name, {});
    }

    fs::path Data() const { return Dir / "Lexoria" / ""; }

    std::vector<TProvision> ProvisionsOf(const TLibraryDocument& d)
    {
        TStringList mainLines, footnotes, catalogue;
        TPlik plik;
        Pliki.LoadDocument(Data(), d.Name, mainLines, footnotes, plik, LineMode::Collect, BlockRead::Block, catalogue);
        return SplitProvisions(plik, footnotes, d.Title);
    }

    // A hit on every provision of every document, and hits that name no provision: a line
    // inside a provision, a line past the end, a footnote past the last, a kind of no
    // provision.
    TSearchResults AllHits()
    {
        TSearchResults r;
        for (const TLibraryDocument& d : Documents) {
            const auto hit = [&](ProvisionKind kind, std::int32_t line, std::int32_t footnote) {
                TSearchHit h;
                h.DocumentName = d.Name;
                h.DocumentTitle = d.Title;
                h.Kind = kind;
                h.Line = line;
                h.Footnote = footnote;
                r.Hits.push_back(h);
            };
            std::int32_t lines = 0, footnotes = 0;
            for (const TProvision& p : ProvisionsOf(d)) {
                hit(p.Kind, p.Line, p.Footnote);
                if (p.Kind == ProvisionKind::Provision) {
                    lines = p.Line + std::int32_t(p.Lines.size());
                    if (p.Lines.size() > 1) hit(p.Kind, p.Line + 1, 0);
                } else {
                    ++footnotes;
                }
            }
            hit(ProvisionKind::Provision, lines, 0);
            hit(ProvisionKind::Provision, -1, 0);
            hit(ProvisionKind::Footnote, 0, footnotes + 1);
            hit(ProvisionKind(7), 0, 0);
        }
        return r;
    }

    // Words of the documents' lines as queries (UTF-8): a word, a phrase across the break
    // between two lines of a provision, a prefix; each journal reference the footnotes cite,
    // and a word found nowhere.
    std::vector<std::string> Queries()
    {
        std::vector<std::string> queries{"zasiedzenie", "\"zasiedzenie nieruchomości\"", "\"gdy posiadacz\"", "przepis*",
                                         "Dz.U.2005.12.345", "Dz. U. z 1996 r. Nr 24, poz. 110", "Dz.U.1998.117.757",
                                         "Dz.U.1990.55.321", "Dz.U.1996.139.646", "zzzyzzz", "\"kodeks pracy\" OR ustawa"};
        std::size_t n = 0;
        for (const TLibraryDocument& d : Documents)
            for (const TProvision& p : ProvisionsOf(d)) {
                if (p.Lines.size() < 2 || n++ % 7 != 0) continue;
                const std::string folded = Fold(p.Lines[0] + " " + p.Lines[1]);
                const std::vector<TToken> tokens = Tokenize(folded);
                const std::size_t first = Tokenize(Fold(p.Lines[0])).size();
                if (first == 0 || first >= tokens.size()) continue;
                const auto word = [&](std::size_t i) { return Cp1250ToUtf8(folded.substr(tokens[i].Start, tokens[i].Length)); };
                queries.push_back("\"" + word(first - 1) + " " + word(first) + "\"");
                queries.push_back(word(tokens.size() - 1));
                if (tokens[first].Length > 4) queries.push_back(word(first).substr(0, 3) + "*");
            }
        return queries;
    }

    test::TempDir Dir;
    CollectingSink Sink;
    TPliki Pliki{Sink};
    std::vector<TLibraryDocument> Documents;
};

TEST_F(Snippets, EveryHitGetsTheSnippetOfTheWholeDocumentWay)
{
    const TSearchResults hits = AllHits();
    const TPlik before = Pliki.Lines();
    std::size_t made = 0;
    for (const std::string& utf8 : Queries()) {
        const TQuery query = ParseQuery(utf8);
        ASSERT_TRUE(query.Error.empty()) << utf8;
        TSearchResults whole = hits, counted = hits;
        MakeSnippets(whole, query, [&](const std::string& name, TPlik& plik, TStringList& footnotes) {
            TStringList mainLines, catalogue;
            Pliki.LoadDocument(Data(), name, mainLines, footnotes, plik, LineMode::Collect, BlockRead::Block, catalogue);
        });
        const TPlik afterWhole = Pliki.Lines();
        MakeSnippets(counted, query, Pliki, Data());
        // No document of a sound library was decoded whole on the way.
        EXPECT_TRUE(Pliki.Lines().SameAs(afterWhole)) << utf8;
        for (std::size_t i = 0; i < hits.Hits.size(); ++i) {
            const TSearchHit& h = hits.Hits[i];
            ASSERT_EQ(counted.Hits[i].Snippet, whole.Hits[i].Snippet)
                << utf8 << " | " << Cp1250ToUtf8(h.DocumentName) << " kind " << int(h.Kind) << " line " << h.Line << " footnote " << h.Footnote;
            made += !whole.Hits[i].Snippet.empty();
        }
    }
    EXPECT_FALSE(Pliki.Lines().SameAs(before)) << "the whole-document way did decode";
    EXPECT_GT(made, 10000u);
    EXPECT_TRUE(Sink.Messages.empty());
}

TEST_F(Snippets, AReferenceFindsItsEntryAndTheLinesThatCiteIt)
{
    const TQuery query = ParseQuery("Dz.U.2005.12.345");
    TSearchResults r;
    for (const auto& [kind, line, footnote] : {std::tuple(ProvisionKind::Provision, 0, 0), std::tuple(ProvisionKind::Footnote, 1, 2),
                                               std::tuple(ProvisionKind::Footnote, 10, 3)}) {
        TSearchHit h;
        h.DocumentName = "Dz.U.2005.12.345";
        h.Kind = kind;
        h.Line = line;
        h.Footnote = footnote;
        r.Hits.push_back(h);
    }
    MakeSnippets(r, query, Pliki, Data());
    EXPECT_EQ(r.Hits[0].Snippet, "Art. 1. Zasiedzenie nieruchomości następuje po latach trzydziestu, gdy");
    EXPECT_EQ(r.Hits[1].Snippet, " a potem ([Dz.U.2005.12.345]).");
    EXPECT_EQ(r.Hits[2].Snippet, "(3)  Trzeci przypis ([Dz.U.2005.012.0345]).") << "the same entry, written with zeros";
}

// Documents that cannot be counted through, or read at all, go the whole-document way: the
// same snippets, the same messages, in the same order.
TEST_F(Snippets, DamagedAndOddDocumentsGiveWhatTheWholeDocumentWayGives)
{
    // In a volume of their own: a block whose first mark has no gap (counting would start a
    // token late), the same cut short, and one whose main text ends inside its first line
    // (it has no main lines, and its footnote pass goes on in that line); an entry that
    // volume lacks; a volume that is not one.
    TBlockSpec odd;
    odd.Art = {KindArt, 0, KindArt};
    odd.SlowaWWierszu = {3, 2, 2, 0};
    odd.ZnakiWWierszu = {1, 1, 0, 0};
    odd.LastMainToken = 6;
    odd.Znaki = {{13, 0}, {11, 3}};
    odd.Words = {1, 2, 3, 4, 5};
    const Bytes oddBlock = WriteBlock(odd);
    const Bytes cut(oddBlock.begin(), oddBlock.end() - 3);
    TBlockSpec noLines;
    noLines.Art = {0};
    noLines.SlowaWWierszu = {4, 1};
    noLines.ZnakiWWierszu = {0, 0};
    noLines.LastMainToken = 1;
    noLines.Przypisy = {{0, {5}}};
    noLines.BlokPrzypisow = {0};
    noLines.Words = {1, 2, 3, 4, 5};
    test::WriteFile(Dir / "Lexoria" / "1950.rdu", WriteVolume({{1, 1, 0, oddBlock}, {1, 2, 0, cut}, {1, 4, 0, WriteBlock(noLines)}}));
    test::WriteFile(Dir / "Lexoria" / "1951.rdu", test::ToBytes("no volume here"));

    TSearchResults hits;
    for (const char* name : {"Dz.U.1950.1.1", "Dz.U.1950.1.2", "Dz.U.1950.1.3", "Dz.U.1950.1.4", "Dz.U.1951.1.1", "Dz.U.1952.1.1",
                             "Dz.U.2005.12.345"})
        for (std::int32_t line : {0, 1}) {
            TSearchHit h;
            h.DocumentName = name;
            h.Line = line;
            hits.Hits.push_back(h);
        }
    for (const char* q : {"Dz.U.2005.12.345", "Art", "zasiedzenie"}) {
        const TQuery query = ParseQuery(q);
        TSearchResults whole = hits, counted = hits;
        Sink.Messages.clear();
        MakeSnippets(whole, query, [&](const std::string& name, TPlik& plik, TStringList& footnotes) {
            TStringList mainLines, catalogue;
            Pliki.LoadDocument(Data(), name, mainLines, footnotes, plik, LineMode::Collect, BlockRead::Block, catalogue);
        });
        const std::vector<std::string> wholeMessages = Sink.Messages;
        Sink.Messages.clear();
        MakeSnippets(counted, query, Pliki, Data());
        EXPECT_EQ(Sink.Messages, wholeMessages) << q;
        EXPECT_FALSE(wholeMessages.empty());
        for (std::size_t i = 0; i < hits.Hits.size(); ++i)
            EXPECT_EQ(counted.Hits[i].Snippet, whole.Hits[i].Snippet) << q << " | " << hits.Hits[i].DocumentName << " line " << hits.Hits[i].Line;
        EXPECT_FALSE(counted.Hits[0].Snippet.empty()) << "the odd block still gets its snippet";
        if (query.Reference) {
            EXPECT_FALSE(counted.Hits[6].Snippet.empty()) << "a document without main lines opens with its footnote";
        }
    }
}

TEST_F(Snippets, NoHitsTouchNothing)
{
    TSearchResults none;
    MakeSnippets(none, ParseQuery("zasiedzenie"), Pliki, Dir / "no such folder");
    EXPECT_TRUE(none.Hits.empty());
    EXPECT_TRUE(Sink.Messages.empty());
}

} // namespace
