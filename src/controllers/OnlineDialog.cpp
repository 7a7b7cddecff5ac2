/*
 * Finds acts by title in an online database and hands the chosen one to the importer, through two
 * asynchronous steps that do not overlap: Search with its answer in Searched, and Download with
 * its answer in Downloaded. FSearching and FDownload->Running() tell which step is under way, and
 * the buttons are set from them. Searched keeps FActs and the rows of the tree in the same order,
 * and Download relies on that to find the act of the current row. Cancel stops whichever step
 * runs, and closing the dialog goes through it.
 */
#include "OnlineDialog.h"

#include "ActImport.h"
#include "Importer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace lexoria {

namespace {

// The kinds as the database names them; the first, any kind, asks for none.
const char* const Kinds[] = {"", "Ustawa", "Rozporządzenie", "Obwieszczenie"};
// In the order of the items of FLayout, whose index picks the entry: index 2, "T – tekst
// jednolity", gives EliLayout::T. An item added or moved there has to be added or moved here.
const EliLayout Layouts[] = {EliLayout::Automatic, EliLayout::U, EliLayout::T, EliLayout::O};

QString Utf8(const std::string& s) { return QString::fromStdString(s); }

// A size for the progress line, with the Polish decimal comma whatever the system's locale: 1023
// gives "1023 B", 1536 gives "1,5 kB" and 1048576 gives "1,0 MB". The division is done in double,
// or the fraction would be lost.
QString Bytes(qint64 n)
{
    const QLocale polish(QLocale::Polish, QLocale::Poland);
    if (n < 1024) return QStringLiteral("%1 B").arg(n);
    if (n < 1024 * 1024) return QStringLiteral("%1 kB").arg(polish.toString(double(n) / 1024, 'f', 1));
    return QStringLiteral("%1 MB").arg(polish.toString(double(n) / (1024 * 1024), 'f', 1));
}

} // namespace

