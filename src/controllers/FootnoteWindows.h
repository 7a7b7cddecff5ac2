#pragma once
// The footnote windows of the open documents: which window belongs to which document, opening
// one for a marker, showing only the active document's, freeing them when they are closed or
// their document is. A reference clicked in one is passed on as a request for that journal.

#include "DocumentTab.h"

#include <QObject>

#include <cstdint>
#include <string>
#include <vector>

namespace lexoria {

class TfPrzypis;

// What the status bar says of marker `footnote` (from 1) of a document: the footnote by the
// number the user sees in its window, or that it is a note in the margin.
QString FootnoteHoverText(const TDocumentTab& tab, std::int32_t footnote);

// A window and the document it belongs to (the document's CodeIndex). A freed window leaves
// its slot empty; the slots go only when no window is left.
struct TFootnoteWindowSlot {
    TfPrzypis* Window = nullptr;
    std::int32_t Document = 0;
};

class TFootnoteWindows final : public QObject {
    Q_OBJECT
public:
    // owner: the main window, which the footnote windows stand over.
    explicit TFootnoteWindows(QWidget* owner);
    ~TFootnoteWindows() override;

    const std::vector<TFootnoteWindowSlot>& Slots() const { return FSlots; }
    // Opens a window with footnote `footnote` (from 1) of a document.
    TfPrzypis* Open(const TDocumentTab& tab, std::int32_t footnote, const QString& caption);
    // Shows the windows of one document, hides the others.
    void ShowOnly(std::int32_t document);
    // Frees the windows of a document.
    void CloseFor(std::int32_t document);

signals:
    // "Dz.U.2005.12.345": a reference clicked in a footnote window.
    void JournalRequested(const std::string& journal);

private:
    void Free(TfPrzypis* window);

    QWidget* FOwner;
    std::vector<TFootnoteWindowSlot> FSlots;
};

} // namespace lexoria
