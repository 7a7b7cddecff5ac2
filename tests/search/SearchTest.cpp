// Searching a small library: provisions, the query language, references, and the index
// file's life (stale, damaged, rebuilt).
#include "TextFixtures.h"
#include "Fixtures.h"
#include "Folding.h"
#include "Index.h"
#include "Packer.h"
#include "PlikBuilder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <thread>

using namespace lexoria;
namespace fs = std::filesystem;

using test::Cp;

namespace {


// The words are chosen for the counts expected below, so changing a line can change several tests.
// The [*] markers pair in order with the starred lines after @footnotes, and a line that begins
// with two spaces continues the footnote before it. Only the first article of the civil code can
// be varied, which the rebuilding test uses to change one text.
std::vector<TSourceFile> Sources(const char* art1 = "Art. 1. Kodeks reguluje stosunki cywilnoprawne.")
{
    return {
        {"kc.txt", Cp({"@name Kodeks cywilny", "z dnia 23 kwietnia 1964 r.", "KSIĘGA PIERWSZA",
                       "Przepisy ogólne o zasiedzeniu", art1,
                       "Art. 2. Zasiedzenie nieruchomości następuje po latach.",
                       "§ 1. Posiadacz w dobrej wiary nabywa własność. [*] Dalej tekst.",
                       "Art. 3. Łódź i Lodz to to samo miasto.",
                       "Art. 415. Kto z winy swej wyrządził drugiemu szkodę, obowiązany jest do jej naprawienia.[*]",
                       "Art. 5. Społeczno-gospodarczym przeznaczeniem prawa.", "@footnotes",
                       "* Zmieniony przez art. 1 ustawy z dnia 2 lutego 1996 r. (Dz. U. 1996. 24. 110).",
                       "* W brzmieniu ustalonym przez ustawę (Dz.U.2005.12.345),", "  która weszła w życie."})},
        {"kk.txt", Cp({"@name Kodeks karny", "Art. 1. Przedawnienie karalności następuje z upływem lat."})},
        {"dz.txt", Cp({"@name Dz.U.2005.12.345", "USTAWA", "z dnia 14 lutego 2005 r.",
                       "Art. 1. W ustawie Kodeks cywilny wprowadza się zmiany dotyczące zasiedzenia."})},
    };
}

// Truncates and rewrites every file it names, so a second call on the same folder replaces the
// library in place.
void WriteLibrary(const fs::path& dir, const std::vector<TSourceFile>& sources)
{
    const TPackedLibrary lib = Pack(sources);
    fs::create_directories(dir / "Lexoria" / "Dzienniki Ustaw");
    const auto write = [](const fs::path& p, const Bytes& b) {
        std::ofstream out(p, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
    };
    write(dir / "Zuvadaruv.sko", lib.Dictionary);
    for (const auto& [name, bytes] : lib.Volumes) write(dir / "Lexoria" / name, bytes);
    // These files are created empty. A test that needs their contents has to write them after this
    // call.
    for (const auto& name : lib.Availability) write(dir / "Lexoria" / "Dzienniki Ustaw" / name, {});
}

class Search : public ::testing::Test {
protected:
    // The library has to be on disk before its dictionary can be loaded.
    void SetUp() override
    {
        WriteLibrary(Dir.Path(), Sources());
        Pliki.LoadDictionary(Dir / "Zuvadaruv.sko");
    }
    // The empty last component makes the path end in a separator.
    fs::path Data() const { return Dir / "Lexoria" / ""; }
    // Described afresh at each call, so after the library is rewritten it reports the new files
    // and not those an index was built from.
    TLibraryContents Contents() { return DescribeLibrary(Pliki, Data(), Dir / "Zuvadaruv.sko"); }
    // Follows the whole path of a search: parse, search the index, then load the documents of the
    // hits for their snippets. A query that fails to parse is reported, but the search still runs.
    // No dictionary forms are added here, so a word matches only as written, after folding.
    TSearchResults Run(TSearchIndex& index, const char* utf8, std::size_t limit = 20)
    {
        const TQuery q = ParseQuery(utf8);
        EXPECT_TRUE(q.Error.empty()) << utf8 << ": " << q.Error;
        TSearchResults r = index.Search(q, SearchScope::Library, {}, limit);
        MakeSnippets(r, q, [&](const std::string& name, TPlik& plik, TStringList& footnotes) {
            // The loader has to fill these two lists as well, but snippets need only the lines and
            // the footnotes.
            TStringList mainLines, catalogue;
            Pliki.LoadDocument(Data(), name, mainLines, footnotes, plik, LineMode::Collect, BlockRead::Block, catalogue);
        });
        return r;
    }

    test::TempDir Dir;
    // Declared before Pliki, which is constructed from it; members are initialised in the order of
    // their declaration.
    SilentSink Sink;
    TPliki Pliki{Sink};
};

TEST_F(Search, ADocumentSplitsIntoProvisions)
{
    TStringList mainLines, footnotes, catalogue;
    TPlik plik;
    Pliki.LoadDocument(Data(), "Kodeks cywilny", mainLines, footnotes, plik, LineMode::Collect, BlockRead::Block, catalogue);
    const auto provisions = SplitProvisions(plik, footnotes, "Kodeks cywilny");
    std::vector<std::string> labels;
    std::vector<std::int32_t> lines;
    for (const TProvision& p : provisions) {
        labels.push_back(p.Label);
        lines.push_back(p.Line);
    }
    // Provisions come in the order of the text and the footnotes after all of them. The opening
    // lines before the first heading take the document's title as their label.
    EXPECT_EQ(labels, (std::vector<std::string>{"Kodeks cywilny", "KSIĘGA PIERWSZA", "art. 1", "art. 2", "art. 3",
                                                "art. 415", "art. 5", "przypis 1", "przypis 2"}));
    // The heading runs on over its continuation line; art. 2 holds its paragraph line; the
    // footnotes belong to the lines of their markers.
    EXPECT_EQ(lines, (std::vector<std::int32_t>{0, 1, 3, 4, 6, 7, 8, 5, 7}));
    EXPECT_EQ(provisions[1].Lines.size(), 2u);
    EXPECT_EQ(provisions[3].Lines.size(), 2u);
    // The two spaces before "która" are the join and the one space the continuation line keeps of
    // its indent. The number "(2)" has replaced the star of the source.
    EXPECT_EQ(ProvisionText(provisions[8]), Cp({"(2)  W brzmieniu ustalonym przez ustawę (Dz.U.2005.12.345),  która weszła w życie."})[0]);
}

// A document that opens with an article has no opening provision; a footnote beyond the
// markers belongs to no line.
TEST(Provisions, NoOpeningBeforeAnArticleAndFootnotesWithoutMarkers)
{
    const TPlik plik = test::MakePlik({{{2, "Art"}, {0, ". 1. Tekst"}, {4, ""}, {0, ""}}, {{0, "dalszy"}}});
    const auto provisions = SplitProvisions(plik, {"(1) pierwszy", "(2) drugi"}, "Tytuł");
    ASSERT_EQ(provisions.size(), 3u);
    EXPECT_EQ(provisions[0].Label, "art. 1");
    EXPECT_EQ(provisions[0].Lines.size(), 2u);
    EXPECT_EQ(provisions[1].Line, 0);
    EXPECT_EQ(provisions[2].Line, -1);
    EXPECT_EQ(provisions[2].Label, "przypis 2");
}

TEST_F(Search, QueriesFindTheProvisionsTheySay)
{
    const fs::path indexPath = Dir / "cache" / "index.sqlite";
    // The folder is made here before the index is built in it.
    fs::create_directories(indexPath.parent_path());
    ASSERT_TRUE(BuildIndexFile(indexPath, Pliki, Data(), Contents()));
    TSearchIndex index(indexPath);
    struct Case {
        const char* Query;
        std::int64_t Total;
        std::vector<std::string> Labels; // of the first hits, in order
    };
    // Without dictionary forms "zasiedzenie" finds art. 2 alone, because the heading has
    // "zasiedzeniu" and the Journal entry "zasiedzenia". The prefix "zasiedz*" finds all three,
    // and "-ksiega" then drops the heading, leaving 2. A reference finds the entry itself first
    // and then the footnote that cites it, whichever way it is written. An empty list of labels
    // means that only the total is checked.
    const Case cases[] = {
        {"zasiedzenie", 1, {"art. 2"}},
        {"zasiedz*", 3, {}},
        {"\"dobrej wiary\"", 1, {"art. 2"}},
        {"\"dobrej wiary", 1, {"art. 2"}}, // an unclosed quote runs to the end
        {"\"wiary dobrej\"", 0, {}},
        {"wiary dobrej", 1, {"art. 2"}},
        {"lodz", 1, {"art. 3"}},
        {"ŁÓDŹ", 1, {"art. 3"}},
        {"łódź lodz", 1, {"art. 3"}},
        {"nieruchomosci zasiedzenie OR szkode", 1, {"art. 2"}}, // nieruchomości AND (zasiedzenie OR szkodę)
        {"zasiedzenie or szkode", 0, {}},                       // lower-case "or" is a word
        {"zasiedz* -ksiega", 2, {}},
        {"społeczno-gospodarczym", 1, {"art. 5"}},
        {"przedawn*", 1, {"art. 1"}},
        {"'); DROP TABLE x; --", 0, {}},
        {"Dz.U.2005.12.345", 2, {"Dz.U.2005.12.345", "przypis 2"}},
        {"Dz. U. 2005. 12. 345", 2, {"Dz.U.2005.12.345", "przypis 2"}},
        {"Dz. U. z 2005 r. Nr 12, poz. 345", 2, {"Dz.U.2005.12.345", "przypis 2"}},
        {"Dz.U.1996.24.110", 1, {"przypis 1"}}, // not held: only the footnote that cites it
    };
    for (const Case& c : cases) {
        const TSearchResults r = Run(index, c.Query);
        EXPECT_EQ(r.Total, c.Total) << c.Query;
        // Stops at the shorter list, so a missing hit shows as a wrong total above and not as a
        // read past the end.
        for (std::size_t i = 0; i < c.Labels.size() && i < r.Hits.size(); ++i) EXPECT_EQ(r.Hits[i].Label, c.Labels[i]) << c.Query;
    }
    // Long runs of spaces, as a fuzzer found: read in one pass, the reference's forms intact.
    const TQuery spaced = ParseQuery("Dz.   U.\t\t2005.     12.   345");
    // The next line dereferences the reference, so the test must stop here if there is none.
    ASSERT_TRUE(spaced.Reference);
    EXPECT_EQ(spaced.Reference->Title(), "Dz.U.2005.12.345");
    // Begins like a reference but has no year or number after the run of form feeds, so it must
    // fall back to ordinary words without an error.
    const TQuery runs = ParseQuery("Dz. " + std::string(1500, '\f') + "x");
    EXPECT_FALSE(runs.Reference);
    EXPECT_TRUE(runs.Error.empty());
    // None of these names a word to look for: exclusions alone only take away, and stars or quotes
    // alone hold no word. The message repeats the query exactly as it was typed, spaces included.
    for (const char* refused : {"", "   ", "-kodeks", "-kodeks -prawa", "***", "\"\"", "日本"}) {
        const TQuery q = ParseQuery(refused);
        EXPECT_EQ(q.Error, std::string("Nie rozumiem zapytania: ") + refused) << refused;
    }
    // OR that stands between no two words joins nothing: refused rather than read as the word.
    for (const char* refused : {"OR", "kara OR", "OR kara", "kara OR OR grzywna", "kara OR -grzywna", "kara OR ***"}) {
        const TQuery q = ParseQuery(refused);
        EXPECT_EQ(q.Error, std::string("Nie rozumiem zapytania: ") + refused) << refused;
        EXPECT_EQ(q.Reason, "OR musi stać między dwoma słowami, np. kara OR grzywna.") << refused;
        // A refused query carries no part that could still be searched.
        EXPECT_TRUE(q.Groups.empty()) << refused;
    }
}

// An act held beside the codes is named by its title in the results, and "Inne akty" searches
// it alone: not the codes, nor the entries of the Journal.
TEST(SearchOtherActs, NamedByTheirTitleAndSearchedByTheirOwnScope)
{
    test::TempDir dir;
    std::vector<TSourceFile> sources = Sources();
    // Named like an entry of the Journal, but its @title is what the results show. Its article
    // holds "Zasiedzenie" as art. 2 of the civil code does, so the same query can tell the scopes
    // apart.
    sources.push_back({"pu.txt", Cp({"@name Dz.U.2003.60.535", "@title Prawo upadłościowe", "USTAWA",
                                     "Art. 1. Zasiedzenie nie dotyczy masy upadłości."})});
    const TPackedLibrary lib = Pack(sources);
    WriteLibrary(dir.Path(), sources);
    // Must come after WriteLibrary, which leaves these files empty; here they get the contents
    // packed for the same sources.
    for (const auto& name : lib.Availability) test::WriteFile(dir / "Lexoria" / "Dzienniki Ustaw" / name, AvailabilityBytes(lib, name));
    SilentSink sink;
    TPliki pliki(sink);
    pliki.LoadDictionary(dir / "Zuvadaruv.sko");
    const fs::path indexPath = dir / "index.sqlite";
    ASSERT_TRUE(BuildIndexFile(indexPath, pliki, dir / "Lexoria" / "", DescribeLibrary(pliki, dir / "Lexoria" / "", dir / "Zuvadaruv.sko")));
    TSearchIndex index(indexPath);
    // Joins title and label, so that one comparison checks both which act was found and how it is
    // named.
    const auto found = [&](const char* query, SearchScope scope) {
        std::vector<std::string> hits;
        for (const TSearchHit& h : index.Search(ParseQuery(query), scope, {}, 20).Hits) hits.push_back(h.DocumentTitle + " " + h.Label);
        return hits;
    };
    EXPECT_EQ(found("zasiedzenie", SearchScope::OtherActs), std::vector<std::string>{"Prawo upadłościowe art. 1"});
    EXPECT_EQ(found("zasiedzenie", SearchScope::Codes), std::vector<std::string>{"Kodeks cywilny art. 2"});
    EXPECT_EQ(found("zmiany", SearchScope::OtherActs), std::vector<std::string>{}) << "an entry of the Journal is no other act";
    EXPECT_EQ(found("upadłości", SearchScope::Library), std::vector<std::string>{"Prawo upadłościowe art. 1"});
}

TEST_F(Search, SnippetsMarkTheMatchedWordsOfTheFirstLineThatHasThem)
{
    const fs::path indexPath = Dir / "index.sqlite";
    ASSERT_TRUE(BuildIndexFile(indexPath, Pliki, Data(), Contents()));
    TSearchIndex index(indexPath);
    // Typed without diacritics, yet the snippet shows the text as written. Neither word stands in
    // the first line of art. 2, so its paragraph line is chosen.
    TSearchResults r = Run(index, "wlasnosc dobrej");
    ASSERT_EQ(r.Hits.size(), 1u);
    EXPECT_EQ(r.Hits[0].Snippet, "§ 1. Posiadacz w [dobrej] wiary nabywa [własność].  Dalej tekst."); // the marker's two spaces
    r = Run(index, "zasiedz*");
    ASSERT_FALSE(r.Hits.empty());
    // Folding the snippet lets one test cover "Zasiedzenie" and "zasiedzeniu" alike; the bracket
    // must open right before the word.
    for (const TSearchHit& h : r.Hits) EXPECT_NE(Fold(h.Snippet).find("[zasiedz"), std::string::npos) << h.Snippet;
    r = Run(index, "Dz.U.2005.12.345");
    ASSERT_EQ(r.Hits.size(), 2u);
    // The entry is found by its own name, and none of its lines cites it, so the snippet falls
    // back to its first line.
    EXPECT_EQ(r.Hits[0].Snippet, "USTAWA");
    EXPECT_EQ(r.Hits[1].Kind, ProvisionKind::Footnote);
    EXPECT_EQ(r.Hits[1].Footnote, 2);
    // The line of art. 415, which carries the second marker, and not a position among the
    // footnotes.
    EXPECT_EQ(r.Hits[1].Line, 7);
    EXPECT_EQ(r.Hits[1].Snippet, "(2)  W brzmieniu ustalonym przez ustawę ([Dz.U.2005.12.345]),");
    // The limit cuts the list of hits but not the count: with 0 there are no hits, and the total
    // is still 3.
    EXPECT_EQ(Run(index, "zasiedz*", 1).Hits.size(), 1u);
    EXPECT_EQ(Run(index, "zasiedz*", 0).Total, 3);
}

TEST_F(Search, AChangedVolumeIsRebuiltWhileTheOldIndexAnswers)
{
    const fs::path indexPath = Dir / "index.sqlite";
    ASSERT_TRUE(BuildIndexFile(indexPath, Pliki, Data(), Contents()));
    EXPECT_EQ(InspectIndex(indexPath, Contents()), IndexState::Current);
    TSearchIndex old(indexPath);
    // Sets the times of the files written next apart from those of the first ones, as far as the
    // file system's clock resolves 20 milliseconds.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    WriteLibrary(Dir.Path(), Sources("Art. 1. Kodeks reguluje stosunki handlowe."));
    // The new text brings a new dictionary, so the one in memory must be replaced before the
    // volumes are read again.
    Pliki.LoadDictionary(Dir / "Zuvadaruv.sko");
    std::set<std::string> stale;
    // Besides the state, this collects what has changed; the same set is handed to the search
    // below.
    EXPECT_EQ(InspectIndex(indexPath, Contents(), &stale), IndexState::Stale);
    EXPECT_FALSE(stale.empty());
    // The old index still answers, without hits from text that changed.
    EXPECT_EQ(Run(old, "cywilnoprawne").Total, 1);
    // Hits from the stale set are left out of the total too, so the 1 that the plain search still
    // counts becomes 0.
    EXPECT_EQ(old.Search(ParseQuery("cywilnoprawne"), SearchScope::Library, {}, 20, stale).Total, 0);
    // Built at the same path while the old index is still open on it.
    ASSERT_TRUE(BuildIndexFile(indexPath, Pliki, Data(), Contents()));
    EXPECT_EQ(InspectIndex(indexPath, Contents()), IndexState::Current);
    TSearchIndex fresh(indexPath);
    EXPECT_EQ(Run(fresh, "handlowe").Total, 1);
    EXPECT_EQ(Run(fresh, "cywilnoprawne").Total, 0);
    // Run takes its snippets from the rewritten library, so only the total speaks for the old
    // index here.
    EXPECT_EQ(Run(old, "cywilnoprawne").Total, 1) << "a reader keeps the file it opened";
}

TEST_F(Search, ADamagedIndexIsSetAsideAndBuiltAgain)
{
    const fs::path indexPath = Dir / "index.sqlite";
    ASSERT_TRUE(BuildIndexFile(indexPath, Pliki, Data(), Contents()));
    // Bytes flipped inside a real index: it reads as damaged, or fails when searched.
    {
        // Opening for both reading and writing keeps the rest of the file; only the first 8 bytes
        // change, which are part of the signature that opens every SQLite database. The block
        // closes the stream, so the bytes are on their way to the file before it is inspected.
        std::fstream f(indexPath, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(0);
        f.write("garbage!", 8);
    }
    EXPECT_EQ(InspectIndex(indexPath, Contents()), IndexState::Damaged);
    EXPECT_THROW(TSearchIndex{indexPath}, sql::Error);
    // Moves the file away under the added suffix. The path is then free, which is why the state
    // goes from Damaged to Missing and a new index can be built there.
    ASSERT_TRUE(SetAsideIndex(indexPath));
    EXPECT_TRUE(fs::exists(indexPath.string() + ".damaged"));
    EXPECT_EQ(InspectIndex(indexPath, Contents()), IndexState::Missing);
    ASSERT_TRUE(BuildIndexFile(indexPath, Pliki, Data(), Contents()));
    TSearchIndex index(indexPath);
    EXPECT_EQ(Run(index, "lodz").Total, 1);
    // An index in memory answers the same, built or read from a file's bytes; bytes of no
    // index are refused as the file is.
    TSearchIndex memory(Pliki, Data(), Contents());
    EXPECT_EQ(Run(memory, "zasiedz*").Total, 3);
    std::ifstream in(indexPath, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    // TImage marks the string as the index's own bytes; the constructor used elsewhere takes a
    // path.
    TSearchIndex image(TSearchIndex::TImage{bytes});
    EXPECT_EQ(Run(image, "zasiedz*").Total, 3);
    // The same damage as in the file above: 8 bytes replaced and the length unchanged.
    EXPECT_THROW(TSearchIndex(TSearchIndex::TImage{"garbage!" + bytes.substr(8)}), sql::Error);
    EXPECT_THROW(TSearchIndex(TSearchIndex::TImage{""}), sql::Error);
}

// The index is opened by a URI (immutable, without locks): a folder whose name holds what a
// URI reads otherwise ("?", "#", "%20", a space, a Polish letter) is a folder like any other.
TEST_F(Search, AnIndexInAFolderOfAnyNameOpens)
{
    // The two escaped bytes are the letter ł in UTF-8.
    const fs::path indexPath = Dir / "a?b#c%20d e\xC5\x82" / "index.sqlite";
    fs::create_directories(indexPath.parent_path());
    ASSERT_TRUE(BuildIndexFile(indexPath, Pliki, Data(), Contents()));
    EXPECT_EQ(InspectIndex(indexPath, Contents()), IndexState::Current);
    TSearchIndex index(indexPath);
    EXPECT_EQ(Run(index, "lodz").Total, 1);
    // Had the "?" been read as the start of the URI's parameters, the path would have ended at
    // "a", and something of that name could be left behind.
    EXPECT_FALSE(fs::exists(Dir / "a"));
}

// An index of an earlier version is no damage: it reads as missing, and is built anew in its
// place without being set aside.
TEST_F(Search, AnIndexOfAnotherVersionIsBuiltAnew)
{
    const fs::path indexPath = Dir / "index.sqlite";
    ASSERT_TRUE(BuildIndexFile(indexPath, Pliki, Data(), Contents()));
    {
        // Each change is made in a block of its own, so the connection is closed before the index
        // is inspected.
        sql::Database db(indexPath.string(), SQLITE_OPEN_READWRITE);
        db.Exec("UPDATE meta SET value = 'lexoria-index-2' WHERE key = 'version'");
    }
    EXPECT_EQ(InspectIndex(indexPath, Contents()), IndexState::Missing);
    // Missing is only the verdict of the inspection: the file is still there, and opening it
    // directly fails.
    EXPECT_THROW(TSearchIndex{indexPath}, sql::Error);
    {
        sql::Database db(indexPath.string(), SQLITE_OPEN_READWRITE);
        // A version that is not recognised as an earlier one counts as damage, unlike the value
        // set above.
        db.Exec("UPDATE meta SET value = 'something else' WHERE key = 'version'");
    }
    EXPECT_EQ(InspectIndex(indexPath, Contents()), IndexState::Damaged);
}

} // namespace
