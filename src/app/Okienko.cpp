// The main window: its parts, menus and toolbar, start-up, and the events that reach it.
// The handlers of each feature live in companion files of the same class:
// OkienkoDocuments.cpp (documents, code list, table of contents), OkienkoView.cpp (view
// settings), OkienkoFootnotes.cpp (footnotes and journals), OkienkoOutput.cpp (save, copy,
// print), OkienkoHelp.cpp (help).
#include "Okienko.h"

#include "Cp1250.h"
#include "DataFolder.h"
#include "OLexoria.h"
#include "PostedEvents.h"
#include "PrintFrm.h"
#include "ToolbarButton.h"
#include "FindBar.h"
#include "Index.h"
#include "SearchPanel.h"
#include "Przypis.h"
#include "WebLinks.h"
#include "WindowPlacement.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProgressBar>
#include <QScreen>
#include <QShortcut>
#include <QSplitter>
#include <QStatusBar>
#include <QSvgWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>


// The pictures are compiled into this library; a static library must ask for them.
static void InitResources() { Q_INIT_RESOURCE(lexoria); }

namespace lexoria {

// The library's messages are the window's message boxes.
class TfLexoria::WindowSink final : public MessageSink {
public:
    explicit WindowSink(TfLexoria& window) : FWindow(window) {}
    void ShowMessage(const std::string& text) override
    {
        FWindow.FDialogs->Message(&FWindow, Cp1250::ToQString(text));
    }

private:
    TfLexoria& FWindow;
};

namespace {
constexpr int LeftPanelWidth = 260;
constexpr int CodeListHeight = 201;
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
    FPliki = std::make_unique<TPliki>(*FSink);
    FDictionaryPath = FProgramFolder / DictionaryFileName;
    FPliki->LoadDictionary(FDictionaryPath);
    FStyles = new TRVStyleTable(DocumentStyleTable(), this);

    auto* central = new QWidget(this);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    setCentralWidget(central);

    BuildToolbar();
    column->addWidget(FToolbarPanel);

    auto* split = new QSplitter(Qt::Horizontal, central); // sPodzialka
    // Panel1: the library search box above the code list and the table of contents.
    auto* left = new QWidget(split);
    auto* leftColumn = new QVBoxLayout(left);
    leftColumn->setContentsMargins(0, 0, 0, 0);
    leftColumn->setSpacing(0);
    FSearchBox = new TSearchBox(left);
    leftColumn->addWidget(FSearchBox);
    FLeftPanel = new QSplitter(Qt::Vertical, left); // with sPodzialPion
    leftColumn->addWidget(FLeftPanel, 1);
    FCodeList = new TUserListBox(FLeftPanel);
    FCodeList->setObjectName(QStringLiteral("clbSpisKodeksow"));
    FCodeList->setToolTip(QStringLiteral("Lista kodeksów"));
    FCodeList->setStatusTip(QStringLiteral("Lista kodeksów"));
    FContentsList = new TUserListBox(FLeftPanel);
    FContentsList->setObjectName(QStringLiteral("lbSpisTresci"));
    FContentsList->setToolTip(QStringLiteral("Spis treści"));
    FContentsList->setStatusTip(QStringLiteral("Spis treści"));
    for (QListWidget* list : {FCodeList, FContentsList}) {
        QPalette pal = list->palette();
        pal.setColor(QPalette::Base, ResolveStyleColor(pal, StartBackground));
        // A dark desktop theme's light text would be unreadable on the pale background.
        pal.setColor(QPalette::Text, ReadableOn(pal.color(QPalette::Text), pal.color(QPalette::Base)));
        list->setPalette(pal);
    }
    // The search results take the place of the table of contents while they are shown.
    FResults = new TResultsPanel(FLeftPanel);
    FResults->hide();
    FLeftPanel->setStretchFactor(0, 0);
    FLeftPanel->setStretchFactor(1, 1);
    FLeftPanel->setStretchFactor(2, 1);
    FLeftPanel->setSizes({CodeListHeight, 400, 400});
    connect(FSearchBox, &TSearchBox::Search, this, &TfLexoria::RunLibrarySearch);
    connect(FSearchBox, &TSearchBox::Cancel, this, &TfLexoria::CloseResults);
    connect(FResults, &TResultsPanel::Open, this, &TfLexoria::OpenResult);
    connect(FResults, &TResultsPanel::WantMore, this, &TfLexoria::MoreResults);
    connect(FResults, &TResultsPanel::Cancel, this, &TfLexoria::CloseResults);
    FField = new QWidget(split);
    FField->setObjectName(QStringLiteral("pPole"));
    split->addWidget(left);
    split->addWidget(FField);
    split->setSizes({LeftPanelWidth, 780});
    split->setStretchFactor(1, 1);
    column->addWidget(split, 1);

