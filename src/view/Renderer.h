#pragma once
// Lays a document's decoded lines out in a viewer model: body text as it comes, heading
// lines centred in the heading style, footnote markers as hotspot pictures, one checkpoint
// per listed heading, and the table of contents beside it.

#include "Pliki.h"
#include "RVDocument.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace lexoria {

using TAktywne = std::vector<std::int32_t>;

// The picture of a footnote marker: image 6 of the main window's image list.
inline constexpr int MarkerImageIndex = 6;
inline constexpr int MainImageList = 0;
inline constexpr std::int32_t FirstMarkerJump = 1000;

// Where the decoded lines went in the viewer model, for find and go to: the first item of
// each line (its text continues through the following text items, markers adding none), and
// the line that each table-of-contents entry came from, and the checkpoint added with it (-1:
// none, as for a heading whose text went on after its marker).
struct TRenderMap {
    std::vector<std::uint32_t> LineItems;
    std::vector<std::uint32_t> ContentsLines;
    std::vector<std::int32_t> ContentsCheckpoints;
};

// Lays out plik into view (which the caller has cleared and given FirstJumpNo 1000).
// Every marker appends its ordinal within the document to aktywne. progress, when given,
// is told each whole percentage of lines done as it changes; map, when given, is filled.
void RenderLines(const TPlik& plik, TRVDocument& view, TStringList& contents, TAktywne& aktywne,
                 const std::function<void(int percent)>& progress = {}, TRenderMap* map = nullptr);

} // namespace lexoria
