// The main window: its parts, menus and toolbar, start-up, the view settings, help, and the
// commands that hand their work to the parts that do it. Documents, the code list and
// navigation are in OkienkoDocuments.cpp.
#include "Okienko.h"
#include "BookmarksMenu.h"

#include "Address.h"
#include "Cp1250.h"
#include "DataFolder.h"
#include "Folding.h"
#include "ActImport.h"
#include "CheckDialog.h"
#include "OnlineDialog.h"
#include "Navigator.h"
#include "DocumentOutput.h"
#include "FindBar.h"
#include "Generations.h"
#include "GoToBox.h"
#include "Licencja.h"
#include "LibraryWatch.h"
#include "OLexoria.h"
#include "PostedEvents.h"
#include "Session.h"
#include "SearchPanel.h"
#include "StartPanel.h"
#include "ToolbarPanel.h"
#include "TRichView.h"
#include "WebLinks.h"
#include "WindowPlacement.h"

#include <QAction>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPrinter>
#include <QScreen>
#include <QShortcut>
#include <QSplitter>

#include <numeric>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

#include <cfenv>
#include <cmath>

// The pictures are compiled into this library; a static library must ask for them.
static void InitResources() { Q_INIT_RESOURCE(lexoria); }

namespace lexoria {

// The library's messages are the window's message boxes.
class TfLexoria::WindowSink final : public MessageSink {
public:
    explicit WindowSink(TfLexoria& window) : FWindow(window) {}
    void ShowMessage(const std::string& text) override { FWindow.FDialogs->Message(&FWindow, Cp1250::ToQString(text)); }

private:
    TfLexoria& FWindow;
};

namespace {
constexpr int LeftPanelWidth = 260;
constexpr int CodeListHeight = 201;
const QString LargeCaption = QStringLiteral("&Duże wyłączniki");
const QString SmallCaption = QStringLiteral("&Małe wyłączniki");
} // namespace

TfLexoria::TfLexoria(std::filesystem::path programFolder, std::shared_ptr<Dialogs> dialogs, QWidget* parent)
    : QMainWindow(parent), FProgramFolder(std::move(programFolder)), FDialogs(std::move(dialogs))
{
    InitResources();
    setWindowTitle(QStringLiteral("Lexoria"));
    setWindowIcon(QIcon(QStringLiteral(":/icons/lexoria.svg")));
    // The window's font, which every control inside takes: 11 pixels high.
    QFont font = this->font();
    font.setPixelSize(11);
    setFont(font);

    // FormCreate: the library and its dictionary, the shared style table.
    FSink = std::make_unique<WindowSink>(*this);
    Guarded([this] { FLibrary = std::make_unique<TLibrary>(FProgramFolder / DictionaryFileName, *FSink); });
    FStyles = new TRVStyleTable(DocumentStyleTable(), this);
    // However it was zoomed (the menu, its keys, Ctrl and the wheel), the status bar says how far.
    connect(FStyles, &TRVStyleTable::zoomChanged, this,
            [this](int percent) { statusBar()->showMessage(QStringLiteral("Powiększenie: %1%").arg(percent), 3000); });

    auto* central = new QWidget(this);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    setCentralWidget(central);

    FToolbar = new TToolbarPanel(central);
    column->addWidget(FToolbar);

    auto* split = new QSplitter(Qt::Horizontal, central); // sPodzialka
    // Panel1: the library search box above the code list and the table of contents.
    auto* left = new QWidget(split);
    auto* leftColumn = new QVBoxLayout(left);
    leftColumn->setContentsMargins(0, 0, 0, 0);
    leftColumn->setSpacing(0);
    auto* searchBox = new TSearchBox(left);
    leftColumn->addWidget(searchBox);
    FCodeFilter = new QLineEdit(left);
    FCodeFilter->setObjectName(QStringLiteral("eFiltrListy"));
    FCodeFilter->setPlaceholderText(QStringLiteral("Filtruj listę aktów"));
    FCodeFilter->setToolTip(QStringLiteral("Pokaż na liście tylko tytuły zawierające wpisany tekst"));
    FCodeFilter->setClearButtonEnabled(true);
    FCodeFilter->hide();
    leftColumn->addWidget(FCodeFilter);
    auto* lists = new QSplitter(Qt::Vertical, left); // with sPodzialPion
    leftColumn->addWidget(lists, 1);
    FCodeList = new TUserListBox(lists);
    FCodeList->setObjectName(QStringLiteral("clbSpisKodeksow"));
    FCodeList->setToolTip(QStringLiteral("Lista kodeksów"));
    FCodeList->setStatusTip(QStringLiteral("Lista kodeksów"));
    FContentsList = new TUserListBox(lists);
    FContentsList->setObjectName(QStringLiteral("lbSpisTresci"));
    FContentsList->setToolTip(QStringLiteral("Spis treści"));
    FContentsList->setStatusTip(QStringLiteral("Spis treści"));
    for (QListWidget* list : {static_cast<QListWidget*>(FCodeList), static_cast<QListWidget*>(FContentsList)}) {
        QPalette pal = list->palette();
        pal.setColor(QPalette::Base, ResolveStyleColor(pal, StartBackground));
        // A dark desktop theme's light text would be unreadable on the pale background.
        pal.setColor(QPalette::Text, ReadableOn(pal.color(QPalette::Text), pal.color(QPalette::Base)));
        list->setPalette(pal);
    }
    // The search results take the place of the table of contents while they are shown.
    auto* results = new TResultsPanel(lists);
    results->hide();
    lists->setStretchFactor(0, 0);
    lists->setStretchFactor(1, 1);
    lists->setStretchFactor(2, 1);
    lists->setSizes({CodeListHeight, 400, 400});
    FSearch = new TSearchPanel(searchBox, results, FContentsList, this);
    connect(FSearch, &TSearchPanel::OpenRequested, this,
            Guard([this](const TSearchHit& hit, const TQuery& query, const QString& typed) { OnSearchResult(hit, query, typed); }));
    connect(FSearch, &TSearchPanel::Closed, this, [this] {
        if (TDocumentTab* tab = ActiveTab()) tab->Viewer()->setFocus();
    });
    connect(FSearch, &TSearchPanel::StatusMessage, this,
            [this](const QString& text, int timeout) { statusBar()->showMessage(text, timeout); });
    FField = new QWidget(split);
    FField->setObjectName(QStringLiteral("pPole"));
    split->addWidget(left);
    split->addWidget(FField);
    split->setSizes({LeftPanelWidth, 780});
    split->setStretchFactor(1, 1);
    column->addWidget(split, 1);

    new TStartPanel(FField);
    // The find bar, under the document, hidden until asked for.
    FFindBar = new TFindBar(FField);
    FFindBar->hide();
    connect(FFindBar, &TFindBar::VisibilityChanged, this, &TfLexoria::pPoleResize);
    connect(FFindBar, &TFindBar::Closed, this, [this] {
        for (TDocumentTab* tab : DocumentTabs()) tab->ClearFind();
        if (TDocumentTab* tab = ActiveTab()) tab->Viewer()->setFocus();
    });
    connect(this, &TfLexoria::ShowFindQuery, FFindBar, &TFindBar::ShowQuery);
    FField->installEventFilter(this);

    FFootnotes = new TFootnoteWindows(this);
    connect(FFootnotes, &TFootnoteWindows::JournalRequested, this,
            Guard([this](const std::string& journal) { DziennikPrzypisu(journal); }));
    // The print preview exists from the start, hidden; print jobs go to the default printer.
    FOutput = new TDocumentOutput(this, FDialogs, FStyles);
    FImport = new TActImport(this, FDialogs, FProgramFolder);
    FNavigator = new TNavigator(this);
    connect(FNavigator->BackAction(), &QAction::triggered, this, Guard([this] { WsteczClick(); }));
    connect(FNavigator->ForwardAction(), &QAction::triggered, this, Guard([this] { DalejClick(); }));
    FBookmarks = new TBookmarksMenu(this, [this](const std::string& document) { return DocumentNamed(document).has_value(); });
    connect(FBookmarks, &TBookmarksMenu::AddRequested, this, Guard([this] { DodajZakladkeClick(); }));
    connect(FBookmarks, &TBookmarksMenu::Go, this, Guard([this](const TBookmark& b) { GoToBookmark(b); }));
    connect(FBookmarks, &TBookmarksMenu::Note, this, [this](const QString& text) { statusBar()->showMessage(text, 10000); });
    connect(FImport, &TActImport::Imported, this,
            Guard([this](const std::vector<TImportedAct>& acts) { LibraryImported(acts); }));
    FLibraryWatch = new TLibraryWatch(this);
    connect(FLibraryWatch, &TLibraryWatch::Changed, this, Guard([this] { ReopenLibrary(); }));
    setAcceptDrops(true);

    statusBar()->setSizeGripEnabled(true);
    statusBar()->setFixedHeight(19);
    BuildMenus();
    BuildToolbar();
    // The client area, under the menu bar, holds the tool panel, the lists and the document
    // area, and the status bar; the document area then has room for the whole start panel.
    resize(1040, menuBar()->sizeHint().height() + 598);

    // A click on a title opens its code; the arrow keys only move the selection, and Enter
    // (or Space, which marks the box) opens the code selected.
    connect(FCodeList, &QListWidget::currentRowChanged, this, Guard([this](int row) {
                if (!FCodeList->Updating() && !FCodeList->MovingByKeys()) OnCodeListSelection(row);
            }));
    connect(FCodeList, &QListWidget::itemChanged, this, Guard([this](QListWidgetItem* item) {
                if (!FCodeList->Updating()) OnCodeListCheck(item);
            }));
    FCodeList->CheckBoxClicked = Guard([this](int row) { OnCodeListBoxClick(row); });
    connect(FCodeFilter, &QLineEdit::textChanged, this, [this] { FilterCodeList(); });
    FCodeList->installEventFilter(this);
    connect(FContentsList, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!FContentsList->Updating()) OnContentsSelection(row);
    });

    for (QTimer* t : {&tOtwarcie, &tOdswiezTablica}) {
        t->setSingleShot(true);
        t->setInterval(10);
    }
    connect(&tOtwarcie, &QTimer::timeout, this, &TfLexoria::tOtwarcieTimer);
    connect(&tOdswiezTablica, &QTimer::timeout, this, &TfLexoria::tOdswiezTablicaTimer);
    pPoleResize();
}

