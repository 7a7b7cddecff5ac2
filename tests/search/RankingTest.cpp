// The index's own ranking against SQL's: the same totals, the same hits in the same order,
// for every kind of query and scope, on a generated library where many rows tie (equal
// lengths, one hit each) and frequent words match most rows.
#include "CorpusGenerator.h"
#include "Fixtures.h"
#include "Index.h"
#include "Packer.h"
#include "RankedBySql.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace lexoria;
namespace fs = std::filesystem;

namespace {

// Generates, packs and indexes one library for the whole suite, because doing so for each test
// would be slow. The tests only read the index, so they can share it.
class Ranking : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Held by pointer so that the folder lives from the suite's set-up to its tear-down rather
        // than for a single test.
        Dir = new test::TempDir;
        bench::CorpusOptions options;
        options.TargetTextBytes = 120'000;
        options.Vocabulary = 3'000; // few words: frequent ones match thousands of rows
        const std::vector<std::string> titles = {"Kodeks cywilny", "Kodeks karny", "Kodeks pracy"};
        const TPackedLibrary lib = Pack(bench::GenerateLibrarySources(options, titles, 60, 3'000));
        fs::create_directories(*Dir / "Lexoria" / "Dzienniki Ustaw");
        const auto write = [](const fs::path& p, const Bytes& b) {
            std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
        };
        write(*Dir / "Zuvadaruv.sko", lib.Dictionary);
        for (const auto& [name, bytes] : lib.Volumes) write(*Dir / "Lexoria" / name, bytes);
        // Availability files are written empty: their names alone carry the information.
        for (const auto& name : lib.Availability) write(*Dir / "Lexoria" / "Dzienniki Ustaw" / name, {});
        SilentSink sink;
        TPliki pliki(sink);
        // The dictionary just written must be loaded before the volumes are decoded for the index.
        pliki.LoadDictionary(*Dir / "Zuvadaruv.sko");
        const fs::path data = *Dir / "Lexoria" / "";
        ASSERT_TRUE(BuildIndexFile(Index(), pliki, data, DescribeLibrary(pliki, data, *Dir / "Zuvadaruv.sko")));
    }
    static void TearDownTestSuite() { delete Dir; }
    static fs::path Index() { return *Dir / "index.sqlite"; }

    // The most frequent words of the index, and some rare ones.
    static std::vector<std::string> Words(bool frequent, int n)
    {
        // The vocabulary table is created in the temp schema, so it lives in this connection and
        // adds nothing to the index file.
        sql::Database db(Index().string(), SQLITE_OPEN_READWRITE);
        db.Exec("CREATE VIRTUAL TABLE temp.v USING fts5vocab(main, 'fts', 'row')");
        // The 'row' form of fts5vocab has one row per term, and doc is the number of indexed rows
        // that contain it. The GLOB keeps terms that begin with a plain Latin letter, which leaves
        // out numbers. Rare words are found in 2 to 40 rows, so they match something yet stay far
        // below the frequent ones.
        sql::Statement s(db, frequent ? "SELECT term FROM temp.v WHERE term GLOB '[a-z]*' ORDER BY doc DESC LIMIT ?1"
                                      : "SELECT term FROM temp.v WHERE term GLOB '[a-z]*' AND doc BETWEEN 2 AND 40 LIMIT ?1");
        s.Bind(1, std::int64_t(n));
        std::vector<std::string> words;
        while (s.Step()) words.push_back(s.Text(0));
        return words;
    }

    static inline test::TempDir* Dir = nullptr;
};

TEST_F(Ranking, TheSameHitsInTheSameOrderAsSqlRanksThem)
{
    const std::vector<std::string> common = Words(true, 12), rare = Words(false, 6);
    // The loops below index common up to 11.
    ASSERT_EQ(common.size(), 12u);
    std::vector<std::string> queries;
    for (const std::string& w : common) queries.push_back(w);
    for (const std::string& w : rare) queries.push_back(w);
    // Takes the frequent words in pairs, (0, 1) to (10, 11). Meanwhile i / 2 runs from 0 to 5, so
    // each pair meets a different rare word.
    for (int i = 0; i + 1 < 12; i += 2) {
        queries.push_back(common[i] + " " + common[i + 1]);                          // both words
        queries.push_back("\"" + common[i] + " " + common[i + 1] + "\"");           // a phrase
        queries.push_back(common[i] + " OR " + rare[i / 2]);                        // either
        queries.push_back(common[i] + " -" + common[i + 1]);                        // without
        queries.push_back(common[i].substr(0, 2) + "*");                            // a prefix
        queries.push_back(common[i].substr(0, 3) + "* " + common[i + 1]);           // a prefix and a word
    }
    queries.push_back("\"dz u\"");
    queries.push_back("zzzzzz");
    struct Scope {
        SearchScope Kind;
        const char* Document;
    };
    // The document name matters to the last scope alone; the others pass an empty one.
    const Scope scopes[] = {{SearchScope::Library, ""}, {SearchScope::Codes, ""}, {SearchScope::Journals, ""},
                            {SearchScope::Document, "Kodeks karny"}};
    TSearchIndex index(Index());
    int compared = 0;
    for (const std::string& text : queries) {
        const TQuery query = ParseQuery(text);
        // A query that does not parse would make the comparison below meaningless, so it ends the
        // test.
        ASSERT_TRUE(query.Error.empty()) << text;
        for (const Scope& scope : scopes) {
            // Limit 0 asks for the total without hits, 1 tests the best hit, and the larger limits
            // test where the list is cut among ties.
            for (std::size_t limit : {std::size_t(0), std::size_t(1), std::size_t(20), std::size_t(300)}) {
                const auto ours = test::Ranked(index.Search(query, scope.Kind, scope.Document, limit));
                // Both sides read the same index file and are reduced to the same form, so a
                // difference can come only from how the rows are ranked, counted or cut.
                const auto sql = test::RankedBySql(Index(), query, scope.Kind, scope.Document, limit);
                // Compared inside EXPECT_TRUE, so a failure prints the totals and the counts given
                // here instead of two long lists.
                EXPECT_TRUE(ours == sql) << text << " scope " << int(scope.Kind) << " limit " << limit << ": total "
                                         << ours.Total << " vs " << sql.Total << ", hits " << ours.Labels.size() << " vs "
                                         << sql.Labels.size();
                ++compared;
            }
        }
    }
    // With all six rare words there are 18 single words, 36 combinations and 2 fixed queries.
    // These 56 queries over 4 scopes and 4 limits make 896 comparisons, so 300 leaves room but
    // still catches a loop that hardly ran.
    EXPECT_GT(compared, 300);
}

// Rows that tie beyond the best limit + 64 over the whole library: the earlier rows stay, as
// they always did.
TEST_F(Ranking, TiesAtTheCutKeepTheEarlierRows)
{
    // The most frequent word matches the most rows, which gives the most ties at the cut.
    const std::string word = Words(true, 1).front();
    TSearchIndex index(Index());
    const TQuery query = ParseQuery(word);
    for (std::size_t limit : {std::size_t(2), std::size_t(50), std::size_t(1000)}) {
        const auto ours = test::Ranked(index.Search(query, SearchScope::Library, {}, limit));
        EXPECT_TRUE(ours == test::RankedBySql(Index(), query, SearchScope::Library, {}, limit)) << limit;
        // With more than 1000 matches even the largest limit has to leave rows out.
        EXPECT_GT(ours.Total, 1000);
    }
}

} // namespace
