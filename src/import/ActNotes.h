#pragma once
// Notes: the footnotes of the page feet (where they sit and how small their type is, the
// layout says; whether one serves every marker of its number, too) and the notes in the
// margin (changes coming into force later; the side box beside the opening is no note but a
// line of it), tied to the lines that mark them or stand beside them, and written after the
// text in the order of their markers.

#include "ActUnits.h"
#include "PageRows.h"
#include "TextLayout.h"
#include "WordList.h"

#include <functional>
#include <string>
#include <vector>

namespace lexoria::conversion {

// A footnote of the page feet, or a note in the margin.
struct TNote {
    int Number = -1; // as printed; -1 for a margin note
    int Page = 0;
    bool Margin = false;
    double Y0 = 0, Y1 = 0; // of its first row
    std::vector<TRow> Rows;
};

using TWarn = std::function<void(int page, std::string text)>;

// The footnotes of one page: the smaller rows at its foot, each footnote starting with its
// raised number; rows above the first number there continue the last footnote of the page
// before (when that page had footnotes and a gap sets them apart). The rest is text.
void TakeFootnotes(std::vector<TRow>& rows, bool& open, const TLayout& l, const TTextLayout& layout, std::vector<TRow>& flow,
                   std::vector<TNote>& notes);

// The margin of one page: rows close together make one note.
void TakeMarginNotes(std::vector<TRow>& rows, std::vector<TNote>& margin);

// The side box: the margin's notes that stand before the act's first unit (on the page before
// it, or above it on its page: bottom), taken out of margin as one line of text.
TLine TakeSideBox(std::vector<TNote>& margin, int page, double bottom, WordList& words);

// Footnote markers to footnotes: by number, the first footnote not yet taken that stands on the
// marker's page or later (shared: one serves every marker of its number); a footnote no marker
// takes is marked at the end of its page. The margin's notes join notes, each marked at the end
// of the line beside it.
void TieNotes(std::vector<TLine>& lines, const std::vector<TRow>& flow, std::vector<TNote>& notes, std::vector<TNote> margin,
              bool shared, const TWarn& warn);

// The notes in the order of their markers, as the markup's lines after "@footnotes"; counts
// each footnote and margin note once.
std::string WriteNotes(const std::vector<int>& order, std::vector<TNote>& notes, const TLayout& l, WordList& words,
                       int& footnotes, int& marginNotes, const TWarn& warn);

// Whether the footnote of that number says that the wording it stands beside is in force only
// until a change ("W tym brzmieniu obowiązuje do wejścia w życie zmiany ..."); notes must outlive it.
std::function<bool(int)> UntilChange(const std::vector<TNote>& notes);

} // namespace lexoria::conversion
