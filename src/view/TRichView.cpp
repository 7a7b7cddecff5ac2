/*
 * Shows a document model in a scrolling viewport and turns mouse, wheel and key input into
 * selection, link and zoom changes. Painting and hit testing take their positions from FLayout,
 * whose paragraph heights start as estimates and are made real either on demand or in slices run
 * by FMeasureTimer. The scroll bar's value is the view position, so work that may change heights
 * above the view is wrapped in TopKept, or sets the scroll position itself afterwards. Fonts and
 * colours reach the layout as a zoomed copy of the style table, renewed when the table signals a
 * change. After the model's items change, FormatDocument must run before the view can show them.
 */
#include "TRichView.h"

#include "Readability.h"

#include "Cp1250.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace lexoria {

namespace {
// The time budget of one background slice. The event loop runs between slices, so a larger value
// finishes sooner but keeps input and painting waiting longer.
constexpr int MeasureSliceMs = 8;
} // namespace

// Clamping comes before the comparison, so zooming further at a limit emits nothing and costs no
// layout. FZoom is stored before the signals because the viewers read it back through Zoomed()
// while handling changed.
void TRVStyleTable::SetZoom(int percent)
{
    percent = std::clamp(percent, MinZoom, MaxZoom);
    if (percent == FZoom) return;
    FZoom = percent;
    emit changed();
    emit zoomChanged(FZoom);
}

// Walks the ascending ZoomSteps table and stops at either end. upper_bound finds the first step
// strictly above the zoom, and the entry before lower_bound is the last one strictly below it.
// Between neighbouring steps of 100 and 125, for instance, 110 would go up to 125 or down to 100.
// SetZoom is called once at the end, so several steps cause a single relayout.
void TRVStyleTable::ZoomBy(int steps)
{
    // From a zoom between two steps (a session's), the first step goes to the next one.
    int zoom = FZoom;
    for (; steps > 0; --steps) {
        const auto* next = std::upper_bound(std::begin(ZoomSteps), std::end(ZoomSteps), zoom);
        if (next == std::end(ZoomSteps)) break;
        zoom = *next;
    }
    for (; steps < 0; ++steps) {
        const auto* next = std::lower_bound(std::begin(ZoomSteps), std::end(ZoomSteps), zoom);
        if (next == std::begin(ZoomSteps)) break;
        zoom = *(next - 1);
    }
    SetZoom(zoom);
}

// Scales a copy and leaves Style at its unzoomed sizes, so rounding errors do not add up over
// repeated zooms. A size of 10 at 125 percent gives 12.5, which rounds to 13; no size falls below
// 1.
TRVStyle TRVStyleTable::Zoomed() const
{
    TRVStyle shown = Style;
    if (FZoom != 100)
        for (TFontInfo& f : shown.TextStyles) f.Size = std::max(1, int(std::lround(f.Size * FZoom / 100.0)));
    return shown;
}

TRichView::TRichView(QWidget* parent) : QAbstractScrollArea(parent)
{
    FOwnStyles = std::make_unique<TRVStyleTable>(DocumentStyleTable());
    // Without tracking, move events arrive only while a button is held, and links could not react
    // to hovering.
    viewport()->setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // An always visible bar keeps the viewport's width independent of the document's height;
    // otherwise a bar that came or went would change the wrapping and force another layout.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    verticalScrollBar()->setSingleStep(ScrollUnit);
    // An interval of 0 fires whenever the event loop has no other events waiting.
    FMeasureTimer.setInterval(0);
    connect(&FMeasureTimer, &QTimer::timeout, this, &TRichView::MeasureSome);
    FFlashTimer.setSingleShot(true);
    // An empty range clears the flash and does not start the timer again.
    connect(&FFlashTimer, &QTimer::timeout, this, [this] { FlashRange({}, 0); });
    SetStyleTable(FOwnStyles.get());
}

TRichView::~TRichView() = default;

