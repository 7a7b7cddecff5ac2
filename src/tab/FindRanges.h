#pragma once
// Where found text lies in a viewer: from a decoded line and the characters in it to
// positions among the viewer's items.

#include "DocumentLayout.h"
#include "Find.h"
#include "RVDocument.h"
#include "Renderer.h"

#include <cstdint>
#include <vector>

namespace lexoria {

// Where a character of a decoded line lies in the viewer: the line's text runs through its
// text items from the line's first item on (markers add none). atEnd puts an offset that
// falls between two items at the end of the first rather than the start of the second.
TTextPosition PositionInLine(const TRVDocument& doc, const TRenderMap& map, std::size_t line, std::uint32_t offset,
                             bool atEnd);

// The viewer ranges of matches, in their order.
std::vector<TTextRange> MatchRanges(const TRVDocument& doc, const TRenderMap& map, const std::vector<TMatch>& matches);

} // namespace lexoria