// FClient is made in the initializer list because the download, created in the body, is built on
// it. The client's settings are read from the environment once, here, and hold for the dialog's
// life. The closing UpdateButtons reads the tree, the download and the buttons, so it has to come
// after all of them exist.
TOnlineDialog::TOnlineDialog(QWidget* window, TActImport* import, std::function<bool(const TEliAct&)> held)
    : QDialog(window), FImport(import), FHeld(std::move(held)),
      FClient(std::make_unique<TEliClient>(TEliSettings::FromEnvironment()))
{
    setObjectName(QStringLiteral("dPobierz"));
    setWindowTitle(QStringLiteral("Pobierz z bazy aktów prawnych"));
    FDownload = new TEliDownload(*FClient, this);

    FWords = new QLineEdit(this);
    FWords->setObjectName(QStringLiteral("eSlowa"));
    FWords->setPlaceholderText(QStringLiteral("np. kodeks postępowania"));
    FKind = new QComboBox(this);
    FKind->setObjectName(QStringLiteral("cbRodzaj"));
    FKind->addItems({QStringLiteral("dowolny"), QStringLiteral("ustawa"), QStringLiteral("rozporządzenie"),
                     QStringLiteral("obwieszczenie")});
    // The letters marked with & differ throughout the dialog (O, S, T, K, R, P, N, B, E, A, Z). A
    // new control needs a free one, as a shared letter makes its Alt key ambiguous.
    FInForce = new QCheckBox(QStringLiteral("tylko &obowiązujące"), this);
    FInForce->setObjectName(QStringLiteral("chObowiazujace"));
    FYear = new QLineEdit(this);
    FYear->setObjectName(QStringLiteral("eRok"));
    FYear->setValidator(new QIntValidator(1918, 9999, FYear));
    FYear->setPlaceholderText(QStringLiteral("dowolny"));
    FYear->setMaximumWidth(80);
    FSearch = new QPushButton(QStringLiteral("&Szukaj"), this);
    FSearch->setObjectName(QStringLiteral("bSzukaj"));
    // Enter in the year field has no handler of its own and searches through this default button.
    // Enter in the words field has one, and the button is disabled by the time the dialog sees the
    // same key, so one Enter sends one search.
    FSearch->setDefault(true);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Słowa &tytułu:"), FWords);
    auto* filters = new QHBoxLayout;
    filters->addWidget(FKind);
    filters->addSpacing(12);
    auto* yearLabel = new QLabel(QStringLiteral("Ro&k:"), this);
    yearLabel->setBuddy(FYear);
    filters->addWidget(yearLabel);
    filters->addWidget(FYear);
    filters->addSpacing(12);
    filters->addWidget(FInForce);
    filters->addStretch(1);
    filters->addWidget(FSearch);
    auto* kindLabel = new QLabel(QStringLiteral("&Rodzaj:"), this);
    kindLabel->setBuddy(FKind);
    form->addRow(kindLabel, filters);

    FResults = new QTreeWidget(this);
    FResults->setObjectName(QStringLiteral("twWyniki"));
    FResults->setHeaderLabels({QStringLiteral("Tytuł"), QStringLiteral("Adres"), QStringLiteral("Status"),
                               QStringLiteral("Data"), QStringLiteral("W bibliotece")});
    FResults->setRootIsDecorated(false);
    FResults->setUniformRowHeights(true);
    FResults->setWordWrap(false);
    // Left on, this would give the spare width to the last column; the title is the one that
    // should have it, while the other four fit their contents.
    FResults->header()->setStretchLastSection(false);
    FResults->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int c = 1; c < 5; ++c) FResults->header()->setSectionResizeMode(c, QHeaderView::ResizeToContents);

    FTotal = new QLabel(this);
    FTotal->setObjectName(QStringLiteral("lWyniki"));
    FPrevious = new QPushButton(QStringLiteral("&Poprzednie"), this);
    FPrevious->setObjectName(QStringLiteral("bPoprzednie"));
    FNext = new QPushButton(QStringLiteral("&Następne"), this);
    FNext->setObjectName(QStringLiteral("bNastepne"));
    auto* pages = new QHBoxLayout;
    pages->addWidget(FTotal, 1);
    pages->addWidget(FPrevious);
    pages->addWidget(FNext);

    FLayout = new QComboBox(this);
    FLayout->setObjectName(QStringLiteral("cbUklad"));
    FLayout->addItems({QStringLiteral("automatycznie"), QStringLiteral("U – tekst ujednolicony"),
                       QStringLiteral("T – tekst jednolity"), QStringLiteral("O – tekst ogłoszony")});
    FGet = new QPushButton(QStringLiteral("Po&bierz"), this);
    FGet->setObjectName(QStringLiteral("bPobierz"));
    auto* get = new QHBoxLayout;
    auto* layoutLabel = new QLabel(QStringLiteral("T&ekst:"), this);
    layoutLabel->setBuddy(FLayout);
    get->addWidget(layoutLabel);
    get->addWidget(FLayout);
    get->addStretch(1);
    get->addWidget(FGet);

    FProgress = new QProgressBar(this);
    FProgress->setObjectName(QStringLiteral("pbPostep"));
    // A range of 0 to 0 makes Qt show a moving bar without a percentage; it only says that
    // something is going on.
    FProgress->setRange(0, 0);
    FProgress->setTextVisible(false);
    FProgress->setMaximumWidth(120);
    FProgress->hide();
    FState = new QLabel(this);
    FState->setObjectName(QStringLiteral("lStan"));
    FState->setWordWrap(true);
    FState->setTextInteractionFlags(Qt::TextSelectableByMouse);
    FCancel = new QPushButton(QStringLiteral("&Anuluj"), this);
    FCancel->setObjectName(QStringLiteral("bAnuluj"));
    auto* close = new QPushButton(QStringLiteral("&Zamknij"), this);
    close->setObjectName(QStringLiteral("bZamknij"));
    // Buttons in a dialog are auto-default, so one with the focus takes Enter over from the search
    // button; this one leaves it there.
    close->setAutoDefault(false);
    auto* state = new QHBoxLayout;
    state->addWidget(FProgress);
    state->addWidget(FState, 1);
    state->addWidget(FCancel);
    state->addWidget(close);

    auto* column = new QVBoxLayout(this);
    column->addLayout(form);
    column->addWidget(FResults, 1);
    column->addLayout(pages);
    column->addLayout(get);
    column->addLayout(state);
    resize(820, 480);

    connect(FSearch, &QPushButton::clicked, this, [this] { Search(0); });
    connect(FWords, &QLineEdit::returnPressed, this, [this] { Search(0); });
    // From offset 40 this goes to 20, and it stops at 0. The literal is 0LL because std::max needs
    // both arguments of one type and FOffset - PageSize is a long long.
    connect(FPrevious, &QPushButton::clicked, this, [this] { Search(std::max(0LL, FOffset - PageSize)); });
    connect(FNext, &QPushButton::clicked, this, [this] { Search(FOffset + PageSize); });
    connect(FResults, &QTreeWidget::currentItemChanged, this, [this] { UpdateButtons(); });
    // Activating a row does not depend on FGet being enabled, which is why Download checks for
    // itself whether something is running.
    connect(FResults, &QTreeWidget::itemActivated, this, [this] { Download(); });
    connect(FGet, &QPushButton::clicked, this, [this] { Download(); });
    connect(FCancel, &QPushButton::clicked, this, [this] { Cancel(); });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(FDownload, &TEliDownload::Progress, this, [this](int requests, qint64 bytes) {
        FState->setText(QStringLiteral("Pobieranie: zapytania %1, pobrano %2").arg(requests).arg(Bytes(bytes)));
    });
    connect(FDownload, &TEliDownload::Finished, this, [this](const TEliDownloaded& r) { Downloaded(r); });
    UpdateButtons();
}

