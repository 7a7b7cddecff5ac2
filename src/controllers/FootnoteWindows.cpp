#include "FootnoteWindows.h"

#include "Przypis.h"

#include <QLabel>

namespace lexoria {

namespace {

// The footnote's own label, or its place among the document's footnotes where its line has none.
QString LabelOf(const TDocumentTab& tab, std::int32_t footnote)
{
    const std::string label = FootnoteLabel(tab.Footnotes(), footnote - 1);
    return label.empty() ? QString::number(footnote) : QString::fromLatin1(label.data(), qsizetype(label.size()));
}

} // namespace

QString FootnoteHoverText(const TDocumentTab& tab, std::int32_t footnote)
{
    const QString label = LabelOf(tab, footnote);
    if (IsMarginNote(label.toStdString()))
        return QStringLiteral("Odwołanie do uwagi na marginesie o zmianie, która dopiero wejdzie w życie.");
    return QStringLiteral("Odwołanie do %1 przypisu z datą i opisem zmiany.").arg(label);
}

TFootnoteWindows::TFootnoteWindows(QWidget* owner) : QObject(owner), FOwner(owner) {}

TFootnoteWindows::~TFootnoteWindows()
{
    for (TFootnoteWindowSlot& slot : FSlots) delete slot.Window;
}

TfPrzypis* TFootnoteWindows::Open(const TDocumentTab& tab, std::int32_t footnote, const QString& caption)
{
    auto* window = new TfPrzypis(FOwner);
    FSlots.push_back({window, tab.CodeIndex()});
    TStringList lines;
    CopyFootnoteLines(tab.Footnotes(), footnote - 1, lines);
    ShowFootnoteText(*window, lines);
    window->lKodeks()->setText(caption);
    // By the name the user sees in the text: the act's own footnote number, or a margin note.
    const QString label = LabelOf(tab, footnote);
    window->setWindowTitle(IsMarginNote(label.toStdString()) ? label : QStringLiteral("Zmiana: %1").arg(label));
    // The window's requests are taken once its own handler has returned, as posted messages
    // are: the window may be freed by what they start.
    connect(window, &TfPrzypis::JournalRequested, this, &TFootnoteWindows::JournalRequested, Qt::QueuedConnection);
    connect(window, &TfPrzypis::Closed, this, [this, window] { Free(window); }, Qt::QueuedConnection);
    window->show();
    return window;
}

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
        any |= slot.Window != nullptr;
    }
    if (!any) FSlots.clear();
}

} // namespace lexoria
