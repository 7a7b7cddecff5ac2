#include "Find.h"

#include "Folding.h"

#include <string>

namespace lexoria {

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
        const std::size_t start = text.find(words[0], from);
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
