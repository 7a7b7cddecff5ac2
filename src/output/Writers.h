#pragma once
// What leaves a document viewer as bytes: the HTML and plain-text files of a save, and the
// plain text of a selection for the clipboard. All of it works on the document model alone
// and writes the document's Windows-1250 bytes unchanged, with CR LF line ends.

#include "RichView.h"

#include <functional>
#include <string>
#include <string_view>

namespace lexoria {

// Resolves a colour of the style table to 0x00BBGGRR (system colours to what the desktop
// uses now).
using ColorResolver = std::function<std::uint32_t(TColor)>;
// Names the file of a picture (image list, image index), writing it on first use.
using ImageNamer = std::function<std::string(int imageList, int imageIndex)>;

inline constexpr int ViewerLeftMargin = 5;
inline constexpr int TextLineWidth = 65;

std::string HtmlEscape(std::string_view text);
int HtmlFontSize(int points);
std::string HtmlDocument(const RichView& view, const TRVStyle& styles, std::string_view title,
                         const ColorResolver& colors, const ImageNamer& images);
std::string TextDocument(const RichView& view, int lineWidth = TextLineWidth);

// A selection from (StartItem, StartOffset) up to (EndItem, EndOffset), in item order; the
// offsets count bytes of text items.
struct TSelection {
    std::size_t StartItem = 0, StartOffset = 0;
    std::size_t EndItem = 0, EndOffset = 0;
    bool Empty() const { return StartItem == EndItem && StartOffset == EndOffset; }
};

// The selection as plain text: the selected characters of the text items, with CR LF before
// every later item that starts a new line (checkpoints excepted); pictures give no text.
std::string SelectionText(const RichView& view, const TSelection& selection);

} // namespace lexoria
