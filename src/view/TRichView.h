#pragma once
// The document viewer: shows a TRVDocument model with the shared style table. Where things
// lie is the document layout's business (DocumentLayout.h): each paragraph is laid out only
// when it is needed, so the first screen is painted without waiting for the rest of the
// document, whose heights are measured in the background. The widget scrolls, paints,
// selects and handles input through that layout. Positions that the program relies on
// (checkpoints) are always computed from real layout, never from estimates.

#include "DocumentLayout.h"
#include "RVDocument.h"
#include "RVStyle.h"
#include "Selection.h"

#include <QAbstractScrollArea>
#include <QObject>
#include <QTimer>

#include <memory>
#include <vector>

namespace lexoria {

// The style table shared by all document viewers; a change re-lays out every viewer. A
// change of the background alone draws every viewer's text anew in its colours (they are
// made to read on the background) and keeps where everything lies.
//
// The zoom scales the text of every viewer on the screen, in per cent of the table's sizes,
// in the steps a browser takes; saved, printed and PDF pages keep the table's own sizes.
class TRVStyleTable : public QObject {
    Q_OBJECT
public:
    static constexpr int ZoomSteps[] = {50, 67, 75, 80, 90, 100, 110, 125, 150, 175, 200, 250, 300};
    static constexpr int MinZoom = 50, MaxZoom = 300;

    explicit TRVStyleTable(TRVStyle style, QObject* parent = nullptr) : QObject(parent), Style(std::move(style)) {}
    TRVStyle Style;
    void NotifyChanged() { emit changed(); }
    void NotifyBackgroundChanged() { emit backgroundChanged(); }
    int Zoom() const { return FZoom; }
    // Any value from MinZoom to MaxZoom (a session's); outside it, the nearest end.
    void SetZoom(int percent);
    // Along the steps: up (steps > 0) or down from the zoom now, stopping at the ends.
    void ZoomBy(int steps);
    // The table as the screen shows it: every size scaled by the zoom.
    TRVStyle Zoomed() const;
signals:
    void changed();
    void backgroundChanged();
    void zoomChanged(int percent);

private:
    int FZoom = 100;
};

class TRichView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit TRichView(QWidget* parent = nullptr);
    ~TRichView() override;

    void SetStyleTable(TRVStyleTable* table);
    TRVStyleTable* StyleTable() const { return FStyles; }
    TRVDocument& Document() { return FDoc; }
    const TRVDocument& Document() const { return FDoc; }

    // Viewer operations.
    void ClearDocument();
    void FormatDocument();
    int CheckpointY(int n);
    void ScrollToY(int y);
    void SelectAllText();
    void CopySelectionAsText();
    bool HasSelection() const { return !CurrentSelection().Empty(); }
    TSelection CurrentSelection() const;
    std::string SelectedText() const;

    static constexpr int Margin = DocumentLayout::Margin;
    static constexpr int ScrollUnit = 10;
    int ScrollY() const;
    // The document's height as far as it is known (exact once every paragraph is measured).
    int DocumentHeight() const { return FLayout.DocumentHeight(); }
    bool FullyMeasured() const { return FLayout.FullyMeasured(); }
    // Lays out every paragraph now (tests and printing need final positions).
    void MeasureAll();
    // Where item `item` (its first character) is drawn, in document coordinates.
    QRect ItemRect(std::size_t item);

