#pragma once
// The footnote window: a small tool window over the main window that shows one footnote,
// with its Journal of Laws references as links. A click on one asks the main window (by a
// posted event) to open that journal; closing the window asks it to free the window.

#include "Narzedzia.h"
#include "Pliki.h"

#include <QWidget>

class QLabel;
class QMenu;

namespace lexoria {

class TRichView;
class TRVStyleTable;

class TfPrzypis : public QWidget {
    Q_OBJECT
public:
    explicit TfPrzypis(QWidget* owner);

    QLabel* lKodeks() const { return FKodeks; }
    TRichView* rvPrzypis() const { return FViewer; }
    const TDziennikiUstaw& References() const { return FReferences; }
    bool JournalRequested() const { return FJournalRequested; }
    bool Closing() const { return FClosing; }
    const std::string& RequestedJournal() const { return FRequestedJournal; }
    void ClearJournalRequest() { FJournalRequested = false; }
    void SetMainWindow(QWidget* main) { FMainWindow = main; }

    friend void ShowFootnoteText(TfPrzypis& window, const TStringList& lines);

    // The link event: reference `id` was clicked.
    void rvPrzypisJump(int id);
    // The pop-up menu's commands, on the footnote's text.
    void Copy();
    void SelectAll();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* FKodeks;
    TRichView* FViewer;
    TRVStyleTable* FStyles;
    QMenu* FMenu;
    TDziennikiUstaw FReferences;
    bool FJournalRequested = false;
    bool FClosing = false;
    std::string FRequestedJournal;
    QWidget* FMainWindow = nullptr;
};

// Lays the footnote's lines out as one paragraph, each reference as a link, and collects
// the references in link order.
void ShowFootnoteText(TfPrzypis& window, const TStringList& lines);

} // namespace lexoria
