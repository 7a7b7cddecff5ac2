#pragma once
// The geometry of a document model as a viewer shows it, apart from any widget: where each
// paragraph lies (real heights where measured, estimates elsewhere), the laid-out
// paragraphs (a cache of the most recently used), and hit tests from a point to an item and
// an offset and back to a rectangle. The viewer scrolls and paints through it; printing,
// find and go-to ask it where things are.
//
// Coordinates are the document's: y from the top of the document (the top margin
// included), x from the viewer's left edge (the left margin included).

#include "ParagraphLayout.h"
#include "RVDocument.h"
#include "RVStyle.h"

#include <QPalette>
#include <QPoint>
#include <QRect>

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <unordered_map>
#include <vector>

namespace lexoria {

// A place in the document: an item and an offset in its characters.
struct TTextPosition {
    std::size_t Item = 0, Offset = 0;
    bool operator<(const TTextPosition& o) const { return Item != o.Item ? Item < o.Item : Offset < o.Offset; }
    bool operator==(const TTextPosition& o) const { return Item == o.Item && Offset == o.Offset; }
};

// A stretch of text from Start up to End.
struct TTextRange {
    TTextPosition Start, End;
};

// A place in the view that outlives a new layout: the line at some height, by the first item
// of its paragraph and the character that begins it, and how far down that line the height
// lies (a fraction of it).
struct TLayoutAnchor {
    std::size_t Item = 0;
    int Char = 0;
    double Within = 0;
};

class DocumentLayout {
public:
    static constexpr int Margin = ViewerMargin;

    // The document is shared, not copied: it must outlive the layout.
    explicit DocumentLayout(const TRVDocument& doc) : FDoc(doc) {}

    // The styles and the palette that resolve their system colours; both are read at
    // every layout, so a change needs Relayout().
    void SetStyles(const TRVStyle* styles, const QPalette& palette)
    {
        FStyles = styles;
        FPalette = palette;
    }
    // Splits the document into paragraphs anew (after the document changed).
    void Rebuild();
    void Clear();
    // Lays out for a viewer of the given width: every height becomes an estimate again.
    void Relayout(int viewerWidth);
    // The colours changed, not the fonts: the laid-out paragraphs, which hold their text's
    // colours, are laid out again when next drawn; every height and place stays.
    void Recolour()
    {
        FCache.clear();
        FCacheIndex.clear();
    }
    int Width() const { return FWidth; }
    static int LayoutWidthFor(int viewerWidth) { return viewerWidth - 2 * Margin < 10 ? 10 : viewerWidth - 2 * Margin; }

    std::size_t ParagraphCount() const { return FParas.size(); }
    bool Empty() const { return FParas.empty(); }
    const TParagraphRange& Range(std::size_t p) const { return FParas[p]; }
    int Height(std::size_t p) const { return FParas[p].Height; }
    int Top(std::size_t p);
    // The document's height as far as it is known (exact once every paragraph is measured).
    int DocumentHeight() const;
    bool FullyMeasured() const { return FUnmeasured == 0; }
    // Whether real heights replaced estimates since the paragraph tops were last worked out.
    bool TopsChanged() const { return FTopsDirty; }

    // The laid-out paragraph, from the cache or laid out now (which measures it).
    TParagraphLayout& LayoutOf(std::size_t p);
    void MeasureUpTo(std::size_t p);
    void MeasureAll();
    // Measures the paragraphs that are still estimated, in document order, until the time
    // budget is spent; false when none is left.
    bool MeasureSome(int milliseconds);

    std::size_t ParagraphAt(int y);
    // The line at height y, and where that line is now (only its own paragraph is laid out
    // for it: what lies above may still be estimated).
    TLayoutAnchor AnchorAt(int y);
    int YOf(const TLayoutAnchor& anchor);
    std::size_t ParagraphOfItem(std::size_t item) const;
    std::size_t ItemLength(std::size_t item) const;
    // The character of a paragraph's text at a position (clamped into the paragraph).
    std::uint32_t CharOf(std::size_t p, const TParagraphLayout& layout, const TTextPosition& pos) const;

    // The position at a point, and the jump number of the link under it (-1: none).
    bool HitTest(QPoint point, TTextPosition& pos, int* link);
    // Where item `item` (its first character) is drawn.
    QRect ItemRect(std::size_t item);
    // The caret of a position: its x, and the top and height of the line that holds it.
    QRect CaretRect(const TTextPosition& pos);
    // The line that holds a position: x of the position, top and height of its line; from
    // real layout.
    QRect LineRectAt(const TTextPosition& pos);
    // Just below the line that holds the item before checkpoint n; always from real layout.
    int CheckpointY(int n);

private:
    struct Paragraph : TParagraphRange {
        int Height = 0;
        bool Measured = false;
    };
    using Cache = std::list<std::pair<std::size_t, std::unique_ptr<TParagraphLayout>>>;

    std::unique_ptr<TParagraphLayout> BuildLayout(std::size_t p);
    void Measure(std::size_t p);
    void RecomputeTops();
    QFont BodyFont() const;

    const TRVDocument& FDoc;
    const TRVStyle* FStyles = nullptr;
    QPalette FPalette;
    std::vector<Paragraph> FParas;
    std::vector<int> FTops;
    bool FTopsDirty = true;
    std::size_t FUnmeasured = 0;
    std::size_t FMeasureNext = 0;
    int FWidth = -1;
    int FLineHeight = 16;
    double FCharWidth = 7;
    Cache FCache;
    std::unordered_map<std::size_t, Cache::iterator> FCacheIndex;
};

} // namespace lexoria
