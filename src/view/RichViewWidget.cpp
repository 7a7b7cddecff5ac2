/*
 * Shows a document as a column of paragraphs whose heights begin as estimates and become real when
 * BuildLayout lays them out, either for painting and hit testing or from a zero-interval timer.
 * Relayout starts that cycle again after a new document, a style change or a new width. Heights
 * live in FParas and tops are summed from them on demand when FTopsDirty is set, while the layouts
 * themselves sit in a bounded cache. Selection and links work on item and offset positions, which
 * HitTest derives from mouse points. After the document's items change, FormatDocument must run
 * before they can be shown.
 */
#include "RichViewWidget.h"

#include "MarkerPicture.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextLine>

#include <algorithm>
#include <cmath>

namespace lexoria {

namespace {
// Layouts kept at once; beyond this the least recently used one is dropped, while its measured
// height stays in FParas.
constexpr std::size_t CachedLayouts = 400;
// Background measuring gives control back to the event loop after about this long, so input and
// painting are not held up.
constexpr int MeasureSliceMs = 8;
} // namespace

TRichView::TRichView(QWidget* parent) : QAbstractScrollArea(parent)
{
    // The fallback table must exist before SetStyleTable runs at the end, which connects to it and
    // does the first Relayout.
    FOwnStyles = std::make_unique<RVStyleTable>(DocumentStyleTable());
    // Without tracking, move events come only while a button is held, and links could not react to
    // hovering.
    viewport()->setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A bar that came and went would change the viewport's width, and each change of width means a
    // full Relayout.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    verticalScrollBar()->setSingleStep(ScrollUnit);
    FMeasureTimer.setInterval(0);
    connect(&FMeasureTimer, &QTimer::timeout, this, &TRichView::MeasureSome);
    SetStyleTable(FOwnStyles.get());
}

TRichView::~TRichView() = default;

void TRichView::SetStyleTable(RVStyleTable* table)
{
    // Stops a replaced table from causing layouts here, and keeps a table that is set twice from
    // being connected twice. The table stays the caller's and has to live as long as it is in use.
    if (FStyles) disconnect(FStyles, nullptr, this, nullptr);
    FStyles = table ? table : FOwnStyles.get();
    connect(FStyles, &RVStyleTable::changed, this, &TRichView::Relayout);
    Relayout();
}

QFont TRichView::FontOf(int style) const { return StyleFont(FStyles->Style, style); }

// ---- Document and paragraphs -------------------------------------------------------------

void TRichView::ClearDocument()
{
    FDoc.ClearDocument();
    FParas.clear();
    FTops.clear();
    FCache.clear();
    FCacheIndex.clear();
    // Positions are item numbers, so they mean nothing once the items are gone.
    FAnchor = FCaret = {};
    FUnmeasured = 0;
    FMeasureTimer.stop();
    UpdateScrollBar();
    viewport()->update();
}

void TRichView::FormatDocument()
{
    // Paragraphs come first: Relayout then estimates their heights and drops cached layouts, which
    // are keyed by the old paragraph numbers.
    BuildParagraphs();
    Relayout();
}

void TRichView::BuildParagraphs()
{
    FParas.clear();
    for (const TParagraphRange& range : SplitParagraphs(FDoc)) {
        Paragraph para;
        // Copies only the range; Height and Measured keep their defaults until Relayout and
        // BuildLayout set them.
        static_cast<TParagraphRange&>(para) = range;
        FParas.push_back(para);
    }
}

// The floor of 10 keeps the width positive in a tiny window: 800 pixels give 790, but 12 give 10
// rather than 2.
int TRichView::LayoutWidth() const { return std::max(10, viewport()->width() - 2 * Margin); }

void TRichView::Relayout()
{
    // Cached layouts were broken into lines for the old width, styles or document, so none can be
    // kept.
    FCache.clear();
    FCacheIndex.clear();
    FWidth = LayoutWidth();
    const QFontMetricsF body(FontOf(BodyStyle));
    FLineHeight = int(std::ceil(body.height()));
    FCharWidth = std::max(1.0, body.averageCharWidth());
    FUnmeasured = FParas.size();
    FMeasureNext = 0;
    for (Paragraph& para : FParas) {
        para.Measured = false;
        const double perLine = std::max(1.0, FWidth / FCharWidth);
        // Estimates lines from the average character width: 300 characters at 790 / 7, about 113 a
        // line, make 3 lines, or 48 pixels at a line height of 16. An empty paragraph counts as
        // one line.
        para.Height = int(std::max(1.0, std::ceil(para.Chars / perLine))) * FLineHeight;
    }
    FTopsDirty = true;
    UpdateScrollBar();
    viewport()->update();
    if (FUnmeasured) FMeasureTimer.start();
}

std::unique_ptr<TRichView::Layout> TRichView::BuildLayout(std::size_t p)
{
    Paragraph& para = FParas[p];
    qreal y = 0;
    auto layout = LayOutParagraph(FDoc, FStyles->Style, palette(), para, FWidth, y);
    const int height = int(std::ceil(y));
    // A paragraph evicted from the cache can be built again, so the counter goes down only the
    // first time.
    if (!para.Measured) {
        para.Measured = true;
        --FUnmeasured;
    }
    // Only a real change of height moves the paragraphs below, so an exact estimate costs no
    // recomputing of tops.
    if (para.Height != height) {
        para.Height = height;
        FTopsDirty = true;
    }
    return layout;
}

// Returns the cached layout or builds one, which may change the paragraph's height and mark the
// tops dirty. The reference lasts until the entry is evicted or the cache is cleared, so don't
// keep it across a Relayout.
TRichView::Layout& TRichView::LayoutOf(std::size_t p)
{
    auto it = FCacheIndex.find(p);
    if (it != FCacheIndex.end()) {
        // Moves the entry to the front as most recently used; splicing keeps list iterators valid,
        // so FCacheIndex needs no update.
        FCache.splice(FCache.begin(), FCache, it->second);
        return *it->second->second;
    }
    FCache.emplace_front(p, BuildLayout(p));
    FCacheIndex[p] = FCache.begin();
    // The new entry is at the front, so the one dropped from the back is never the one about to be
    // returned.
    if (FCache.size() > CachedLayouts) {
        FCacheIndex.erase(FCache.back().first);
        FCache.pop_back();
    }
    return *FCache.front().second;
}

void TRichView::Measure(std::size_t p)
{
    // Only the height is wanted, so the layout is thrown away instead of pushing visible
    // paragraphs out of the cache.
    if (!FParas[p].Measured && !FCacheIndex.count(p)) BuildLayout(p);
}

void TRichView::MeasureUpTo(std::size_t p)
{
    // Top(p) is a sum of the heights above it, so it is exact only once all of those are measured.
    for (std::size_t q = 0; q <= p && q < FParas.size(); ++q) Measure(q);
}

void TRichView::MeasureAll()
{
    if (!FParas.empty()) MeasureUpTo(FParas.size() - 1);
    FMeasureTimer.stop();
    UpdateScrollBar();
}

// Background measuring, a slice at a time, keeping the paragraph at the top of the window
// where it is while heights above it change from estimates to real ones.
void TRichView::MeasureSome()
{
    QElapsedTimer clock;
    clock.start();
    // The anchor and its offset are taken before any measuring. If y is 1000 and the anchor's top
    // is 960, the offset is 40; should the top move to 1100, the bar is set to 1140.
    const int y = ScrollY();
    const std::size_t anchor = ParagraphAt(y);
    const int offset = FParas.empty() ? 0 : y - Top(anchor);
    while (FMeasureNext < FParas.size() && clock.elapsed() < MeasureSliceMs) Measure(FMeasureNext++);
    if (FMeasureNext >= FParas.size()) FMeasureTimer.stop();
    if (FTopsDirty && !FParas.empty()) {
        // With its signals blocked the bar does not trigger scrollContentsBy, which is why the
        // viewport is updated by hand below.
        const QSignalBlocker block(verticalScrollBar());
        UpdateScrollBar();
        verticalScrollBar()->setValue(Top(anchor) + offset);
        viewport()->update();
    }
}

void TRichView::RecomputeTops()
{
    FTops.resize(FParas.size());
    // Heights of 16 and 48 give tops 5 and 21, and a third paragraph starts at 69.
    int y = Margin;
    for (std::size_t p = 0; p < FParas.size(); ++p) {
        FTops[p] = y;
        y += FParas[p].Height;
    }
    FTopsDirty = false;
}

int TRichView::Top(std::size_t p)
{
    if (FTopsDirty) RecomputeTops();
    return FTops[p];
}

int TRichView::DocumentHeight() const
{
    // Adds up the current heights directly, estimates included, so it does not depend on the tops
    // being up to date.
    int h = 2 * Margin;
    for (const Paragraph& para : FParas) h += para.Height;
    return h;
}

std::size_t TRichView::ParagraphAt(int y)
{
    if (FParas.empty()) return 0;
    if (FTopsDirty) RecomputeTops();
    // Finds the first top beyond y and steps back one: with tops 5, 21 and 69, y = 30 gives
    // paragraph 1. A y above the first top gives 0, and one past the end gives the last paragraph.
    auto it = std::upper_bound(FTops.begin(), FTops.end(), y);
    return it == FTops.begin() ? 0 : std::size_t(it - FTops.begin() - 1);
}

std::size_t TRichView::ParagraphOfItem(std::size_t item) const
{
    // The same search on first items; it relies on paragraphs being in ascending item order.
    auto it = std::upper_bound(FParas.begin(), FParas.end(), item,
                               [](std::size_t i, const Paragraph& p) { return i < p.FirstItem; });
    return it == FParas.begin() ? 0 : std::size_t(it - FParas.begin() - 1);
}

void TRichView::UpdateScrollBar()
{
    QScrollBar* bar = verticalScrollBar();
    // The range is what does not fit: 1000 pixels of document in a window of 400 scroll from 0 to
    // 600.
    bar->setRange(0, std::max(0, DocumentHeight() - viewport()->height()));
    bar->setPageStep(std::max(1, viewport()->height()));
    bar->setSingleStep(ScrollUnit);
}

int TRichView::ScrollY() const { return verticalScrollBar()->value(); }

// ---- Positions -----------------------------------------------------------------------------

int TRichView::CheckpointY(int n)
{
    if (n < 0 || std::size_t(n) >= FDoc.CheckpointCount()) return 0;
    std::size_t item = FDoc.CheckpointItem(std::size_t(n));
    // Just below the line that holds the item before the checkpoint.
    while (item > 0 && FDoc.Item(item - 1).Kind == ItemKind::Checkpoint) --item;
    if (item == 0 || FParas.empty()) return Margin;
    const std::size_t prev = item - 1;
    const std::size_t p = ParagraphOfItem(prev);
    // Everything above has to be measured before Top(p) is read below, or the checkpoint would
    // rest on estimates.
    MeasureUpTo(p);
    Layout& layout = LayoutOf(p);
    const std::uint32_t start = layout.ItemStart[prev - FParas[p].FirstItem];
    const std::size_t length = ItemLength(prev);
    // Looks up the item's last character, not the position after it, which could belong to the
    // next line: start 10 and length 5 ask for 14. An item without characters uses its start.
    const QTextLine line = layout.Text.lineForTextPosition(int(start + (length ? length - 1 : 0)));
    const qreal bottom = line.isValid() ? line.y() + line.height() : FParas[p].Height;
    return Top(p) + int(std::ceil(bottom));
}

void TRichView::ScrollToY(int y)
{
    // Rounds down to a whole scroll unit, so 437 becomes 430; negative values become 0.
    int target = std::max(0, y / ScrollUnit * ScrollUnit);
    if (target > DocumentHeight() - viewport()->height()) MeasureAll(); // the end must be exact
    UpdateScrollBar();
    target = std::min(target, verticalScrollBar()->maximum());
    verticalScrollBar()->setValue(target);
    viewport()->update();
}

std::size_t TRichView::ItemLength(std::size_t item) const
{
    const TRVItem& it = FDoc.Item(item);
    // Lengths count positions in the layout's text: a hotspot takes one, and other kinds such as
    // checkpoints take none.
    return it.Kind == ItemKind::Text ? it.TextLength : it.Kind == ItemKind::Hotspot ? 1 : 0;
}

QRect TRichView::ItemRect(std::size_t item)
{
    if (FParas.empty() || item >= FDoc.ItemCount()) return {};
    const std::size_t p = ParagraphOfItem(item);
    MeasureUpTo(p);
    Layout& layout = LayoutOf(p);
    const int c = int(layout.ItemStart[item - FParas[p].FirstItem]);
    // Only the line holding the first character is used, so an item that wraps is not covered
    // beyond that line.
    const QTextLine line = layout.Text.lineForTextPosition(c);
    if (!line.isValid()) return QRect(Margin, Top(p), 0, FParas[p].Height);
    const int x = Margin + int(line.cursorToX(c));
    return QRect(x, Top(p) + int(line.y()), int(line.cursorToX(c + int(ItemLength(item)))) + Margin - x,
                 int(std::ceil(line.height())));
}

std::uint32_t TRichView::CharOf(std::size_t p, const Layout& layout, const Position& pos) const
{
    const Paragraph& para = FParas[p];
    // Positions outside the paragraph are clamped to its start or end, so paintEvent can pass the
    // whole selection to each paragraph and get just the part inside it, or an empty range.
    if (pos.Item < para.FirstItem) return 0;
    if (pos.Item >= para.EndItem) return std::uint32_t(layout.Text.text().size());
    return layout.ItemStart[pos.Item - para.FirstItem] + std::uint32_t(std::min(pos.Offset, ItemLength(pos.Item)));
}

// Maps a viewport point to the nearest text position, so points beside or below the text still
// give one; it fails only when there are no paragraphs. When link is given, it receives the jump
// number under the point, or -1.
bool TRichView::HitTest(const QPoint& viewportPos, Position& pos, int* link)
{
    if (link) *link = -1;
    if (FParas.empty()) return false;
    const int y = ScrollY() + viewportPos.y();
    const std::size_t p = ParagraphAt(y);
    Layout& layout = LayoutOf(p);
    const qreal localY = y - Top(p);
    const qreal x = viewportPos.x() - Margin;
    QTextLine line;
    for (int i = 0; i < layout.Text.lineCount(); ++i) {
        line = layout.Text.lineAt(i);
        // Stops at the first line whose bottom lies below the point; if none does, the last line
        // stays selected.
        if (localY < line.y() + line.height()) break;
    }
    if (!line.isValid()) {
        pos = {FParas[p].FirstItem, 0};
        return true;
    }
    const int c = line.xToCursor(x, QTextLine::CursorBetweenCharacters);
    const auto& starts = layout.ItemStart;
    auto it = std::upper_bound(starts.begin(), starts.end(), std::uint32_t(c));
    std::size_t k = it == starts.begin() ? 0 : std::size_t(it - starts.begin() - 1);
    // A position at the end of an item is the end of that item, not the start of a later
    // empty one (checkpoints take no characters).
    while (k > 0 && starts[k] == std::uint32_t(c) && ItemLength(FParas[p].FirstItem + k - 1) > 0 &&
           FDoc.Item(FParas[p].FirstItem + k).Kind == ItemKind::Checkpoint)
        --k;
    // With starts 0 and 12, the second a checkpoint, c = 12 first finds k = 1, steps back to 0 and
    // gives offset 12.
    pos = {FParas[p].FirstItem + k, std::size_t(c) - starts[k]};
    if (link) {
        // The character under the mouse, if the mouse is over one.
        const int on = line.xToCursor(x, QTextLine::CursorOnCharacter);
        // xToCursor answers with the nearest character even from the blank space beside a line, so
        // the point is checked against that character's own edges.
        if (on >= line.textStart() && on < line.textStart() + line.textLength() && x >= line.cursorToX(on) &&
            x < line.cursorToX(on + 1) && localY >= line.y()) {
            auto at = std::upper_bound(starts.begin(), starts.end(), std::uint32_t(on));
            std::size_t j = std::size_t(at - starts.begin() - 1);
            while (j + 1 < starts.size() && starts[j + 1] == starts[j] && ItemLength(FParas[p].FirstItem + j) == 0) ++j;
            *link = FDoc.JumpNumber(FDoc.Item(FParas[p].FirstItem + j));
        }
    }
    return true;
}

int TRichView::LinkAt(const QPoint& viewportPos)
{
    Position pos;
    int link = -1;
    HitTest(viewportPos, pos, &link);
    return link;
}

// ---- Selection -----------------------------------------------------------------------------

TSelection TRichView::CurrentSelection() const
{
    Position a = FAnchor, b = FCaret;
    // The anchor stays where selecting began, so dragging backwards puts the caret first; callers
    // get the ends in document order.
    if (b < a) std::swap(a, b);
    return {a.Item, a.Offset, b.Item, b.Offset};
}

std::string TRichView::SelectedText() const { return SelectionText(FDoc, CurrentSelection()); }

void TRichView::SelectAllText()
{
    // Without this check the unsigned ItemCount() - 1 would wrap round on an empty document.
    if (FDoc.ItemCount() == 0) return;
    FAnchor = {0, 0};
    FCaret = {FDoc.ItemCount() - 1, ItemLength(FDoc.ItemCount() - 1)};
    viewport()->update();
}

void TRichView::CopySelectionAsText()
{
    // With nothing selected the clipboard keeps what it had.
    if (!HasSelection()) return;
    const std::string text = SelectedText();
    QApplication::clipboard()->setText(FDecoder.decode(QByteArrayView(text.data(), qsizetype(text.size()))));
}

// ---- Events --------------------------------------------------------------------------------

void TRichView::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), ResolveColor(FStyles->Style.Color));
    if (FParas.empty()) return;
    const int y0 = ScrollY();
    const int bottom = y0 + viewport()->height();
    const TSelection sel = CurrentSelection();
    QTextCharFormat selected;
    selected.setBackground(ResolveColor(FStyles->Style.SelColor));
    selected.setForeground(ResolveColor(FStyles->Style.SelTextColor));
    const QRgb background = ResolveColor(FStyles->Style.Color).rgb();
    // Only paragraphs that reach into the window are laid out. LayoutOf can change the height of
    // p, which moves later paragraphs but not p itself, and Top is asked again on each pass.
    for (std::size_t p = ParagraphAt(y0); p < FParas.size() && Top(p) < bottom; ++p) {
        Layout& layout = LayoutOf(p);
        const QPointF origin(Margin, Top(p) - y0);
        QList<QTextLayout::FormatRange> selections;
        if (!sel.Empty()) {
            const std::uint32_t from = CharOf(p, layout, {sel.StartItem, sel.StartOffset});
            const std::uint32_t to = CharOf(p, layout, {sel.EndItem, sel.EndOffset});
            if (to > from) selections.push_back({int(from), int(to - from), selected});
        }
        layout.Text.draw(&painter, origin, selections);
        // Pictures are drawn after the text, so they come out on top of it and of any selection
        // background.
        DrawParagraphPictures(painter, FDoc, layout, FParas[p], origin, QColor::fromRgb(background));
    }
    if (FTopsDirty) {
        // Real heights replaced estimates while painting: the scroll range follows.
        UpdateScrollBar();
        viewport()->update();
    }
}