TfLexoria::~TfLexoria() = default;

void TfLexoria::BuildToolbar()
{
    const auto button = [this](const QString& caption, const QString& hint, const QString& icon, auto slot) {
        connect(FToolbar->AddButton(caption, hint, icon), &QAction::triggered, this, Guard([this, slot] { (this->*slot)(); }));
    };
    button(QStringLiteral("Zapisz"), QStringLiteral("Zapis do pliku"), QStringLiteral("save.svg"), &TfLexoria::Zapisz1Click);
    button(QStringLiteral("Drukuj"), QStringLiteral("Drukownie dokumentu"), QStringLiteral("print.svg"),
           &TfLexoria::Drukuj1Click);
    button(QStringLiteral("Lexoria"), QStringLiteral("Spis kodeksów"), QStringLiteral("codes.svg"), &TfLexoria::tbLexoriaClick);
    button(QStringLiteral("Spis treści"), QStringLiteral("Spis treści"), QStringLiteral("contents.svg"),
           &TfLexoria::tbSpisTresciClick);
    button(QStringLiteral("Zamknij otwarty"), QStringLiteral("Zamyka otwarty dokument"), QStringLiteral("close.svg"),
           &TfLexoria::CloseActiveDocument);
    button(QStringLiteral("Znajdź Tekst"), QStringLiteral("Szukanie tekstu w dokumencie"), QStringLiteral("find.svg"),
           &TfLexoria::ZnajdzClick);
    FToolbar->AddButton(FNavigator->BackAction());
    FToolbar->AddButton(FNavigator->ForwardAction());
    FToolbar->AddButton(FBookmarks->AddAction());
}

