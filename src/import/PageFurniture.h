#pragma once
// Page furniture: what stands on the pages beside the act's text (the running header
// "©Kancelaria Sejmu ... s. 12/242", the date or the page number at the foot, text repeated at
// the same edge of most pages, and what the layout adds: a masthead, a page header), and what
// it tells: the date the file gives its text, and the addresses of an entry's masthead.

#include "PageRows.h"
#include "TextLayout.h"

#include <string>
#include <vector>

namespace lexoria::conversion {

// The masthead of an entry as the Journal of Laws announced it, at the top of its first page:
//
//   DZIENNIK USTAW
//   RZECZYPOSPOLITEJ POLSKIEJ
//   Warszawa, dnia 3 stycznia 2017 r.          (before 2012 the issue too: "Nr 12")
//   Poz. 5
//
// The volume is the year of the date; from 2012 on there are no issues, and the number is 0.
// A consolidated text announced by the Marshal's notice has the same masthead, but the act
// it holds is not the entry: that one is no announced text here.

struct TMasthead {
    int Rows = 0; // the rows it takes at the top of the first page; 0: none
    int Year = 0, Number = 0, Position = 0;
};

TMasthead ReadMasthead(const std::vector<TRow>& rows);

// The date a file gives its text, as "2025-11-13": the first printed at a page's foot
// ("2025-11-13", "13.11.2025"), else the one its masthead names ("Warszawa, dnia 27 maja
// 2026 r."); empty when there is none.
std::string FileDate(const std::vector<std::vector<TRow>>& body, const std::vector<std::vector<TRow>>& side,
                     const std::vector<double>& heights);

// The text's own address in the Journal of Laws, as its masthead gives it: "Dz.U.2026.0.795",
// and as a journal line, "Dz. U. 2026 poz. 795"; empty when it gives none.
struct TTextAddress {
    std::string Name, Line;
};

// Drops the furniture of every page (body and side: each page's rows of the text column and of
// the margin; heights: the pages'), and gives the text's own address that the masthead of its
// layout names.
TTextAddress RemoveFurniture(std::vector<std::vector<TRow>>& body, std::vector<std::vector<TRow>>& side,
                             const std::vector<double>& heights, const TTextLayout& layout);

} // namespace lexoria::conversion
