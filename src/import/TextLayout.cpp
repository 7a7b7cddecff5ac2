/*
 * Picks a layout by matching the folded first page against the descriptions in ShownLayouts, and
 * separately recognises a bracketed superscript by its spelling alone.
 */
#include "TextLayout.h"

#include <algorithm>

namespace lexoria {

const TTextLayout& LayoutOfFirstPage(std::string_view foldedText)
{
    for (const TTextLayout* layout : ShownLayouts)
        if (foldedText.substr(0, 200).find(layout->FirstWords) != std::string_view::npos &&
            (layout->FirstPageHolds.empty() || foldedText.find(layout->FirstPageHolds) != std::string_view::npos))
            return *layout;
    return ChancelleryText;
}

std::string_view BracketedSuperscript(std::string_view word)
{
    // Three to seven bytes leave one to five between the brackets; the view returned points into
    // word's own bytes.
    if (word.size() < 3 || word.size() > 7 || word.front() != '[' || word.back() != ']') return {};
    const std::string_view inner = word.substr(1, word.size() - 2);
    std::size_t digits = 0;
    while (digits < inner.size() && inner[digits] >= '0' && inner[digits] <= '9') ++digits;
    // Digits must come first: "[12a]" gives "12a", "[a]" gives nothing.
    if (digits == 0) return {};
    if (!std::all_of(inner.begin() + std::ptrdiff_t(digits), inner.end(), [](char c) { return c >= 'a' && c <= 'z'; }))
        return {};
    return inner;
}

} // namespace lexoria
