#pragma once
// The main window: the code list and the table of contents at the left, the tabs of the
// open documents, the menus, the toolbar with the progress display, the status bar.

#include "Dialogs.h"
#include "Find.h"
#include "FootnoteRanges.h"
#include "Index.h"
#include "Pliki.h"
#include "Renderer.h"
#include "TRichView.h"
#include "TabControl.h"

#include <QListWidget>
#include <QMainWindow>
#include <QTimer>

#include <atomic>
#include <filesystem>
#include <functional>
#include <thread>
#include <memory>
#include <vector>

#include "RVPrint.h"

class QAction;
class QLabel;
class QListWidgetItem;
class QMenu;
class QPrinter;
class QProgressBar;
class QSplitter;
class QToolBar;
class QToolButton;

namespace lexoria {

struct TDocumentEntry {
    TStringList Contents;
    std::int32_t CodeIndex = 0;
    // For find and go to: the decoded lines, where they went in the viewer, and the lines
    // folded for matching (made at the first search).
    TPlik Plik;
    TRenderMap Map;
    std::shared_ptr<const TFoldedDocument> Folded;
};

// A list whose selection changes only when the user changes it: Qt's item views make the
// first item current when they gain focus, which here would open the first code.
class TUserListBox : public QListWidget {
public:
    explicit TUserListBox(QWidget* parent = nullptr);
    // Shows every item whole when the list has the given size: the list's font changes to a
    // narrower family, or a smaller size, only when the window's font does not fit.
    void FitFontToItems(QSize size);
    bool Arriving = false; // inside the focus event: selection changes are not the user's

    // A click on an item's check box; given, the list leaves the box to its owner, which
    // selects the item first and only then toggles its mark, as the user expects of a
    // check list.
    std::function<void(int row)> CheckBoxClicked;
    // Where an item's check box is drawn: what a user clicks to toggle its mark.
    QRect CheckBoxRect(int row) const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    int BoxAt(const QPoint& pos) const;

    void focusInEvent(QFocusEvent* event) override
    {
        const bool none = !currentIndex().isValid();
        Arriving = true;
        QListWidget::focusInEvent(event);
        if (none) setCurrentIndex(QModelIndex()); // still nothing chosen: a click on any item counts
        Arriving = false;
    }

private:
    int FBoxPressed = -1;
};

class TfLexoria;
class TLinkLabel;

class TfPrzypis;
class TfrmPrint;
class TFindBar;
class TGoToBox;
class TSearchBox;
class TResultsPanel;

struct TFootnoteWindowSlot {
    TfPrzypis* Window = nullptr;
    std::int32_t Document = 0;
};

class TfLexoria : public QMainWindow {
    Q_OBJECT
public:
    // programFolder: where the dictionary and the data folder are looked for; dialogs: how
    // the window asks the user (tests give a scripted one).
    TfLexoria(std::filesystem::path programFolder, std::shared_ptr<Dialogs> dialogs, QWidget* parent = nullptr);
    ~TfLexoria() override;

    // Operations of the shell.
    void ResolveDataFolder();
    void LoadCatalogue();
    void OpenDocument(const std::string& name, bool fromCodeList);
    bool ActivateIfOpen(const std::string& name);
    void UpdateCaption();
    void SyncActiveDocument();
    void RefreshCodeList(bool recheck);
    void CloseDocument(int index, bool keepSheet);
    void CloseActiveDocument();
    void ShowNoDocumentMessage();

    // Commands.
    void Zapisz1Click();
    void KopiujClick();
    void ZaznaczWszystkoClick();
    void Czcionka1Click();
    void Kolorta1Click();
    void Duzewylczniki1Click();
    void Ikony1Click();
    void Ikonyiteksty1Click();
    void eksty1Click();
    void tbLexoriaClick();
    void tbSpisTresciClick();
    void Stronafirmowa1Click();
    void List1Click();
    void Licencja1Click();
    void OLexoria1Click();

    // Find in the document and go to an article.
    void ZnajdzClick(); // opens the find bar, or goes to the next match when it is open
    void FindNext();
    void FindPrevious();
    void CloseFind();
    void PrzejdzClick();
    // Goes to an address; the reason it leads nowhere, or an empty text.
    QString GoToAddress(const QString& address);

    // Search of the whole library.
    void SzukajWBiblioteceClick(); // to the search box
    void RunLibrarySearch();
    void CloseResults();
    void OpenResult(int hit);
    // True while the index is being built in the background.
    bool IndexBuilding() const { return FIndexThread.joinable() && !FIndexDone; }
    void WaitForIndex();

    // Printing, and PDF without a printer.
    void Drukuj1Click();
    void ZapiszPdfClick();
    void StronaWydruku();
    // Where print jobs go: the default printer, or nothing when there is none. Tests put a
    // PDF file in its place.
    std::function<std::unique_ptr<QPrinter>()> PrinterFactory;

    // Footnotes and journals.
    void rvTekstJump(int id);
    void rvTekstRVMouseMove(int id);
    void DziennikPrzypisu();
    void ZamknijPrzypis();
    const std::vector<TFootnoteWindowSlot>& FootnoteWindows() const { return FFootnoteWindows; }

