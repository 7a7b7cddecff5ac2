// Find in a document: what matches, where, and what does not.
#include "TextFixtures.h"
#include "Find.h"
#include "Folding.h"
#include "PlikBuilder.h"

#include <gtest/gtest.h>

using namespace lexoria;
using test::MakePlik;

using test::Cp;

namespace {


TEST(Find, MatchesAsTheUserExpects)
{
    // Line 1 holds a marker between two words: its text has two spaces there.
    const TPlik plik = MakePlik({
        {{2, "Art"}, {0, Cp(". 1. Źródło prawa i ŹRÓDŁA.")}},
        {{0, "Kto z winy "}, {4, ""}, {0, Cp(" swojej wyrządził")}},
        {{0, "aaaa"}},
        {{0, Cp("szkoda łódź; Łódźka")}},
        {{0, "koniec"}},
        {{0, "wiersza"}},
    });
    const TFoldedDocument doc(plik);
    struct Case {
        const char* Query;
        bool WholeWords;
        std::vector<TMatch> Expected;
    };
    const Case cases[] = {
        {"zrodl", false, {{0, 8, 5}, {0, 23, 5}}},
        {"  ZRODLO  ", false, {{0, 8, 6}}},             // trimmed; case- and diacritic-blind
        {"winy swojej", false, {{1, 6, 12}}},           // one space in the query, two in the text
        {"winy  swojej", false, {{1, 6, 12}}},
        {"winyswojej", false, {}},
        {"aa", false, {{2, 0, 2}, {2, 2, 2}}},          // leftmost first, none overlapping
        {"koniec wiersza", false, {}},                  // never across a line's end
        {"", false, {}},
        {"   ", false, {}},
        {"lodz", false, {{3, 7, 4}, {3, 13, 4}}},
        {"lodz", true, {{3, 7, 4}}},                    // "Łódźka" goes on with a letter
        {"odz", true, {}},
        {"art. 1.", true, {{0, 0, 7}}},
        {"prawa i", true, {{0, 15, 7}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Query);
        EXPECT_EQ(FindMatches(doc, Cp(c.Query), c.WholeWords), c.Expected);
    }
}

TEST(Find, AnEmptyDocumentFindsNothing)
{
    const TFoldedDocument empty;
    EXPECT_TRUE(FindMatches(empty, "a", false).empty());
    const TFoldedDocument blank(MakePlik({{}, {{0, ""}}}));
    EXPECT_TRUE(FindMatches(blank, "a", false).empty());
}

} // namespace
