#include "Okienko.h"

#include "Cp1250.h"
#include "DataFolder.h"
#include "Errors.h"
#include "Licencja.h"
#include "OLexoria.h"
#include "PostedEvents.h"
#include "PrintFrm.h"
#include "Przypis.h"
#include "SaveFiles.h"
#include "WebLinks.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProgressBar>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QSvgWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <cfenv>
#include <cmath>

// The pictures are compiled into this library; a static library must ask for them.
static void InitResources() { Q_INIT_RESOURCE(lexoria); }

namespace lexoria {

namespace {

// The name a document is loaded under: the file-name part of a journal file's path, less
// ".txt"; a code title as it is.
std::string LoadName(const std::string& name)
{
    std::string s = name;
    const auto cut = s.find_last_of("\\:/");
    if (cut != std::string::npos) s = s.substr(cut + 1);
    if (s.size() >= 4 && s.compare(s.size() - 4, 4, ".txt") == 0) s.resize(s.size() - 4);
    return s;
}

} // namespace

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

TfLexoria::TfLexoria(std::filesystem::path programFolder, std::shared_ptr<Dialogs> dialogs, QWidget* parent)
    : QMainWindow(parent), FProgramFolder(std::move(programFolder)), FDialogs(std::move(dialogs))
{
    InitResources();
    setWindowTitle(QStringLiteral("Lexoria"));
    setWindowIcon(QIcon(QStringLiteral(":/icons/lexoria.svg")));
    resize(1040, 598 + 57 + 19);

    // FormCreate: the library and its dictionary, the shared style table.
    FSink = std::make_unique<WindowSink>(*this);
    FPliki = std::make_unique<TPliki>(*FSink);
    FPliki->LoadDictionary(FProgramFolder / DictionaryFileName);
    FStyles = new TRVStyleTable(DocumentStyleTable(), this);

    auto* central = new QWidget(this);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    setCentralWidget(central);

    BuildToolbar();
    column->addWidget(FToolbarPanel);

    auto* split = new QSplitter(Qt::Horizontal, central); // sPodzialka
    FLeftPanel = new QSplitter(Qt::Vertical, split);      // Panel1 with sPodzialPion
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
        list->setPalette(pal);
    }
    FLeftPanel->setSizes({201, 400});
    FField = new QWidget(split);
    FField->setObjectName(QStringLiteral("pPole"));
    split->addWidget(FLeftPanel);
    split->addWidget(FField);
    split->setSizes({260, 780});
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
    for (QWidget* w : {FField, FStartPanel, FStartPicture}) {
        w->setMouseTracking(true);
        w->installEventFilter(this);
    }

    statusBar()->setSizeGripEnabled(true);
    BuildMenus();

