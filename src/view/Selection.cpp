/*
 * Joins the selected bytes of the text items between two positions into one string. Both offsets
 * and the last item are limited to what the document holds, so a selection that reaches too far is
 * cut short.
 */
#include "Selection.h"

#include <algorithm>

namespace lexoria {

namespace {
constexpr const char* CRLF = "\r\n";
}

std::string SelectionText(const TRVDocument& view, const TSelection& s)
{
    std::string out;
    if (s.Empty() || view.ItemCount() == 0) return out;
    const std::size_t last = std::min(s.EndItem, view.ItemCount() - 1);
    for (std::size_t i = s.StartItem; i <= last; ++i) {
        const TRVItem& item = view.Item(i);
        if (item.Kind == ItemKind::Checkpoint) continue;
        // Comes before the kind test below, so a picture that starts a line still gives its line
        // break.
        if (i > s.StartItem && item.StartsLine) out += CRLF;
        if (item.Kind != ItemKind::Text) continue;
        std::string_view text = view.TextOf(item);
        const std::size_t from = i == s.StartItem ? std::min(s.StartOffset, text.size()) : 0;
        const std::size_t to = i == s.EndItem ? std::min(s.EndOffset, text.size()) : text.size();
        if (to > from) out.append(text.substr(from, to - from));
    }
    return out;
}

} // namespace lexoria
