#include "WordDiff.h"

#include <unordered_map>

namespace lexoria {

namespace {

// One comparison: the sequences, the furthest-reaching paths of both directions by diagonal,
// and what is kept. The recursion divides at a middle snake, so the memory is linear.
class TMyers {
public:
    TMyers(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b, std::vector<bool>& keepA,
           std::vector<bool>& keepB)
        : A(a), B(b), KeepA(keepA), KeepB(keepB)
    {
        const std::size_t size = 2 * (a.size() + b.size()) + 3;
        Forward.resize(size);
        Backward.resize(size);
    }

    void Compare(std::int64_t aLo, std::int64_t aHi, std::int64_t bLo, std::int64_t bHi)
    {
        for (;;) {
            // The common head and tail need no search.
            while (aLo < aHi && bLo < bHi && A[aLo] == B[bLo]) Keep(aLo++, bLo++);
            while (aLo < aHi && bLo < bHi && A[aHi - 1] == B[bHi - 1]) Keep(--aHi, --bHi);
            if (aLo == aHi || bLo == bHi) return; // what is left is all removed or all added
            std::int64_t x, y, u, v;
            MiddleSnake(aLo, aHi, bLo, bHi, x, y, u, v);
            Compare(aLo, x, bLo, y);
            for (std::int64_t i = x, j = y; i < u; ++i, ++j) Keep(i, j);
            aLo = u; // the second half in this loop: the recursion goes only as deep as the halves
            bLo = v;
        }
    }

private:
    void Keep(std::int64_t i, std::int64_t j)
    {
        KeepA[std::size_t(i)] = true;
        KeepB[std::size_t(j)] = true;
    }

    // A snake (x, y) to (u, v) in the middle of a shortest path from (aLo, bLo) to (aHi, bHi):
    // the paths from both ends are extended one difference at a time until they overlap.
    void MiddleSnake(std::int64_t aLo, std::int64_t aHi, std::int64_t bLo, std::int64_t bHi, std::int64_t& x0,
                     std::int64_t& y0, std::int64_t& u0, std::int64_t& v0)
    {
        const std::int64_t n = aHi - aLo, m = bHi - bLo, delta = n - m;
        const bool odd = (delta & 1) != 0;
        const std::int64_t limit = (n + m + 1) / 2;
        const std::int64_t offset = limit + 1; // diagonal k at [k + offset]
        std::int64_t* f = Forward.data();
        std::int64_t* r = Backward.data(); // along reversed sequences: x counts from the ends
        f[offset + 1] = 0;
        r[offset + 1] = 0;
        for (std::int64_t d = 0; d <= limit; ++d) {
            for (std::int64_t k = -d; k <= d; k += 2) {
                std::int64_t x = k == -d || (k != d && f[offset + k - 1] < f[offset + k + 1]) ? f[offset + k + 1]
                                                                                             : f[offset + k - 1] + 1;
                std::int64_t y = x - k;
                const std::int64_t sx = x, sy = y;
                while (x < n && y < m && A[aLo + x] == B[bLo + y]) ++x, ++y;
                f[offset + k] = x;
                const std::int64_t c = delta - k; // the same diagonal, seen from the ends
                if (odd && c >= -(d - 1) && c <= d - 1 && x + r[offset + c] >= n) {
                    x0 = aLo + sx, y0 = bLo + sy, u0 = aLo + x, v0 = bLo + y;
                    return;
                }
            }
            for (std::int64_t k = -d; k <= d; k += 2) {
                std::int64_t x = k == -d || (k != d && r[offset + k - 1] < r[offset + k + 1]) ? r[offset + k + 1]
                                                                                             : r[offset + k - 1] + 1;
                std::int64_t y = x - k;
                const std::int64_t sx = x, sy = y;
                while (x < n && y < m && A[aHi - 1 - x] == B[bHi - 1 - y]) ++x, ++y;
                r[offset + k] = x;
                const std::int64_t c = delta - k;
                if (!odd && c >= -d && c <= d && x + f[offset + c] >= n) {
                    x0 = aHi - x, y0 = bHi - y, u0 = aHi - sx, v0 = bHi - sy;
                    return;
                }
            }
        }
        // Unreachable: the two paths meet by the time half of n + m differences are spent.
        x0 = u0 = aHi;
        y0 = v0 = bHi;
    }

    const std::vector<std::uint32_t>& A;
    const std::vector<std::uint32_t>& B;
    std::vector<bool>& KeepA;
    std::vector<bool>& KeepB;
    std::vector<std::int64_t> Forward, Backward;
};

std::vector<std::string_view> Words(std::string_view text)
{
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t end = text.find(' ', i);
        if (end == std::string_view::npos) end = text.size();
        if (end > i) words.push_back(text.substr(i, end - i));
        i = end + 1;
    }
    return words;
}

} // namespace

void CommonSubsequence(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b, std::vector<bool>& keepA,
                       std::vector<bool>& keepB)
{
    keepA.assign(a.size(), false);
    keepB.assign(b.size(), false);
    TMyers(a, b, keepA, keepB).Compare(0, std::int64_t(a.size()), 0, std::int64_t(b.size()));
}

std::vector<TWordOp> DiffWords(std::string_view from, std::string_view to)
{
    const std::vector<std::string_view> a = Words(from), b = Words(to);
    // Words compared as numbers: each distinct word once through a hash.
    std::unordered_map<std::string_view, std::uint32_t> ids;
    ids.reserve(a.size() + b.size());
    std::vector<std::uint32_t> ia, ib;
    ia.reserve(a.size());
    ib.reserve(b.size());
    for (std::string_view w : a) ia.push_back(ids.try_emplace(w, std::uint32_t(ids.size())).first->second);
    const auto wordsOfA = std::uint32_t(ids.size());
    bool shared = false; // a word of b that a has too: ids below wordsOfA are a's
    for (std::string_view w : b) {
        ib.push_back(ids.try_emplace(w, std::uint32_t(ids.size())).first->second);
        shared = shared || ib.back() < wordsOfA;
    }
    // Wordings with no word in common (a unit rewritten whole) need no search, which would
    // take the square of their length.
    std::vector<bool> keepA(a.size(), false), keepB(b.size(), false);
    if (shared) CommonSubsequence(ia, ib, keepA, keepB);

    std::vector<TWordOp> ops;
    const auto put = [&](WordOpKind kind, std::string_view word) {
        if (!ops.empty() && ops.back().Kind == kind) {
            ops.back().Text.push_back(' ');
            ops.back().Text.append(word);
        } else {
            ops.push_back({kind, std::string(word)});
        }
    };
    std::size_t i = 0, j = 0;
    while (i < a.size() || j < b.size()) {
        while (i < a.size() && !keepA[i]) put(WordOpKind::Removed, a[i++]);
        while (j < b.size() && !keepB[j]) put(WordOpKind::Added, b[j++]);
        if (i < a.size() && j < b.size()) {
            put(WordOpKind::Same, a[i++]);
            ++j;
        }
    }
    return ops;
}

} // namespace lexoria