// The download is also a child of the dialog, and left to that it would be deleted by QObject's
// destructor, after the members and so after FClient.
TOnlineDialog::~TOnlineDialog()
{
    // The download first: it asks its client, which goes after it.
    delete FDownload;
    FDownload = nullptr;
}

void TOnlineDialog::Search(long long offset)
{
    // Trims the text and joins runs of spaces, so a field holding only spaces counts as empty.
    const QString words = FWords->text().simplified();
    if (words.isEmpty()) {
        Say(QStringLiteral("Wpisz słowa tytułu."), true);
        FWords->setFocus();
        return;
    }
    if (FDownload->Running()) return;
    TEliSearch search;
    search.Title = words.toStdString();
    // Kinds follows the order of FKind's items. The clamp turns the -1 of a box with nothing
    // chosen into 0, any kind.
    search.Type = Kinds[std::clamp(FKind->currentIndex(), 0, 3)];
    search.InForce = FInForce->isChecked();
    if (!FYear->text().isEmpty()) search.Year = FYear->text().toInt();
    search.Limit = PageSize;
    search.Offset = offset;
    // Enter in the words field can start a search while another is out. If number 4 is out and 5
    // is asked, the answer carrying 4 no longer equals FSearchGeneration and is dropped, leaving
    // the state to the answer of 5.
    const int generation = ++FSearchGeneration;
    FSearching = true;
    Busy(true, QStringLiteral("Szukanie w bazie aktów prawnych…"));
    FClient->Get(QStringLiteral("/acts/search"), SearchQuery(search), [this, generation, offset](const TEliReply& reply) {
        if (generation != FSearchGeneration) return;
        Searched(reply, offset);
    });
}

void TOnlineDialog::Searched(const TEliReply& reply, long long offset)
{
    // Cleared before Busy, whose UpdateButtons reads it; the other way round the buttons would
    // stay disabled after a failure.
    FSearching = false;
    Busy(false, {});
    if (!reply.Ok()) {
        Say(reply.Failure == EliFailure::Cancelled ? QStringLiteral("Przerwano szukanie.") : Utf8(reply.Message),
            reply.Failure != EliFailure::Cancelled);
        return;
    }
    std::string why;
    const std::optional<TEliSearchPage> page = ReadSearchPage(reply.Body, why);
    if (!page) {
        Say(QStringLiteral("Baza aktów prawnych odpowiedziała niezgodnie z oczekiwaniem: ") + Utf8(why), true);
        return;
    }
    // The page's state changes only from here on, once the answer has been read. After a failed
    // search the old rows, offset and total still agree, and paging goes on from the page shown.
    FActs = page->Acts;
    FOffset = offset;
    FTotalCount = page->Total;
    FResults->clear();
    for (const TEliAct& act : FActs) {
        // An empty FHeld marks nothing; calling it would throw.
        const bool held = FHeld && FHeld(act);
        // Made with the tree as its parent, the item goes in as the last row, so row n stands for
        // FActs[n]. Sorting the tree would break that.
        auto* item = new QTreeWidgetItem(FResults, {Utf8(act.Title), Utf8(act.DisplayAddress.empty() ? act.Eli : act.DisplayAddress),
                                                    Utf8(act.Status), Utf8(act.Promulgation),
                                                    held ? QStringLiteral("✓ jest") : QString()});
        item->setToolTip(0, Utf8(act.Title));
        if (held) {
            QFont bold = item->font(0);
            bold.setBold(true);
            item->setFont(4, bold);
        }
    }
    // With offset 40, 17 acts and a total of 57 this reads "Wyniki 41–57 z 57". An empty page with
    // a total above zero lies past the end, and is told apart from a search that found nothing.
    if (FActs.empty())
        FTotal->setText(FTotalCount ? QStringLiteral("Brak wyników na tej stronie (wszystkich: %1)").arg(FTotalCount)
                                    : QStringLiteral("Nie znaleziono aktów"));
    else
        FTotal->setText(QStringLiteral("Wyniki %1–%2 z %3")
                            .arg(FOffset + 1)
                            .arg(FOffset + qint64(FActs.size()))
                            .arg(FTotalCount));
    if (!FActs.empty()) FResults->setCurrentItem(FResults->topLevelItem(0));
    Say({}, false);
    // Busy set the buttons above from the old offset and total; the paging buttons need the new
    // ones.
    UpdateButtons();
}