    // The start panel, centred in the document area: the picture, the name, and the makers'
    // logos with their web addresses at its bottom corners.
    FStartPanel = new QWidget(FField);
    FStartPanel->setObjectName(QStringLiteral("pLexoria"));
    FStartPanel->resize(553, 521);
    auto* picture = new QSvgWidget(QStringLiteral(":/icons/lexoria.svg"), FStartPanel);
    picture->setGeometry(146, 40, 260, 260);
    FStartPicture = picture;
    ProgramNameLabel(FStartPanel, 59, QRect(126, 330, 300, 80));
    FBrakmorLink = new TLinkLabel(QStringLiteral("brakmor.pl"), BrakmorPage(), FStartPanel);
    FBrakmorLink->setObjectName(QStringLiteral("lBrakmorpl"));
    FBrakmorLink->setGeometry(0, 500, 100, 18);
    FBrakmorLink->setAlignment(Qt::AlignCenter);
    auto* brakmorLogo = new TLogo(QStringLiteral(":/icons/brakmor.svg"), QSize(74, 74), FBrakmorLink, FStartPanel);
    brakmorLogo->move(13, 420);
    FQuadrelisLink = new TLinkLabel(QStringLiteral("quadrelis.pl"), QuadrelisPage(), FStartPanel);
    FQuadrelisLink->setObjectName(QStringLiteral("lQuadrelispl"));
    FQuadrelisLink->setGeometry(453, 500, 100, 18);
    FQuadrelisLink->setAlignment(Qt::AlignCenter);
    auto* quadrelisLogo = new TLogo(QStringLiteral(":/icons/quadrelis.svg"), QSize(66, 73), FQuadrelisLink, FStartPanel);
    quadrelisLogo->move(470, 421);
    // The find bar, under the document, hidden until asked for.
    FFindBar = new TFindBar(FField);
    FFindBar->hide();
    connect(FFindBar, &TFindBar::QueryChanged, this, &TfLexoria::RunFind);
    connect(FFindBar, &TFindBar::Next, this, &TfLexoria::FindNext);
    connect(FFindBar, &TFindBar::Previous, this, &TfLexoria::FindPrevious);
    connect(FFindBar, &TFindBar::Closed, this, &TfLexoria::CloseFind);
    for (QWidget* w : {FField, FStartPanel, FStartPicture}) {
        w->setMouseTracking(true);
        w->installEventFilter(this);
    }

    statusBar()->setSizeGripEnabled(true);
    statusBar()->setFixedHeight(19);
    BuildMenus();
    // The client area, under the menu bar, holds the tool panel, the lists and the document
    // area, and the status bar; the document area then has room for the whole start panel.
    resize(1040, menuBar()->sizeHint().height() + 598);

    connect(FCodeList, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!FUpdatingList && !FCodeList->Arriving) OnCodeListSelection(row);
    });
    connect(FCodeList, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        if (!FUpdatingList) OnCodeListCheck(item);
    });
    FCodeList->CheckBoxClicked = [this](int row) { OnCodeListBoxClick(row); };
    FCodeList->installEventFilter(this);
    connect(FContentsList, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!FUpdatingList && !FContentsList->Arriving) OnContentsSelection(row);
    });

    for (QTimer* t : {&tZegar, &tOtwarcie, &tOdswiezTablica}) t->setSingleShot(true);
    tZegar.setInterval(100);
    tOtwarcie.setInterval(10);
    tOdswiezTablica.setInterval(10);
    connect(&tZegar, &QTimer::timeout, this, &TfLexoria::tZegarTimer);
    connect(&tOtwarcie, &QTimer::timeout, this, &TfLexoria::tOtwarcieTimer);
    connect(&tOdswiezTablica, &QTimer::timeout, this, &TfLexoria::tOdswiezTablicaTimer);
    pPoleResize();

    // The print preview exists from the start, hidden; print jobs go to the default printer.
    FPrintPreview = new TfrmPrint(this);
    PrinterFactory = []() -> std::unique_ptr<QPrinter> {
        const QPrinterInfo info = QPrinterInfo::defaultPrinter();
        if (info.isNull()) return nullptr;
        return std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    };
}

