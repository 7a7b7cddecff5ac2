// The main window's documents: opening them in tabs, bringing them forward, closing them,
// the code list and the table of contents that follow them, and the one way every jump takes.
// Nothing here calls back into the window's other file (Okienko.cpp), which builds the parts
// and answers the menus.
#include "Okienko.h"

#include "Amendments.h"
#include "BookmarksMenu.h"
#include "Folding.h"
#include "Address.h"

#include "Cp1250.h"
#include "DataFolder.h"
#include "FindBar.h"
#include "Navigator.h"
#include "Przypis.h"
#include "SearchPanel.h"
#include "StartPanel.h"
#include "ToolbarPanel.h"
#include "VersionBar.h"
#include "TRichView.h"
#include "WebLinks.h"

#include <QMenu>
#include <QScrollBar>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTabBar>
#include <QTimer>

namespace lexoria {

void TfLexoria::Guarded(const std::function<void()>& action)
{
    try {
        action();
    } catch (const std::exception& e) {
        FDialogs->Error(this, QString::fromLocal8Bit(e.what()));
    } catch (...) {
        FDialogs->Error(this, QStringLiteral("Nieznany błąd."));
    }
}

QAction* TfLexoria::LargeButtonsAction() const { return findChild<QAction*>(QStringLiteral("Duzewylczniki1")); }

TStartPanel* TfLexoria::StartPanel() const { return FField->findChild<TStartPanel*>(); }

void TfLexoria::ShowNoDocumentMessage()
{
    FDialogs->Message(this, QStringLiteral("Najpierw otwórz jakiś kodeks z listy kodeksów."));
}

const std::filesystem::path& TfLexoria::DataFolder() const
{
    static const std::filesystem::path none;
    return FLibrary ? FLibrary->Place() : none;
}

QStringList TfLexoria::CodeTitles() const
{
    QStringList titles;
    for (int i = 0; i < FCodeList->count(); ++i) titles << FCodeList->item(i)->text();
    return titles;
}

std::vector<TDocumentTab*> TfLexoria::DocumentTabs() const
{
    std::vector<TDocumentTab*> tabs;
    if (FTabs)
        for (int i = 0; i < FTabs->count(); ++i)
            if (auto* tab = qobject_cast<TDocumentTab*>(FTabs->widget(i))) tabs.push_back(tab);
    return tabs;
}

TDocumentTab* TfLexoria::ActiveTab() const { return FTabs ? qobject_cast<TDocumentTab*>(FTabs->currentWidget()) : nullptr; }

TStringList TfLexoria::DocumentTitles() const
{
    TStringList titles;
    for (const TDocumentTab* tab : DocumentTabs()) titles.push_back(tab->OpenedAs());
    return titles;
}

const std::vector<TFootnoteWindowSlot>& TfLexoria::FootnoteWindows() const { return FFootnotes->Slots(); }

// The document area: the tabs fill it above the find bar; the start panel is centred in
// what the bar leaves, so that its links stay in view.
void TfLexoria::pPoleResize()
{
    QRect documents = FField->rect();
    if (FFindBar->isVisible()) {
        documents.setBottom(documents.bottom() - FFindBar->height());
        FFindBar->setGeometry(0, documents.bottom() + 1, FField->width(), FFindBar->height());
        FFindBar->raise();
    }
    TStartPanel* start = StartPanel();
    start->CentreIn(documents);
    // Above a find bar the panel keeps its links in view when it does not fit whole.
    if (FFindBar->isVisible() && start->height() > documents.height())
        start->move(start->x(), documents.bottom() + 1 - start->height());
    if (FTabs) FTabs->setGeometry(documents);
}

void TfLexoria::CreateTabs()
{
    FTabs = new TPageExtControl(FField);
    FTabs->setObjectName(QStringLiteral("pcTablica"));
    FTabs->tabBar()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(FTabs->tabBar(), &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { FTabsMenu->popup(FTabs->tabBar()->mapToGlobal(p)); });
    // The user switched tabs (pcTablicaChange).
    connect(FTabs, &TPageExtControl::Changed, this, Guard([this] {
                UpdateCaption();
                RefreshCodeList(false);
                SyncActiveDocument();
            }));
    // Any other page in front, however it came there.
    connect(FTabs, &QTabWidget::currentChanged, this, [this] { ActiveDocumentChanged(); });
    connect(FTabs, &TPageExtControl::TabClose, this, [this](int index, bool&) {
        CloseDocument(index, true);
        tOtwarcie.start();
    });
    FTabs->SetSmallCloseBtn(LargeButtonsAction()->text() == QStringLiteral("Duże wyłączniki"));
    pPoleResize();
    FTabs->show();
}

TDocumentTab* TfLexoria::OpenDocument(const TDocumentId& id, bool fromCodeList, const std::string& version)
{
    if (!FTabs) CreateTabs();
    if (!ActivateIfOpen(id)) return ActiveTab();
    // Read first: a document the library cannot read at all gets no tab.
    const TOpenedDocument document = FLibrary->Open(id, version);
    ++FDocumentCounter;
    // A journal is opened under its entry's file and shows its reference on its tab.
    const std::string openedAs =
        id.IsCode() ? document.Title : Cp1250::FromQString(QString::fromStdU16String(FLibrary->JournalFile(id).u16string()));
    // An other act from the list is numbered as any document that is no code, so that its
    // footnote windows are never taken for another document's.
    const std::int32_t codeIndex = fromCodeList && id.IsCode() ? FCodeList->currentRow() : FDocumentCounter + 11;
    auto* tab = new TDocumentTab(FDocumentCounter, id, document.Title, openedAs, codeIndex, FStyles);
    tab->SetVersion(version);
    tab->Viewer()->installEventFilter(this);
    connect(tab->VersionBar(), &TVersionBar::VersionPicked, this,
            Guard([this, tab](const QString& picked) { ShowVersion(*tab, picked.toStdString()); }));
    connect(tab->VersionBar(), &TVersionBar::RemoveRequested, this, Guard([this, tab] { RemoveShownVersion(*tab); }));
    AddComparison(*tab);
    connect(tab, &TDocumentTab::PopupRequested, this, [this](const QPoint& at) { FViewerMenu->popup(at); });
    connect(tab, &TDocumentTab::LinkActivated, this,
            Guard([this, tab](const TLink& link, int jump) { OnLink(tab, link, jump); }));
    connect(tab, &TDocumentTab::LinkHovered, this, [this, tab](const TLink* link) {
        if (!link)
            statusBar()->clearMessage();
        else if (link->Kind == LinkKind::Footnote)
            statusBar()->showMessage(FootnoteHoverText(*tab, link->Footnote));
    });
    connect(tab, &TDocumentTab::NavigateRequested, this, Guard([this](const TNavigationTarget& t) { Navigate(t); }));
    connect(tab, &TDocumentTab::TextLinkActivated, this, Guard([this, tab](int index) {
                TNavigationTarget target = FNavigator->TargetOf(*tab, index);
                // A link into another document leads to a line of its stored text: in a tab
                // that shows a day's text, the line that shows it.
                if (target.Document != tab->Id())
                    for (const TDocumentTab* open : DocumentTabs())
                        if (open->Id() == target.Document && open->Version() == target.Version)
                            target.Line = open->ShownLine(target.Line);
                Navigate(target);
            }));
    // Laid out on another day, the tab's links are found again and its contents shown anew.
    connect(tab, &TDocumentTab::TextRelaid, this, [this, tab] {
        FNavigator->FindLinksOf(*tab);
        if (tab == ActiveTab()) ShowContents(&tab->Contents());
    });
    connect(tab, &TDocumentTab::TextLinkHovered, this, [this, tab](int index) { FNavigator->Hover(tab, index); });
    // As the reader scrolls, the contents follow; an entry the user chose stays marked.
    connect(tab->Viewer()->verticalScrollBar(), &QScrollBar::valueChanged, this, [this, tab] {
        if (tab == ActiveTab() && !FChoosingContents) MarkReadingPlace(*tab);
    });
    {
        // The new page comes forward only once its document is laid out.
        const QSignalBlocker quiet(FTabs);
        FTabs->ShowPage(FTabs->AddPage(tab, tab->Caption()));
    }
    UpdateCaption();
    RenderTab(*tab, document);
    if (id.IsJournal()) {
        ShowChangesOf(*tab, {}); // what it says it changes; the search adds what cites it first
        if (FSearch->Worker()) FSearch->Worker()->AskChanges({id.Year, id.Number, id.Position});
    }
    ActiveDocumentChanged();
    return tab;
}

void TfLexoria::RenderTab(TDocumentTab& tab, const TOpenedDocument& document)
{
    for (const std::string& message : document.Messages) FDialogs->Message(this, Cp1250::ToQString(message));
    FToolbar->ShowProgress(QStringLiteral("Wczytywanie"), 100);
    const bool front = &tab == ActiveTab();
    if (front) ShowContents(nullptr);
    tab.Render(document, [this](int percent) { FToolbar->SetProgress(percent); });
    FillVersionBar(tab);
    // The day's line says which version its text is of too.
    const TVersionInfo* shown = tab.VersionBar()->ShownVersion();
    tab.SetVersionCaption(shown ? QString::fromStdString(VersionCaption(*shown)) : QString());
    // Laid out, a journal entry names its act on its tab and in the caption.
    FTabs->setTabText(FTabs->indexOf(&tab), tab.ShownName(false));
    FTabs->setTabToolTip(FTabs->indexOf(&tab), tab.CitedName());
    UpdateCaption();
    // The links of the text are drawn over it a moment after its first screen, which does not
    // wait for them (the largest code's take a third of its opening).
    QTimer::singleShot(0, &tab, [this, tab = &tab] { FNavigator->FindLinksOf(*tab); });
    if (front) ShowContents(&tab.Contents());
    FToolbar->HideProgressSoon();
}

// A journal entry's strip: the provisions whose footnotes cite it, then those its own
// amending instructions change that no footnote names (a link where the library holds the
// code and the article, else named only).
void TfLexoria::ShowChangesOf(TDocumentTab& tab, const std::vector<TChangeLink>& cited)
{
    std::vector<TChangeLink> links = cited;
    for (const TAmendment& act : AmendingInstructions(tab.Plik())) {
        const std::string title = Cp1250ToUtf8(act.Code >= 0 ? std::string(CodeTable[std::size_t(act.Code)].Title) : act.Act);
        for (const std::string& label : act.Labels) {
            TChangeLink link{title, Cp1250ToUtf8(act.Unit + " " + label), {}};
            if (std::any_of(links.begin(), links.end(), [&](const TChangeLink& l) {
                    return l.DocumentTitle == link.DocumentTitle && l.Label == link.Label;
                }))
                continue;
            if (act.Code >= 0 && act.Unit == "art.")
                if (const std::optional<std::uint32_t> line = FNavigator->ArticleLine(act.Code, label)) {
                    link.Target.Document = TDocumentId::ForCode(act.Code);
                    link.Target.Line = std::int32_t(*line);
                }
            links.push_back(std::move(link));
        }
    }
    tab.ShowChanges(links);
}

bool TfLexoria::ActivateIfOpen(const TDocumentId& id)
{
    const std::vector<TDocumentTab*> tabs = DocumentTabs();
    for (std::size_t i = 0; i < tabs.size(); ++i) {
        if (tabs[i]->Id() == id) {
            FTabs->ShowPage(int(i));
            UpdateCaption();
            return false;
        }
    }
    return true;
}

void TfLexoria::UpdateCaption()
{
    if (const TDocumentTab* tab = ActiveTab()) setWindowTitle(QStringLiteral("Lexoria: ") + tab->ShownName(true));
}

// Whatever follows the document in front, one place for every way it comes forward (a click
// on a tab, the code list, go to, a link): the find bar searches it anew, leaving the view
// where it is, and the search's "Dokument" means it.
void TfLexoria::ActiveDocumentChanged()
{
    TDocumentTab* tab = ActiveTab();
    FFindBar->SetDocument(tab);
    FSearch->SetActiveDocument(tab ? tab->Title() : std::string());
}

void TfLexoria::SyncActiveDocument()
{
    const TDocumentTab* tab = ActiveTab();
    if (!tab) return;
    FFootnotes->ShowOnly(tab->CodeIndex());
    // A code shows as the list's selection; any other document leaves the list without
    // one, so that a click on any title opens that code.
    FCodeList->Update([&] {
        if (const int row = ListRowOf(tab->Id()); row >= 0 && row < FCodeList->count()) {
            FCodeList->setCurrentRow(row);
        } else {
            FCodeList->clearSelection();
            FCodeList->setCurrentIndex(QModelIndex());
        }
    });
    ShowContents(&tab->Contents());
    // The list, filled anew, marks the heading of the place read in this document.
    MarkReadingPlace(*tab);
}

// Replaces the table of contents (nothing: empties it); a replacement is not a selection.
void TfLexoria::ShowContents(const TStringList* contents)
{
    FContentsList->Update([&] {
        FContentsList->clear();
        if (contents)
            for (const std::string& line : *contents) {
                // A long name cut off at the list's edge reads whole in its tip.
                auto* item = new QListWidgetItem(SuperscriptDigits(Cp1250::ToQString(line)), FContentsList);
                item->setToolTip(item->text().trimmed());
            }
    });
}

void TfLexoria::RefreshCodeList(bool recheck)
{
    const std::vector<TDocumentTab*> tabs = DocumentTabs();
    FCodeList->Update([&] {
        if (tabs.empty()) {
            for (int i = 0; i < FCodeList->count(); ++i)
                if (FCodeList->item(i)->flags() & Qt::ItemIsUserCheckable) FCodeList->item(i)->setCheckState(Qt::Unchecked);
            ShowContents(nullptr);
            return;
        }
        const TDocumentTab* active = ActiveTab();
        ShowContents(active ? &active->Contents() : nullptr);
        if (!recheck) return;
        MarkOpenCodes();
        if (const int row = active ? ListRowOf(active->Id()) : -1; row >= 0 && row < FCodeList->count())
            FCodeList->setCurrentRow(row);
    });
}

// Every code open in a tab has its mark, and no other: the last code too, and only codes (a
// journal's number is no code's).
void TfLexoria::MarkOpenCodes()
{
    std::vector<bool> open(std::size_t(FCodeList->count()), false);
    for (const TDocumentTab* tab : DocumentTabs())
        if (const int row = ListRowOf(tab->Id()); row >= 0 && row < FCodeList->count()) open[std::size_t(row)] = true;
    FCodeList->Update([&] {
        for (int i = 0; i < FCodeList->count(); ++i) {
            const Qt::CheckState state = open[std::size_t(i)] ? Qt::Checked : Qt::Unchecked;
            QListWidgetItem* item = FCodeList->item(i);
            if ((item->flags() & Qt::ItemIsUserCheckable) && item->checkState() != state) item->setCheckState(state);
        }
    });
}

std::optional<TDocumentId> TfLexoria::ListedAt(int row) const
{
    const int codes = int(FLibrary->Catalogue().size());
    if (row < codes) return FLibrary->CodeAt(row);
    const std::vector<TOtherAct>& others = FLibrary->OtherActs();
    const int act = row - codes - 1; // past the heading
    if (act < 0 || act >= int(others.size()) || row >= FCodeList->count()) return std::nullopt;
    return others[std::size_t(act)].Id;
}

int TfLexoria::ListRowOf(const TDocumentId& id) const
{
    if (id.IsCode()) return FLibrary->RowOf(id);
    const std::vector<TOtherAct>& others = FLibrary->OtherActs();
    for (std::size_t i = 0; i < others.size(); ++i)
        if (others[i].Id == id) {
            const int row = int(FLibrary->Catalogue().size() + 1 + i);
            return row < FCodeList->count() ? row : -1;
        }
    return -1;
}

void TfLexoria::CloseDocument(int, bool keepSheet)
{
    TDocumentTab* tab = ActiveTab();
    if (!tab) {
        FDialogs->Message(this, QStringLiteral("Nie ma żadnego otwartego dokumentu."));
        return;
    }
    FFootnotes->CloseFor(tab->CodeIndex());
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

void TfLexoria::OnCodeListSelection(int row)
{
    const std::optional<TDocumentId> code = ListedAt(row);
    if (!code) return;
    RefreshCodeList(false);
    OpenDocument(*code, true);
    SyncActiveDocument();
    MarkOpenCodes();
    FTabs->show();
}

void TfLexoria::OpenFromCodeList(int row)
{
    // Selected first, as a click would select it, then opened with its mark.
    FCodeList->Update([&] { FCodeList->setCurrentRow(row); });
    OnCodeListSelection(row);
}

void TfLexoria::OnCodeListCheck(QListWidgetItem*)
{
    const int row = FCodeList->currentRow();
    QListWidgetItem* item = FCodeList->item(row);
    const std::optional<TDocumentId> code = ListedAt(row);
    if (!item || !code) return;
    if (item->checkState() == Qt::Checked) {
        OpenDocument(*code, true);
        FTabs->show();
    } else if (FDialogs->OkCancel(this, QStringLiteral("Próba zamknięcia"),
                                  QStringLiteral("Czy na pewno zamknąć: \r\n") +
                                      item->text() + QStringLiteral("?"),
                                  BoxIcon::Question)) {
        // The code asked about is the one closed, also when the keys selected it without
        // bringing it forward.
        if (FTabs && !ActivateIfOpen(*code)) CloseActiveDocument();
    }
    // "Anuluj" keeps the code open, and so its mark; a code that could not be opened has none.
    MarkOpenCodes();
}

// A click on a code's check box: the code is selected first (which opens it, or activates
// it when open), then its mark is toggled from what the user saw, and the check handler acts
// on that code: a box that was empty opens it, a marked one asks to close it.
void TfLexoria::OnCodeListBoxClick(int row)
{
    QListWidgetItem* item = FCodeList->item(row);
    if (!item || !(item->flags() & Qt::ItemIsUserCheckable)) return; // the heading of other acts
    const bool wasChecked = item->checkState() == Qt::Checked;
    if (FCodeList->currentRow() != row) FCodeList->setCurrentRow(row);
    FCodeList->Update([&] { item->setCheckState(wasChecked ? Qt::Unchecked : Qt::Checked); });
    OnCodeListCheck(item);
}

void TfLexoria::OnContentsSelection(int row)
{
    if (TDocumentTab* tab = ActiveTab(); tab && row >= 0 && std::size_t(row) < tab->Outline().size()) {
        TNavigationTarget target;
        target.Document = tab->Id();
        target.Version = tab->Version();
        target.Checkpoint = tab->ContentsCheckpoint(row);
        // A heading without a checkpoint of its own is shown by its line.
        if (target.Checkpoint < 0) {
            target.Line = std::int32_t(tab->Outline()[std::size_t(row)].Line);
            target.Exact = true;
        }
        const QScopedValueRollback choosing(FChoosingContents, true);
        Navigate(target);
    }
}

void TfLexoria::MarkReadingPlace(const TDocumentTab& tab)
{
    // A little below the top edge: a heading scrolled to lies up to a scroll step under it.
    const int row = tab.ContentsRowOf(tab.LineAt(TRichView::ScrollUnit));
    if (row == FContentsList->currentRow() || row >= FContentsList->count()) return;
    FContentsList->Update([&] {
        if (row < 0) {
            FContentsList->setCurrentIndex(QModelIndex());
            return;
        }
        FContentsList->setCurrentRow(row);
        FContentsList->scrollToItem(FContentsList->item(row));
    });
}

TDocumentTab* TfLexoria::Bring(const TDocumentId& id)
{
    TDocumentTab* active = ActiveTab();
    if (active && active->Id() == id) return active;
    if (id.IsCode()) {
        const int row = FLibrary->RowOf(id);
        if (row < 0) return nullptr;
        OpenFromCodeList(row);
    } else if (const int row = ListRowOf(id); row >= 0) {
        OpenFromCodeList(row); // an other act, as the code list opens it: with its mark
    } else {
        if (!FLibrary->Holds(id)) return nullptr;
        OpenDocument(id, false);
        SyncActiveDocument();
        if (FTabs) FTabs->show();
    }
    active = ActiveTab();
    return active && active->Id() == id ? active : nullptr;
}

std::optional<TPlace> TfLexoria::Here() const
{
    const TDocumentTab* tab = ActiveTab();
    if (!tab) return std::nullopt;
    return TPlace{tab->Id(), tab->TopLine(), tab->Version()};
}

// The target's document in front and the place shown, nothing recorded.
void TfLexoria::Show(const TNavigationTarget& target)
{
    FNavigator->HidePreview();
    TDocumentTab* tab = Bring(target.Document);
    if (!tab) return;
    if (target.Line >= 0 && target.Checkpoint < 0 && target.Version != tab->Version()) {
        // A place in another version of the act than the tab shows: the same provision in its.
        TNavigationTarget here = target;
        here.Line = LineInTab(*tab, target.Version, target.Line);
        here.Version = tab->Version();
        here.Start = 0;
        tab->GoTo(here);
        if (tab == ActiveTab()) FContentsList->Update([&] { FContentsList->setCurrentRow(tab->ContentsRowOf(here.Line)); });
        return;
    }
    tab->GoTo(target);
    // The table of contents marks the heading that holds the place gone to, whichever way it
    // was reached (an entry of its own is already marked).
    if (target.Line >= 0 && target.Checkpoint < 0 && tab == ActiveTab())
        FContentsList->Update([&] { FContentsList->setCurrentRow(tab->ContentsRowOf(target.Line)); });
}

void TfLexoria::Navigate(const TNavigationTarget& target)
{
    const std::optional<TPlace> from = Here();
    const TDocumentTab* before = ActiveTab();
    Show(target);
    // A jump within the same document: the bar's count follows the place (another document
    // coming forward re-runs the query by itself).
    if (ActiveTab() == before) FFindBar->Resync();
    if (const std::optional<TPlace> to = Here(); to && to->Document == target.Document) FNavigator->Record(from, *to);
}

std::optional<TDocumentId> TfLexoria::DocumentNamed(const std::string& utf8) const
{
    std::string name;
    if (!FLibrary || !Utf8ToCp1250(utf8, name)) return std::nullopt;
    return FLibrary->Resolve(name);
}

// The provision at the top of the view, named by its document and label: the label leads
// there again when the code was imported anew and its lines moved.
void TfLexoria::DodajZakladkeClick()
{
    const TDocumentTab* tab = ActiveTab();
    if (!tab || !FLibrary) {
        ShowNoDocumentMessage();
        return;
    }
    TBookmark b;
    b.Document = Cp1250ToUtf8(FLibrary->Title(tab->Id()));
    b.Line = tab->TopLine();
    b.Label = ProvisionLabel(tab->Plik(), std::size_t(b.Line));
    b.Name = SuperscriptDigits(QString::fromStdString(b.Label.empty() ? b.Document : b.Document + ", " + b.Label)).toStdString();
    // Made in an older version of the act, it says which: it opens the newest at the label.
    if (const TVersionInfo* shown = tab->VersionBar()->ShownVersion(); shown && !tab->Version().empty()) {
        b.Version = tab->Version();
        b.Name += " (wersja: " + VersionCaption(*shown) + ")";
    }
    FBookmarks->Add(b);
}

void TfLexoria::GoToBookmark(const TBookmark& bookmark)
{
    const std::optional<TDocumentId> id = DocumentNamed(bookmark.Document);
    if (!id) {
        statusBar()->showMessage(QStringLiteral("Nie ma w bibliotece: %1").arg(QString::fromStdString(bookmark.Document)), 10000);
        return;
    }
    // Where the reader was, before the bookmark's document comes forward.
    const std::optional<TPlace> from = Here();
    TDocumentTab* tab = Bring(*id);
    if (!tab) return;
    // A bookmark leads to the act as it stands: its newest version, whichever the tab showed
    // and whichever it was made in.
    if (!tab->Version().empty()) ShowVersion(*tab, {});
    if (tab->Plik().size() == 0) return;
    TNavigationTarget target{*id, std::clamp(bookmark.Line, 0, std::int32_t(tab->Plik().size() - 1))};
    target.Exact = true;
    target.Version = tab->Version();
    if (!bookmark.Label.empty())
        if (const TAddressResult address = ParseAddress(bookmark.Label); address.Address)
            if (const auto line = FindArticle(tab->Plik(), *address.Address)) target.Line = std::int32_t(*line);
    Show(target);
    if (const std::optional<TPlace> to = Here()) FNavigator->Record(from, *to);
}

void TfLexoria::WsteczClick() { WalkTrail(false); }

void TfLexoria::DalejClick() { WalkTrail(true); }

// One step along the trail, the place kept as it was left: its line at the top exactly.
void TfLexoria::WalkTrail(bool forward)
{
    const std::optional<TPlace> here = Here();
    if (!here) return;
    if (const std::optional<TPlace> place = forward ? FNavigator->Forward(*here) : FNavigator->Back(*here)) {
        TNavigationTarget target{place->Document, place->Line};
        target.Exact = true;
        target.Version = place->Version;
        Show(target);
    }
}

void TfLexoria::rvTekstJump(int id)
{
    if (TDocumentTab* tab = ActiveTab())
        if (const TLink* link = tab->LinkAt(id)) OnLink(tab, *link, id);
}

void TfLexoria::rvTekstRVMouseMove(int id)
{
    const TDocumentTab* tab = ActiveTab();
    const TLink* link = tab && id >= 0 ? tab->LinkAt(id) : nullptr;
    if (!link)
        statusBar()->clearMessage();
    else if (link->Kind == LinkKind::Footnote)
        statusBar()->showMessage(FootnoteHoverText(*tab, link->Footnote));
}

void TfLexoria::OnLink(TDocumentTab* tab, const TLink& link, int jump)
{
    switch (link.Kind) {
    case LinkKind::Footnote: FFootnotes->Open(*tab, link.Footnote, tab->ShownName(false), jump); break;
    }
}

// A journal asked for by a footnote window: opened when the library holds it, the makers'
// page offered otherwise.
void TfLexoria::DziennikPrzypisu(const std::string& journal)
{
    const std::optional<TDocumentId> id = NamesJournal(journal) ? FLibrary->Resolve(journal) : std::nullopt;
    if (id) {
        Navigate({*id});
        return;
    }
    const QString shown = Cp1250::ToQString(journal);
    if (FDialogs->OkCancel(this, QStringLiteral("Wadomość o: ") + shown,
                           QStringLiteral("Nie ma dziennika: \r\n") + shown + QStringLiteral("\r\n") +
                               QStringLiteral("- w bibliotece Dzienników Ustaw.") + QStringLiteral("\r\n") +
                               QStringLiteral("Czy chcesz sprawdzić na naszej stronie,") + QStringLiteral("\r\n") +
                               QStringLiteral("czy jest już dostępny?"),
                           BoxIcon::None)) {
        OpenLink(ProgramPage());
    }
}

// The "Zmienia:" strips of the journals open: asked of the search, filled when it answers.
void TfLexoria::FillChangesStrips()
{
    if (!FSearch->Worker()) return;
    for (const TDocumentTab* tab : DocumentTabs())
        if (tab->Id().IsJournal()) FSearch->Worker()->AskChanges({tab->Id().Year, tab->Id().Number, tab->Id().Position});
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

} // namespace lexoria