void TOnlineDialog::Download()
{
    if (FDownload->Running() || FSearching) return;
    const int row = FResults->currentItem() ? FResults->indexOfTopLevelItem(FResults->currentItem()) : -1;
    if (row < 0 || row >= int(FActs.size())) return;
    const TEliAct& act = FActs[std::size_t(row)];
    const std::optional<TEliPlace> place = ReadJournalEli(act.Eli);
    if (!place) {
        Say(QStringLiteral("Pobrać można tylko akt z Dziennika Ustaw; ten ma adres „%1”.").arg(Utf8(act.Eli)), true);
        return;
    }
    // Checked before anything is fetched, because Downloaded starts the import as soon as the file
    // is there.
    if (FImport && FImport->Running()) {
        Say(QStringLiteral("Trwa import innego aktu; pobierz ten, gdy się skończy."), true);
        return;
    }
    const std::filesystem::path downloads = DownloadsFolder();
    if (downloads.empty()) {
        Say(QStringLiteral("Nie wiadomo, gdzie jest folder pamięci podręcznej (XDG_CACHE_HOME, HOME)."), true);
        return;
    }
    const std::string asked = act.DisplayAddress.empty() ? act.Eli : act.DisplayAddress;
    FDownload->Start(*place, Layouts[std::clamp(FLayout->currentIndex(), 0, 3)], downloads, asked);
    // Its answers come later, through the event loop: it is running now.
    if (FDownload->Running()) Busy(true, QStringLiteral("Pobieranie: %1…").arg(Utf8(asked)));
}

void TOnlineDialog::Downloaded(const TEliDownloaded& result)
{
    Busy(false, {});
    if (!result.Ok) {
        Say(result.Cancelled ? QStringLiteral("Przerwano pobieranie; nic nie zaimportowano.")
                             : Utf8(result.Message) + QStringLiteral("; nic nie zaimportowano."),
            !result.Cancelled);
        return;
    }
    Say(QStringLiteral("Pobrano %1.").arg(QString::fromStdU16String(result.File.filename().u16string())), false);
    const int row = FResults->currentItem() ? FResults->indexOfTopLevelItem(FResults->currentItem()) : -1;
    const std::string asked = row >= 0 && row < int(FActs.size()) ? (FActs[std::size_t(row)].DisplayAddress.empty()
                                                                          ? FActs[std::size_t(row)].Eli
                                                                          : FActs[std::size_t(row)].DisplayAddress)
                                                                    : result.FileName;
    // Without an importer the dialog stays open, with the name of the downloaded file in its state
    // line.
    if (!FImport) return;
    // The importer reads it with all its checks, and refuses a file that is some other act.
    hide();
    // The check captures copies of result and asked, so it does not depend on the signal's
    // argument or this method's local once they are gone. The path goes through UTF-16, which
    // keeps its letters whatever the narrow encoding is.
    FImport->Start({QString::fromStdU16String(result.File.u16string())}, false,
                   [result, asked](const TImportedAct& act) { return WrongAct(act, result, asked); });
}

void TOnlineDialog::Cancel()
{
    // A download is only told to stop here; its Finished signal leads to Downloaded, which resets
    // the controls and says how it ended.
    if (FDownload->Running()) {
        FDownload->Cancel();
        return;
    }
    if (FSearching) {
        // Raised before CancelAll, so that a reply delivered during that call already counts as
        // outdated. CancelAll reaches the whole client, which the download shares, but no download
        // runs in this branch.
        ++FSearchGeneration;
        FClient->CancelAll();
        FSearching = false;
        Busy(false, {});
        Say(QStringLiteral("Przerwano szukanie."), false);
    }
}

// Escape, the close button and the window's own closing all arrive here; the hide() in Downloaded
// does not.
void TOnlineDialog::reject()
{
    // Closed while it asks: nothing goes on behind the user's back.
    Cancel();
    QDialog::reject();
}

// Changes no state itself: FSearching or the download has to be up to date before the call, since
// the buttons follow those and not the argument. The text is used only when busy is true;
// otherwise the last message stays until the caller says another.
void TOnlineDialog::Busy(bool busy, const QString& what)
{
    FProgress->setVisible(busy);
    if (busy) Say(what, false);
    UpdateButtons();
}

void TOnlineDialog::Say(const QString& text, bool failure)
{
    FState->setText(text);
    FState->setStyleSheet(failure ? QStringLiteral("color: #b00000;") : QString());
}

// Before the first search FOffset and FTotalCount are both 0, so neither paging button is enabled.
// With a total of 57, offset 20 allows a next page (40 < 57) and offset 40 does not (60 > 57).
void TOnlineDialog::UpdateButtons()
{
    const bool busy = FSearching || FDownload->Running();
    FSearch->setEnabled(!busy);
    FCancel->setEnabled(busy);
    FPrevious->setEnabled(!busy && FOffset > 0);
    FNext->setEnabled(!busy && FOffset + PageSize < FTotalCount);
    FGet->setEnabled(!busy && FResults->currentItem() != nullptr);
}

} // namespace lexoria
