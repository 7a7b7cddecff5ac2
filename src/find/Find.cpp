#include "Find.h"

#include "Folding.h"

#include <bit>
#include <cstring>
#include <string>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define LEXORIA_FIND_SSE2 1
#endif

namespace lexoria {

namespace {

// The first occurrence of needle in text at or after from. A search for a common word stops
// at every letter it starts with when it looks for that letter alone; this compares the
// first and the last letter at sixteen places at once and checks the rest only where both
// agree, which few places do.
std::size_t FindBytes(std::string_view text, std::size_t from, std::string_view needle)
{
#ifdef LEXORIA_FIND_SSE2
    const std::size_t m = needle.size();
    const std::size_t n = text.size();
    if (m >= 2 && from <= n) {
        const char* s = text.data();
        const __m128i first = _mm_set1_epi8(needle[0]);
        const __m128i last = _mm_set1_epi8(needle[m - 1]);
        std::size_t i = from;
        for (; i + m - 1 + 16 <= n; i += 16) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i + m - 1));
            auto mask = unsigned(_mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, first), _mm_cmpeq_epi8(b, last))));
            while (mask) {
                const int bit = std::countr_zero(mask);
                if (std::memcmp(s + i + std::size_t(bit) + 1, needle.data() + 1, m - 2) == 0) return i + std::size_t(bit);
                mask &= mask - 1;
            }
        }
        return text.find(needle, i);
    }
#endif
    return text.find(needle, from);
}

} // namespace

std::vector<TMatch> FindMatches(const TFoldedDocument& doc, std::string_view query, bool wholeWords)
{
    std::vector<TMatch> matches;
    // The query's words, folded; the spaces between them match any run of spaces.
    std::vector<std::string> words;
    for (std::size_t i = 0; i < query.size();) {
        if (query[i] == ' ') {
            ++i;
            continue;
        }
        const std::size_t end = std::min(query.find(' ', i), query.size());
        words.push_back(Fold(query.substr(i, end - i)));
        i = end;
    }
    if (words.empty() || doc.LineCount() == 0) return matches;

    const std::string_view text = doc.Text();
    std::size_t line = 0;
    std::size_t from = 0;
    for (;;) {
        const std::size_t start = FindBytes(text, from, words[0]);
        if (start == std::string_view::npos) break;
        std::size_t end = start + words[0].size();
        bool whole = true;
        for (std::size_t w = 1; whole && w < words.size(); ++w) {
            if (end >= text.size() || text[end] != ' ') {
                whole = false;
                break;
            }
            while (end < text.size() && text[end] == ' ') ++end;
            whole = text.compare(end, words[w].size(), words[w]) == 0;
            end += words[w].size();
        }
        while (doc.LineEnd(line) < start) ++line;
        if (whole && end > doc.LineEnd(line)) whole = false; // a query that holds a line feed
        if (whole && wholeWords) {
            const bool before = start > doc.LineStart(line) && IsWordByte(std::uint8_t(text[start - 1]));
            const bool after = end < doc.LineEnd(line) && IsWordByte(std::uint8_t(text[end]));
            whole = !before && !after;
        }
        if (!whole) {
            from = start + 1;
            continue;
        }
        matches.push_back({std::uint32_t(line), std::uint32_t(start - doc.LineStart(line)), std::uint32_t(end - start)});
        from = end;
    }
    return matches;
}

} // namespace lexoria
