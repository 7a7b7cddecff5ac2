#pragma once
// The main window: the code list and the table of contents at the left with the library
// search above them, the tabs of the open documents, the menus, the toolbar with the progress
// display, the status bar. It keeps the list of tabs and decides which document comes
// forward; each document's own data lives in its tab (DocumentTab.h), and the find bar, the
// search, the footnote windows and saving and printing are objects of their own.

#include "Dialogs.h"
#include "DocumentTab.h"
#include "FootnoteWindows.h"
#include "Importer.h"
#include "History.h"
#include "Bookmarks.h"
#include "Library.h"
#include "TabControl.h"
#include "UserListBox.h"

#include <QMainWindow>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

class QAction;
class QMenu;
class QPrinter;
class QSplitter;

class QLineEdit;

namespace lexoria {

class TActImport;
class TOnlineDialog;
class TCheckDialog;
class TBookmarksMenu;
class TNavigator;
class TDocumentOutput;
class TFindBar;
class TGoToBox;
class TLibraryWatch;
class TRVStyleTable;
class TSearchPanel;
class TStartPanel;
class TToolbarPanel;
struct TQuery;
struct TSearchHit;

class TfLexoria : public QMainWindow {
    Q_OBJECT
public:
    // programFolder: where the dictionary and the data folder are looked for; dialogs: how
    // the window asks the user (tests give a scripted one).
    TfLexoria(std::filesystem::path programFolder, std::shared_ptr<Dialogs> dialogs, QWidget* parent = nullptr);
    ~TfLexoria() override;

    // Operations of the shell. ResolveDataFolder says where it looked and what it found.
    TLibraryLocation ResolveDataFolder();
    void LoadCatalogue();
    // Opens a document in a new tab, or brings its tab forward; the tab, or null when the
    // library could not read it at all.
    // version: which of the act's versions ("": the one the library shows by default).
    TDocumentTab* OpenDocument(const TDocumentId& id, bool fromCodeList, const std::string& version = {});
    // The tab shows another version of its act ("": the default one), at the same provision.
    void ShowVersion(TDocumentTab& tab, const std::string& version);
    bool ActivateIfOpen(const TDocumentId& id);
    void UpdateCaption();
    void SyncActiveDocument();
    void RefreshCodeList(bool recheck);
    void MarkOpenCodes();
    // The document a row of the code list names: a code, or below the heading "Inne akty"
    // an other act; and the row of a document the list shows (-1: none).
    std::optional<TDocumentId> ListedAt(int row) const;
    QLineEdit* CodeFilter() const { return FCodeFilter; }
    int ListRowOf(const TDocumentId& id) const;
    void CloseDocument(int index, bool keepSheet);
    void CloseActiveDocument();
    void ShowNoDocumentMessage();
    // Every jump goes here: the document opened as the code list or a journal link opens it,
    // then the place shown; where the reader was is kept for "Wstecz".
    void Navigate(const TNavigationTarget& target);
    // Along the trail of jumps.
    void WsteczClick();
    void DalejClick();

    // Commands.
    void Zapisz1Click();
    void ZapiszPdfClick();
    void ZapiszZPrzypisamiClick();
    void Drukuj1Click();
    void KopiujClick();
    void ZaznaczWszystkoClick();
    void Czcionka1Click();
    void Kolorta1Click();
    // The documents' text on the screen a step larger or smaller, or at its own size again.
    void PowiekszClick();
    void PomniejszClick();
    void NormalnyRozmiarClick();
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
    QStringList LibraryNotes() const; // what the about box says the library holds
    void ImportujClick(); // official PDFs into the user's library
    void PobierzZBazyClick(); // an act found in the official database, downloaded and imported
    void SprawdzAktualnoscClick(); // the imported acts checked against the official database
    void ZnajdzClick(); // opens the find bar, or goes to the next match when it is open
    void PrzejdzClick();
    // Goes to an address; the reason it leads nowhere, or an empty text.
    QString GoToAddress(const QString& address);
    void SzukajWBiblioteceClick(); // to the search box

    // The jump and link-hover events of the active document's viewer.
    void rvTekstJump(int id);
    void rvTekstRVMouseMove(int id);

    // What a caller (and a test) may ask: where the library was found, the code list's
    // titles, the open documents in tab order, the footnote windows.
    const std::filesystem::path& DataFolder() const;
    QStringList CodeTitles() const;
    std::vector<TDocumentTab*> DocumentTabs() const;
    TDocumentTab* ActiveTab() const;
    // The names the documents were opened under, in tab order.
    TStringList DocumentTitles() const;
    const std::vector<TFootnoteWindowSlot>& FootnoteWindows() const;
    // Where print jobs go (the default printer); tests put a PDF file in its place.
    void SetPrinterFactory(std::function<std::unique_ptr<QPrinter>()> factory);
    // Until the library search has answered everything asked of it.
    void WaitForIndex();
    // True while a refresh the window does a moment after opening or closing a document (the
    // code list, the tabs, the progress display) is still to come.
    bool RefreshPending() const;
    // Keeps the session in this file: restored when the window is first shown, saved when it
    // closes. Without it (tests, --no-restore) nothing is read or written.
    void EnableSession(std::filesystem::path file);
    // Reads the bookmarks kept in file, which the window keeps them in from now on.
    void EnableBookmarks(std::filesystem::path file);
    void DodajZakladkeClick(); // Ctrl+D: a bookmark on the provision at the top of the view

signals:
    // Asks the find bar to show the query of a search result as the user typed it.
    void ShowFindQuery(const QString& text);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void customEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Runs a user's action: an error of the platform that it raises (a data file that cannot
    // be read, say) is shown in a box, and the action ends there with the window sound.
    template <class F>
    auto Guard(F action)
    {
        // A signal may carry more than the action takes (triggered's "checked"): then none.
        return [this, action](auto&&... args) {
            Guarded([&] {
                if constexpr (std::is_invocable_v<const F&, decltype(args)...>)
                    action(std::forward<decltype(args)>(args)...);
                else
                    action();
            });
        };
    }
    void Guarded(const std::function<void()>& action);