void TfLexoria::BuildMenus()
{
    // Every item answers its underlined letter while its menu is open.
    auto action = [this](QMenu* menu, const QString& text, const QKeySequence& key, auto slot) {
        QAction* a = menu->addAction(text);
        if (!key.isEmpty()) a->setShortcut(key);
        connect(a, &QAction::triggered, this, Guard([this, slot] { (this->*slot)(); }));
        return a;
    };
    // The menus open with Alt and their underlined letter, in the Polish habit, and F10
    // opens the first of them.
    QMenu* files = menuBar()->addMenu(QStringLiteral("&Pliki"));
    files->setObjectName(QStringLiteral("Pliki1"));
    QAction* open = files->addAction(QStringLiteral("Otwórz"));
    open->setShortcut(QKeySequence(QStringLiteral("Ctrl+O")));
    open->setVisible(false);
    files->addSeparator()->setVisible(false);
    action(files, QStringLiteral("&Importuj akt z PDF…"), {}, &TfLexoria::ImportujClick);
    action(files, QStringLiteral("Pobierz z &bazy aktów prawnych…"), {}, &TfLexoria::PobierzZBazyClick)
        ->setObjectName(QStringLiteral("PobierzZBazy1"));
    action(files, QStringLiteral("Sprawdź &aktualność…"), {}, &TfLexoria::SprawdzAktualnoscClick)
        ->setObjectName(QStringLiteral("SprawdzAktualnosc1"));
    files->addSeparator();
    action(files, QStringLiteral("&Zapisz"), QKeySequence(QStringLiteral("Ctrl+S")), &TfLexoria::Zapisz1Click);
    action(files, QStringLiteral("Zapisz z p&rzypisami…"), {}, &TfLexoria::ZapiszZPrzypisamiClick);
    action(files, QStringLiteral("Zapisz jako &PDF…"), {}, &TfLexoria::ZapiszPdfClick);
    files->addSeparator();
    action(files, QStringLiteral("&Drukuj"), QKeySequence(QStringLiteral("Ctrl+P")), &TfLexoria::Drukuj1Click);
    files->addSeparator();
    connect(files->addAction(QStringLiteral("Za&mknij")), &QAction::triggered, this, [this] { close(); });

    QMenu* edit = menuBar()->addMenu(QStringLiteral("&Edycja"));
    action(edit, QStringLiteral("&Kopiuj"), QKeySequence(QStringLiteral("Ctrl+C")), &TfLexoria::KopiujClick);
    action(edit, QStringLiteral("Zaznacz &wszystko"), QKeySequence(QStringLiteral("Ctrl+A")), &TfLexoria::ZaznaczWszystkoClick);
    edit->addSeparator();
    action(edit, QStringLiteral("&Znajdź…"), QKeySequence(Qt::Key_F3), &TfLexoria::ZnajdzClick);
    action(edit, QStringLiteral("&Przejdź do artykułu…"), QKeySequence(QStringLiteral("Ctrl+G")), &TfLexoria::PrzejdzClick);
    action(edit, QStringLiteral("&Szukaj w bibliotece…"), QKeySequence(QStringLiteral("Ctrl+Shift+F")),
           &TfLexoria::SzukajWBiblioteceClick);
    edit->addSeparator();
    edit->addAction(FNavigator->BackAction());
    edit->addAction(FNavigator->ForwardAction());
    auto* previous = new QShortcut(QKeySequence(QStringLiteral("Shift+F3")), this);
    connect(previous, &QShortcut::activated, this, [this] { FFindBar->Previous(); });

    QMenu* view = menuBar()->addMenu(QStringLiteral("&Widok"));
    action(view, QStringLiteral("&Czcionka"), QKeySequence(QStringLiteral("Ctrl+F")), &TfLexoria::Czcionka1Click);
    action(view, QStringLiteral("&Kolor tła"), QKeySequence(QStringLiteral("Ctrl+K")), &TfLexoria::Kolorta1Click);
    // Zoom: Ctrl and plus as the keyboard gives it (Shift and "=" on the main keys, or the
    // keypad's plus; both arrive as plus, the key mapper taking the Shift away), "=" without
    // Shift, minus, and 0 for the text's own size. No Ctrl+Shift sequence beside them: an X11
    // key event would match both, and Qt runs neither of two matches.
    action(view, QStringLiteral("P&owiększ"), QKeySequence(QStringLiteral("Ctrl++")), &TfLexoria::PowiekszClick)
        ->setShortcuts({QKeySequence(QStringLiteral("Ctrl++")), QKeySequence(QStringLiteral("Ctrl+="))});
    action(view, QStringLiteral("Po&mniejsz"), QKeySequence(QStringLiteral("Ctrl+-")), &TfLexoria::PomniejszClick);
    action(view, QStringLiteral("&Normalny rozmiar"), QKeySequence(QStringLiteral("Ctrl+0")), &TfLexoria::NormalnyRozmiarClick);
    action(view, LargeCaption, {}, &TfLexoria::Duzewylczniki1Click)->setObjectName(QStringLiteral("Duzewylczniki1"));
    view->addSeparator();
    // A tab closes with Ctrl+W, as in a browser, and Ctrl+F4, as a document window does.
    action(view, QStringLiteral("&Zamknij otwarty"), QKeySequence(QStringLiteral("Ctrl+W")), &TfLexoria::CloseActiveDocument)
        ->setShortcuts({QKeySequence(QStringLiteral("Ctrl+W")), QKeySequence(QStringLiteral("Ctrl+F4"))});
    view->addSeparator();
    action(view, QStringLiteral("&Lexoria"), {}, &TfLexoria::tbLexoriaClick);
    action(view, QStringLiteral("&Spis treści"), {}, &TfLexoria::tbSpisTresciClick);
    view->addSeparator();
    QMenu* styles = view->addMenu(QStringLiteral("Styl &przycisków"));
    action(styles, QStringLiteral("&Ikony"), {}, &TfLexoria::Ikony1Click);
    action(styles, QStringLiteral("Ikony i &teksty"), {}, &TfLexoria::Ikonyiteksty1Click);
    action(styles, QStringLiteral("T&eksty"), {}, &TfLexoria::eksty1Click);

    menuBar()->addMenu(FBookmarks->Menu());

    QMenu* help = menuBar()->addMenu(QStringLiteral("Pomo&c"));
    help->setObjectName(QStringLiteral("Pomoc1"));
    auto* f10 = new QShortcut(QKeySequence(Qt::Key_F10), this);
    connect(f10, &QShortcut::activated, this, [this, files] { menuBar()->setActiveAction(files->menuAction()); });
    action(help, QStringLiteral("&Strona firmowa"), {}, &TfLexoria::Stronafirmowa1Click);
    action(help, QStringLiteral("&List"), {}, &TfLexoria::List1Click);
    help->addSeparator();
    action(help, QStringLiteral("L&icencja"), {}, &TfLexoria::Licencja1Click);
    help->addSeparator();
    action(help, QStringLiteral("&O programie Lexoria"), {}, &TfLexoria::OLexoria1Click);

    // pmPodreczne, the viewers' pop-up menu.
    // Its items show the same shortcuts as the main menu's. The keys themselves belong to the
    // main menu: here they act only while the pop-up menu has the keyboard.
    FViewerMenu = new QMenu(this);
    FViewerMenu->setObjectName(QStringLiteral("pmPodreczne"));
    const auto popupItem = [this](const QString& text, const char* key, auto slot) {
        QAction* a = FViewerMenu->addAction(text);
        connect(a, &QAction::triggered, this, Guard([this, slot] { (this->*slot)(); }));
        if (key) {
            a->setShortcut(QKeySequence(QString::fromLatin1(key)));
            a->setShortcutContext(Qt::WidgetShortcut);
        }
    };
    popupItem(QStringLiteral("&Kopiuj"), "Ctrl+C", &TfLexoria::KopiujClick);
    popupItem(QStringLiteral("&Zaznacz wszystko"), "Ctrl+A", &TfLexoria::ZaznaczWszystkoClick);
    FViewerMenu->addSeparator();
    popupItem(QStringLiteral("Z&apisz"), "Ctrl+S", &TfLexoria::Zapisz1Click);
    popupItem(QStringLiteral("Zapisz jako &PDF…"), nullptr, &TfLexoria::ZapiszPdfClick);
    FViewerMenu->addSeparator();
    popupItem(QStringLiteral("&Drukuj"), "Ctrl+P", &TfLexoria::Drukuj1Click);
    FViewerMenu->addSeparator();
    popupItem(QStringLiteral("&Czcionka"), "Ctrl+F", &TfLexoria::Czcionka1Click);
    popupItem(QStringLiteral("Kolor &tła"), "Ctrl+K", &TfLexoria::Kolorta1Click);
    FViewerMenu->addSeparator();
    popupItem(QStringLiteral("Z&najdź…"), "F3", &TfLexoria::ZnajdzClick);
    popupItem(QStringLiteral("P&rzejdź do artykułu…"), "Ctrl+G", &TfLexoria::PrzejdzClick);
    // pmZakladki, the tabs' pop-up menu.
    FTabsMenu = new QMenu(this);
    connect(FTabsMenu->addAction(QStringLiteral("&Zamknij")), &QAction::triggered, this,
            Guard([this] { CloseActiveDocument(); }));
    FTabsMenu->addSeparator();
    QAction* large = FTabsMenu->addAction(LargeCaption);
    large->setObjectName(QStringLiteral("Duzewylczniki2"));
    connect(large, &QAction::triggered, this, Guard([this] { Duzewylczniki1Click(); }));
}