// Null goes back to the viewer's own table. The old table is disconnected first, so that it no
// longer triggers layouts here and setting the same table twice does not double the connections.
// Every repaint reads the table, so one passed in must outlive the viewer or be replaced before it
// goes.
void TRichView::SetStyleTable(TRVStyleTable* table)
{
    if (FStyles) disconnect(FStyles, nullptr, this, nullptr);
    FStyles = table ? table : FOwnStyles.get();
    connect(FStyles, &TRVStyleTable::changed, this, &TRichView::Relayout);
    connect(FStyles, &TRVStyleTable::backgroundChanged, this, &TRichView::Recolour);
    Relayout();
}

// ---- Document and layout -------------------------------------------------------------------

void TRichView::ClearDocument()
{
    // The selection, highlights, links and flash all refer to items by number, so they are dropped
    // together with the items they point into.
    FDoc.ClearDocument();
    FLayout.Clear();
    FAnchor = FCaret = {};
    FHighlights.clear();
    FCurrentHighlight = -1;
    FTextLinks.clear();
    FPressedTextLink = FHoverTextLink = -1;
    FFlash = {};
    FMeasureTimer.stop();
    UpdateScrollBar();
    viewport()->update();
}

// Unlike Relayout, this also rebuilds the layout's paragraphs from the items, which is needed once
// the model's content has changed.
void TRichView::FormatDocument() { RelayoutKeepingTop(true); }

int TRichView::LayoutWidth() const { return DocumentLayout::LayoutWidthFor(viewport()->width()); }

void TRichView::Relayout() { RelayoutKeepingTop(false); }

// A new font, width or colours turn every height into an estimate again, so the scroll value
// alone would show another place; the reader's line is kept at the top instead (the measuring
// that follows keeps it there as the estimates above it become real).
void TRichView::RelayoutKeepingTop(bool rebuild)
{
    const int y = ScrollY();
    // At the very top there is nothing to hold, and before the first layout there is no place to
    // remember.
    const bool keep = y > 0 && !FLayout.Empty() && FLayout.Width() > 0;
    // Must be taken before the rebuild and the new styles, because y counts pixels of the old
    // layout.
    const TLayoutAnchor top = keep ? FLayout.AnchorAt(y) : TLayoutAnchor{};
    if (rebuild) FLayout.Rebuild();
    FShownStyles = FStyles->Zoomed();
    // The layout is given the address of the member, so FShownStyles must stay in place while the
    // layout uses it.
    FLayout.SetStyles(&FShownStyles, palette());
    FLayout.Relayout(viewport()->width());
    // The new range goes in before the value, since a scroll bar cuts any value to the range it
    // has at that moment.
    UpdateScrollBar();
    if (keep && !FLayout.Empty()) verticalScrollBar()->setValue(std::min(FLayout.YOf(top), verticalScrollBar()->maximum()));
    viewport()->update();
    if (!FLayout.FullyMeasured()) FMeasureTimer.start();
}

// Colours do not affect heights, so the scroll range, the position and the measuring are left
// alone.
void TRichView::Recolour()
{
    FShownStyles = FStyles->Zoomed();
    FLayout.SetStyles(&FShownStyles, palette());
    FLayout.Recolour();
    viewport()->update();
}

// Does not hold the reader's line: ScrollToY, ScrollToPixel and the End key set the scroll value
// themselves right afterwards.
void TRichView::MeasureAll()
{
    FLayout.MeasureAll();
    FMeasureTimer.stop();
    UpdateScrollBar();
}