    void BuildMenus();
    void BuildToolbar();
    void CreateTabs();
    void pPoleResize();
    void ShowContents(const TStringList* contents);
    void OnCodeListSelection(int row);
    void OnCodeListCheck(QListWidgetItem* item);
    void OnCodeListBoxClick(int row);
    void OnContentsSelection(int row);
    // The table of contents marks the heading of the place shown at the top of a document.
    void MarkReadingPlace(const TDocumentTab& tab);
    // Opens a code, or brings it forward, as a click on its item in the code list would.
    void OpenFromCodeList(int row);
    // The document of a target in front: opened as the code list or a journal link opens it.
    TDocumentTab* Bring(const TDocumentId& id);
    // Whatever follows the document in front, whichever way it came forward.
    void ActiveDocumentChanged();
    void OnLink(TDocumentTab* tab, const TLink& link, int jump);
    void OnSearchResult(const TSearchHit& hit, const TQuery& query, const QString& typed);
    void DziennikPrzypisu(const std::string& journal);
    void FillChangesStrips();
    // A journal entry's "Zmienia:" strip: what its own instructions change, then cited, the
    // provisions whose footnotes cite it.
    void ShowChangesOf(TDocumentTab& tab, const std::vector<TChangeLink>& cited);
    // The place of reading shown now, if a document is.
    std::optional<TPlace> Here() const;
    void Show(const TNavigationTarget& target);
    void WalkTrail(bool forward);
    // The document of a title or journal reference (UTF-8) the library holds.
    std::optional<TDocumentId> DocumentNamed(const std::string& utf8) const;
    void GoToBookmark(const TBookmark& bookmark);
    // Lays a document read for a tab out in it: its messages, its text, its links and contents.
    void RenderTab(TDocumentTab& tab, const TOpenedDocument& document);
    // The versions of the tab's act in its bar, the one it shows marked.
    void FillVersionBar(TDocumentTab& tab);
    // A version's id as a tab keeps it: empty for the act's default version.
    std::string VersionKey(const TDocumentId& id, const std::string& version) const;
    // A line of one of a document's versions as the line of the same provision (by its label)
    // in the text the tab of that document shows.
    std::int32_t LineInTab(const TDocumentTab& tab, const std::string& version, std::int32_t line);
    // "Usuń wersję…": the version the tab shows out of the library, once the user confirms it.
    void RemoveShownVersion(TDocumentTab& tab);
    // "Porównaj z wersją…" in a tab's version bar: a menu of the act's other versions, each
    // compared with the one shown in the place of the tab's text, and the end of a comparison.
    void AddComparison(TDocumentTab& tab);
    void CompareWith(TDocumentTab& tab, const std::string& version);

    // The library found again (after an import): its code list, its search, and the documents
    // whose text changed closed, the first imported one opened.
    void LibraryImported(const std::vector<TImportedAct>& acts);
    // Another program wrote the library: read anew, whole, the open documents again at their
    // places.
    void ReopenLibrary();
    // Where a document read anew shows its reader's place: the provision by its label, which
    // finds it again in a text whose lines moved, else the line it was at.
    static TNavigationTarget PlaceInNewText(const TDocumentTab& tab, std::int32_t line, const std::string& label);
    void ConnectSearch();
    void RestoreSession();
    void SaveCurrentSession();
    void tOtwarcieTimer();
    void tOdswiezTablicaTimer();
    // Parts found by their names rather than kept: the item "Duże wyłączniki" (its caption is
    // the setting) and the start panel of the document area.
    QAction* LargeButtonsAction() const;
    TStartPanel* StartPanel() const;

    class WindowSink;
    std::filesystem::path FProgramFolder;
    std::shared_ptr<Dialogs> FDialogs;
    std::unique_ptr<MessageSink> FSink;
    std::unique_ptr<TLibrary> FLibrary;
    TRVStyleTable* FStyles = nullptr;
    TPageExtControl* FTabs = nullptr;
    int FDocumentCounter = 0;
    TToolbarPanel* FToolbar = nullptr;
    TUserListBox* FCodeList = nullptr;
    // Above the code list once the library holds more than the fifteen codes: what is typed
    // there leaves the titles that hold it.
    QLineEdit* FCodeFilter = nullptr;
    void FilterCodeList();
    TUserListBox* FContentsList = nullptr;
    QWidget* FField = nullptr; // pPole, the document area
    QMenu* FViewerMenu = nullptr; // pmPodreczne
    QMenu* FTabsMenu = nullptr;   // pmZakladki
    TDocumentOutput* FOutput = nullptr;
    TFindBar* FFindBar = nullptr;
    TGoToBox* FGoToBox = nullptr;
    TSearchPanel* FSearch = nullptr;
    TFootnoteWindows* FFootnotes = nullptr;
    TActImport* FImport = nullptr;
    TOnlineDialog* FOnline = nullptr; // made when first asked for: nothing is asked before
    TCheckDialog* FCheck = nullptr;
    TNavigator* FNavigator = nullptr;
    TBookmarksMenu* FBookmarks = nullptr;
    TLibraryWatch* FLibraryWatch = nullptr;
    std::filesystem::path FSessionFile;
    bool FChoosingContents = false; // a table-of-contents entry chosen is being shown
    QTimer tOtwarcie, tOdswiezTablica;
};

} // namespace lexoria