void TfLexoria::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (!FLibrary || !FLibrary->DataFolder().empty()) return;
    Guarded([this] { ResolveDataFolder(); });
    Guarded([this] { RestoreSession(); });
    // Shown at the centre of the screen, then fitted to it: a side that does not fit takes
    // the screen's size and starts at its edge.
    MoveToScreenCentre(*this);
    if (QScreen* screen = this->screen()) {
        const QRect avail = screen->availableGeometry();
        const QRect g = frameGeometry();
        if (avail.width() < g.width()) setGeometry(avail.x() + (geometry().x() - g.x()), geometry().y(), avail.width() - (g.width() - width()), height());
        if (avail.height() < g.height()) setGeometry(geometry().x(), avail.y() + (geometry().y() - g.y()), width(), avail.height() - (g.height() - height()));
    }
}

// The program's rule first (beside the program, beside its parent folder), then the XDG
// data folders; a library found there brings its own dictionary. When there is none, the
// code list stays empty and the status bar says where the program looked.
TLibraryLocation TfLexoria::ResolveDataFolder()
{
    if (!FLibrary) return {};
    const TLibraryLocation where = FLibrary->Locate(FProgramFolder);
    FLibraryWatch->Watch(FLibrary->Place(), FLibrary->Generation());
    // A library whose files do not match its list shows nothing of it; the message names the
    // file, and stays in the status bar after the box is closed. Watched all the same: a new
    // import or pack replaces it, and the window reads that.
    if (const std::string& refusal = FLibrary->Refusal(); !refusal.empty()) {
        const QString text = QString::fromStdString(refusal);
        statusBar()->showMessage(text);
        FDialogs->Message(this, text);
        return where;
    }
    LoadCatalogue();
    // A dictionary that promises more words than it holds decodes the missing ones as
    // nothing: the text shown would be incomplete without a word of warning.
    const TSlownik& words = FLibrary->Pliki().Dictionary();
    if (words.Loaded() < words.size())
        statusBar()->showMessage(QStringLiteral("Słownik %1 jest uszkodzony: zawiera %2 z %3 słów; tekst może być niepełny.")
                                     .arg(QString::fromStdU16String(FLibrary->DictionaryPath().u16string()))
                                     .arg(words.Loaded())
                                     .arg(words.size()));
    // A title the codes volume cannot name is a damaged directory: its row opens nothing.
    const auto& catalogue = FLibrary->Catalogue();
    const auto unnamed = std::count_if(catalogue.begin(), catalogue.end(), [](const std::string& t) { return t.empty(); });
    if (unnamed > 0)
        statusBar()->showMessage(QStringLiteral("Tom kodeksów jest uszkodzony: %1 z %2 pozycji nie ma tytułu.")
                                     .arg(unnamed)
                                     .arg(catalogue.size()));
    if (!where.Found) {
        QStringList places;
        for (const auto& folder : where.Searched) places << QString::fromStdU16String(folder.u16string());
        statusBar()->showMessage(QStringLiteral("Nie znaleziono biblioteki kodeksów. Szukano w: ") +
                                 places.join(QStringLiteral(", ")));
        return where;
    }
    ConnectSearch();
    return where;
}

// The search of the library found: its worker, the strips it fills.
void TfLexoria::ConnectSearch()
{
    FNavigator->SetLibrary(FLibrary.get());
    FSearch->SetLibrary(FLibrary->DataFolder(), FLibrary->DictionaryPath());
    connect(FSearch->Worker(), &TSearchWorker::Built, this, [this](bool ok) {
        if (ok) FillChangesStrips();
    });
    connect(FSearch->Worker(), &TSearchWorker::Changes, this, [this](const TJournalRef& entry, const auto& changes) {
        const TDocumentId journal = TDocumentId::ForJournal(entry.Year, entry.Number, entry.Position);
        for (TDocumentTab* tab : DocumentTabs()) {
            if (tab->Id() != journal) continue;
            std::vector<TChangeLink> links;
            for (const TSearchIndex::TChange& c : changes) {
                const std::optional<TDocumentId> id = FLibrary->Resolve(c.DocumentName);
                if (!id) continue;
                TNavigationTarget target;
                target.Document = *id;
                target.Line = c.Line;
                links.push_back({c.DocumentTitle, c.Label, target});
            }
            ShowChangesOf(*tab, links);
        }
    });
}

// Fills the code list from the catalogue that resolving the data folder read.
void TfLexoria::LoadCatalogue()
{
    FCodeList->Update([&] {
        for (const std::string& title : FLibrary->Catalogue()) {
            auto* item = new QListWidgetItem(Cp1250::ToQString(title), FCodeList);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Unchecked);
        }
    });
    // The codes' font, as always: a long title of an other act reads whole in its tip.
    FCodeList->FitFontToItems(QSize(LeftPanelWidth, CodeListHeight));
    const std::vector<TOtherAct>& others = FLibrary->OtherActs();
    FCodeFilter->setVisible(FLibrary->Catalogue().size() + others.size() > 15);
    if (others.empty()) {
        FilterCodeList();
        return;
    }
    FCodeList->Update([&] {
        // The heading: no box, no selection, nothing to open.
        auto* heading = new QListWidgetItem(QStringLiteral("Inne akty"), FCodeList);
        heading->setFlags(Qt::ItemIsEnabled);
        QFont bold = FCodeList->font();
        bold.setBold(true);
        heading->setFont(bold);
        for (const TOtherAct& act : others) {
            auto* item = new QListWidgetItem(Cp1250::ToQString(act.Title), FCodeList);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Unchecked);
            item->setToolTip(Cp1250::ToQString(act.Title) + QStringLiteral(" (") + QString::fromStdString(act.Id.JournalName()) +
                             QStringLiteral(")"));
        }
    });
    // The list sized for the fifteen codes would hide the other acts below its edge, with
    // nothing but a scroll bar to tell that they are there: it grows to show the heading and
    // the first few acts, at the table of contents' expense, never beyond half the column.
    if (auto* lists = qobject_cast<QSplitter*>(FCodeList->parentWidget())) {
        QList<int> sizes = lists->sizes();
        const int total = std::accumulate(sizes.begin(), sizes.end(), 0);
        const int rows = int(FLibrary->Catalogue().size()) + 1 + std::min<int>(int(others.size()), 4);
        const int wanted = std::min(rows * FCodeList->sizeHintForRow(0) + 2 * FCodeList->frameWidth(), total / 2);
        if (sizes.size() > 1 && sizes[0] < wanted && total > 0) {
            sizes[1] = std::max(0, sizes[1] - (wanted - sizes[0]));
            sizes[0] = wanted;
            lists->setSizes(sizes);
        }
    }
    FilterCodeList();
}

