#pragma once
// The table of contents as the reader sees it, made from the renderer's entries: a unit's
// number and its name in one entry ("TYTUŁ I. Przepisy wstępne", where the text gives the name
// on a line of its own), a heading that only names the unit above it ("CZĘŚĆ OGÓLNA" right
// under "KSIĘGA PIERWSZA") folded into that unit's entry, and each entry nested under the
// units of higher rank that hold it. The renderer's own list and its checkpoints stay as they
// are: each entry keeps the checkpoint of its heading, which a selection scrolls to.

#include "Pliki.h"
#include "Renderer.h"

#include <cstdint>
#include <string>
#include <vector>

namespace lexoria {

struct TOutlineEntry {
    std::string Text;             // Windows-1250, without indentation
    int Depth = 0;                // 0 for the outermost units
    std::uint32_t Line = 0;       // the heading's line
    std::int32_t Checkpoint = -1; // the viewer's checkpoint of the heading
};

// contents and map.ContentsLines: the renderer's entries and the lines they came from.
std::vector<TOutlineEntry> BuildOutline(const TPlik& plik, const TStringList& contents, const TRenderMap& map);

// The entries as the list shows them: each indented by three spaces a level.
TStringList OutlineTexts(const std::vector<TOutlineEntry>& outline);

} // namespace lexoria