    // Found text: every range marked, the current one (an index, -1: none) in a colour of
    // its own. Ranges come in document order and do not overlap.
    void SetHighlights(std::vector<TTextRange> ranges, int current);
    void SetCurrentHighlight(int current);
    void ClearHighlights() { SetHighlights({}, -1); }
    const std::vector<TTextRange>& Highlights() const { return FHighlights; }
    int CurrentHighlight() const { return FCurrentHighlight; }
    // Scrolls so that a position shows: unmoved when it already does, else a third down.
    void ScrollIntoView(const TTextPosition& pos);
    // Scrolls a position's line to the top of the viewer, exactly (not in scroll units).
    void ScrollToTop(const TTextPosition& pos);
    // Scrolls so that document position y is exactly at the top (as far as the end allows).
    void ScrollToPixel(int y);
    // The rectangle of the line that holds a position, in document coordinates.
    QRect LineRect(const TTextPosition& pos);
    // The position shown at a point of the viewport (the nearest one).
    TTextPosition PositionAt(const QPoint& viewportPos);
    // Links found in the text, drawn over it as links: never part of the document, so that
    // printing, saving and copying know nothing of them. Ranges in document order.
    void SetTextLinks(std::vector<TTextRange> ranges);
    // The text link under a point of the viewport, or -1.
    int TextLinkAt(const QPoint& viewportPos);
    // The text link at the caret (the last click's place), or else the first one in view; -1.
    int TextLinkForKeyboard();
    // Where a text link is drawn, in the viewport (its first line).
    QRect TextLinkRect(int index);
    // Marks a range for a moment (go to's target); an empty range clears the mark.
    void FlashRange(const TTextRange& range, int milliseconds);
    const TTextRange& FlashedRange() const { return FFlash; }

    // Resolves a style-table colour for this widget (system colours from the palette).
    QColor ResolveColor(TColor color) const { return ResolveStyleColor(palette(), color); }
    // A style's text colour as this viewer draws it on its background.
    QColor ResolveTextColor(TColor color) const
    {
        return lexoria::ResolveTextColor(palette(), color, FStyles->Style.Color);
    }

signals:
    void Jump(int number);
    void LinkHover(int number); // -1 when the mouse leaves a link
    void PopupRequested(const QPoint& globalPos);
    void TextLinkActivated(int index);
    void TextLinkHovered(int index); // -1 when the mouse leaves a link

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // Ctrl and the wheel zoom the text, a step a notch (a touchpad's small turns add up).
    void wheelEvent(QWheelEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    using Position = TTextPosition;
    // While it lives, paragraphs measured above the view do not move the text in it.
    class TopKept;

    int LayoutWidth() const;
    void MeasureSome();
    void UpdateScrollBar();
    // The position under a point of the viewport; link receives the link there, or -1.
    bool HitTest(const QPoint& viewportPos, Position& pos, int* link);
    int LinkAt(const QPoint& viewportPos);
    void Relayout();
    // Lays out anew with the line at the top of the view kept there; rebuild: the paragraphs
    // are split anew first.
    void RelayoutKeepingTop(bool rebuild);
    void Recolour();
    void AddHighlightFormats(std::size_t p, TParagraphLayout& layout, QList<QTextLayout::FormatRange>& formats,
                             bool current);
    void AddTextLinkFormats(std::size_t p, TParagraphLayout& layout, const QTextCharFormat& format,
                            QList<QTextLayout::FormatRange>& formats);
    int TextLinkAt(const QPoint& viewportPos, Position pos);
    void HoverTextLink(int index);

    TRVDocument FDoc;
    DocumentLayout FLayout{FDoc};
    TRVStyleTable* FStyles = nullptr;
    std::unique_ptr<TRVStyleTable> FOwnStyles;
    TRVStyle FShownStyles; // the table zoomed: what the layout lays the text out with
    int FWheelZoom = 0;    // a turn of the wheel with Ctrl not yet a whole step
    QTimer FMeasureTimer;
    Position FAnchor, FCaret;
    bool FSelecting = false;
    int FPressedLink = -1;
    int FHoverLink = -1;
    std::vector<TTextRange> FTextLinks;
    int FPressedTextLink = -1;
    int FHoverTextLink = -1;
    std::vector<TTextRange> FHighlights;
    int FCurrentHighlight = -1;
    TTextRange FFlash;
    QTimer FFlashTimer;
};

} // namespace lexoria
