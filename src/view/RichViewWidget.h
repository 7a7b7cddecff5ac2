#pragma once
// The document viewer: shows a RichView model with the shared style table. Each paragraph
// (an item that starts a line opens one) is laid out with its own QTextLayout, and only when
// it is needed: the first screen is painted without waiting for the rest of the document,
// whose heights are measured in the background. Positions that the program relies on
// (checkpoints) are always computed from real layout, never from estimates.

#include "ParagraphLayout.h"
#include "RVStyle.h"
#include "RichView.h"
#include "Writers.h"

#include <QAbstractScrollArea>
#include <QObject>
#include <QStringDecoder>
#include <QTextLayout>
#include <QTimer>

#include <list>
#include <memory>
#include <unordered_map>
#include <vector>

namespace lexoria {

// The style table shared by all document viewers; a change re-lays out every viewer.
class RVStyleTable : public QObject {
    Q_OBJECT
public:
    explicit RVStyleTable(TRVStyle style, QObject* parent = nullptr) : QObject(parent), Style(std::move(style)) {}
    TRVStyle Style;
    void NotifyChanged() { emit changed(); }
signals:
    void changed();
};

class TRichView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit TRichView(QWidget* parent = nullptr);
    ~TRichView() override;

    void SetStyleTable(RVStyleTable* table);
    RVStyleTable* StyleTable() const { return FStyles; }
    RichView& Document() { return FDoc; }
    const RichView& Document() const { return FDoc; }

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

    static constexpr int Margin = 5;
    static constexpr int ScrollUnit = 10;
    int ScrollY() const;
    // The document's height as far as it is known (exact once every paragraph is measured).
    int DocumentHeight() const;
    bool FullyMeasured() const { return FUnmeasured == 0; }
    // Lays out every paragraph now (tests and printing need final positions).
    void MeasureAll();
    // Where item `item` (its first character) is drawn, in document coordinates.
    QRect ItemRect(std::size_t item);

    // Resolves a style-table colour for this widget (system colours from the palette).
    QColor ResolveColor(TColor color) const { return ResolveStyleColor(palette(), color); }

signals:
    void Jump(int number);
    void LinkHover(int number); // -1 when the mouse leaves a link
    void PopupRequested(const QPoint& globalPos);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    struct Paragraph : TParagraphRange {
        int Height = 0;
        bool Measured = false;
    };
    using Layout = TParagraphLayout;
    struct Position {
        std::size_t Item = 0, Offset = 0;
        bool operator<(const Position& o) const { return Item != o.Item ? Item < o.Item : Offset < o.Offset; }
        bool operator==(const Position& o) const { return Item == o.Item && Offset == o.Offset; }
    };

    void BuildParagraphs();
    int LayoutWidth() const;
    QFont FontOf(int style) const;
    Layout& LayoutOf(std::size_t p);
    void Measure(std::size_t p);
    void MeasureUpTo(std::size_t p);
    void MeasureSome();
    int Top(std::size_t p);
    void RecomputeTops();
    std::size_t ParagraphAt(int y);
    std::size_t ParagraphOfItem(std::size_t item) const;
    void UpdateScrollBar();
    std::unique_ptr<Layout> BuildLayout(std::size_t p);
    bool HitTest(const QPoint& viewportPos, Position& pos, int* link);
    int LinkAt(const QPoint& viewportPos);
    std::size_t ItemLength(std::size_t item) const;
    std::uint32_t CharOf(std::size_t p, const Layout& layout, const Position& pos) const;
    void Relayout();

    RichView FDoc;
    RVStyleTable* FStyles = nullptr;
    std::unique_ptr<RVStyleTable> FOwnStyles;
    std::vector<Paragraph> FParas;
    std::vector<int> FTops;
    bool FTopsDirty = true;
    std::size_t FUnmeasured = 0;
    std::size_t FMeasureNext = 0;
    int FWidth = -1;
    int FLineHeight = 16;
    double FCharWidth = 7;
    std::unordered_map<std::size_t, std::list<std::pair<std::size_t, std::unique_ptr<Layout>>>::iterator> FCacheIndex;
    std::list<std::pair<std::size_t, std::unique_ptr<Layout>>> FCache;
    QStringDecoder FDecoder{"windows-1250"}; // for the clipboard
    QTimer FMeasureTimer;
    Position FAnchor, FCaret;
    bool FSelecting = false;
    int FPressedLink = -1;
    int FHoverLink = -1;
};

} // namespace lexoria
