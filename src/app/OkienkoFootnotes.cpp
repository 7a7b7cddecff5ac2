// The main window's footnotes: marker clicks, hover texts, footnote windows and the journals
// they ask for.
#include "Okienko.h"

#include "Cp1250.h"
#include "Przypis.h"
#include "WebLinks.h"

#include <QStatusBar>
#include <filesystem>

namespace lexoria {

// Turns a marker's jump id into a footnote number, then announces that footnote in the status bar
// or shows it in a window of its own. Each window opened here gets a slot in FFootnoteWindows, and
// the other methods work by scanning those slots: one looks for a journal the reader has asked for
// and opens its text, the other for a window that is closing and deletes it. A slot outlives its
// window with a null pointer, so a scan has to test the pointer first.
void TfLexoria::rvTekstJump(int id)
{
    TRichView* viewer = ActiveViewer();
    if (!viewer) return;
    // Jump ids count from the document's FirstJumpNo, footnotes from 1: with FirstJumpNo 100, id
    // 102 is footnote 3. A number that is not in FAktywne opens nothing.
    const std::int32_t n = id - viewer->Document().FirstJumpNo + 1;
    const auto found = std::find(FAktywne.begin(), FAktywne.end(), n);
    if (found == FAktywne.end()) return;
    const std::int32_t footnote = *found;
    const int tab = FTabs->currentIndex();

    auto* window = new TfPrzypis(this);
    FFootnoteWindows.push_back({window, 0});
    TStringList lines;
    if (tab >= 0 && std::size_t(tab) < FFootnoteRanges.size())
        CopyFootnoteLines(FFootnoteRanges[std::size_t(tab)], footnote - 1, lines);
    ShowFootnoteText(*window, lines);
    if (tab >= 0 && std::size_t(tab) < FDocuments.size()) FFootnoteWindows.back().Document = FDocuments[std::size_t(tab)].CodeIndex;
    window->lKodeks()->setText(FTabs->tabText(tab));
    window->setWindowTitle(QStringLiteral("Zmiana: %1").arg(footnote));
    window->show();
    window->SetMainWindow(this);
}

void TfLexoria::rvTekstRVMouseMove(int id)
{
    if (id == -1) {
        statusBar()->clearMessage();
        return;
    }
    TRichView* viewer = ActiveViewer();
    if (!viewer) return;
    const std::int32_t n = id - viewer->Document().FirstJumpNo + 1;
    const auto found = std::find(FAktywne.begin(), FAktywne.end(), n);
    if (found != FAktywne.end())
        statusBar()->showMessage(QStringLiteral("Odwołanie do %1 przypisu z datą i opisem zmiany.").arg(*found));
}

void TfLexoria::DziennikPrzypisu()
{
    TfPrzypis* window = nullptr;
    for (const TFootnoteWindowSlot& slot : FFootnoteWindows) {
        // The first window with a named request is taken, so one call handles one request.
        if (slot.Window && slot.Window->JournalRequested() && !slot.Window->RequestedJournal().empty()) {
            window = slot.Window;
            break;
        }
    }
    if (!window) return;
    const std::string journal = window->RequestedJournal();
    // The request is handled whatever comes of it, also if opening fails.
    struct Clear {
        TfPrzypis* W;
        ~Clear() { W->ClearJournalRequest(); }
    } clear{window};
    const std::filesystem::path file = FDataFolder / "Dzienniki Ustaw" / (journal + ".txt");
    // With ec a missing or unreadable path gives false instead of throwing, and the reader is then
    // asked about the web page.
    std::error_code ec;
    // A folder or anything else in place of the entry's file is not an entry the library holds.
    if (std::filesystem::is_regular_file(file, ec)) {
        OpenDocument(Cp1250::FromQString(QString::fromStdU16String(file.u16string())), false);
        SyncActiveDocument();
        return;
    }
    const QString name = Cp1250::ToQString(journal);
    if (FDialogs->OkCancel(this, QStringLiteral("Wadomość o: ") + name,
                           QStringLiteral("Nie ma dziennika: \r\n") + name + QStringLiteral("\r\n") +
                               QStringLiteral("- w bibliotece Dzienników Ustaw.") + QStringLiteral("\r\n") +
                               QStringLiteral("Czy chcesz sprawdzić na naszej stronie,") + QStringLiteral("\r\n") +
                               QStringLiteral("czy jest już dostępny?"),
                           BoxIcon::None)) {
        OpenLink(ProgramPage());
    }
}

void TfLexoria::ZamknijPrzypis()
{
    // Deletes one window at most per call. The slot stays, emptied, so the other slots keep their
    // places.
    for (TFootnoteWindowSlot& slot : FFootnoteWindows) {
        if (slot.Window && slot.Window->Closing()) {
            delete slot.Window;
            slot.Window = nullptr;
            return;
        }
    }
}

} // namespace lexoria
