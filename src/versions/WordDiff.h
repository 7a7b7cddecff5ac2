#pragma once
// The difference of two word sequences, as Myers's O(ND) algorithm finds it in linear space
// (E. W. Myers, "An O(ND) Difference Algorithm and Its Variations", 1986): a shortest edit
// script, so the words kept are a longest common subsequence. Its time grows with the
// length times the number of differences, never with the product of the lengths, so two
// wordings of a long article that differ in a few words cost little more than reading them.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lexoria {

enum class WordOpKind : char { Same = '=', Removed = '-', Added = '+' };

// Consecutive words of one kind, joined with single spaces. The texts of the Same and Removed
// ops, joined with single spaces, give the first text; of Same and Added, the second. Where
// words are replaced, the removed come before the added.
struct TWordOp {
    WordOpKind Kind;
    std::string Text;
    bool operator==(const TWordOp&) const = default;
};

// Which elements of a and b a shortest edit script keeps: keepA[i] (keepB[j]) is true for the
// elements of the common subsequence, which pair up in order.
void CommonSubsequence(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b, std::vector<bool>& keepA,
                       std::vector<bool>& keepB);

// The ops that lead from one text to the other; both are words parted by single spaces.
std::vector<TWordOp> DiffWords(std::string_view from, std::string_view to);

} // namespace lexoria