// Measuring turns estimated heights into real ones, so the paragraphs above the view may
// grow or shrink; the paragraph at the top of the view keeps its place on the screen, so the
// reader's text does not move under them (the scroll value is what changes).
class TRichView::TopKept {
public:
    // Remembers the top paragraph and how far the view starts below its top. With y = 1030 and a
    // paragraph at 1000 the offset is 30; if the paragraphs above grow by 50, the destructor
    // scrolls to 1050 + 30 = 1080. Code that scrolls on purpose must not do so while one of these
    // is alive, because the destructor would undo it.
    explicit TopKept(TRichView& view) : FView(view)
    {
        if (FView.FLayout.Empty()) return;
        const int y = FView.ScrollY();
        FParagraph = FView.FLayout.ParagraphAt(y);
        FOffset = y - FView.FLayout.Top(FParagraph);
    }
    ~TopKept()
    {
        DocumentLayout& layout = FView.FLayout;
        // The document may have become shorter since the constructor ran, so the remembered
        // paragraph is checked again.
        if (layout.Empty() || FParagraph >= layout.ParagraphCount()) return;
        const int y = layout.Top(FParagraph) + FOffset;
        if (y == FView.ScrollY()) return;
        // The text on screen stays where it is, so listeners are not told of a scroll. The block
        // also keeps scrollContentsBy from being called, hence the explicit update below.
        const QSignalBlocker block(FView.verticalScrollBar());
        FView.UpdateScrollBar();
        FView.verticalScrollBar()->setValue(y);
        FView.viewport()->update();
    }
    TopKept(const TopKept&) = delete;
    TopKept& operator=(const TopKept&) = delete;

private:
    TRichView& FView;
    std::size_t FParagraph = 0;
    int FOffset = 0;
};

// Background measuring, a slice at a time.
void TRichView::MeasureSome()
{
    const TopKept keep(*this);
    // False means that nothing is left to measure; otherwise the timer fires again for the next
    // slice. keep corrects the scroll position after this line, when it goes out of scope.
    if (!FLayout.MeasureSome(MeasureSliceMs)) FMeasureTimer.stop();
}

// The maximum is the position that puts the document's end at the viewport's bottom: a height of
// 5000 in a viewport of 600 gives 4400, and a document that fits gives 0. Setting the range can
// itself move the current value if that now lies beyond the maximum.
void TRichView::UpdateScrollBar()
{
    QScrollBar* bar = verticalScrollBar();
    bar->setRange(0, std::max(0, DocumentHeight() - viewport()->height()));
    bar->setPageStep(std::max(1, viewport()->height()));
    bar->setSingleStep(ScrollUnit);
}

int TRichView::ScrollY() const { return verticalScrollBar()->value(); }

// ---- Positions -----------------------------------------------------------------------------

int TRichView::CheckpointY(int n)
{
    // Finding the position may measure paragraphs above the view. The result is in document
    // coordinates, so the scroll correction made on return does not affect it.
    const TopKept keep(*this);
    return FLayout.CheckpointY(n);
}

QRect TRichView::ItemRect(std::size_t item)
{
    const TopKept keep(*this);
    return FLayout.ItemRect(item);
}

void TRichView::ScrollToY(int y)
{
    // Rounds down to whole scroll units: with a unit of 10, 1237 becomes 1230.
    int target = std::max(0, y / ScrollUnit * ScrollUnit);
    if (target > DocumentHeight() - viewport()->height()) MeasureAll(); // the end must be exact
    UpdateScrollBar();
    // Near the end the maximum wins, so the final value need not be a multiple of ScrollUnit.
    target = std::min(target, verticalScrollBar()->maximum());
    verticalScrollBar()->setValue(target);
    viewport()->update();
}

// Only y is shifted into document coordinates, as the view does not scroll sideways. link may be
// null when the caller does not need it.
bool TRichView::HitTest(const QPoint& viewportPos, Position& pos, int* link)
{
    return FLayout.HitTest(QPoint(viewportPos.x(), ScrollY() + viewportPos.y()), pos, link);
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
    // The anchor stays where the selection began and the caret moves, possibly to before it.
    // SelectionText expects the start first, so the two are put in order here, and the members
    // keep their roles.
    Position a = FAnchor, b = FCaret;
    if (b < a) std::swap(a, b);
    return {a.Item, a.Offset, b.Item, b.Offset};
}

std::string TRichView::SelectedText() const { return SelectionText(FDoc, CurrentSelection()); }

