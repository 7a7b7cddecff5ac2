// Every form of a Polish word: a query word matches each form of each of its dictionary
// forms, "=word" the written form alone; phrases, exclusions, prefixes and words the
// dictionary does not know, on a small library, with its snippets.
#include "TextFixtures.h"
#include "Fixtures.h"
#include "Folding.h"
#include "Forms.h"
#include "Index.h"
#include "Packer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>

using namespace lexoria;
namespace fs = std::filesystem;

namespace {

// One article a line, each holding the forms the table below asks for.
const std::vector<const char*> Articles = {
    "Art. 1. Szkoda powstała z winy.",
    "Art. 2. Kto wyrządził szkodę, naprawia ją.",
    "Art. 3. O szkodzie rozstrzyga sąd.",
    "Art. 4. Szkody majątkowe.",
    "Art. 5. Czyn szkodliwy społecznie.",
    "Art. 6. Zawarcie umów przez strony.",
    "Art. 7. Strony umówiły się o zapłatę.",
    "Art. 8. Umową sprzedaży sprzedawca zobowiązuje się.",
    "Art. 9. Wierzycielowi przysługuje roszczenie, a dłużnik zapłacił.",
    "Art. 10. Zapłacę jutro.",
    "Art. 11. Nowa nieruchomość i nowe nieruchomości.",
    "Art. 12. Słowo xyzzy jest nieznane.",
    "Art. 13. Według art. 415^1 szkoda.",
    "Art. 14. Według art. 415 i 1 strona.",
    "Art. 15. Z łaski żonie.",
};

class Forms : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!TPolishForms::Shared()) GTEST_SKIP() << "no Polish dictionary of forms on this system";
        std::vector<std::string> lines = {"@name Kodeks cywilny", "z dnia 23 kwietnia 1964 r."};
        for (const char* a : Articles) lines.push_back(test::Cp(a));
        const TPackedLibrary lib = Pack({{"kc.txt", lines}});
        fs::create_directories(Dir / "Lexoria" / "Dzienniki Ustaw");
        const auto write = [](const fs::path& p, const Bytes& b) {
            std::ofstream out(p, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
        };
        write(Dir / "Zuvadaruv.sko", lib.Dictionary);
        for (const auto& [name, bytes] : lib.Volumes) write(Dir / "Lexoria" / name, bytes);
        Pliki.LoadDictionary(Dir / "Zuvadaruv.sko");
        Index = std::make_unique<TSearchIndex>(Pliki, Data(), DescribeLibrary(Pliki, Data(), Dir / "Zuvadaruv.sko"));
    }
    fs::path Data() const { return Dir / "Lexoria" / ""; }
    TQuery Query(const char* utf8, bool exact = false)
    {
        TQuery q = ParseQuery(utf8);
        EXPECT_TRUE(q.Error.empty()) << utf8;
        q.Exact = exact;
        AddForms(q, *TPolishForms::Shared());
        return q;
    }
    TSearchResults Run(const TQuery& q)
    {
        TSearchResults r = Index->Search(q, SearchScope::Library, {}, 50);
        MakeSnippets(r, q, [&](const std::string& name, TPlik& plik, TStringList& footnotes) {
            TStringList mainLines, catalogue;
            Pliki.LoadDocument(Data(), name, mainLines, footnotes, plik, LineMode::Collect, BlockRead::Block, catalogue);
        });
        return r;
    }
    // The articles found, by number.
    std::set<int> Found(const TQuery& q)
    {
        std::set<int> found;
        const TSearchResults r = Run(q);
        for (const TSearchHit& h : r.Hits)
            if (h.Label.rfind("art. ", 0) == 0) found.insert(std::stoi(h.Label.substr(5)));
        EXPECT_EQ(r.Total, std::int64_t(r.Hits.size()));
        return found;
    }

    test::TempDir Dir;
    SilentSink Sink;
    TPliki Pliki{Sink};
    std::unique_ptr<TSearchIndex> Index;
};