    connect(FCodeList, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!FUpdatingList && !FCodeList->Arriving) OnCodeListSelection(row);
    });
    connect(FCodeList, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        if (!FUpdatingList) OnCodeListCheck(item);
    });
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
    QMenu* files = menuBar()->addMenu(QStringLiteral("Pliki"));
    QAction* open = files->addAction(QStringLiteral("Otwórz"));
    open->setShortcut(QKeySequence(QStringLiteral("Ctrl+O")));
    open->setVisible(false);
    files->addSeparator()->setVisible(false);
    action(files, QStringLiteral("Zapisz"), QKeySequence(QStringLiteral("Ctrl+S")), &TfLexoria::Zapisz1Click);
    files->addSeparator();
    action(files, QStringLiteral("Drukuj"), QKeySequence(QStringLiteral("Ctrl+P")), &TfLexoria::Drukuj1Click);
    files->addSeparator();
    action(files, QStringLiteral("Zamknij"), {}, [this] { close(); });

    QMenu* edit = menuBar()->addMenu(QStringLiteral("Edycja"));
    action(edit, QStringLiteral("Kopiuj"), QKeySequence(QStringLiteral("Ctrl+C")), &TfLexoria::KopiujClick);
    action(edit, QStringLiteral("Zaznacz wszystko"), QKeySequence(QStringLiteral("Ctrl+A")),
                          &TfLexoria::ZaznaczWszystkoClick);

    QMenu* view = menuBar()->addMenu(QStringLiteral("Widok"));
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

    QMenu* help = menuBar()->addMenu(QStringLiteral("Pomoc"));
    action(help, QStringLiteral("Strona firmowa"), {}, &TfLexoria::Stronafirmowa1Click);
    action(help, QStringLiteral("List"), {}, &TfLexoria::List1Click);
    help->addSeparator();
    action(help, QStringLiteral("Licencja"), {}, &TfLexoria::Licencja1Click);
    help->addSeparator();
    action(help, QStringLiteral("O programie Lexoria"), {}, &TfLexoria::OLexoria1Click);

    // The toolbar: each button with its caption, hint (tooltip and status bar) and picture.
    auto button = [this](const QString& caption, const QString& hint, const QString& icon, auto slot) {
        QAction* a = FToolbar->addAction(QIcon(QStringLiteral(":/icons/") + icon), caption);
        a->setToolTip(hint);
        a->setStatusTip(hint);
        connect(a, &QAction::triggered, this, slot);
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

    // pmPodreczne, the viewers' pop-up menu.
    FViewerMenu = new QMenu(this);
    FViewerMenu->addAction(QStringLiteral("&Kopiuj"), this, &TfLexoria::KopiujClick);
    FViewerMenu->addAction(QStringLiteral("&Zaznacz wszystko"), this, &TfLexoria::ZaznaczWszystkoClick);
    FViewerMenu->addSeparator();
    FViewerMenu->addAction(QStringLiteral("Zapisz"), this, &TfLexoria::Zapisz1Click);
    FViewerMenu->addSeparator();
    FViewerMenu->addAction(QStringLiteral("Drukuj"), this, &TfLexoria::Drukuj1Click);
    FViewerMenu->addSeparator();
    FViewerMenu->addAction(QStringLiteral("Czcionka"), this, &TfLexoria::Czcionka1Click);
    FViewerMenu->addAction(QStringLiteral("Kolor tła"), this, &TfLexoria::Kolorta1Click);
    // pmZakladki, the tabs' pop-up menu.
    FTabsMenu = new QMenu(this);
    FTabsMenu->addAction(QStringLiteral("Zamknij"), this, &TfLexoria::CloseActiveDocument);
    FTabsMenu->addSeparator();
    FLargeButtonsTab = FTabsMenu->addAction(QStringLiteral("Duże wyłączniki"), this, &TfLexoria::Duzewylczniki1Click);
    FLargeButtonsTab->setObjectName(QStringLiteral("Duzewylczniki2"));
}

// ---- Start -----------------------------------------------------------------------------------

void TfLexoria::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (FShown) return;
    FShown = true;
    ResolveDataFolder();
    // Fit the window to the screen.
    if (QScreen* screen = this->screen()) {
        const QRect avail = screen->availableGeometry();
        QRect g = frameGeometry();
        if (avail.width() < g.width()) resize(avail.width() - (g.width() - width()), height());
        if (avail.height() < g.height()) resize(width(), avail.height() - (g.height() - height()));
    }
}

void TfLexoria::ResolveDataFolder()
{
    FDataFolder = lexoria::ResolveDataFolder(*FPliki, FProgramFolder, FCatalogueList);
    LoadCatalogue();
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
    if (FTabs) FTabs->setGeometry(FField->rect());
}

// ---- Documents -------------------------------------------------------------------------------

TRichView* TfLexoria::ActiveViewer() const
{
    if (!FTabs || FTabs->currentIndex() < 0) return nullptr;
    QWidget* page = FTabs->currentWidget();
    return page ? page->findChild<TRichView*>() : nullptr;
}