void TRichView::SelectAllText()
{
    // With no items, ItemCount() - 1 would wrap round to a huge index.
    if (FDoc.ItemCount() == 0) return;
    FAnchor = {0, 0};
    FCaret = {FDoc.ItemCount() - 1, FLayout.ItemLength(FDoc.ItemCount() - 1)};
    viewport()->update();
}

void TRichView::CopySelectionAsText()
{
    // An empty selection leaves the clipboard's present content alone.
    if (!HasSelection()) return;
    QApplication::clipboard()->setText(SuperscriptDigits(Cp1250::ToQString(SelectedText())));
}

// ---- Found text ----------------------------------------------------------------------------

void TRichView::SetHighlights(std::vector<TTextRange> ranges, int current)
{
    // The ranges must be in document order and must not overlap, because AddHighlightFormats finds
    // the first one for a paragraph by binary search.
    FHighlights = std::move(ranges);
    // An index outside the list means that no match is current.
    FCurrentHighlight = current >= 0 && std::size_t(current) < FHighlights.size() ? current : -1;
    viewport()->update();
}

void TRichView::SetCurrentHighlight(int current)
{
    FCurrentHighlight = current >= 0 && std::size_t(current) < FHighlights.size() ? current : -1;
    viewport()->update();
}

void TRichView::ScrollIntoView(const TTextPosition& pos)
{
    const QRect line = FLayout.LineRectAt(pos);
    if (line.isNull()) return;
    const int y0 = ScrollY();
    // A line already wholly in view causes no movement, so stepping through nearby matches does
    // not make the text jump.
    if (line.top() >= y0 && line.bottom() < y0 + viewport()->height()) return;
    // Puts the line about a third of the way down, leaving context above it: a line at 3000 in a
    // viewport of 600 scrolls to 2800.
    ScrollToY(std::max(0, line.top() - viewport()->height() / 3));
}

void TRichView::ScrollToTop(const TTextPosition& pos)
{
    const QRect line = FLayout.LineRectAt(pos);
    if (!line.isNull()) ScrollToPixel(line.top());
}

// Like ScrollToY but without rounding to scroll units, so that ScrollToTop can set a line exactly
// at the upper edge.
void TRichView::ScrollToPixel(int y)
{
    int target = std::max(0, y);
    if (target > DocumentHeight() - viewport()->height()) MeasureAll(); // the end must be exact
    UpdateScrollBar();
    verticalScrollBar()->setValue(std::min(target, verticalScrollBar()->maximum()));
    viewport()->update();
}

QRect TRichView::LineRect(const TTextPosition& pos)
{
    const TopKept keep(*this);
    return FLayout.LineRectAt(pos);
}

TTextPosition TRichView::PositionAt(const QPoint& viewportPos)
{
    Position pos;
    HitTest(viewportPos, pos, nullptr);
    return pos;
}

// A new flash replaces the one showing. The timer is stopped first so that the earlier deadline
// cannot cut the new flash short; an empty range just clears.
void TRichView::FlashRange(const TTextRange& range, int milliseconds)
{
    FFlash = range;
    FFlashTimer.stop();
    if (!(range.Start == range.End)) FFlashTimer.start(milliseconds);
    viewport()->update();
}