void TfLexoria::FilterCodeList()
{
    // Letters compared as the search compares them: case and diacritics never matter.
    const std::string typed = Fold(Cp1250::FromQString(!FCodeFilter->isHidden() ? FCodeFilter->text().trimmed() : QString()));
    const int codes = int(FLibrary ? FLibrary->Catalogue().size() : 0);
    bool anyAct = false;
    for (int row = 0; row < FCodeList->count(); ++row) {
        if (row == codes) continue; // the heading, after the acts below it
        const bool shown = typed.empty() || Fold(Cp1250::FromQString(FCodeList->item(row)->text())).find(typed) != std::string::npos;
        FCodeList->setRowHidden(row, !shown);
        anyAct |= shown && row > codes;
    }
    if (codes < FCodeList->count()) FCodeList->setRowHidden(codes, !anyAct);
}

bool TfLexoria::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == FField && event->type() == QEvent::Resize) pPoleResize();
    if (auto* viewer = qobject_cast<TRichView*>(watched)) {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            // Esc in a document closes a preview, then a footnote window, then an open find bar
            // (as Esc does in the bar).
            if (key == Qt::Key_Escape && FNavigator->Preview()->isVisible()) {
                FNavigator->HidePreview();
                return true;
            }
            // The footnote window in front of the document's others, above the text.
            if (key == Qt::Key_Escape && ActiveTab() && FFootnotes->CloseFront(ActiveTab()->CodeIndex())) return true;
            if (key == Qt::Key_Escape && FFindBar->isVisible()) {
                FFindBar->Close();
                return true;
            }
            // F2: the preview of the link at the text cursor, or of the first one in view.
            if (key == Qt::Key_F2) {
                FNavigator->ShowPreview(ActiveTab(), viewer->TextLinkForKeyboard());
                return true;
            }
        }
        // The mouse's back and forward buttons walk the trail.
        if (event->type() == QEvent::MouseButtonPress) {
            const Qt::MouseButton button = static_cast<QMouseEvent*>(event)->button();
            if (button == Qt::BackButton || button == Qt::ForwardButton) {
                Guarded([&] { button == Qt::BackButton ? WsteczClick() : DalejClick(); });
                return true;
            }
        }
    }
    if (watched == FCodeList && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && FCodeList->currentRow() >= 0) {
            Guarded([this] { OpenFromCodeList(FCodeList->currentRow()); });
            return true;
        }
    }
    if (watched == FCodeList && event->type() == QEvent::KeyRelease) RefreshCodeList(false);
    return QMainWindow::eventFilter(watched, event);
}

void TfLexoria::customEvent(QEvent* event)
{
    if (event->type() == PrintPageEvent)
        Guarded([this] { FOutput->ShowPreviewPage(); });
    else
        QMainWindow::customEvent(event);
}

// ---- Commands handed on --------------------------------------------------------------------

void TfLexoria::Zapisz1Click() { FOutput->Save(ActiveTab()); }
void TfLexoria::ZapiszPdfClick() { FOutput->SavePdf(ActiveTab()); }
void TfLexoria::ZapiszZPrzypisamiClick() { FOutput->SaveWithFootnotes(ActiveTab()); }
void TfLexoria::Drukuj1Click() { FOutput->Print(ActiveTab()); }
void TfLexoria::KopiujClick() { FOutput->Copy(ActiveTab()); }
void TfLexoria::ZaznaczWszystkoClick() { FOutput->SelectAll(ActiveTab()); }

void TfLexoria::SetPrinterFactory(std::function<std::unique_ptr<QPrinter>()> factory)
{
    FOutput->PrinterFactory = std::move(factory);
}

void TfLexoria::WaitForIndex() { FSearch->WaitIdle(); }

bool TfLexoria::RefreshPending() const
{
    return tOtwarcie.isActive() || tOdswiezTablica.isActive() || FToolbar->ProgressHiding();
}

void TfLexoria::ZnajdzClick()
{
    if (FFindBar->isVisible() && !FFindBar->Query().isEmpty())
        FFindBar->Next();
    else
        FFindBar->Open();
}

void TfLexoria::PrzejdzClick()
{
    if (!FGoToBox) {
        FGoToBox = new TGoToBox(this, [this](const QString& address) {
            QString reason;
            Guarded([&] { reason = GoToAddress(address); });
            return reason;
        });
    }
    FGoToBox->Open();
}

QString TfLexoria::GoToAddress(const QString& text)
{
    std::vector<std::string> acts;
    if (FLibrary)
        for (const TOtherAct& act : FLibrary->OtherActs()) acts.push_back(act.Title);
    const TAddressResult parsed = ParseAddress(text.toStdString(), acts);
    if (!parsed.Address) return QString::fromStdString(parsed.Error);
    const TAddress& address = *parsed.Address;
    TDocumentTab* tab = ActiveTab();
    if (!address.Code.empty()) {
        const std::optional<TDocumentId> code = FLibrary ? FLibrary->Resolve(address.Code) : std::nullopt;
        if (!code) return QString::fromStdString(NotInLibraryMessage(address.Code));
        tab = Bring(*code);
    }
    if (!tab) return QStringLiteral("Najpierw otwórz jakiś kodeks z listy kodeksów.");
    const std::optional<std::size_t> line = FindArticle(tab->Plik(), address);
    if (!line) return QString::fromStdString(NoArticleMessage(address, tab->Title()));
    TNavigationTarget target;
    target.Document = tab->Id();
    target.Line = std::int32_t(*line);
    target.Length = std::uint32_t(LineText(tab->Plik()[*line]).size());
    target.Version = tab->Version();
    Navigate(target);
    tab->Viewer()->setFocus();
    return {};
}

void TfLexoria::SzukajWBiblioteceClick() { FSearch->Focus(); }

// A search result: its document opened at the provision, the words the search matched there
// marked, and the find bar asked to show the query as it was typed.
void TfLexoria::OnSearchResult(const TSearchHit& hit, const TQuery& query, const QString& typed)
{
    const std::optional<TDocumentId> id = FLibrary->Resolve(hit.DocumentName);
    if (!id) return;
    // The index gives the stored text's lines; a tab that shows a day's text has its own.
    std::int32_t line = hit.Line;
    for (const TDocumentTab* open : DocumentTabs())
        if (open->Id() == *id && open->Version().empty()) line = open->ShownLine(hit.Line);
    TNavigationTarget target;
    target.Document = *id;
    target.Line = line;
    Navigate(target);
    TDocumentTab* tab = ActiveTab();
    if (!tab || tab->Id() != *id) return;
    if (hit.Kind == ProvisionKind::Footnote) {
        // The footnote itself, in its window, beside its marker.
        if (hit.Line >= 0) rvTekstJump(FirstMarkerJump + hit.Footnote - 1);
        return;
    }
    if (query.Reference || line < 0) return;
    // The index holds the act's default version: in another the provision is found by its
    // label, and the words marked in its text there.
    line = LineInTab(*tab, target.Version, line);
    target.Line = line;
    target.Version = tab->Version();
    // Every matched word of the provision, marked; the find bar steps through them.
    const TPlik& plik = tab->Plik();
    if (std::size_t(line) >= plik.size()) return;
    std::size_t last = std::size_t(line);
    while (last + 1 < plik.size() && !StartsProvision(plik[last + 1])) ++last;
    TStringList lines;
    for (std::size_t i = std::size_t(line); i <= last; ++i) lines.push_back(LineText(plik[i]));
    std::vector<TMatch> marks;
    for (const TWordSpan& s : MatchedWords(query, lines)) marks.push_back({std::uint32_t(line + s.Line), s.Start, s.Length});
    tab->SetMarks(std::move(marks), typed);
    emit ShowFindQuery(typed);
    // The bar, now shown, took the bottom of the view: the provision is placed again, so that
    // one at the end of a document is not left under it.
    tab->GoTo(target);
    tab->Viewer()->setFocus();
}

