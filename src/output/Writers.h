#pragma once
// What leaves a document viewer as bytes: the HTML and plain-text files of a save, and the
// plain text of a selection for the clipboard (Selection.h). All of it works on the document model alone
// and writes the document's Windows-1250 bytes unchanged, with CR LF line ends.

#include "DecodedDocument.h"
#include "RVDocument.h"
#include "Selection.h"

#include <functional>
#include <vector>
#include <string>
#include <string_view>

namespace lexoria {

// Resolves a colour of the style table to 0x00BBGGRR (system colours to what the desktop
// uses now).
using ColorResolver = std::function<std::uint32_t(TColor)>;
// Names the file of a picture (image list, image index), writing it on first use.
using ImageNamer = std::function<std::string(int imageList, int imageIndex)>;

inline constexpr int TextLineWidth = 65;

// A document's footnotes, each as its lines as the library gives them (a blank line, then
// "(n)  " and its first line, then the further lines).
using TNotes = std::vector<TStringList>;

std::string HtmlEscape(std::string_view text);
int HtmlFontSize(int points);
// With notes (the save "with footnotes"), the document's footnotes follow its text, under a
// rule; without, the bytes are the given save's.
std::string HtmlDocument(const TRVDocument& view, const TRVStyle& styles, std::string_view title,
                         const ColorResolver& colors, const ImageNamer& images, const TNotes& notes = {});
std::string TextDocument(const TRVDocument& view, int lineWidth = TextLineWidth, const TNotes& notes = {});

} // namespace lexoria