// The found ranges that fall into paragraph p, as formats over its text; a range may begin
// or end in another paragraph (a heading split at its marker). current: only the current
// match, which is drawn over the selection (later formats win); otherwise all the others.
void TRichView::AddHighlightFormats(std::size_t p, TParagraphLayout& layout, QList<QTextLayout::FormatRange>& formats,
                                    bool current)
{
    const TParagraphRange& para = FLayout.Range(p);
    const auto add = [&](const TTextRange& r, const QColor& color) {
        // Ends that lie in another paragraph are passed on as they are; if nothing of this
        // paragraph is covered, no format is added.
        const std::uint32_t from = FLayout.CharOf(p, layout, r.Start);
        const std::uint32_t to = FLayout.CharOf(p, layout, r.End);
        if (to <= from) return;
        QTextCharFormat format;
        format.setBackground(color);
        // The highlight backgrounds are fixed light colours, so the text is fixed too and does not
        // follow the style table.
        format.setForeground(QColor(Qt::black));
        formats.push_back({int(from), int(to - from), format});
    };
    if (current) {
        if (FCurrentHighlight >= 0) {
            const TTextRange& r = FHighlights[std::size_t(FCurrentHighlight)];
            // EndItem is exclusive and r.End.Item inclusive. For a paragraph of items 4 to 6
            // (EndItem 7), a range over items 6 to 8 belongs here and one over 7 to 8 does not.
            if (r.Start.Item < para.EndItem && para.FirstItem <= r.End.Item) add(r, QColor(0xFF, 0x96, 0x32));
        }
        return;
    }
    // Added before the matches, so a match inside the flashed range stays visible.
    if (!(FFlash.Start == FFlash.End) && FFlash.Start.Item < para.EndItem && para.FirstItem <= FFlash.End.Item)
        add(FFlash, QColor(0xB4, 0xD7, 0xFF));
    // The first range that ends in or after this paragraph.
    auto it = std::lower_bound(FHighlights.begin(), FHighlights.end(), para.FirstItem,
                               [](const TTextRange& r, std::size_t item) { return r.End.Item < item; });
    for (; it != FHighlights.end() && it->Start.Item < para.EndItem; ++it)
        if (it - FHighlights.begin() != FCurrentHighlight) add(*it, QColor(0xFF, 0xF0, 0x40));
}

// ---- Links in the text ---------------------------------------------------------------------

void TRichView::SetTextLinks(std::vector<TTextRange> ranges)
{
    FTextLinks = std::move(ranges);
    // Both are indices into the old list and would name different links in the new one.
    FPressedTextLink = FHoverTextLink = -1;
    viewport()->update();
}

namespace {

// The first range that ends at or after a position, in ranges ordered by their starts.
template <class Ranges>
auto FirstEndingFrom(const Ranges& ranges, std::size_t item)
{
    // Compares end items only, so the ends must be in order too, as they are when ranges do not
    // overlap. With ends in items 2, 5, 5 and 9, item 5 gives the second range. That range may
    // still stop short of the wanted offset, so callers check further.
    return std::lower_bound(ranges.begin(), ranges.end(), item, [](const TTextRange& r, std::size_t i) { return r.End.Item < i; });
}

// The start counts as inside and the end does not, so two links that touch never claim the same
// position. A link over offsets 3 to 8 of an item holds 3 to 7.
bool Within(const TTextRange& r, const TTextPosition& p)
{
    const auto before = [](const TTextPosition& a, const TTextPosition& b) {
        return a.Item != b.Item ? a.Item < b.Item : a.Offset < b.Offset;
    };
    return !before(p, r.Start) && before(p, r.End);
}

} // namespace

int TRichView::TextLinkAt(const QPoint& viewportPos)
{
    if (FTextLinks.empty()) return -1;
    Position pos;
    int rvLink = -1;
    if (!HitTest(viewportPos, pos, &rvLink)) return -1;
    return TextLinkAt(viewportPos, pos);
}

// pos: where the point hit the text.
int TRichView::TextLinkAt(const QPoint& viewportPos, Position pos)
{
    if (FTextLinks.empty()) return -1;
    // Only over a character: the position of the character under the point.
    const QRect caret = FLayout.LineRectAt(pos);
    // A hit can name the boundary behind the character under the point. With that boundary at x =
    // 120 and the point at 115, offset 5 becomes 4, the character itself. One pixel of tolerance
    // is allowed, and at offset 0 the item has no earlier character to take.
    if (viewportPos.x() < caret.x() - 1) {
        if (pos.Offset > 0) --pos.Offset;
        else return -1;
    }
    for (auto it = FirstEndingFrom(FTextLinks, pos.Item); it != FTextLinks.end() && it->Start.Item <= pos.Item; ++it)
        if (Within(*it, pos)) return int(it - FTextLinks.begin());
    return -1;
}