// ---- View settings ---------------------------------------------------------------------------

void TfLexoria::tbLexoriaClick() { FCodeList->setVisible(!FCodeList->isVisible()); }

void TfLexoria::tbSpisTresciClick() { FContentsList->setVisible(!FContentsList->isVisible()); }

void TfLexoria::Czcionka1Click()
{
    TRVStyle& table = FStyles->Style;
    const TFontInfo& body = table.TextStyles[BodyStyle];
    TFontChoice current;
    current.Font = QFont(QString::fromStdString(body.FontName), body.Size);
    current.Font.setBold(body.Bold);
    current.Font.setItalic(body.Italic);
    current.Font.setUnderline(body.Underline);
    current.Font.setStrikeOut(body.StrikeOut);
    current.Color = ResolveStyleColor(palette(), body.Color);
    if (const auto chosen = FDialogs->ChooseFont(this, current)) {
        const QFont& f = chosen->Font;
        // A font given in pixels has no point size: its size then stays as it was.
        const int size = f.pointSize() > 0 ? f.pointSize() : body.Size;
        const double r = body.Size > 0 ? double(size) / double(body.Size) : 1.0;
        if (f.bold() || f.italic() || f.underline() || f.strikeOut())
            FDialogs->Message(this, QStringLiteral("Zostały wybrane opcje stylu czcionki, które nie zostaną uwzględnione"));
        std::fesetround(FE_TONEAREST); // an exact half goes to the even neighbour
        for (TFontInfo& style : table.TextStyles) {
            style.FontName = f.family().toStdString();
            style.Size = int(std::clamp(std::nearbyint(style.Size * r), 1.0, 1000.0));
            style.Color = StyleColorOf(chosen->Color);
        }
    }
    const std::vector<TDocumentTab*> tabs = DocumentTabs();
    if (tabs.empty()) return;
    FToolbar->ShowProgress(QStringLiteral("Czcionki:"), int(tabs.size()));
    for (std::size_t i = 0; i < tabs.size(); ++i) {
        tabs[i]->Viewer()->FormatDocument();
        tabs[i]->Viewer()->viewport()->repaint();
        FToolbar->SetProgress(int(i + 1));
    }
    FToolbar->HideProgress();
}

void TfLexoria::Kolorta1Click()
{
    const QColor current = ResolveStyleColor(palette(), FStyles->Style.Color);
    if (const auto chosen = FDialogs->ChooseColor(this, current)) {
        FStyles->Style.Color = StyleColorOf(*chosen);
        // The text's colours are made to read on the new background: drawn anew in them.
        FStyles->NotifyBackgroundChanged();
    }
    FCodeList->update();
    FContentsList->update();
}

void TfLexoria::PowiekszClick() { FStyles->ZoomBy(1); }

void TfLexoria::PomniejszClick() { FStyles->ZoomBy(-1); }

void TfLexoria::NormalnyRozmiarClick() { FStyles->SetZoom(100); }

// Before the first document there is no tab control yet: the command then only changes the
// setting that the tab control will be created with (its captions say which).
void TfLexoria::Duzewylczniki1Click()
{
    const bool nowSmall = LargeButtonsAction()->text() != LargeCaption;
    if (FTabs) FTabs->SetSmallCloseBtn(nowSmall);
    const QString caption = nowSmall ? LargeCaption : SmallCaption;
    LargeButtonsAction()->setText(caption);
    if (auto* inTabsMenu = FTabsMenu->findChild<QAction*>(QStringLiteral("Duzewylczniki2"))) inTabsMenu->setText(caption);
    if (FTabs) {
        // The window's font is sized in pixels, so the step is a pixel rather than a point.
        QFont f = FTabs->font();
        const bool points = f.pointSize() > 0;
        const int size = points ? f.pointSize() : f.pixelSize();
        points ? f.setPointSize(size + 1) : f.setPixelSize(size + 1);
        FTabs->setFont(f);
        points ? f.setPointSize(size) : f.setPixelSize(size);
        FTabs->setFont(f);
    }
    tOdswiezTablica.start();
}

void TfLexoria::Ikony1Click() { FToolbar->SetButtonStyle(Qt::ToolButtonIconOnly); }

void TfLexoria::Ikonyiteksty1Click() { FToolbar->SetButtonStyle(Qt::ToolButtonTextUnderIcon); }

void TfLexoria::eksty1Click() { FToolbar->SetButtonStyle(Qt::ToolButtonTextOnly); }

// ---- Help ----------------------------------------------------------------------------------

void TfLexoria::Stronafirmowa1Click() { OpenLink(QuadrelisPage()); }

void TfLexoria::List1Click() { OpenLink(ContactMail()); }

void TfLexoria::Licencja1Click()
{
    TfLicencja window(this);
    try {
        // Beside the program first, then where an installed program keeps its files.
        const std::filesystem::path found = LocateProgramFile(FProgramFolder, "Licencja.rtf");
        window.LoadText(found.empty() ? FProgramFolder / "Licencja.rtf" : found);
    } catch (const std::exception& e) {
        // The error first, then the window with no text.
        FDialogs->Error(this, QString::fromLocal8Bit(e.what()));
    }
    FDialogs->Run(window);
}

namespace {

// "1 kodeks", "3 kodeksy", "15 kodeksów": a count with the Polish form that goes with it.
QString Counted(std::size_t n, const char* one, const char* few, const char* many)
{
    const std::size_t tens = n % 100, units = n % 10;
    const char* form = n == 1 ? one : units >= 2 && units <= 4 && (tens < 12 || tens > 14) ? few : many;
    return QStringLiteral("%1 %2").arg(n).arg(QString::fromUtf8(form));
}

} // namespace

