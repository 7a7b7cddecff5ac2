/*
 * Maps each match to a start and an end by walking the text items of its line and using up the
 * offset item by item.
 */
#include "FindRanges.h"

namespace lexoria {

TTextPosition PositionInLine(const TRVDocument& doc, const TRenderMap& map, std::size_t line, std::uint32_t offset,
                             bool atEnd)
{
    if (line >= map.LineItems.size()) return {};
    const std::size_t end = line + 1 < map.LineItems.size() ? map.LineItems[line + 1] : doc.ItemCount();
    std::uint32_t left = offset;
    TTextPosition last{map.LineItems[line], 0};
    for (std::size_t i = map.LineItems[line]; i < end; ++i) {
        const TRVItem& item = doc.Item(i);
        if (item.Kind != ItemKind::Text) continue;
        // With items of 5 and 4 characters, offset 5 as a start passes the first and gives the
        // second at 0; as an end it gives the first at 5.
        if (left < item.TextLength || (atEnd && left == item.TextLength)) return {i, left};
        left -= item.TextLength;
        last = {i, item.TextLength};
    }
    // An offset beyond the line's text is held at the end of its last text item.
    return last;
}

std::vector<TTextRange> MatchRanges(const TRVDocument& doc, const TRenderMap& map, const std::vector<TMatch>& matches)
{
    std::vector<TTextRange> ranges;
    ranges.reserve(matches.size());
    for (const TMatch& m : matches)
        ranges.push_back({PositionInLine(doc, map, m.Line, m.Start, false),
                          PositionInLine(doc, map, m.Line, m.Start + m.Length, true)});
    return ranges;
}

} // namespace lexoria