void TRichView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // Line breaks depend on the width alone; a change of height only alters the scroll range.
    if (LayoutWidth() != FWidth)
        Relayout();
    else
        UpdateScrollBar();
}

void TRichView::scrollContentsBy(int, int) { viewport()->update(); }

void TRichView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return;
    Position pos;
    int link = -1;
    if (!HitTest(event->position().toPoint(), pos, &link)) return;
    // Putting both ends on the same spot drops the old selection and starts a new, empty one.
    FAnchor = FCaret = pos;
    FSelecting = true;
    FPressedLink = link;
    viewport()->update();
}

void TRichView::mouseMoveEvent(QMouseEvent* event)
{
    Position pos;
    int link = -1;
    HitTest(event->position().toPoint(), pos, &link);
    if (FSelecting && (event->buttons() & Qt::LeftButton)) {
        // Repaints only when the caret really moves, as many mouse moves stay on the same
        // character.
        if (!(pos == FCaret)) {
            FCaret = pos;
            viewport()->update();
        }
    }
    if (link != FHoverLink) {
        FHoverLink = link;
        viewport()->setCursor(link >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
        emit LinkHover(link);
    }
}

void TRichView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return;
    FSelecting = false;
    const int link = LinkAt(event->position().toPoint());
    const int pressed = FPressedLink;
    // Cleared before Jump is emitted, so a slot that changes the document finds no press pending.
    // Jump needs press and release on the same link number, so dragging off a link cancels it.
    FPressedLink = -1;
    if (pressed >= 0 && link == pressed) emit Jump(link);
}

