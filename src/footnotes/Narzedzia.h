#pragma once
// Finding Journal of Laws references in a line of footnote text, in their two written forms:
// compact "Dz.U.2005.12.345" and spaced "Dz. U. 1997. 88. 553".

#include <string>
#include <string_view>
#include <vector>

namespace lexoria {

struct TJournalReference {
    std::string Name; // "2005.12.345": the numbers and dots, no prefix, no spaces
    int From = 0;     // 1-based position of the prefix's "D"
    int To = 0;       // 1-based position of the third number's last digit, plus 2
};
using TDziennikiUstaw = std::vector<TJournalReference>;

// Spaced references; only when there are none, compact ones. True when any was found.
bool ScanJournalReferences(std::string_view text, TDziennikiUstaw& references);
bool ScanCompactJournalReferences(std::string_view text, TDziennikiUstaw& references);
// The characters at positions after + 1 .. through (1-based); empty unless
// 0 <= after < through <= the text's length.
std::string SliceText(std::string_view text, int after, int through);

} // namespace lexoria