// What the about box says of the library: the documents it holds, and for each imported text
// the date its file gives.
QStringList TfLexoria::LibraryNotes() const
{
    if (!FLibrary || FLibrary->DataFolder().empty()) return {QStringLiteral("Nie znaleziono biblioteki kodeksów.")};
    const auto& catalogue = FLibrary->Catalogue();
    const std::size_t codes = std::size_t(std::count_if(catalogue.begin(), catalogue.end(), [](const std::string& t) { return !t.empty(); }));
    std::size_t journals = 0;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(FLibrary->DataFolder() / "Dzienniki Ustaw", ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string name = it->path().stem().string();
        if (it->path().extension() == ".txt" && NamesJournal(name) && FLibrary->Resolve(name)) ++journals;
    }
    QString held = Counted(codes + journals, "dokument", "dokumenty", "dokumentów") + QStringLiteral(" (") +
                   Counted(codes, "kodeks", "kodeksy", "kodeksów");
    if (journals) held += QStringLiteral(", ") + Counted(journals, "pozycja", "pozycje", "pozycji") + QStringLiteral(" Dziennika Ustaw");
    QStringList notes{QStringLiteral("W bibliotece: ") + held + QStringLiteral(")")};
    // The sources beside the data folder, of the same generation, say which texts came from a file.
    const std::filesystem::path sources = FLibrary->DataFolder().parent_path().parent_path() / SourcesFolderName;
    for (const TImportedText& text : ImportedTexts(sources)) {
        const QString document = QString::fromStdString(text.Document), file = QString::fromStdString(text.File);
        notes << (text.Date.empty() ? QStringLiteral("%1: z pliku %2, który nie podaje daty").arg(document, file)
                                    : QStringLiteral("%1: tekst z %2 (plik %3)").arg(document, QString::fromStdString(text.Date), file));
    }
    return notes;
}

void TfLexoria::OLexoria1Click()
{
    TO_Lexoria box(this, LibraryNotes());
    FDialogs->Run(box);
}

// ---- The session -------------------------------------------------------------------------

void TfLexoria::EnableSession(std::filesystem::path file) { FSessionFile = std::move(file); }

void TfLexoria::EnableBookmarks(std::filesystem::path file)
{
    const QStringList notes = FBookmarks->Load(std::move(file));
    if (!notes.isEmpty()) statusBar()->showMessage(QStringLiteral("Zakładki: ") + notes.join(QStringLiteral("; ")), 15000);
}

void TfLexoria::RestoreSession()
{
    if (FSessionFile.empty()) return;
    const TSessionRead read = LoadSession(FSessionFile);
    QStringList notes = read.Notes;
    const TSession& session = read.Session;
    if (session.Styles) {
        FStyles->Style = *session.Styles;
        FStyles->NotifyChanged();
    }
    FStyles->SetZoom(session.Zoom);
    if (session.LargeButtons) Duzewylczniki1Click();
    static const Qt::ToolButtonStyle Styles[] = {Qt::ToolButtonIconOnly, Qt::ToolButtonTextUnderIcon, Qt::ToolButtonTextOnly};
    if (session.ButtonStyle != 1) FToolbar->SetButtonStyle(Styles[session.ButtonStyle]);
    FCodeList->setVisible(session.CodeList);
    FContentsList->setVisible(session.Contents);
    if (!session.Geometry.isEmpty()) restoreGeometry(session.Geometry);
    // The documents in their order, each at the line it was read at; one that is gone is
    // passed over.
    std::vector<int> opened; // the session's index of each tab opened
    for (std::size_t i = 0; i < session.Documents.size(); ++i) {
        const TSession::TOpen& open = session.Documents[i];
        const std::optional<TDocumentId> id = DocumentNamed(open.Document);
        if (!id) {
            notes << QStringLiteral("nie ma już dokumentu %1").arg(QString::fromStdString(open.Document));
            continue;
        }
        TNavigationTarget target{*id, open.Line};
        target.Exact = true;
        // A version that is still held is shown again; the line counts in its text.
        target.Version = VersionKey(*id, open.Version);
        if (!target.Version.empty())
            if (TDocumentTab* tab = Bring(*id)) ShowVersion(*tab, target.Version);
        Show(target);
        opened.push_back(int(i));
    }
    const auto active = std::find(opened.begin(), opened.end(), session.Active);
    if (active != opened.end() && FTabs) {
        FTabs->ShowPage(int(active - opened.begin()));
        UpdateCaption();
        RefreshCodeList(true);
        SyncActiveDocument();
    }
    if (!notes.isEmpty()) statusBar()->showMessage(QStringLiteral("Poprzednia sesja: ") + notes.join(QStringLiteral("; ")), 15000);
}

void TfLexoria::SaveCurrentSession()
{
    if (FSessionFile.empty()) return;
    TSession session;
    for (const TDocumentTab* tab : DocumentTabs())
        session.Documents.push_back({Cp1250ToUtf8(tab->Title()), tab->TopLine(), tab->Version()});
    session.Active = FTabs ? FTabs->currentIndex() : -1;
    session.Styles = FStyles->Style;
    session.Zoom = FStyles->Zoom();
    session.LargeButtons = LargeButtonsAction()->text() != LargeCaption;
    const Qt::ToolButtonStyle style = FToolbar->Toolbar()->toolButtonStyle();
    session.ButtonStyle = style == Qt::ToolButtonIconOnly ? 0 : style == Qt::ToolButtonTextOnly ? 2 : 1;
    session.CodeList = !FCodeList->isHidden();
    // Results of a search hide the table of contents only while they are shown.
    session.Contents = !FContentsList->isHidden() || FSearch->ResultsShown();
    session.Geometry = saveGeometry();
    QString reason;
    if (!SaveSession(FSessionFile, session, &reason)) FDialogs->Error(this, QStringLiteral("Nie można zapisać sesji: ") + reason);
}

void TfLexoria::closeEvent(QCloseEvent* event)
{
    Guarded([this] { SaveCurrentSession(); });
    FNavigator->HidePreview();
    QMainWindow::closeEvent(event);
}

// ---- Import --------------------------------------------------------------------------------

void TfLexoria::ImportujClick() { FImport->Choose(); }

void TfLexoria::PobierzZBazyClick()
{
    if (!FOnline)
        FOnline = new TOnlineDialog(this, FImport, [this](const TEliAct& act) {
            if (!FLibrary || act.Publisher != "DU" || !act.Year || !act.Position) return false;
            TJournalAddress address{*act.Year, act.Volume ? *act.Volume : -1, *act.Position};
            if (address.Year >= FirstYearWithoutIssues) address.Number = 0;
            return FLibrary->ResolveAddress(address).has_value();
        });
    FOnline->show();
    FOnline->raise();
    FOnline->activateWindow();
}

void TfLexoria::SprawdzAktualnoscClick()
{
    if (!FCheck) FCheck = new TCheckDialog(this, FImport, [] { return UserLibraryFolder(); });
    FCheck->show();
    FCheck->raise();
    FCheck->activateWindow();
    FCheck->Check();
}

namespace {

// The PDF files a drag carries, local ones only.
QStringList DroppedPdfs(const QMimeData* data)
{
    QStringList files;
    if (!data || !data->hasUrls()) return files;
    for (const QUrl& url : data->urls()) {
        if (!url.isLocalFile() || !url.toLocalFile().endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)) return {};
        files << url.toLocalFile();
    }
    return files;
}

} // namespace

void TfLexoria::dragEnterEvent(QDragEnterEvent* event)
{
    if (!DroppedPdfs(event->mimeData()).isEmpty() && !FImport->Running()) event->acceptProposedAction();
}

