#pragma once
// The footnote window: a small tool window over the main window that shows one footnote,
// with its Journal of Laws references as links. A click on one asks for that journal, and
// closing the window asks to be freed, both by signals that whoever owns the windows takes
// after this window's own handler has returned (a queued connection).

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

    friend void ShowFootnoteText(TfPrzypis& window, const TStringList& lines);

    // The link event: reference `id` was clicked.
    void rvPrzypisJump(int id);
    // The pop-up menu's commands, on the footnote's text.
    void Copy();
    void SelectAll();

signals:
    // A reference was clicked: "Dz.U.2005.12.345", as the journal's file is named.
    void JournalRequested(const std::string& journal);
    // The user closed the window: it is hidden and waits to be freed.
    void Closed();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* FKodeks;
    TRichView* FViewer;
    TRVStyleTable* FStyles;
    QMenu* FMenu;
    TDziennikiUstaw FReferences;
};

// Lays the footnote's lines out as one paragraph, each reference as a link, and collects
// the references in link order.
void ShowFootnoteText(TfPrzypis& window, const TStringList& lines);

} // namespace lexoria
