#pragma once
// Find in a document: case- and diacritic-blind, a run of spaces in the query matching a run
// of one or more spaces in the text, leftmost matches first, none overlapping, none across
// a line's end.

#include "DocumentText.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace lexoria {

struct TMatch {
    std::uint32_t Line = 0;   // the line's index
    std::uint32_t Start = 0;  // characters before the match in the line's text
    std::uint32_t Length = 0; // characters it covers, spaces included
    bool operator==(const TMatch&) const = default;
};

// query is Windows-1250; it is trimmed of spaces first, and an empty query finds nothing.
// wholeWords keeps only matches with no letter or digit just before or just after them.
std::vector<TMatch> FindMatches(const TFoldedDocument& doc, std::string_view query, bool wholeWords);

} // namespace lexoria
