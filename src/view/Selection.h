#pragma once
// What a user selected in a viewer, and its text for the clipboard. Plain C++ on the
// document model, so the rules are tested byte for byte without a window.

#include "RVDocument.h"

#include <cstddef>
#include <string>

namespace lexoria {

// A selection from (StartItem, StartOffset) up to (EndItem, EndOffset), in item order; the
// offsets count bytes of text items.
struct TSelection {
    std::size_t StartItem = 0, StartOffset = 0;
    std::size_t EndItem = 0, EndOffset = 0;
    bool Empty() const { return StartItem == EndItem && StartOffset == EndOffset; }
};

// The selection as plain text: the selected characters of the text items, with CR LF before
// every later item that starts a new line (checkpoints excepted); pictures give no text.
std::string SelectionText(const TRVDocument& view, const TSelection& selection);

} // namespace lexoria