TfLexoria::~TfLexoria()
{
    FIndexCancel = true;
    if (FIndexThread.joinable()) FIndexThread.join();
    for (TFootnoteWindowSlot& slot : FFootnoteWindows) delete slot.Window;
}

void TfLexoria::BuildToolbar()
{
    FToolbarPanel = new QWidget(this);
    FToolbarPanel->setObjectName(QStringLiteral("pNarzedzia"));
    auto* row = new QHBoxLayout(FToolbarPanel);
    row->setContentsMargins(0, 0, 0, 0);
    FToolbar = new QToolBar(FToolbarPanel);
    FToolbar->setObjectName(QStringLiteral("tbNarzedzia"));
    FToolbar->setIconSize(QSize(32, 32));
    FToolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    FToolbar->setMovable(false);
    FToolbar->setContentsMargins(0, 0, 0, 0);
    FToolbar->layout()->setContentsMargins(0, 0, 0, 0);
    FToolbar->layout()->setSpacing(0);
    row->addWidget(FToolbar, 1);
    auto* progress = new QWidget(FToolbarPanel);
    progress->setObjectName(QStringLiteral("pPostep"));
    progress->setFixedWidth(271);
    auto* progressRow = new QHBoxLayout(progress);
    FProgressLabel = new QLabel(QStringLiteral("Wczytywanie:"), progress);
    FProgressLabel->setObjectName(QStringLiteral("lWczytywanie"));
    FProgressBar = new QProgressBar(progress);
    FProgressBar->setObjectName(QStringLiteral("gWczytywanie"));
    FProgressBar->setFixedSize(195, 22);
    FProgressBar->setTextVisible(false);
    FProgressBar->setStyleSheet(QStringLiteral("QProgressBar { background: aqua; border: 1px solid gray; }"
                                               "QProgressBar::chunk { background: green; }"));
    progressRow->addWidget(FProgressLabel);
    progressRow->addWidget(FProgressBar);
    FProgressLabel->hide();
    FProgressBar->hide();
    row->addWidget(progress);
    FToolbarPanel->setFixedHeight(57);
}

