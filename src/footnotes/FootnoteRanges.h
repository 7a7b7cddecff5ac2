#pragma once
// The footnotes of one open document: its footnote lines and where each footnote starts and
// ends among them, so that a click on marker k shows exactly the lines of footnote k.

#include "Pliki.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lexoria {

struct TFootnoteRange {
    std::int32_t First = 0;
    std::int32_t Last = 0; // inclusive
};

struct AZapisPrzypisu {
    std::vector<TFootnoteRange> Ranges; // element f is footnote f + 1
    TStringList Lines;
};

// A footnote starts at a line beginning with "("; it runs to the last empty line before the
// next one starts (that line included), the final footnote to the last line.
AZapisPrzypisu BuildFootnoteRanges(const TStringList& footnoteLines);

// Appends the lines of footnote `index` (from 0) to out; nothing for an index out of range.
void CopyFootnoteLines(const AZapisPrzypisu& record, std::int32_t index, TStringList& out);

// The lines of every footnote, in order: what a save with footnotes writes after the text.
std::vector<TStringList> FootnoteTexts(const AZapisPrzypisu& record);
// The footnote of each marker, in the text's order, as a click on it shows it: markers holds
// each marker's footnote number, from 1 (the renderer's marker list). What pages set at the
// foot of the marker's page.
std::vector<TStringList> MarkerFootnotes(const AZapisPrzypisu& record, const std::vector<std::int32_t>& markers);

// What the user knows footnote `index` (from 0) by: the number its first line shows ("7" for
// "(7)  ..."), which is the act's own where the text kept it, or the margin-note words; empty
// for an index out of range.
std::string FootnoteLabel(const AZapisPrzypisu& record, std::int32_t index);
bool IsMarginNote(std::string_view label);

} // namespace lexoria