void TRichView::leaveEvent(QEvent* event)
{
    QAbstractScrollArea::leaveEvent(event);
    // No move event follows once the mouse is outside, so the hover state has to be reset here.
    if (FHoverLink >= 0) {
        FHoverLink = -1;
        viewport()->setCursor(Qt::ArrowCursor);
        emit LinkHover(-1);
    }
}

void TRichView::keyPressEvent(QKeyEvent* event)
{
    QScrollBar* bar = verticalScrollBar();
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    // Shift with an arrow moves only the caret and leaves the anchor, which grows or shrinks the
    // selection; other keys go on to scrolling.
    if (shift && FDoc.ItemCount() > 0 &&
        (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right || event->key() == Qt::Key_Up ||
         event->key() == Qt::Key_Down)) {
        if (!HasSelection() && FAnchor == FCaret && FCaret.Item == 0 && FCaret.Offset == 0) {
            // No selection yet: it starts at the first item shown.
            Position start;
            HitTest(QPoint(Margin, 0), start, nullptr);
            FAnchor = FCaret = start;
        }
        Position& c = FCaret;
        if (event->key() == Qt::Key_Right) {
            // The end of an item and the start of the next are the same place, so crossing lands
            // on offset 1: from the end of item 3 to item 4, offset 1. An item without characters
            // gets offset 0.
            if (c.Offset < ItemLength(c.Item))
                ++c.Offset;
            else if (c.Item + 1 < FDoc.ItemCount())
                c = {c.Item + 1, std::min<std::size_t>(1, ItemLength(c.Item + 1))};
        } else if (event->key() == Qt::Key_Left) {
            // Mirrors the step to the right: from item 4, offset 0, to one before the end of item
            // 3.
            if (c.Offset > 0)
                --c.Offset;
            else if (c.Item > 0)
                c = {c.Item - 1, ItemLength(c.Item - 1) ? ItemLength(c.Item - 1) - 1 : 0};
        } else {
            const QRect r = ItemRect(c.Item);
            Layout& layout = LayoutOf(ParagraphOfItem(c.Item));
            const std::size_t p = ParagraphOfItem(c.Item);
            const int ch = int(CharOf(p, layout, c));
            const QTextLine line = layout.Text.lineForTextPosition(ch);
            const int x = Margin + int(line.isValid() ? line.cursorToX(ch) : 0);
            // Item rectangles are in document coordinates while HitTest expects viewport ones,
            // hence the subtraction of ScrollY.
            const int y = (event->key() == Qt::Key_Up ? r.top() - 2 : r.bottom() + 2) - ScrollY();
            Position moved;
            if (HitTest(QPoint(x, y), moved, nullptr)) c = moved;
        }
        viewport()->update();
        return;
    }
    switch (event->key()) {
    case Qt::Key_Up: bar->setValue(bar->value() - ScrollUnit); break;
    case Qt::Key_Down: bar->setValue(bar->value() + ScrollUnit); break;
    case Qt::Key_PageUp: bar->setValue(bar->value() - bar->pageStep()); break;
    case Qt::Key_PageDown: bar->setValue(bar->value() + bar->pageStep()); break;
    case Qt::Key_Home: bar->setValue(0); break;
    case Qt::Key_End:
        // Estimated heights would put the maximum in the wrong place, so everything is measured
        // before jumping to the end.
        MeasureAll();
        bar->setValue(bar->maximum());
        break;
    default: QAbstractScrollArea::keyPressEvent(event); return;
    }
}

void TRichView::contextMenuEvent(QContextMenuEvent* event) { emit PopupRequested(event->globalPos()); }

} // namespace lexoria
