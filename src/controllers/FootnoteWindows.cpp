/*
 * Opens a window for each footnote asked for and records it in a slot with its document's
 * CodeIndex, by which windows are later shown, hidden or freed together. Freeing a window only
 * sets its slot's pointer to null, so the loops have to expect null pointers.
 */
#include "FootnoteWindows.h"

#include "Przypis.h"

#include <QLabel>

namespace lexoria {

TFootnoteWindows::TFootnoteWindows(QWidget* owner) : QObject(owner), FOwner(owner) {}

TFootnoteWindows::~TFootnoteWindows()
{
    // Emptied slots hold null, on which delete does nothing.
    for (TFootnoteWindowSlot& slot : FSlots) delete slot.Window;
}

TfPrzypis* TFootnoteWindows::Open(const TDocumentTab& tab, std::int32_t footnote, const QString& caption)
{
    auto* window = new TfPrzypis(FOwner);
    FSlots.push_back({window, tab.CodeIndex()});
    TStringList lines;
    // Footnotes are numbered from 1 but looked up from 0: footnote 3 is passed as 2.
    CopyFootnoteLines(tab.Footnotes(), footnote - 1, lines);
    ShowFootnoteText(*window, lines);
    window->lKodeks()->setText(caption);
    window->setWindowTitle(QStringLiteral("Zmiana: %1").arg(footnote));
    // The window's requests are taken once its own handler has returned, as posted messages
    // are: the window may be freed by what they start.
    connect(window, &TfPrzypis::JournalRequested, this, &TFootnoteWindows::JournalRequested, Qt::QueuedConnection);
    connect(window, &TfPrzypis::Closed, this, [this, window] { Free(window); }, Qt::QueuedConnection);
    window->show();
    return window;
}

// The pointer is only compared until a slot is found to hold it; one that no slot holds is
// ignored.
void TFootnoteWindows::Free(TfPrzypis* window)
{
    for (TFootnoteWindowSlot& slot : FSlots) {
        if (slot.Window == window) {
            delete slot.Window;
            slot.Window = nullptr;
            return;
        }
    }
}

void TFootnoteWindows::ShowOnly(std::int32_t document)
{
    for (TFootnoteWindowSlot& slot : FSlots)
        if (slot.Window) slot.Window->setVisible(slot.Document == document);
}

void TFootnoteWindows::CloseFor(std::int32_t document)
{
    bool any = false;
    for (TFootnoteWindowSlot& slot : FSlots) {
        if (slot.Window && slot.Document == document) {
            delete slot.Window;
            slot.Window = nullptr;
        }
        // Tested after the deletion above, so it counts only windows that remain, those of other
        // documents.
        any |= slot.Window != nullptr;
    }
    if (!any) FSlots.clear();
}

} // namespace lexoria