    // The bookkeeping that no window shows, for tests: where the data folder was found, and
    // the per-document lists (one element per tab, in tab order).
    const std::filesystem::path& DataFolder() const { return FDataFolder; }
    // The titles the code list shows.
    QStringList CodeTitles() const;
    const TStringList& DocumentTitles() const { return FDocumentTitles; }
    const TStringList& DocumentPaths() const { return FDocumentPaths; }
    const std::vector<TDocumentEntry>& Documents() const { return FDocuments; }
    const std::vector<AZapisPrzypisu>& FootnoteRanges() const { return FFootnoteRanges; }

protected:
    void showEvent(QShowEvent* event) override;
    void customEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TRichView* ActiveViewer() const;
    void BuildMenus();
    void BuildToolbar();
    void AddDocumentEntry(const std::string& name, std::int32_t codeIndex);
    void RemoveDocumentEntry(std::size_t index);
    void RenderDocument(const std::string& name, TRichView* viewer);
    void ShowContents(const TStringList* contents);
    void ShowProgress(const QString& caption, int maximum);
    void CreateTabs();
    void SetButtonStyle(Qt::ToolButtonStyle style);
    void OnCodeListSelection(int row);
    void OnCodeListCheck(QListWidgetItem* item);
    void OnCodeListBoxClick(int row);
    void OnContentsSelection(int row);
    void tOtwarcieTimer();
    void tOdswiezTablicaTimer();
    void tZegarTimer();
    void pPoleResize();
    bool CanWriteTo(const std::filesystem::path& path, const QString& file);
    void CannotSave(const QString& file, const QString& reason);
    // Opens a code, or brings it forward, as a click on its item in the code list would.
    void OpenFromCodeList(int row);
    void SavePdf(int fromLine, int toLine);
    void RunFind();
    void MoreResults();
    void StartIndexBuild(const TLibraryContents& contents);
    void IndexBuilt(bool ok, const QString& error);
    void FillChangesStrip(QWidget* page, const std::string& journal);
    void OpenAtLine(const std::string& documentName, std::int32_t line);
    void ShowFindMatch(int index);
    TDocumentEntry* ActiveEntry();

    class WindowSink;
    std::filesystem::path FProgramFolder;
    std::shared_ptr<Dialogs> FDialogs;
    std::unique_ptr<WindowSink> FSink;
    std::filesystem::path FDataFolder;
    std::filesystem::path FDictionaryPath;
    std::unique_ptr<TPliki> FPliki;
    TPlik FPlik;
    TStringList FMainLines, FFootnoteLines;
    int FDocumentCounter = 0;
    TPageExtControl* FTabs = nullptr;
    std::vector<AZapisPrzypisu> FFootnoteRanges;
    std::vector<TDocumentEntry> FDocuments;
    TStringList FDocumentTitles, FDocumentPaths;
    TAktywne FAktywne;
    TStringList FCatalogue;
    std::vector<TFootnoteWindowSlot> FFootnoteWindows;
    TStringList FCatalogueList;
    TRVStyleTable* FStyles = nullptr;
    bool FShown = false;
    bool FUpdatingList = false;
    int FSaveFilter = 1;

    QWidget* FToolbarPanel = nullptr;
    QToolBar* FToolbar = nullptr;
    QLabel* FProgressLabel = nullptr;
    QProgressBar* FProgressBar = nullptr;
    QSplitter* FLeftPanel = nullptr;
    TUserListBox* FCodeList = nullptr;
    TUserListBox* FContentsList = nullptr;
    QWidget* FField = nullptr;     // pPole, the document area
    QWidget* FStartPanel = nullptr; // pLexoria
    QWidget* FStartPicture = nullptr; // lLexoria
    TLinkLabel* FBrakmorLink = nullptr;
    TLinkLabel* FQuadrelisLink = nullptr;
    QMenu* FViewerMenu = nullptr;  // pmPodreczne
    QMenu* FTabsMenu = nullptr;    // pmZakladki
    TfrmPrint* FPrintPreview = nullptr;
    TFindBar* FFindBar = nullptr;
    TGoToBox* FGoToBox = nullptr;
    std::vector<TMatch> FFindMatches;
    int FFindCurrent = -1;
    TSearchBox* FSearchBox = nullptr;
    TResultsPanel* FResults = nullptr;
    // The search shown in the results: its query, the results so far, where it looks.
    struct TLibrarySearch {
        TQuery Query;
        TSearchResults Results;
        std::size_t Limit = 50;
        SearchScope Scope = SearchScope::Library;
        std::string Only;
        std::unique_ptr<TSearchIndex> Memory; // when the index file cannot answer
        QString Note;
    };
    std::unique_ptr<TLibrarySearch> FSearch;
    std::thread FIndexThread;
    std::atomic<bool> FIndexCancel{false};
    std::atomic<bool> FIndexDone{false};
    TRVPrint FPrint;
    QAction* FLargeButtons = nullptr;
    QAction* FLargeButtonsTab = nullptr;
    QTimer tZegar, tOtwarcie, tOdswiezTablica;
};

} // namespace lexoria
