#pragma once
// What leaves a document viewer as bytes: the HTML and plain-text files of a save, and the
// plain text of a selection for the clipboard (Selection.h). All of it works on the document model alone
// and writes the document's Windows-1250 bytes unchanged, with CR LF line ends.

#include "RVDocument.h"
#include "Selection.h"

#include <functional>
#include <string>
#include <string_view>

namespace lexoria {

// Resolves a colour of the style table to 0x00BBGGRR (system colours to what the desktop
// uses now).
using ColorResolver = std::function<std::uint32_t(TColor)>;
// Names the file of a picture (image list, image index), writing it on first use.
using ImageNamer = std::function<std::string(int imageList, int imageIndex)>;

inline constexpr int TextLineWidth = 65;

std::string HtmlEscape(std::string_view text);
int HtmlFontSize(int points);
std::string HtmlDocument(const TRVDocument& view, const TRVStyle& styles, std::string_view title,
                         const ColorResolver& colors, const ImageNamer& images);
std::string TextDocument(const TRVDocument& view, int lineWidth = TextLineWidth);

} // namespace lexoria