void TfLexoria::CreateTabs()
{
    FTabs = new TPageExtControl(FField);
    FTabs->setObjectName(QStringLiteral("pcTablica"));
    FTabs->setGeometry(FField->rect());
    FTabs->tabBar()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(FTabs->tabBar(), &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { FTabsMenu->popup(FTabs->tabBar()->mapToGlobal(p)); });
    connect(FTabs, &TPageExtControl::Changed, this, [this] {
        UpdateCaption();
        RefreshCodeList(false);
        SyncActiveDocument();
    });
    connect(FTabs, &TPageExtControl::TabClose, this, [this](int index, bool&) {
        CloseDocument(index, true);
        tOtwarcie.start();
    });
    FTabs->SetSmallCloseBtn(FLargeButtons->text() == QStringLiteral("Duże wyłączniki"));
    FTabs->show();
}

void TfLexoria::OpenDocument(const std::string& name, bool fromCodeList)
{
    if (!FTabs) CreateTabs();
    if (!ActivateIfOpen(name)) return;
    ++FDocumentCounter;
    AddDocumentEntry(name, fromCodeList ? FCodeList->currentRow() : FDocumentCounter + 11);
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("ts_plik%1").arg(FDocumentCounter));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* viewer = new TRichView(page);
    viewer->setObjectName(QStringLiteral("se_plik%1").arg(FDocumentCounter));
    viewer->SetStyleTable(FStyles);
    layout->addWidget(viewer);
    const int index = FTabs->addTab(page, Cp1250::ToQString(name));
    FTabs->ShowPage(index);
    UpdateCaption();
    connect(viewer, &TRichView::PopupRequested, this, [this](const QPoint& at) { FViewerMenu->popup(at); });
    try {
        RenderDocument(name, viewer);
        // The viewer's events, attached only once it has been laid out.
        connect(viewer, &TRichView::Jump, this, &TfLexoria::rvTekstJump);
        connect(viewer, &TRichView::LinkHover, this, &TfLexoria::rvTekstRVMouseMove);
    } catch (...) {
        // The document could not be read at all: neither a tab nor entries stand for it.
        RemoveDocumentEntry(FDocuments.size() - 1);
        FTabs->DestroyActivePage();
        UpdateCaption();
        FProgressLabel->hide();
        FProgressBar->hide();
        if (FTabs->count() == 0) FTabs->hide();
        throw;
    }
}

bool TfLexoria::ActivateIfOpen(const std::string& name)
{
    for (std::size_t i = 0; i < FDocumentPaths.size(); ++i) {
        if (FDocumentPaths[i] == name) {
            FTabs->ShowPage(int(i));
            UpdateCaption();
            return false;
        }
    }
    return true;
}

