/*
 * Finds journal references in one line of text and reports each as a prefixless name with 1-based
 * positions. Scan reads the dotted forms, ReadJournalCitation the citations by year, and
 * ScanAllJournalReferences merges both in text order. A caller cuts a reference out with
 * SliceText(text, From - 1, To - 2).
 */
#include "Narzedzia.h"

#include "JournalAddress.h"

#include <algorithm>

namespace lexoria {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Scans for one prefix form. spaced: spaces may stand among the head's characters and one
// must follow its second dot; window: how many characters after the prefix may hold the
// second dot.
bool Scan(std::string_view text, std::string_view prefix, bool spaced, std::size_t window, TDziennikiUstaw& refs)
{
    refs.clear();
    for (std::size_t j = text.find(prefix); j != std::string_view::npos; j = text.find(prefix, j + 1)) {
        std::string name;
        std::size_t p = j + prefix.size();
        int dots = 0;
        bool ok = false;
        // Collects the first two numbers with their dots; a foreign character or the end of the
        // window before the second dot rejects this prefix, and the search resumes one character
        // on.
        for (std::size_t read = 0; p < text.size() && read < window; ++p, ++read) {
            const char c = text[p];
            if (IsDigit(c)) {
                name += c;
            } else if (c == '.') {
                name += c;
                if (++dots == 2) {
                    ++p;
                    ok = true;
                    break;
                }
            } else if (!(spaced && c == ' ')) {
                break;
            }
        }
        if (!ok) continue;
        if (spaced) {
            if (p >= text.size() || text[p] != ' ') continue;
            ++p;
        }
        // At most five digits are taken; further ones stay outside the reference. "Dz. U. 1997.
        // 88. 553" at the line's start ends with p = 20, giving "1997.88.553", From 1, To 22.
        std::size_t digits = 0;
        while (p < text.size() && IsDigit(text[p]) && digits < 5) {
            name += text[p++];
            ++digits;
        }
        if (digits == 0) continue;
        // p is now just past the last digit (0-based), which is 1-based position p.
        refs.push_back({name, int(j) + 1, int(p) + 2});
    }
    return !refs.empty();
}

} // namespace

bool ScanCompactJournalReferences(std::string_view text, TDziennikiUstaw& references)
{
    return Scan(text, "Dz.U.", false, 9, references);
}

bool ScanJournalReferences(std::string_view text, TDziennikiUstaw& references)
{
    if (Scan(text, "Dz. U. ", true, 10, references)) return true;
    return ScanCompactJournalReferences(text, references);
}

bool ScanCitedJournalReferences(std::string_view text, TDziennikiUstaw& references)
{
    references.clear();
    for (std::size_t at = 0; at + 1 < text.size(); ++at) {
        if ((text[at] != 'D' && text[at] != 'd') || (text[at + 1] != 'z' && text[at + 1] != 'Z')) continue;
        const std::vector<TCitedPosition> cited = ReadJournalCitation(text, at);
        // The name loses its first five characters to match the prefixless names Scan gives.
        for (const TCitedPosition& p : cited)
            references.push_back({p.Address.Name().substr(5), int(p.Start) + 1, int(p.End) + 2});
        // Moves on to the end of the last position, so the citation just read is not searched
        // again from within.
        if (!cited.empty()) at = cited.back().End;
    }
    return !references.empty();
}

bool ScanAllJournalReferences(std::string_view text, TDziennikiUstaw& references)
{
    ScanJournalReferences(text, references);
    // A list of its own, because ScanCitedJournalReferences clears the one it is given and would
    // drop the dotted references.
    TDziennikiUstaw cited;
    if (!ScanCitedJournalReferences(text, cited)) return !references.empty();
    references.insert(references.end(), cited.begin(), cited.end());
    // The footnote window cuts the text between neighbouring references, so they must ascend by
    // From; on a tie the dotted one stays first.
    std::stable_sort(references.begin(), references.end(),
                     [](const TJournalReference& a, const TJournalReference& b) { return a.From < b.From; });
    return true;
}

std::string SliceText(std::string_view text, int after, int through)
{
    // The sign is tested before the casts, as a negative int would become a huge size_t.
    if (after < 0 || after >= through || std::size_t(through) > text.size()) return {};
    return std::string(text.substr(std::size_t(after), std::size_t(through - after)));
}

} // namespace lexoria