// Prefers the link at the caret, then the first one that starts on a line whose top is in view; -1
// if there is neither.
int TRichView::TextLinkForKeyboard()
{
    if (FTextLinks.empty()) return -1;
    // A caret directly behind a link counts as on it, which Within alone would refuse.
    for (auto it = FirstEndingFrom(FTextLinks, FCaret.Item); it != FTextLinks.end() && it->Start.Item <= FCaret.Item; ++it)
        if (Within(*it, FCaret) || it->End == FCaret) return int(it - FTextLinks.begin());
    const Position top = PositionAt(QPoint(Margin, 0));
    const TopKept keep(*this);
    for (auto it = FirstEndingFrom(FTextLinks, top.Item); it != FTextLinks.end(); ++it) {
        const QRect r = FLayout.LineRectAt(it->Start);
        // Links are in document order, so once one starts below the view the later ones do as
        // well.
        if (r.top() >= ScrollY() + viewport()->height()) break;
        if (r.top() >= ScrollY()) return int(it - FTextLinks.begin());
    }
    return -1;
}

QRect TRichView::TextLinkRect(int index)
{
    if (index < 0 || std::size_t(index) >= FTextLinks.size()) return {};
    const TTextRange& r = FTextLinks[std::size_t(index)];
    const TopKept keep(*this);
    const QRect start = FLayout.LineRectAt(r.Start), end = FLayout.LineRectAt(r.End);
    // A link that runs over several lines is represented by its first line alone.
    QRect rect = start.united(end.top() == start.top() ? end : start);
    rect.translate(0, -ScrollY());
    return rect;
}

// The links that fall into paragraph p, drawn in the link colour of the palette (made to read
// on the document's background) and underlined.
void TRichView::AddTextLinkFormats(std::size_t p, TParagraphLayout& layout, const QTextCharFormat& format,
                                   QList<QTextLayout::FormatRange>& formats)
{
    const TParagraphRange& para = FLayout.Range(p);
    for (auto it = FirstEndingFrom(FTextLinks, para.FirstItem); it != FTextLinks.end() && it->Start.Item < para.EndItem; ++it) {
        const std::uint32_t from = FLayout.CharOf(p, layout, it->Start);
        const std::uint32_t to = FLayout.CharOf(p, layout, it->End);
        if (to > from) formats.push_back({int(from), int(to - from), format});
    }
}

void TRichView::HoverTextLink(int index)
{
    if (index == FHoverTextLink) return;
    FHoverTextLink = index;
    // Over one of the model's own links the cursor is already a hand and must stay so, even when
    // index is -1.
    if (FHoverLink < 0) viewport()->setCursor(index >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
    emit TextLinkHovered(index);
}

// ---- Events --------------------------------------------------------------------------------

void TRichView::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), ResolveColor(FStyles->Style.Color));
    if (FLayout.Empty()) return;
    const int y0 = ScrollY();
    const int bottom = y0 + viewport()->height();
    const TSelection sel = CurrentSelection();
    QTextCharFormat selected;
    selected.setBackground(ResolveColor(FStyles->Style.SelColor));
    selected.setForeground(ResolveColor(FStyles->Style.SelTextColor));
    const QRgb background = ResolveColor(FStyles->Style.Color).rgb();
    QTextCharFormat linkFormat;
    if (!FTextLinks.empty()) {
        linkFormat.setForeground(ReadableTint(palette().color(QPalette::Link), ResolveColor(FStyles->Style.Color)));
        linkFormat.setFontUnderline(true);
    }
    // Formats are added from bottom to top, since later ones win: links, flash, other matches,
    // selection, current match.
    for (std::size_t p = FLayout.ParagraphAt(y0); p < FLayout.ParagraphCount() && FLayout.Top(p) < bottom; ++p) {
        TParagraphLayout& layout = FLayout.LayoutOf(p);
        // Top is asked again after LayoutOf, which may have replaced estimated heights with real
        // ones.
        const QPointF origin(Margin, FLayout.Top(p) - y0);
        QList<QTextLayout::FormatRange> selections;
        if (!FTextLinks.empty()) AddTextLinkFormats(p, layout, linkFormat, selections);
        AddHighlightFormats(p, layout, selections, false);
        if (!sel.Empty()) {
            const std::uint32_t from = FLayout.CharOf(p, layout, {sel.StartItem, sel.StartOffset});
            const std::uint32_t to = FLayout.CharOf(p, layout, {sel.EndItem, sel.EndOffset});
            if (to > from) selections.push_back({int(from), int(to - from), selected});
        }
        AddHighlightFormats(p, layout, selections, true);
        layout.Text.draw(&painter, origin, selections);
        DrawParagraphPictures(painter, FDoc, layout, FLayout.Range(p), origin, QColor::fromRgb(background));
    }
    if (FLayout.TopsChanged()) {
        // Real heights replaced estimates while painting: the scroll range follows.
        UpdateScrollBar();
        viewport()->update();
    }
}