TEST_F(Forms, AQueryWordMatchesEveryFormOfItsDictionaryForms)
{
    struct Case {
        const char* Query;
        bool Exact;
        std::set<int> Found;
    };
    const Case cases[] = {
        // Cases and numbers of a noun, whichever form is typed; not another word of the stem.
        {"szkoda", false, {1, 2, 3, 4, 13}},
        {"szkodę", false, {1, 2, 3, 4, 13}},
        {"Szkodzie", false, {1, 2, 3, 4, 13}},
        // The prefix stays a prefix of written forms, and finds "szkodliwy" too.
        {"szkod*", false, {1, 2, 3, 4, 5, 13}},
        // Adjectives in their genders; verbs in their tenses.
        {"nowy", false, {11}},
        {"zapłacić", false, {9, 10}},
        {"wierzyciel", false, {9}},
        // Several dictionary forms: "umów" is of "umowa" and of "umówić"; "umowa" of one.
        {"umów", false, {6, 7, 8}},
        {"umowa", false, {6, 8}},
        // Unknown words match as written.
        {"xyzzy", false, {12}},
        {"xyzz", false, {}},
        // A raised part is a word of its own, in order.
        {"415^1", false, {13}},
        // Phrases: the words' forms, in their order.
        {"\"wyrządzić szkoda\"", false, {2}},
        {"\"szkoda wyrządzić\"", false, {}},
        // An exclusion excludes every form.
        {"szkoda -majątkowy", false, {1, 2, 3, 13}},
        {"strona -umowa", false, {7, 14}},
        // The written form alone, folded as ever: "=szkodę", or the whole query exact.
        {"=szkodę", false, {2}},
        {"=szkoda nowa", false, {}},
        {"umowa", true, {8}},
        {"szkodę", true, {2}},
    };
    for (const Case& c : cases) EXPECT_EQ(Found(Query(c.Query, c.Exact)), c.Found) << c.Query << (c.Exact ? " (exact)" : "");
}

// The library's words typed without their diacritics ("zonie" for "żonie"), which are no
// words of the library nor dictionary forms: the index has the dictionary's forms of them
// from its build, so that such a query need not load the dictionary, and finds what those
// forms find.
TEST_F(Forms, AWordTypedWithoutItsDiacriticsHasTheDictionarysForms)
{
    const auto forms = [](const TQuery& q) {
        std::vector<std::set<std::string>> each;
        for (const auto& group : q.Groups)
            for (const TQueryTerm& t : group)
                for (const std::vector<std::string>& f : t.Forms) each.emplace_back(f.begin(), f.end());
        return each;
    };
    for (const char* text : {"zonie", "Zonie", "szkode", "zaplacil", "umowily", "wyrzadzil", "majatkowe", "naprawia",
                             "\"wyrzadzil szkode\"", "zonie -szkode"}) {
        TQuery byIndex = ParseQuery(text);
        Index->AddForms(byIndex);
        const TQuery byDictionary = Query(text);
        EXPECT_EQ(forms(byIndex), forms(byDictionary)) << text;
        EXPECT_EQ(Found(byIndex), Found(byDictionary)) << text;
    }
    TQuery zonie = ParseQuery("zonie");
    Index->AddForms(zonie);
    EXPECT_EQ(forms(zonie), (std::vector<std::set<std::string>>{{"zona"}}));
    EXPECT_EQ(Found(zonie), std::set<int>{15});
}

TEST_F(Forms, TheWrittenFormRanksFirstAndSnippetsMarkEveryForm)
{
    const TSearchResults r = Run(Query("szkodę"));
    ASSERT_GE(r.Hits.size(), 4u);
    EXPECT_EQ(r.Hits[0].Label, "art. 2");
    std::set<std::string> snippets;
    for (const TSearchHit& h : r.Hits) snippets.insert(h.Snippet);
    EXPECT_TRUE(snippets.count("Art. 2. Kto wyrządził [szkodę], naprawia ją.")) << ::testing::PrintToString(snippets);
    EXPECT_TRUE(snippets.count("Art. 3. O [szkodzie] rozstrzyga sąd.")) << ::testing::PrintToString(snippets);
    EXPECT_TRUE(snippets.count("Art. 4. [Szkody] majątkowe.")) << ::testing::PrintToString(snippets);
    // The exact form marks the written form alone.
    const TSearchResults exact = Run(Query("=szkodę"));
    ASSERT_EQ(exact.Hits.size(), 1u);
    EXPECT_EQ(exact.Hits[0].Snippet, "Art. 2. Kto wyrządził [szkodę], naprawia ją.");
}

TEST(PolishForms, AWordHasAllItsDictionaryFormsFoldedAndAMissingDictionaryNone)
{
    if (!TPolishForms::Shared()) GTEST_SKIP() << "no Polish dictionary of forms on this system";
    const auto stems = [](const char* utf8) {
        std::string cp;
        Utf8ToCp1250(utf8, cp);
        const std::vector<std::string> s = TPolishForms::Shared()->Stems(cp);
        return std::set<std::string>(s.begin(), s.end());
    };
    EXPECT_TRUE(stems("szkodę") == std::set<std::string>{"szkoda"});
    EXPECT_TRUE(stems("SZKODZIE").count("szkoda"));
    EXPECT_TRUE(stems("umów").count("umowa") && stems("umów").count("umowic")) << ::testing::PrintToString(stems("umów"));
    EXPECT_TRUE(stems("nieruchomości") == std::set<std::string>{"nieruchomosc"});
    EXPECT_TRUE(stems("xyzzy").empty());
    const test::TempDir dir;
    const TPolishForms none(dir / "pl_PL");
    EXPECT_FALSE(none.Loaded());
    EXPECT_TRUE(none.Stems("szkody").empty());
}

} // namespace
