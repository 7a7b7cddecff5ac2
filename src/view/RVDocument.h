#pragma once
// The document model of a viewer: a sequence of items (text in a style, hotspot pictures,
// checkpoints) with the operations the program lays documents out with. Links are the
// hotspots and the text items in the link styles, numbered FirstJumpNo + k in item order.
// Plain C++: the writers, the CLI and the tests use it without a window.

#include "RVStyle.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lexoria {

enum class ItemKind : std::uint8_t { Text, Hotspot, Checkpoint };

// 16 bytes an item: a large code has a hundred thousand of them.
struct TRVItem {
    ItemKind Kind = ItemKind::Text;
    std::uint8_t Style = 0;  // text items
    bool StartsLine = false; // text and hotspots
    bool Centred = false;    // text items
    std::uint32_t TextOffset = 0;
    std::uint32_t TextLength = 0; // hotspots: image list << 24 | image index
    std::int32_t Extra = -1;      // text and hotspots: link index or -1; checkpoints: number

    std::int32_t LinkIndex() const { return Kind == ItemKind::Checkpoint ? -1 : Extra; }
    std::int32_t Checkpoint() const { return Kind == ItemKind::Checkpoint ? Extra : -1; }
    int ImageList() const { return int(TextLength >> 24); }
    int ImageIndex() const { return int(TextLength & 0xFFFFFF); }
};
static_assert(sizeof(TRVItem) == 16);

class TRVDocument {
public:
    // Viewer operations.
    void ClearDocument();
    void AppendText(std::string_view text, int style);
    // One item that continues the current line, as it is: no splitting, also when empty.
    void AppendRun(std::string_view text, int style);
    void AppendTextNewLine(std::string_view text, int style);
    void AppendCentredLine(std::string_view text, int style);
    void AppendHotspot(int imageIndex, int imageList, bool fromNewLine);
    int AddCheckpoint(std::string_view name);

    std::int32_t FirstJumpNo = 0;

    std::size_t ItemCount() const { return FItems.size(); }
    const TRVItem& Item(std::size_t i) const { return FItems[i]; }
    const std::vector<TRVItem>& Items() const { return FItems; }
    std::string_view TextOf(const TRVItem& item) const
    {
        return std::string_view(FText).substr(item.TextOffset, item.TextLength);
    }
    std::size_t CheckpointCount() const { return FCheckpointItems.size(); }
    std::size_t CheckpointItem(std::size_t n) const { return FCheckpointItems[n]; }
    std::size_t LinkCount() const { return std::size_t(FLinks); }
    // The jump number of a link item; -1 for items that are not links.
    std::int32_t JumpNumber(const TRVItem& item) const
    {
        return item.LinkIndex() < 0 ? -1 : FirstJumpNo + item.LinkIndex();
    }
    std::size_t MemoryBytes() const
    {
        return FText.capacity() + FItems.capacity() * sizeof(TRVItem) +
               FCheckpointItems.capacity() * sizeof(std::size_t);
    }
    void Reserve(std::size_t items, std::size_t textBytes)
    {
        FItems.reserve(items);
        FText.reserve(FText.size() + textBytes);
    }

private:
    void AddText(std::string_view text, int style, bool startsLine, bool centred);

    std::vector<TRVItem> FItems;
    std::string FText; // all text items' bytes, Windows-1250
    std::vector<std::size_t> FCheckpointItems;
    std::int32_t FLinks = 0;
    bool FHasContent = false;
};

} // namespace lexoria