void TfLexoria::BuildMenus()
{
    auto action = [this](QMenu* menu, const QString& text, const QKeySequence& key, auto slot) {
        QAction* a = menu->addAction(text);
        if (!key.isEmpty()) a->setShortcut(key);
        connect(a, &QAction::triggered, this, slot);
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
    action(files, QStringLiteral("Zapisz"), QKeySequence(QStringLiteral("Ctrl+S")), &TfLexoria::Zapisz1Click);
    action(files, QStringLiteral("Zapisz jako PDF…"), {}, &TfLexoria::ZapiszPdfClick);
    files->addSeparator();
    action(files, QStringLiteral("Drukuj"), QKeySequence(QStringLiteral("Ctrl+P")), &TfLexoria::Drukuj1Click);
    files->addSeparator();
    action(files, QStringLiteral("Zamknij"), {}, [this] { close(); });

    QMenu* edit = menuBar()->addMenu(QStringLiteral("&Edycja"));
    action(edit, QStringLiteral("Kopiuj"), QKeySequence(QStringLiteral("Ctrl+C")), &TfLexoria::KopiujClick);
    action(edit, QStringLiteral("Zaznacz wszystko"), QKeySequence(QStringLiteral("Ctrl+A")),
                          &TfLexoria::ZaznaczWszystkoClick);
    edit->addSeparator();
    action(edit, QStringLiteral("Znajdź…"), QKeySequence(Qt::Key_F3), &TfLexoria::ZnajdzClick);
    action(edit, QStringLiteral("Przejdź do artykułu…"), QKeySequence(QStringLiteral("Ctrl+G")), &TfLexoria::PrzejdzClick);
    action(edit, QStringLiteral("Szukaj w bibliotece…"), QKeySequence(QStringLiteral("Ctrl+Shift+F")),
           &TfLexoria::SzukajWBiblioteceClick);
    auto* previous = new QShortcut(QKeySequence(QStringLiteral("Shift+F3")), this);
    connect(previous, &QShortcut::activated, this, &TfLexoria::FindPrevious);

    QMenu* view = menuBar()->addMenu(QStringLiteral("&Widok"));
    action(view, QStringLiteral("Czcionka"), QKeySequence(QStringLiteral("Ctrl+F")), &TfLexoria::Czcionka1Click);
    action(view, QStringLiteral("Kolor tła"), QKeySequence(QStringLiteral("Ctrl+K")), &TfLexoria::Kolorta1Click);
    FLargeButtons = action(view, QStringLiteral("Duże wyłączniki"), {}, &TfLexoria::Duzewylczniki1Click);
    FLargeButtons->setObjectName(QStringLiteral("Duzewylczniki1"));
    view->addSeparator();
    action(view, QStringLiteral("Zamknij otwarty"), {}, &TfLexoria::CloseActiveDocument);
    view->addSeparator();
    action(view, QStringLiteral("Lexoria"), {}, &TfLexoria::tbLexoriaClick);
    action(view, QStringLiteral("Spis treści"), {}, &TfLexoria::tbSpisTresciClick);
    view->addSeparator();
    QMenu* styles = view->addMenu(QStringLiteral("Styl przycisków"));
    action(styles, QStringLiteral("Ikony"), {}, &TfLexoria::Ikony1Click);
    action(styles, QStringLiteral("Ikony i teksty"), {}, &TfLexoria::Ikonyiteksty1Click);
    action(styles, QStringLiteral("Teksty"), {}, &TfLexoria::eksty1Click);

    QMenu* help = menuBar()->addMenu(QStringLiteral("Pomo&c"));
    help->setObjectName(QStringLiteral("Pomoc1"));
    auto* f10 = new QShortcut(QKeySequence(Qt::Key_F10), this);
    connect(f10, &QShortcut::activated, this, [this, files] { menuBar()->setActiveAction(files->menuAction()); });
    action(help, QStringLiteral("Strona firmowa"), {}, &TfLexoria::Stronafirmowa1Click);
    action(help, QStringLiteral("List"), {}, &TfLexoria::List1Click);
    help->addSeparator();
    action(help, QStringLiteral("Licencja"), {}, &TfLexoria::Licencja1Click);
    help->addSeparator();
    action(help, QStringLiteral("O programie Lexoria"), {}, &TfLexoria::OLexoria1Click);

    // The toolbar: each button with its caption, hint (tooltip and status bar) and picture.
    auto button = [this](const QString& caption, const QString& hint, const QString& icon, auto slot) {
        auto* a = new QAction(QIcon(QStringLiteral(":/icons/") + icon), caption, FToolbar);
        a->setToolTip(hint);
        a->setStatusTip(hint);
        connect(a, &QAction::triggered, this, slot);
        auto* b = new TToolbarButton(a, FToolbar);
        b->setIconSize(QSize(32, 32));
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        FToolbar->addWidget(b);
        return a;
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

    // pmPodreczne, the viewers' pop-up menu.
    // Its items show the same shortcuts as the main menu's. The keys themselves belong to the
    // main menu: here they act only while the pop-up menu has the keyboard.
    FViewerMenu = new QMenu(this);
    FViewerMenu->setObjectName(QStringLiteral("pmPodreczne"));
    const auto popupItem = [this](const QString& text, const char* key, auto slot) {
        QAction* a = FViewerMenu->addAction(text, this, slot);
        a->setShortcut(QKeySequence(QString::fromLatin1(key)));
        a->setShortcutContext(Qt::WidgetShortcut);
    };
    popupItem(QStringLiteral("&Kopiuj"), "Ctrl+C", &TfLexoria::KopiujClick);
    popupItem(QStringLiteral("&Zaznacz wszystko"), "Ctrl+A", &TfLexoria::ZaznaczWszystkoClick);
    FViewerMenu->addSeparator();
    popupItem(QStringLiteral("Zapisz"), "Ctrl+S", &TfLexoria::Zapisz1Click);
    FViewerMenu->addAction(QStringLiteral("Zapisz jako PDF…"), this, &TfLexoria::ZapiszPdfClick);
    FViewerMenu->addSeparator();
    popupItem(QStringLiteral("Drukuj"), "Ctrl+P", &TfLexoria::Drukuj1Click);
    FViewerMenu->addSeparator();
    popupItem(QStringLiteral("Czcionka"), "Ctrl+F", &TfLexoria::Czcionka1Click);
    popupItem(QStringLiteral("Kolor tła"), "Ctrl+K", &TfLexoria::Kolorta1Click);
    FViewerMenu->addSeparator();
    popupItem(QStringLiteral("Znajdź…"), "F3", &TfLexoria::ZnajdzClick);
    popupItem(QStringLiteral("Przejdź do artykułu…"), "Ctrl+G", &TfLexoria::PrzejdzClick);
    // pmZakladki, the tabs' pop-up menu.
    FTabsMenu = new QMenu(this);
    FTabsMenu->addAction(QStringLiteral("Zamknij"), this, &TfLexoria::CloseActiveDocument);
    FTabsMenu->addSeparator();
    FLargeButtonsTab = FTabsMenu->addAction(QStringLiteral("Duże wyłączniki"), this, &TfLexoria::Duzewylczniki1Click);
    FLargeButtonsTab->setObjectName(QStringLiteral("Duzewylczniki2"));
}

void TfLexoria::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (FShown) return;
    FShown = true;
    ResolveDataFolder();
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
void TfLexoria::ResolveDataFolder()
{
    const TLibraryLocation where = LocateLibrary(*FPliki, FProgramFolder, FCatalogueList);
    FDataFolder = where.DataFolder;
    if (where.Found && where.Dictionary != FDictionaryPath) {
        // The library found elsewhere brings its own dictionary: a library object of its own,
        // since a dictionary is loaded once into one (its heading index only grows).
        FDictionaryPath = where.Dictionary;
        FPliki = std::make_unique<TPliki>(*FSink);
        FPliki->LoadDictionary(FDictionaryPath);
    }
    LoadCatalogue();
    // A dictionary that promises more words than it holds decodes the missing ones as
    // nothing: the text shown would be incomplete without a word of warning.
    const TSlownik& words = FPliki->Dictionary();
    if (words.Loaded() < words.size())
        statusBar()->showMessage(QStringLiteral("Słownik %1 jest uszkodzony: zawiera %2 z %3 słów; tekst może być niepełny.")
                                     .arg(QString::fromStdU16String(FDictionaryPath.u16string()))
                                     .arg(words.Loaded())
                                     .arg(words.size()));
    if (!where.Found) {
        QStringList places;
        for (const auto& folder : where.Searched) places << QString::fromStdU16String(folder.u16string());
        statusBar()->showMessage(QStringLiteral("Nie znaleziono biblioteki kodeksów. Szukano w: ") +
                                 places.join(QStringLiteral(", ")));
    }
}

// Fills the code list from the catalogue that resolving the data folder read.
void TfLexoria::LoadCatalogue()
{
    FUpdatingList = true;
    for (const std::string& title : FCatalogueList) {
        auto* item = new QListWidgetItem(Cp1250::ToQString(title), FCodeList);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
        FCatalogue.push_back(title);
    }
    FUpdatingList = false;
    FCodeList->FitFontToItems(QSize(LeftPanelWidth, CodeListHeight));
}

bool TfLexoria::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == FField && event->type() == QEvent::Resize) pPoleResize();
    if ((watched == FField || watched == FStartPanel || watched == FStartPicture) && event->type() == QEvent::MouseMove) {
        // pLexoriaMouseMove: crossing the background turns both links green again.
        FBrakmorLink->SetGreen();
        FQuadrelisLink->SetGreen();
    }
    if (watched == FCodeList && event->type() == QEvent::KeyRelease) RefreshCodeList(false);
    return QMainWindow::eventFilter(watched, event);
}