void TfLexoria::dropEvent(QDropEvent* event)
{
    const QStringList files = DroppedPdfs(event->mimeData());
    if (files.isEmpty()) return;
    event->acceptProposedAction();
    FImport->Start(files);
}

TNavigationTarget TfLexoria::PlaceInNewText(const TDocumentTab& tab, std::int32_t line, const std::string& label)
{
    TNavigationTarget target{tab.Id(), std::clamp(line, 0, std::int32_t(std::max<std::size_t>(tab.Plik().size(), 1) - 1))};
    target.Exact = true;
    target.Version = tab.Version();
    if (!label.empty())
        if (const TAddressResult address = ParseAddress(label); address.Address)
            if (const auto found = FindArticle(tab.Plik(), *address.Address)) target.Line = std::int32_t(*found);
    return target;
}

void TfLexoria::LibraryImported(const std::vector<TImportedAct>& acts)
{
    // The documents whose text was replaced close: their tabs hold the old text. Each comes
    // back in its own tab's place at the provision that was read.
    std::vector<TDocumentId> replaced;
    for (const TImportedAct& act : acts)
        if (const int code = CodeOfActTitle(act.Document); code >= 0)
            replaced.push_back(TDocumentId::ForCode(code));
        else if (const std::optional<TDocumentId> entry = DocumentNamed(act.Document))
            replaced.push_back(*entry); // a journal entry imported again
    struct TReplacedTab {
        int Index;
        TDocumentId Id;
        std::int32_t Line;
        std::string Label;
        std::string Version;
    };
    std::vector<TReplacedTab> reopen;
    const TDocumentTab* front = ActiveTab();
    std::optional<TDocumentId> frontId;
    // From the last, so that closing a tab leaves the places of those before it as they were.
    const std::vector<TDocumentTab*> tabs = DocumentTabs();
    for (std::size_t i = tabs.size(); i-- > 0;) {
        if (std::find(replaced.begin(), replaced.end(), tabs[i]->Id()) == replaced.end()) continue;
        const std::int32_t line = std::max(tabs[i]->TopLine(), 0);
        reopen.insert(reopen.begin(),
                      {int(i), tabs[i]->Id(), line, ProvisionLabel(tabs[i]->Plik(), std::size_t(line)), tabs[i]->Version()});
        if (tabs[i] == front) frontId = tabs[i]->Id();
        FTabs->ShowPage(int(i));
        CloseDocument(int(i), false);
    }
    // The library found again (the user's own now wins), with a library object of its own:
    // its dictionary and volumes are new files.
    FLibrary = std::make_unique<TLibrary>(FProgramFolder / DictionaryFileName, *FSink);
    FCodeList->Update([&] { FCodeList->clear(); });
    ResolveDataFolder();
    if (FSearch->Worker()) FSearch->Worker()->Refresh(); // the index follows the new library
    RefreshCodeList(true);
    for (const TReplacedTab& old : reopen) {
        TDocumentTab* tab = Bring(old.Id);
        if (!tab) continue;
        FTabs->MovePage(FTabs->indexOf(tab), std::min(old.Index, FTabs->count() - 1));
        // An older version the reader chose stays chosen while the library holds it.
        if (!old.Version.empty()) ShowVersion(*tab, old.Version);
        if (tab->Plik().size() > 0) Show(PlaceInNewText(*tab, old.Line, old.Label));
    }
    // What was imported comes forward: the document that was read, else the first one read
    // anew, else the first imported, opened now.
    const std::optional<TDocumentId> shown = frontId ? frontId : !reopen.empty() ? std::optional(reopen.front().Id) : std::nullopt;
    if (shown) {
        Bring(*shown);
        UpdateCaption();
        RefreshCodeList(true);
        SyncActiveDocument();
    } else if (!replaced.empty() && replaced.front().IsCode()) {
        if (const int row = ListRowOf(replaced.front()); row >= 0) OpenFromCodeList(row);
    } else if (const std::optional<TDocumentId> entry = DocumentNamed(acts.front().Document)) {
        OpenDocument(*entry, false); // a journal entry, which the code list does not show
    }
    // Which text it was read as, and whether it took the place of one imported before.
    QString note = QStringLiteral("Zaimportowano: %1").arg(QString::fromStdString(acts.front().Document));
    if (!acts.front().Layout.empty()) note += QStringLiteral(" (%1)").arg(QString::fromStdString(acts.front().Layout));
    if (acts.front().Replaced) note += QStringLiteral("; zastąpiono wcześniej zaimportowany tekst");
    statusBar()->showMessage(note, 10000);
}

void TfLexoria::ReopenLibrary()
{
    if (FImport->Running()) return; // its own end reads the library anew
    // Each open document by its title and the provision at the top of its view: the label
    // finds the place again in a text whose lines moved.
    struct TOpen {
        std::string Document; // UTF-8
        std::int32_t Line;
        std::string Label;
        std::string Version;
    };
    std::vector<TOpen> open;
    const std::vector<TDocumentTab*> tabs = DocumentTabs();
    for (const TDocumentTab* tab : tabs)
        open.push_back({Cp1250ToUtf8(FLibrary->Title(tab->Id())), tab->TopLine(),
                        ProvisionLabel(tab->Plik(), std::size_t(std::max(tab->TopLine(), 0))), tab->Version()});
    const int active = FTabs ? FTabs->currentIndex() : -1;
    for (std::size_t i = tabs.size(); i-- > 0;) {
        FTabs->ShowPage(int(i));
        CloseDocument(int(i), false);
    }
    FLibrary = std::make_unique<TLibrary>(FProgramFolder / DictionaryFileName, *FSink);
    FCodeList->Update([&] { FCodeList->clear(); });
    ResolveDataFolder();
    if (FSearch->Worker()) FSearch->Worker()->Refresh();
    QStringList gone;
    std::vector<int> reopened; // the old tab index of each tab open again
    for (std::size_t i = 0; i < open.size(); ++i) {
        const std::optional<TDocumentId> id = DocumentNamed(open[i].Document);
        TDocumentTab* tab = id ? Bring(*id) : nullptr;
        if (!tab || tab->Plik().size() == 0) {
            gone << QString::fromStdString(open[i].Document);
            continue;
        }
        if (!open[i].Version.empty()) ShowVersion(*tab, open[i].Version);
        Show(PlaceInNewText(*tab, open[i].Line, open[i].Label));
        reopened.push_back(int(i));
    }
    if (const auto at = std::find(reopened.begin(), reopened.end(), active); at != reopened.end() && FTabs) {
        FTabs->ShowPage(int(at - reopened.begin()));
        UpdateCaption();
        SyncActiveDocument();
    }
    RefreshCodeList(true);
    statusBar()->showMessage(
        gone.isEmpty() ? QStringLiteral("Biblioteka została zmieniona przez inny program; wczytano ją ponownie.")
                       : QStringLiteral("Biblioteka została zmieniona przez inny program; nie ma już: %1").arg(gone.join(QStringLiteral(", "))),
        10000);
}

} // namespace lexoria