void TfLexoria::UpdateCaption()
{
    if (!FTabs) return;
    const int active = FTabs->currentIndex();
    if (active >= 0 && std::size_t(active) < FDocumentTitles.size())
        setWindowTitle(QStringLiteral("Lexoria: ") + Cp1250::ToQString(FDocumentTitles[std::size_t(active)]));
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

// The per-document lists hold one element per tab, in tab order. These two are the only
// places that add or remove their elements, so that they cannot drift apart.
void TfLexoria::AddDocumentEntry(const std::string& name, std::int32_t codeIndex)
{
    FDocumentTitles.push_back(name);
    FDocumentPaths.push_back(name);
    FFootnoteRanges.emplace_back();
    FDocuments.emplace_back();
    FDocuments.back().CodeIndex = codeIndex;
}

void TfLexoria::RemoveDocumentEntry(std::size_t index)
{
    if (index >= FDocuments.size()) return;
    const auto at = std::ptrdiff_t(index);
    FDocumentTitles.erase(FDocumentTitles.begin() + at);
    FDocumentPaths.erase(FDocumentPaths.begin() + at);
    FFootnoteRanges.erase(FFootnoteRanges.begin() + at);
    FDocuments.erase(FDocuments.begin() + at);
}

// Loads a document into the viewer of the newest tab, whose entries it fills.
void TfLexoria::RenderDocument(const std::string& name, TRichView* viewer)
{
    FMainLines.clear();
    viewer->ClearDocument();
    viewer->Document().FirstJumpNo = FirstMarkerJump;
    FPlik = TPlik();
    FFootnoteLines.clear();
    FPliki->LoadDocument(FDataFolder, LoadName(name), FMainLines, FFootnoteLines, FPlik, LineMode::Collect, BlockRead::Block, FCatalogueList);
    FFootnoteRanges.back() = BuildFootnoteRanges(FFootnoteLines);

    ShowProgress(QStringLiteral("Wczytywanie"), 100);
    ShowContents(nullptr);
    TDocumentEntry& entry = FDocuments.back();
    RenderLines(FPlik, viewer->Document(), entry.Contents, FAktywne, [this](int percent) {
        FProgressBar->setValue(percent);
        FProgressBar->repaint();
    });
    viewer->FormatDocument();
    viewer->viewport()->update();
    ShowContents(&entry.Contents);
    tZegar.start();
}

void TfLexoria::SyncActiveDocument()
{
    if (FDocuments.empty() || !FTabs) return;
    const int active = FTabs->currentIndex();
    if (active < 0 || std::size_t(active) >= FDocuments.size()) return;
    const TDocumentEntry& e = FDocuments[std::size_t(active)];
    for (TFootnoteWindowSlot& slot : FFootnoteWindows)
        if (slot.Window) slot.Window->setVisible(slot.Document == e.CodeIndex);
    FUpdatingList = true;
    if (e.CodeIndex >= 0 && e.CodeIndex < FCodeList->count()) FCodeList->setCurrentRow(e.CodeIndex);
    FUpdatingList = false;
    ShowContents(&e.Contents);
}

// Replaces the table of contents (nothing: empties it); a replacement is not a selection.
void TfLexoria::ShowContents(const TStringList* contents)
{
    const bool updating = FUpdatingList;
    FUpdatingList = true;
    FContentsList->clear();
    if (contents)
        for (const std::string& line : *contents) FContentsList->addItem(Cp1250::ToQString(line));
    FUpdatingList = updating;
}

void TfLexoria::RefreshCodeList(bool recheck)
{
    FUpdatingList = true;
    if (FDocuments.empty()) {
        for (int i = 0; i < FCodeList->count(); ++i) FCodeList->item(i)->setCheckState(Qt::Unchecked);
        ShowContents(nullptr);
        FUpdatingList = false;
        return;
    }
    const int active = FTabs ? FTabs->currentIndex() : -1;
    const bool known = active >= 0 && std::size_t(active) < FDocuments.size();
    ShowContents(known ? &FDocuments[std::size_t(active)].Contents : nullptr);
    if (recheck) {
        for (int i = 0; i < FCodeList->count(); ++i) FCodeList->item(i)->setCheckState(Qt::Unchecked);
        // Below 14, not 15: the last code never gets its mark back here.
        for (const TDocumentEntry& e : FDocuments)
            if (e.CodeIndex < 14 && e.CodeIndex >= 0 && e.CodeIndex < FCodeList->count())
                FCodeList->item(e.CodeIndex)->setCheckState(Qt::Checked);
        if (active >= 0 && std::size_t(active) < FDocuments.size()) {
            const int index = FDocuments[std::size_t(active)].CodeIndex;
            if (index >= 0 && index < FCodeList->count()) FCodeList->setCurrentRow(index);
        }
    }
    FUpdatingList = false;
}

void TfLexoria::CloseDocument(int index, bool keepSheet)
{
    if (!FTabs || FTabs->count() == 0) {
        FDialogs->Message(this, QStringLiteral("Nie ma żadnego otwartego dokumentu."));
        return;
    }
    if (index < 0 || std::size_t(index) >= FDocuments.size()) return;
    const std::int32_t code = FDocuments[std::size_t(index)].CodeIndex;
    bool any = false;
    for (TFootnoteWindowSlot& slot : FFootnoteWindows) {
        if (slot.Window && slot.Document == code) {
            delete slot.Window;
            slot.Window = nullptr;
        }
        any |= slot.Window != nullptr;
    }
    if (!any) FFootnoteWindows.clear();
    RemoveDocumentEntry(std::size_t(FTabs->currentIndex()));
    if (!keepSheet) FTabs->DestroyActivePage();
    UpdateCaption();
    tOdswiezTablica.start();
}

void TfLexoria::CloseActiveDocument()
{
    if (!FTabs || FTabs->count() == 0) {
        ShowNoDocumentMessage();
        return;
    }
    CloseDocument(FTabs->currentIndex(), false);
    RefreshCodeList(true);
    tOtwarcie.start();
}

void TfLexoria::ShowNoDocumentMessage()
{
    FDialogs->Message(this, QStringLiteral("Najpierw otwórz jakiś kodeks z listy kodeksów."));
}

void TfLexoria::OnCodeListSelection(int row)
{
    if (row < 0 || std::size_t(row) >= FCatalogue.size()) return;
    RefreshCodeList(false);
    OpenDocument(FCatalogue[std::size_t(row)], true);
    SyncActiveDocument();
    FUpdatingList = true;
    if (QListWidgetItem* item = FCodeList->item(FCodeList->currentRow())) item->setCheckState(Qt::Checked);
    FUpdatingList = false;
    FTabs->show();
}

void TfLexoria::OnCodeListCheck(QListWidgetItem*)
{
    const int row = FCodeList->currentRow();
    QListWidgetItem* item = FCodeList->item(row);
    if (!item || std::size_t(row) >= FCatalogue.size()) return;
    if (item->checkState() == Qt::Checked) {
        OpenDocument(FCatalogue[std::size_t(row)], true);
        FTabs->show();
    } else if (FDialogs->OkCancel(this, QStringLiteral("Próba zamknięcia"),
                                  QStringLiteral("Czy na pewno zamknąć: \r\n") +
                                      Cp1250::ToQString(FCatalogue[std::size_t(row)]) + QStringLiteral("?"))) {
        CloseActiveDocument();
    }
}

void TfLexoria::OnContentsSelection(int row)
{
    TRichView* viewer = ActiveViewer();
    if (!viewer || row < 0) return;
    // An entry without a checkpoint of its own (a heading whose text went on after its
    // marker) has nothing sound to scroll to: the view stays where it is.
    if (std::size_t(row) >= viewer->Document().CheckpointCount()) return;
    viewer->ScrollToY(viewer->CheckpointY(row));
}

void TfLexoria::tOtwarcieTimer()
{
    RefreshCodeList(true);
    if (FTabs && FTabs->count() == 0) FTabs->hide();
}

void TfLexoria::tOdswiezTablicaTimer()
{
    if (FTabs) FTabs->update();
    SyncActiveDocument();
}

void TfLexoria::tZegarTimer()
{
    FProgressLabel->hide();
    FProgressBar->hide();
}

// ---- Printing ------------------------------------------------------------------------------

void TfLexoria::Drukuj1Click()
{
    TRichView* viewer = ActiveViewer();
    if (!viewer) {
        ShowNoDocumentMessage();
        return;
    }
    std::unique_ptr<QPrinter> printer = PrinterFactory ? PrinterFactory() : nullptr;
    if (!printer) {
        FDialogs->Error(this, QStringLiteral("Nie można drukować: w systemie nie ma drukarki domyślnej."));
        return;
    }
    FPrint.SetPrintSource(viewer->Document(), FStyles->Style, viewer->palette());
    FPrint.PaginateForPrinter(*printer);
    FPrintPreview->SetPageImage(FPrint.RenderPageImage(1));
    FPrintPreview->SetPages(FPrint.PagesCount(), 1);
    FPrintPreview->setResult(QDialog::Rejected);
    FDialogs->Run(*FPrintPreview);
    if (FPrintPreview->result() != QDialog::Accepted) return;

    const QString title = Cp1250::ToQString(FDocumentTitles[std::size_t(FTabs->currentIndex())]);
    switch (FPrintPreview->Chosen()) {
    case TfrmPrint::Range::All:
        FPrint.PrintAllPages(*printer, QStringLiteral("Drukowanie:") + title + QStringLiteral(" "));
        break;
    case TfrmPrint::Range::Current: {
        const int page = FPrintPreview->CurrentPage();
        FPrint.PrintPageRange(*printer, page, page, QStringLiteral("Drukowanie:%1 strony %2 ").arg(title).arg(page));
        break;
    }
    case TfrmPrint::Range::FromTo: {
        const int from = FPrintPreview->From(), to = FPrintPreview->To();
        FPrint.PrintPageRange(*printer, from, to, QStringLiteral("Drukowanie:%1 od %2 do %3 ").arg(title).arg(from).arg(to));
        break;
    }
    }
}

void TfLexoria::StronaWydruku()
{
    if (FPrint.PagesCount() == 0) return;
    FPrintPreview->SetPageImage(FPrint.RenderPageImage(FPrintPreview->CurrentPage()));
}

// ---- Footnotes and journals ----------------------------------------------------------------

void TfLexoria::rvTekstJump(int id)
{
    TRichView* viewer = ActiveViewer();
    if (!viewer) return;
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

void TfLexoria::DziennikPrzypisu()
{
    TfPrzypis* window = nullptr;
    for (const TFootnoteWindowSlot& slot : FFootnoteWindows) {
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
    std::error_code ec;
    if (std::filesystem::exists(file, ec)) {
        OpenDocument(Cp1250::FromQString(QString::fromStdU16String(file.u16string())), false);
        SyncActiveDocument();
        return;
    }
    const QString name = Cp1250::ToQString(journal);
    if (FDialogs->OkCancel(this, QStringLiteral("Wadomość o: ") + name,
                           QStringLiteral("Nie ma dziennika: \r\n") + name + QStringLiteral("\r\n") +
                               QStringLiteral("- w bibliotece Dzienników Ustaw.") + QStringLiteral("\r\n") +
                               QStringLiteral("Czy chcesz sprawdzić na naszej stronie,") + QStringLiteral("\r\n") +
                               QStringLiteral("czy jest już dostępny?"))) {
        OpenLink(ProgramPage());
    }
}

void TfLexoria::ZamknijPrzypis()
{
    for (TFootnoteWindowSlot& slot : FFootnoteWindows) {
        if (slot.Window && slot.Window->Closing()) {
            delete slot.Window;
            slot.Window = nullptr;
            return;
        }
    }
}

void TfLexoria::Stronafirmowa1Click() { OpenLink(QuadrelisPage()); }

void TfLexoria::List1Click() { OpenLink(ContactMail()); }

void TfLexoria::Licencja1Click()
{
    TfLicencja window(this);
    try {
        window.LoadText(FProgramFolder / "Licencja.rtf");
    } catch (const std::exception& e) {
        // The error first, then the window with no text.
        FDialogs->Error(this, QString::fromLocal8Bit(e.what()));
    }
    FDialogs->Run(window);
}

void TfLexoria::OLexoria1Click()
{
    TO_Lexoria box(this);
    FDialogs->Run(box);
}

void TfLexoria::tbLexoriaClick() { FCodeList->setVisible(!FCodeList->isVisible()); }
void TfLexoria::tbSpisTresciClick() { FContentsList->setVisible(!FContentsList->isVisible()); }

// ---- Saving and the clipboard ------------------------------------------------------------------

void TfLexoria::Zapisz1Click()
{
    TRichView* viewer = ActiveViewer();
    if (!viewer) {
        ShowNoDocumentMessage();
        return;
    }
    const auto choice = FDialogs->SaveFile(this, FTabs->tabText(FTabs->currentIndex()), FSaveFilter);
    if (!choice) return;
    FSaveFilter = choice->FilterIndex;
    static const char* Extensions[] = {".html", ".htm", ".txt"};
    const int type = std::clamp(choice->FilterIndex, 1, 3);
    // The extension goes onto every name, even one that has an extension already.
    const QString file = choice->FileName + QString::fromLatin1(Extensions[type - 1]);
    const std::filesystem::path path(file.toStdU16String());
    std::error_code ec;
    if (std::filesystem::exists(path, ec) && !FDialogs->ConfirmReplace(this, file)) return;
    if (type == 3) {
        SaveAsText(viewer->Document(), path, TextLineWidth);
    } else {
        const ColorResolver colors = [viewer](TColor c) { return std::uint32_t(StyleColorOf(viewer->ResolveColor(c))); };
        SaveAsHtml(viewer->Document(), FStyles->Style, path, "Lexoria", "rvimg", true, colors);
    }
}

void TfLexoria::KopiujClick()
{
    if (TRichView* viewer = ActiveViewer())
        viewer->CopySelectionAsText();
    else
        ShowNoDocumentMessage();
}

void TfLexoria::ZaznaczWszystkoClick()
{
    if (TRichView* viewer = ActiveViewer()) {
        viewer->SelectAllText();
        viewer->viewport()->repaint();
    } else {
        ShowNoDocumentMessage();
    }
}

// ---- View settings -----------------------------------------------------------------------------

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
    if (!FTabs || FTabs->count() == 0) return;
    ShowProgress(QStringLiteral("Czcionki:"), FTabs->count());
    for (int i = 0; i < FTabs->count(); ++i) {
        if (auto* viewer = FTabs->widget(i)->findChild<TRichView*>()) {
            viewer->FormatDocument();
            viewer->viewport()->repaint();
        }
        FProgressBar->setValue(i + 1);
    }
    FProgressLabel->hide();
    FProgressBar->hide();
}

void TfLexoria::Kolorta1Click()
{
    const QColor current = ResolveStyleColor(palette(), FStyles->Style.Color);
    if (const auto chosen = FDialogs->ChooseColor(this, current)) {
        FStyles->Style.Color = StyleColorOf(*chosen);
        if (TRichView* viewer = ActiveViewer()) viewer->viewport()->update();
    }
    FCodeList->update();
    FContentsList->update();
}

// Before the first document there is no tab control yet: the command then only changes the
// setting that the tab control will be created with (its captions say which).
void TfLexoria::Duzewylczniki1Click()
{
    const bool nowSmall = FLargeButtons->text() != QStringLiteral("Duże wyłączniki");
    if (FTabs) FTabs->SetSmallCloseBtn(nowSmall);
    const QString caption = nowSmall ? QStringLiteral("Duże wyłączniki") : QStringLiteral("Małe wyłączniki");
    FLargeButtons->setText(caption);
    FLargeButtonsTab->setText(caption);
    if (FTabs) {
        QFont f = FTabs->font();
        f.setPointSize(f.pointSize() + 1);
        FTabs->setFont(f);
        f.setPointSize(f.pointSize() - 1);
        FTabs->setFont(f);
    }
    tOdswiezTablica.start();
}

void TfLexoria::SetButtonStyle(Qt::ToolButtonStyle style)
{
    FToolbar->setToolButtonStyle(style);
    FToolbar->adjustSize();
    int height = 0;
    for (QAction* a : FToolbar->actions())
        if (QWidget* w = FToolbar->widgetForAction(a)) height = std::max(height, w->sizeHint().height());
    FToolbarPanel->setFixedHeight(std::max(height, 22));
}

void TfLexoria::Ikony1Click()
{
    FToolbar->setIconSize(QSize(32, 32));
    SetButtonStyle(Qt::ToolButtonIconOnly);
}

void TfLexoria::Ikonyiteksty1Click()
{
    FToolbar->setIconSize(QSize(32, 32));
    SetButtonStyle(Qt::ToolButtonTextUnderIcon);
}

void TfLexoria::eksty1Click() { SetButtonStyle(Qt::ToolButtonTextOnly); }

} // namespace lexoria