void TRichView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // Only the width decides where lines break; a change of height alone just needs a new scroll
    // range and page step.
    if (LayoutWidth() != FLayout.Width())
        Relayout();
    else
        UpdateScrollBar();
}

// System colours of the style table come from the palette.
void TRichView::changeEvent(QEvent* event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) Relayout();
}

// Repaints the whole viewport, because paintEvent works out every position from the scroll value.
void TRichView::scrollContentsBy(int, int) { viewport()->update(); }

void TRichView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return;
    Position pos;
    int link = -1;
    if (!HitTest(event->position().toPoint(), pos, &link)) return;
    // Collapses the selection to the clicked place; dragging then moves the caret alone.
    FAnchor = FCaret = pos;
    FSelecting = true;
    FPressedLink = link;
    // At most one of the two pressed links is set, so one click sends at most one of Jump and
    // TextLinkActivated.
    FPressedTextLink = link < 0 ? TextLinkAt(event->position().toPoint(), pos) : -1;
    viewport()->update();
}

void TRichView::mouseMoveEvent(QMouseEvent* event)
{
    Position pos;
    int link = -1;
    const bool hit = HitTest(event->position().toPoint(), pos, &link);
    // The button state is checked as well as the flag, so selecting does not go on if the release
    // never reached this widget.
    if (FSelecting && (event->buttons() & Qt::LeftButton)) {
        if (!(pos == FCaret)) {
            FCaret = pos;
            viewport()->update();
        }
    }
    if (link != FHoverLink) {
        FHoverLink = link;
        viewport()->setCursor(link >= 0 || FHoverTextLink >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
        emit LinkHover(link);
    }
    // Text links do not react during a drag or beneath one of the model's own links. This comes
    // after FHoverLink is updated, because HoverTextLink reads it to choose the cursor.
    HoverTextLink(hit && link < 0 && !(event->buttons() & Qt::LeftButton) ? TextLinkAt(event->position().toPoint(), pos) : -1);
}

void TRichView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return;
    FSelecting = false;
    const int link = LinkAt(event->position().toPoint());
    const int pressed = FPressedLink;
    // Cleared before Jump is emitted, so a slot that changes the document finds no press pending.
    FPressedLink = -1;
    if (pressed >= 0 && link == pressed) emit Jump(link);
    // A click on a text link, not a drag that selects.
    const int pressedText = FPressedTextLink;
    FPressedTextLink = -1;
    if (pressedText >= 0 && !HasSelection() && TextLinkAt(event->position().toPoint()) == pressedText)
        emit TextLinkActivated(pressedText);
}

void TRichView::leaveEvent(QEvent* event)
{
    QAbstractScrollArea::leaveEvent(event);
    if (FHoverLink >= 0) {
        FHoverLink = -1;
        viewport()->setCursor(Qt::ArrowCursor);
        emit LinkHover(-1);
    }
    HoverTextLink(-1);
}

