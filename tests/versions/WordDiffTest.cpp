// The word difference checked against a plain model: the longest common subsequence by the
// quadratic table, on random sequences near and far apart; and the ops, which give back both
// texts.
#include "WordDiff.h"

#include <gtest/gtest.h>

#include <random>

using namespace lexoria;

namespace {

// Works from the ends of both sequences with two rows: row[j] is the answer for a after i and b
// from j, next[j] the one being filled for a from i. For a = {1, 2} and b = {2}, i = 1 gives
// next[0] = 0 + 1 = 1, and i = 0 finds no match and keeps max(1, 0) = 1.
std::size_t LcsLength(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b)
{
    std::vector<std::size_t> row(b.size() + 1, 0), next(b.size() + 1, 0);
    for (std::size_t i = a.size(); i-- > 0;) {
        // Going from the right means next[j + 1] is already this round's value. The last column is
        // never written and stays 0 in both rows, which stands for an empty rest of b.
        for (std::size_t j = b.size(); j-- > 0;)
            next[j] = a[i] == b[j] ? row[j + 1] + 1 : std::max(row[j], next[j + 1]);
        std::swap(row, next);
    }
    // With a empty no row was computed and this is the initial 0.
    return row[0];
}

// b made from a by a few edits, or drawn afresh.
std::vector<std::uint32_t> Edited(const std::vector<std::uint32_t>& a, std::mt19937& rng, std::uint32_t alphabet)
{
    std::vector<std::uint32_t> b = a;
    const int edits = int(rng() % 6);
    for (int e = 0; e < edits; ++e) {
        // The place may be one past the end: an insertion there appends, while a removal or
        // replacement there does nothing. So b can come out equal to a even when edits were drawn.
        const std::size_t at = b.empty() ? 0 : rng() % (b.size() + 1);
        switch (rng() % 3) {
        case 0: b.insert(b.begin() + std::ptrdiff_t(at), std::uint32_t(rng() % alphabet)); break;
        case 1: if (at < b.size()) b.erase(b.begin() + std::ptrdiff_t(at)); break;
        default: if (at < b.size()) b[at] = std::uint32_t(rng() % alphabet); break;
        }
    }
    return b;
}

TEST(WordDiff, KeepsALongestCommonSubsequence)
{
    // A fixed seed, with plain remainders instead of library distributions, gives the same
    // sequences on every platform, so the round number in a failure is enough to find the case
    // again.
    std::mt19937 rng(20270102);
    for (int round = 0; round < 4000; ++round) {
        // Only 2 to 9 different values over up to 39 elements, so values repeat often and many
        // subsequences tie for the longest.
        const std::uint32_t alphabet = 2 + rng() % 8;
        std::vector<std::uint32_t> a(rng() % 40);
        for (auto& x : a) x = rng() % alphabet;
        std::vector<std::uint32_t> b;
        // Odd rounds compare near sequences, even rounds unrelated ones; either can be empty.
        if (round % 2) {
            b = Edited(a, rng, alphabet);
        } else {
            b.resize(rng() % 40);
            for (auto& x : b) x = rng() % alphabet;
        }
        std::vector<bool> keepA, keepB;
        CommonSubsequence(a, b, keepA, keepB);
        std::vector<std::uint32_t> keptA, keptB;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (keepA[i]) keptA.push_back(a[i]);
        for (std::size_t j = 0; j < b.size(); ++j)
            if (keepB[j]) keptB.push_back(b[j]);
        // Equal kept elements prove a common subsequence, and the length below proves that none is
        // longer. The elements are not compared with the model's, because several longest ones may
        // exist.
        ASSERT_EQ(keptA, keptB) << "round " << round;
        ASSERT_EQ(keptA.size(), LcsLength(a, b)) << "round " << round;
    }
}

TEST(WordDiff, OpsGiveBackBothTexts)
{
    struct Case {
        const char* From;
        const char* To;
        std::vector<TWordOp> Ops;
    };
    using K = WordOpKind;
    const Case cases[] = {
        {"a b c", "a b c", {{K::Same, "a b c"}}},
        {"", "a b", {{K::Added, "a b"}}},
        {"a b", "", {{K::Removed, "a b"}}},
        {"w ciągu roku od dnia", "w ciągu 6 miesięcy od dnia",
         {{K::Same, "w ciągu"}, {K::Removed, "roku"}, {K::Added, "6 miesięcy"}, {K::Same, "od dnia"}}},
        {"x a b", "a b y", {{K::Removed, "x"}, {K::Same, "a b"}, {K::Added, "y"}}},
        {"a b", "c d", {{K::Removed, "a b"}, {K::Added, "c d"}}},
    };
    for (const Case& c : cases) EXPECT_EQ(DiffWords(c.From, c.To), c.Ops) << c.From << " / " << c.To;

    // Any two texts: the ops rejoin into each, and no two neighbours are of one kind.
    std::mt19937 rng(7);
    // The remainder 8 used below must match the number of words here. Few words make chance
    // matches frequent.
    const char* words[] = {"art.", "§", "1", "nie", "później", "niż", "roku", "dni"};
    for (int round = 0; round < 500; ++round) {
        std::string from, to;
        for (std::string* text : {&from, &to})
            for (std::size_t n = rng() % 30; n > 0; --n) *text += (text->empty() ? "" : " ") + std::string(words[rng() % 8]);
        std::string gotFrom, gotTo;
        const std::vector<TWordOp> ops = DiffWords(from, to);
        for (std::size_t i = 0; i < ops.size(); ++i) {
            ASSERT_FALSE(ops[i].Text.empty());
            if (i) {
                ASSERT_NE(ops[i].Kind, ops[i - 1].Kind);
                // Together with the check above, this allows at most one removed and one added run
                // between two unchanged ones.
                ASSERT_FALSE(ops[i - 1].Kind == K::Added && ops[i].Kind == K::Removed) << "removed words come first";
            }
            for (std::string* text : {&gotFrom, &gotTo}) {
                // Added words are left out of the old text and removed words out of the new one;
                // unchanged words go to both. Single spaces between ops suffice, as both texts
                // were built with single spaces.
                if ((text == &gotFrom ? K::Added : K::Removed) == ops[i].Kind) continue;
                *text += (text->empty() ? "" : " ") + ops[i].Text;
            }
        }
        ASSERT_EQ(gotFrom, from);
        ASSERT_EQ(gotTo, to);
    }
}

} // namespace
