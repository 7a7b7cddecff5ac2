/*
 * Builds the document by appending items to one list, while the bytes of all text go into a single
 * string that text items refer to by offset and length. The append operations differ in how they
 * split at line breaks and in whether an item starts a line. Links and checkpoints get their
 * numbers in the order they are added.
 */
#include "RVDocument.h"

namespace lexoria {

namespace {

// Splits at line breaks (CR LF, LF or CR) and calls piece(text, index) for every piece.
template <class F>
void ForEachPiece(std::string_view text, F piece)
{
    // Yields at least one piece, also for an empty text. A break at the end adds an empty last
    // piece: "a\n" gives "a" and "".
    std::size_t start = 0, index = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            piece(text.substr(start, i - start), index++);
            // Skips the LF of a CR LF pair, so that the pair counts as one break.
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            start = i + 1;
        }
    }
    piece(text.substr(start), index);
}

} // namespace

// FirstJumpNo keeps its value; link numbering restarts from zero.
void TRVDocument::ClearDocument()
{
    FItems.clear();
    FText.clear();
    FCheckpointItems.clear();
    FLinks = 0;
    FHasContent = false;
}

void TRVDocument::AddText(std::string_view text, int style, bool startsLine, bool centred)
{
    TRVItem item;
    item.Kind = ItemKind::Text;
    item.Style = static_cast<std::uint8_t>(style);
    item.StartsLine = startsLine || !FHasContent; // the first item of a document starts a line
    FHasContent = true;
    item.Centred = centred;
    // An offset stays valid when FText grows and moves its buffer, which a pointer would not. It
    // must be taken before the append.
    item.TextOffset = static_cast<std::uint32_t>(FText.size());
    item.TextLength = static_cast<std::uint32_t>(text.size());
    if (TRVStyle::IsLinkStyle(style)) item.Extra = FLinks++;
    FText.append(text);
    FItems.push_back(item);
}

void TRVDocument::AppendText(std::string_view text, int style)
{
    if (text.empty()) return;
    // "a\nb" continues the line with "a" and starts a new one with "b"; "\nb" adds only "b", on a
    // new line.
    ForEachPiece(text, [&](std::string_view piece, std::size_t index) {
        if (index == 0 && piece.empty()) return; // nothing to continue the line with
        AddText(piece, style, index > 0, false);
    });
}

void TRVDocument::AppendRun(std::string_view text, int style) { AddText(text, style, false, false); }

// An empty text still adds one empty item, which makes a blank line.
void TRVDocument::AppendTextNewLine(std::string_view text, int style)
{
    ForEachPiece(text, [&](std::string_view piece, std::size_t) { AddText(piece, style, true, false); });
}

void TRVDocument::AppendCentredLine(std::string_view text, int style) { AddText(text, style, true, true); }

void TRVDocument::AppendHotspot(int imageIndex, int imageList, bool fromNewLine)
{
    TRVItem item;
    item.Kind = ItemKind::Hotspot;
    item.StartsLine = fromNewLine || !FHasContent;
    FHasContent = true;
    // List 2 and image 5 are stored as 0x02000005. Higher bits than the 8 and 24 kept are dropped.
    item.TextLength = std::uint32_t(imageList & 0xFF) << 24 | std::uint32_t(imageIndex & 0xFFFFFF);
    item.Extra = FLinks++;
    FItems.push_back(item);
}

// The name is not stored; the returned number is the checkpoint's index. FHasContent stays
// untouched, so the first text or hotspot after a leading checkpoint still starts a line.
int TRVDocument::AddCheckpoint(std::string_view)
{
    TRVItem item;
    item.Kind = ItemKind::Checkpoint;
    item.Extra = static_cast<std::int32_t>(FCheckpointItems.size());
    FCheckpointItems.push_back(FItems.size());
    FItems.push_back(item);
    return item.Extra;
}

} // namespace lexoria
