/*
 * Checks footnote ranges against a table of texts, from the ranges themselves to the lines copied
 * out through them. One built result serves each case, and every copy reads from it.
 */
#include "FootnoteRanges.h"

#include <gtest/gtest.h>

using namespace lexoria;

namespace {

TEST(FootnoteRanges, FootnotesRunFromTheirParenthesisToTheLastBlankLineBeforeTheNext)
{
    struct Case {
        TStringList Lines;
        std::vector<std::pair<int, int>> Ranges;
        std::vector<TStringList> Copies; // footnote 0, 1, ...
    };
    const Case cases[] = {
        {{"(1) a", "b", "", "(2) c", "", "(3) d"}, {{0, 2}, {3, 4}, {5, 5}},
         {{"(1) a", "b", ""}, {"(2) c", ""}, {"(3) d"}}},
        {{"(1) a", "(2) b"}, {{0, 0}, {1, 1}}, {{"(1) a"}, {"(2) b"}}},
        {{"x", "(1) a", "(2) b"}, {{1, 0}, {2, 2}}, {{}, {"(2) b"}}},
        {{"", "(1) a", std::string(1, '\0'), "more"}, {{1, 3}}, {{"(1) a", std::string(1, '\0'), "more"}}},
        {{}, {}, {}},
    };
    for (const Case& c : cases) {
        const AZapisPrzypisu r = BuildFootnoteRanges(c.Lines);
        std::vector<std::pair<int, int>> ranges;
        for (const auto& range : r.Ranges) ranges.emplace_back(range.First, range.Last);
        EXPECT_EQ(ranges, c.Ranges);
        for (std::size_t i = 0; i < c.Copies.size(); ++i) {
            TStringList out;
            CopyFootnoteLines(r, std::int32_t(i), out);
            EXPECT_EQ(out, c.Copies[i]) << i;
        }
        // An index past the end or below zero must leave the output list as it was.
        TStringList beyond{"kept"};
        CopyFootnoteLines(r, std::int32_t(r.Ranges.size()), beyond);
        CopyFootnoteLines(r, -1, beyond);
        EXPECT_EQ(beyond, TStringList{"kept"});
    }
}

} // namespace