void TfLexoria::pPoleResize()
{
    FStartPanel->move((FField->width() - FStartPanel->width()) / 2, (FField->height() - FStartPanel->height()) / 2);
    QRect documents = FField->rect();
    if (FFindBar && FFindBar->isVisible()) {
        documents.setBottom(documents.bottom() - FFindBar->height());
        FFindBar->setGeometry(0, documents.bottom() + 1, FField->width(), FFindBar->height());
        FFindBar->raise();
    }
    if (FTabs) FTabs->setGeometry(documents);
}

void TfLexoria::ShowProgress(const QString& caption, int maximum)
{
    FProgressLabel->setText(caption);
    FProgressBar->setRange(0, std::max(1, maximum));
    FProgressBar->setValue(0);
    FProgressLabel->show();
    FProgressBar->show();
    FProgressLabel->parentWidget()->repaint();
}

void TfLexoria::tZegarTimer()
{
    FProgressLabel->hide();
    FProgressBar->hide();
}

void TfLexoria::customEvent(QEvent* event)
{
    if (event->type() == PrintPageEvent)
        StronaWydruku();
    else if (event->type() == JournalRequestedEvent)
        DziennikPrzypisu();
    else if (event->type() == FootnoteClosedEvent)
        ZamknijPrzypis();
    else
        QMainWindow::customEvent(event);
}

} // namespace lexoria