void TRichView::wheelEvent(QWheelEvent* event)
{
    if (!(event->modifiers() & Qt::ControlModifier)) {
        // Scrolling without Ctrl drops any partial zoom step, so it cannot add to a later gesture.
        FWheelZoom = 0;
        QAbstractScrollArea::wheelEvent(event);
        return;
    }
    event->accept();
    // Fine-grained wheels and touchpads send parts of a step, which are summed here. With 120 to a
    // step, three turns of 50 make 150: one step is taken and 30 is carried over. Division rounds
    // towards zero, so turning back works the same way.
    FWheelZoom += event->angleDelta().y();
    const int steps = FWheelZoom / QWheelEvent::DefaultDeltasPerStep;
    if (steps == 0) return;
    FWheelZoom -= steps * QWheelEvent::DefaultDeltasPerStep;
    // Zooms the table rather than this viewer, so every viewer connected to it follows.
    FStyles->ZoomBy(steps);
}

void TRichView::keyPressEvent(QKeyEvent* event)
{
    QScrollBar* bar = verticalScrollBar();
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    if (shift && FDoc.ItemCount() > 0 &&
        (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right || event->key() == Qt::Key_Up ||
         event->key() == Qt::Key_Down)) {
        // An untouched caret stands at the document's start, which may be far above the view, so
        // the selection begins at the top of what is visible instead.
        if (!HasSelection() && FAnchor == FCaret && FCaret.Item == 0 && FCaret.Offset == 0) {
            // No selection yet: it starts at the first item shown.
            Position start;
            HitTest(QPoint(Margin, 0), start, nullptr);
            FAnchor = FCaret = start;
        }
        Position& c = FCaret;
        const auto length = [this](std::size_t item) { return FLayout.ItemLength(item); };
        if (event->key() == Qt::Key_Right) {
            // The end of one item and offset 0 of the next are the same place between characters,
            // so the step lands on offset 1: from the end of item 3 to (4, 1). An item of length 0
            // gives offset 0.
            if (c.Offset < length(c.Item))
                ++c.Offset;
            else if (c.Item + 1 < FDoc.ItemCount())
                c = {c.Item + 1, std::min<std::size_t>(1, length(c.Item + 1))};
        } else if (event->key() == Qt::Key_Left) {
            // The mirror case: from (4, 0), with item 3 five long, the caret goes to (3, 4).
            if (c.Offset > 0)
                --c.Offset;
            else if (c.Item > 0)
                c = {c.Item - 1, length(c.Item - 1) ? length(c.Item - 1) - 1 : 0};
        } else {
            // Straight up or down from the caret, past the line of its item.
            const QRect caret = FLayout.CaretRect(c);
            // Two pixels beyond the caret's rectangle should fall in the neighbouring line.
            // ScrollY is subtracted because HitTest adds it again.
            const int y = (event->key() == Qt::Key_Up ? caret.top() - 2 : caret.bottom() + 2) - ScrollY();
            Position moved;
            if (HitTest(QPoint(caret.x(), y), moved, nullptr)) c = moved;
        }
        viewport()->update();
        return;
    }
    // No bounds checks are needed here, as the scroll bar limits each value to its range.
    switch (event->key()) {
    case Qt::Key_Up: bar->setValue(bar->value() - ScrollUnit); break;
    case Qt::Key_Down: bar->setValue(bar->value() + ScrollUnit); break;
    case Qt::Key_PageUp: bar->setValue(bar->value() - bar->pageStep()); break;
    case Qt::Key_PageDown: bar->setValue(bar->value() + bar->pageStep()); break;
    case Qt::Key_Home: bar->setValue(0); break;
    case Qt::Key_End:
        // The maximum rests on estimates until every paragraph is measured, so that has to happen
        // before jumping to it.
        MeasureAll();
        bar->setValue(bar->maximum());
        break;
    default: QAbstractScrollArea::keyPressEvent(event); return;
    }
}

void TRichView::contextMenuEvent(QContextMenuEvent* event) { emit PopupRequested(event->globalPos()); }

} // namespace lexoria
