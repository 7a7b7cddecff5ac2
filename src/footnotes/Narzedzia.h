#pragma once
// Finding Journal of Laws references in a line of footnote text, in their two dotted forms,
// compact "Dz.U.2005.12.345" and spaced "Dz. U. 1997. 88. 553", and in the forms that cite by
// year, "Dz. U. z 2025 r. poz. 1071, 1172 i 1508", "Dz. U. z 1964 r. Nr 16, poz. 93".

#include <string>
#include <string_view>
#include <vector>

namespace lexoria {

struct TJournalReference {
    std::string Name; // "2005.12.345": the numbers and dots, no prefix, no spaces ("1964.93"
                      // when a citation by year does not say the issue)
    int From = 0;     // 1-based position of the prefix's "D"
    int To = 0;       // 1-based position of the third number's last digit, plus 2
};
using TDziennikiUstaw = std::vector<TJournalReference>;

// Spaced references; only when there are none, compact ones. True when any was found.
bool ScanJournalReferences(std::string_view text, TDziennikiUstaw& references);
bool ScanCompactJournalReferences(std::string_view text, TDziennikiUstaw& references);
// Citations by year, each position a reference of its own; the first spans from "Dz." to its
// number, a later one its number ("1172") or its part of a later year ("z 2025 r. poz. 1071").
// A citation without a year is none.
bool ScanCitedJournalReferences(std::string_view text, TDziennikiUstaw& references);
// The dotted references by the rule above and the citations by year, in text order: what the
// footnote window links.
bool ScanAllJournalReferences(std::string_view text, TDziennikiUstaw& references);
// The characters at positions after + 1 .. through (1-based); empty unless
// 0 <= after < through <= the text's length.
std::string SliceText(std::string_view text, int after, int through);

} // namespace lexoria
