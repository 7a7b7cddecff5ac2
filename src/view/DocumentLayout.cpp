/*
 * Keeps a height for each paragraph, first estimated and then measured, and derives from these the
 * paragraph tops that turn document heights into paragraphs and back. Laying a paragraph out
 * corrects its height and marks the tops as stale; they are summed again when next asked for.
 * Finished layouts sit in a bounded cache, while the heights outlast them. After the document
 * changes, Rebuild and then Relayout must run before places are asked for. Queries that need a
 * final place measure all that lies above first; hit tests and anchors lay out just their own
 * paragraph.
 */
#include "DocumentLayout.h"

#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QTextLine>

#include <algorithm>
#include <cmath>

namespace lexoria {

namespace {
// The bound on layouts held at once. A reference from LayoutOf lasts until its entry is dropped,
// so it should not be kept across many other layouts.
constexpr std::size_t CachedLayouts = 400;
} // namespace

// FStyles is null until SetStyles, so the styles must be set before the first Relayout.
QFont DocumentLayout::BodyFont() const { return StyleFont(*FStyles, BodyStyle); }

void DocumentLayout::Clear()
{
    FParas.clear();
    FTops.clear();
    FCache.clear();
    FCacheIndex.clear();
    FUnmeasured = 0;
    FMeasureNext = 0;
    FTopsDirty = true;
}

// Only the paragraph list is renewed, with heights of 0. The cache, the tops and the count of
// unmeasured paragraphs still describe the old list until Relayout.
void DocumentLayout::Rebuild()
{
    FParas.clear();
    for (const TParagraphRange& range : SplitParagraphs(FDoc)) {
        Paragraph para;
        static_cast<TParagraphRange&>(para) = range;
        FParas.push_back(para);
    }
}

// Until a paragraph is laid out, its height is estimated from its characters and the body
// font's average width, so that the scroll range is about right from the first screen on.
void DocumentLayout::Relayout(int viewerWidth)
{
    // Cached layouts have their lines broken for the old width and fonts.
    FCache.clear();
    FCacheIndex.clear();
    FWidth = LayoutWidthFor(viewerWidth);
    const QFontMetricsF body(BodyFont());
    FLineHeight = int(std::ceil(body.height()));
    // The floor of 1 keeps the division below from a zero width.
    FCharWidth = std::max(1.0, body.averageCharWidth());
    FUnmeasured = FParas.size();
    FMeasureNext = 0;
    for (Paragraph& para : FParas) {
        para.Measured = false;
        const double perLine = std::max(1.0, FWidth / FCharWidth);
        // With a width of 700 and 7 per character a line takes 100 characters, so 250 characters
        // give 3 lines, 48 high at a line height of 16. An empty paragraph still counts as one
        // line.
        para.Height = int(std::max(1.0, std::ceil(para.Chars / perLine))) * FLineHeight;
    }
    FTopsDirty = true;
}

std::unique_ptr<TParagraphLayout> DocumentLayout::BuildLayout(std::size_t p)
{
    Paragraph& para = FParas[p];
    qreal y = 0;
    auto layout = LayOutParagraph(FDoc, *FStyles, FPalette, para, FWidth, y);
    const int height = int(std::ceil(y));
    // A paragraph is built again after it leaves the cache or the colours change; counting it down
    // twice would wrap the unsigned counter.
    if (!para.Measured) {
        para.Measured = true;
        --FUnmeasured;
    }
    // An estimate that proves right leaves the tops valid and saves summing them again.
    if (para.Height != height) {
        para.Height = height;
        FTopsDirty = true;
    }
    return layout;
}

TParagraphLayout& DocumentLayout::LayoutOf(std::size_t p)
{
    auto it = FCacheIndex.find(p);
    if (it != FCacheIndex.end()) {
        // splice moves the entry to the front without invalidating its iterator, so the index
        // needs no update.
        FCache.splice(FCache.begin(), FCache, it->second);
        return *it->second->second;
    }
    FCache.emplace_front(p, BuildLayout(p));
    FCacheIndex[p] = FCache.begin();
    if (FCache.size() > CachedLayouts) {
        // The index entry goes first, as its key is read from the list entry that pop_back
        // destroys.
        FCacheIndex.erase(FCache.back().first);
        FCache.pop_back();
    }
    return *FCache.front().second;
}

void DocumentLayout::Measure(std::size_t p)
{
    // The layout built here is dropped and only its height stays, so measuring a long document
    // does not push the paragraphs in view out of the cache.
    if (!FParas[p].Measured && !FCacheIndex.count(p)) BuildLayout(p);
}

// Top(p) is final once all paragraphs above p have real heights; those already measured cost only
// a check.
void DocumentLayout::MeasureUpTo(std::size_t p)
{
    for (std::size_t q = 0; q <= p && q < FParas.size(); ++q) Measure(q);
}

void DocumentLayout::MeasureAll()
{
    // Without the test, size() - 1 would wrap on an empty document.
    if (!FParas.empty()) MeasureUpTo(FParas.size() - 1);
    FMeasureNext = FParas.size();
}

// Goes on from where the last call stopped. The clock is read between paragraphs, so one long
// paragraph can overrun the budget, and a budget of 0 measures nothing.
bool DocumentLayout::MeasureSome(int milliseconds)
{
    QElapsedTimer clock;
    clock.start();
    while (FMeasureNext < FParas.size() && clock.elapsed() < milliseconds) Measure(FMeasureNext++);
    return FMeasureNext < FParas.size();
}

void DocumentLayout::RecomputeTops()
{
    FTops.resize(FParas.size());
    int y = Margin;
    for (std::size_t p = 0; p < FParas.size(); ++p) {
        FTops[p] = y;
        y += FParas[p].Height;
    }
    FTopsDirty = false;
}

int DocumentLayout::Top(std::size_t p)
{
    if (FTopsDirty) RecomputeTops();
    return FTops[p];
}

// Sums the heights themselves, not the tops, so it is right even while the tops are stale.
int DocumentLayout::DocumentHeight() const
{
    int h = 2 * Margin;
    for (const Paragraph& para : FParas) h += para.Height;
    return h;
}

std::size_t DocumentLayout::ParagraphAt(int y)
{
    if (FParas.empty()) return 0;
    if (FTopsDirty) RecomputeTops();
    // The first top beyond y belongs to the next paragraph: with tops 10, 58 and 74, y = 60 finds
    // 74 and gives paragraph 1. A y above the first top gives the first paragraph, one below the
    // end the last.
    auto it = std::upper_bound(FTops.begin(), FTops.end(), y);
    return it == FTops.begin() ? 0 : std::size_t(it - FTops.begin() - 1);
}

TLayoutAnchor DocumentLayout::AnchorAt(int y)
{
    if (FParas.empty()) return {};
    const std::size_t p = ParagraphAt(y);
    TParagraphLayout& layout = LayoutOf(p);
    const qreal localY = y - Top(p);
    TLayoutAnchor anchor{FParas[p].FirstItem, 0, 0};
    for (int i = 0; i < layout.Text.lineCount(); ++i) {
        const QTextLine line = layout.Text.lineAt(i);
        anchor.Char = line.textStart();
        // A real layout can be shorter than the estimate that chose the paragraph, so a height
        // past the last line settles on that line, with Within clamped to 1.
        if (localY < line.y() + line.height() || i + 1 == layout.Text.lineCount()) {
            if (line.height() > 0) anchor.Within = std::clamp((localY - line.y()) / line.height(), 0.0, 1.0);
            break;
        }
    }
    return anchor;
}

// Undoes AnchorAt under the present layout: a line at 32 that is 16 high, with Within 0.5, gives
// 40 below the paragraph's top. After a new width the character may fall inside a line, and that
// line is taken.
int DocumentLayout::YOf(const TLayoutAnchor& anchor)
{
    if (FParas.empty()) return 0;
    const std::size_t p = ParagraphOfItem(anchor.Item);
    TParagraphLayout& layout = LayoutOf(p);
    const int length = int(layout.Text.text().size());
    const QTextLine line = layout.Text.lineForTextPosition(std::min(anchor.Char, length));
    if (!line.isValid()) return Top(p);
    return Top(p) + int(std::lround(line.y() + anchor.Within * line.height()));
}

std::size_t DocumentLayout::ParagraphOfItem(std::size_t item) const
{
    auto it = std::upper_bound(FParas.begin(), FParas.end(), item,
                               [](std::size_t i, const Paragraph& p) { return i < p.FirstItem; });
    // An item past the end gives the last paragraph. With no paragraphs the result is 0, which is
    // no valid index, so callers test for that first.
    return it == FParas.begin() ? 0 : std::size_t(it - FParas.begin() - 1);
}

std::size_t DocumentLayout::ItemLength(std::size_t item) const
{
    const TRVItem& it = FDoc.Item(item);
    // A hotspot stands as one character in the paragraph's text; kinds other than text and hotspot
    // take none.
    return it.Kind == ItemKind::Text ? it.TextLength : it.Kind == ItemKind::Hotspot ? 1 : 0;
}

// Positions outside the paragraph clamp to its start or end, so both ends of a range that spans
// several paragraphs can be mapped into one of them.
std::uint32_t DocumentLayout::CharOf(std::size_t p, const TParagraphLayout& layout, const TTextPosition& pos) const
{
    const Paragraph& para = FParas[p];
    if (pos.Item < para.FirstItem) return 0;
    if (pos.Item >= para.EndItem) return std::uint32_t(layout.Text.text().size());
    return layout.ItemStart[pos.Item - para.FirstItem] + std::uint32_t(std::min(pos.Offset, ItemLength(pos.Item)));
}

int DocumentLayout::CheckpointY(int n)
{
    if (n < 0 || std::size_t(n) >= FDoc.CheckpointCount()) return 0;
    std::size_t item = FDoc.CheckpointItem(std::size_t(n));
    while (item > 0 && FDoc.Item(item - 1).Kind == ItemKind::Checkpoint) --item;
    // Nothing but checkpoints comes before this one, so it lies at the top of the document.
    if (item == 0 || FParas.empty()) return Margin;
    const std::size_t prev = item - 1;
    const std::size_t p = ParagraphOfItem(prev);
    MeasureUpTo(p);
    TParagraphLayout& layout = LayoutOf(p);
    const std::uint32_t start = layout.ItemStart[prev - FParas[p].FirstItem];
    const std::size_t length = ItemLength(prev);
    // Asks for the item's last character, not the place after it: an item of 5 characters from 20
    // ends at 24, and 25 may already be on the next line.
    const QTextLine line = layout.Text.lineForTextPosition(int(start + (length ? length - 1 : 0)));
    const qreal bottom = line.isValid() ? line.y() + line.height() : FParas[p].Height;
    return Top(p) + int(std::ceil(bottom));
}

QRect DocumentLayout::ItemRect(std::size_t item)
{
    if (FParas.empty() || item >= FDoc.ItemCount()) return {};
    const std::size_t p = ParagraphOfItem(item);
    MeasureUpTo(p);
    TParagraphLayout& layout = LayoutOf(p);
    const int c = int(layout.ItemStart[item - FParas[p].FirstItem]);
    const QTextLine line = layout.Text.lineForTextPosition(c);
    if (!line.isValid()) return QRect(Margin, Top(p), 0, FParas[p].Height);
    const int x = Margin + int(line.cursorToX(c));
    // Both edges are cut to whole pixels before they are subtracted: from 30.6 to 72.9 the width
    // is 72 - 30 = 42. Top and height are those of the item's first line.
    return QRect(x, Top(p) + int(line.y()), int(line.cursorToX(c + int(ItemLength(item)))) + Margin - x,
                 int(std::ceil(line.height())));
}

QRect DocumentLayout::CaretRect(const TTextPosition& pos)
{
    if (FParas.empty() || pos.Item >= FDoc.ItemCount()) return {};
    const QRect item = ItemRect(pos.Item);
    const std::size_t p = ParagraphOfItem(pos.Item);
    TParagraphLayout& layout = LayoutOf(p);
    const int c = int(CharOf(p, layout, pos));
    const QTextLine line = layout.Text.lineForTextPosition(c);
    return QRect(Margin + int(line.isValid() ? line.cursorToX(c) : 0), item.top(), 0, item.height());
}

QRect DocumentLayout::LineRectAt(const TTextPosition& pos)
{
    if (FParas.empty() || pos.Item >= FDoc.ItemCount()) return {};
    const std::size_t p = ParagraphOfItem(pos.Item);
    // This may change the heights above, so it comes before Top(p) is read.
    MeasureUpTo(p);
    TParagraphLayout& layout = LayoutOf(p);
    const int c = int(CharOf(p, layout, pos));
    const QTextLine line = layout.Text.lineForTextPosition(c);
    if (!line.isValid()) return QRect(Margin, Top(p), 0, FParas[p].Height);
    return QRect(Margin + int(line.cursorToX(c)), Top(p) + int(line.y()), 0, int(std::ceil(line.height())));
}

bool DocumentLayout::HitTest(QPoint point, TTextPosition& pos, int* link)
{
    // Set before the early returns, so a caller that asked for a link reads -1 from them.
    if (link) *link = -1;
    if (FParas.empty()) return false;
    const int y = point.y();
    const std::size_t p = ParagraphAt(y);
    TParagraphLayout& layout = LayoutOf(p);
    const qreal localY = y - Top(p);
    const qreal x = point.x() - Margin;
    QTextLine line;
    // If no line reaches down to the point, the loop leaves the last one in place, and the point
    // counts as on it.
    for (int i = 0; i < layout.Text.lineCount(); ++i) {
        line = layout.Text.lineAt(i);
        if (localY < line.y() + line.height()) break;
    }
    if (!line.isValid()) {
        pos = {FParas[p].FirstItem, 0};
        return true;
    }
    const int c = line.xToCursor(x, QTextLine::CursorBetweenCharacters);
    const auto& starts = layout.ItemStart;
    // Takes the last item that starts at or before c. For a text of 5 characters and a closing
    // checkpoint the starts are 0 and 5; c = 5 finds the checkpoint, and the loop below steps back
    // to offset 5 of the text.
    auto it = std::upper_bound(starts.begin(), starts.end(), std::uint32_t(c));
    std::size_t k = it == starts.begin() ? 0 : std::size_t(it - starts.begin() - 1);
    // A position at the end of an item is the end of that item, not the start of a later
    // empty one (checkpoints take no characters).
    while (k > 0 && starts[k] == std::uint32_t(c) && ItemLength(FParas[p].FirstItem + k - 1) > 0 &&
           FDoc.Item(FParas[p].FirstItem + k).Kind == ItemKind::Checkpoint)
        --k;
    pos = {FParas[p].FirstItem + k, std::size_t(c) - starts[k]};
    if (link) {
        // The character under the point, if the point is over one.
        const int on = line.xToCursor(x, QTextLine::CursorOnCharacter);
        // xToCursor gives the nearest character even for a point beside the line, so the x tests
        // keep the blank space next to a link from counting as the link.
        if (on >= line.textStart() && on < line.textStart() + line.textLength() && x >= line.cursorToX(on) &&
            x < line.cursorToX(on + 1) && localY >= line.y()) {
            // Among items with equal starts this finds the last, so a checkpoint just before a
            // hotspot gives way to the hotspot that owns the character.
            auto at = std::upper_bound(starts.begin(), starts.end(), std::uint32_t(on));
            std::size_t j = std::size_t(at - starts.begin() - 1);
            while (j + 1 < starts.size() && starts[j + 1] == starts[j] && ItemLength(FParas[p].FirstItem + j) == 0) ++j;
            *link = FDoc.JumpNumber(FDoc.Item(FParas[p].FirstItem + j));
        }
    }
    return true;
}

} // namespace lexoria
