#pragma once
// The footnote windows of the open documents: which window belongs to which document, opening
// one for a marker, showing only the active document's, freeing them when they are closed or
// their document is. A reference clicked in one is passed on as a request for that journal.

#include "DocumentTab.h"

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace lexoria {

class TfPrzypis;
class TRichView;

// What the status bar says of marker `footnote` (from 1) of a document: the footnote by the
// number the user sees in its window, or that it is a note in the margin.
QString FootnoteHoverText(const TDocumentTab& tab, std::int32_t footnote);

// A window and the document it belongs to (the document's CodeIndex). A freed window leaves
// its slot empty; the slots go only when no window is left.
struct TFootnoteWindowSlot {
    TfPrzypis* Window = nullptr;
    std::int32_t Document = 0;
    QPointer<TRichView> Viewer; // the document's, which shows the marker
    std::size_t Marker = 0;     // the marker's item in it
    bool Beside = false;        // stands beside its marker and goes along with it
    QPoint PlacedAt;            // where it was put, to tell a move by the user
    std::uint64_t Front = 0;    // the higher, the later it came to the front
};

// Where a window of frame size `size` stands beside a marker drawn at `marker` (both in screen
// coordinates): under the marker's line, else above it, else to its right or left, always
// inside `area` and clear of every rectangle in `taken` (the other footnote windows), moving
// past them along its side. Empty when no such place is clear.
QRect PlaceBeside(const QRect& marker, const QSize& size, const QRect& area, const std::vector<QRect>& taken);

class TFootnoteWindows final : public QObject {
    Q_OBJECT
public:
    // owner: the main window, which the footnote windows stand over.
    explicit TFootnoteWindows(QWidget* owner);
    ~TFootnoteWindows() override;

    const std::vector<TFootnoteWindowSlot>& Slots() const { return FSlots; }
    // Opens a window with footnote `footnote` (from 1) of a document, beside the marker with
    // link number `jump` that the user clicked (-1: none known).
    TfPrzypis* Open(const TDocumentTab& tab, std::int32_t footnote, const QString& caption, int jump = -1);
    // Shows the windows of one document, hides the others.
    void ShowOnly(std::int32_t document);
    // Frees the windows of a document.
    void CloseFor(std::int32_t document);
    // Closes the window of a document that is in front of its others; false: none is shown.
    bool CloseFront(std::int32_t document);

signals:
    // "Dz.U.2005.12.345": a reference clicked in a footnote window.
    void JournalRequested(const std::string& journal);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Free(TfPrzypis* window);
    // The windows that stand beside their markers go along with them: beside a marker in
    // view, hidden while it is out of it (after a jump, say), back when it is in view again.
    void Follow();
    // Puts a window beside its marker; false: the marker is not in view.
    bool PlaceAtMarker(TFootnoteWindowSlot& slot, const std::vector<QRect>& taken);
    std::vector<QRect> TakenBesides(const TfPrzypis* window) const;

    QWidget* FOwner;
    std::vector<TFootnoteWindowSlot> FSlots;
    std::int32_t FShown = -1; // the document whose windows are shown
    std::uint64_t FFrontCount = 0;
    bool FPlacing = false;
};

} // namespace lexoria
