/*
 * Compares the acts held in the library with a legal acts service, lists newer texts and amending
 * acts in a tree, and downloads the newer texts. Check() fills FHeld and starts FCheck; Checked()
 * stores FResult and draws the rows. Update() makes a plan from those two and starts FUpdate, and
 * Updated() passes the files to the importer. Both workers share one client and do not run
 * together, as Check() and Update() return while either is running. Busy() keeps the buttons in
 * step with that state.
 */
#include "CheckDialog.h"

#include "ActImport.h"
#include "Importer.h"
#include "Versions.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace lexoria {

namespace {

QString Utf8(const std::string& s) { return QString::fromStdString(s); }

// Units of 1024 with one decimal and the Polish comma: 1536 gives "1,5 kB", and 1048576 is the
// first value shown in megabytes, "1,0 MB".
QString Bytes(qint64 n)
{
    const QLocale polish(QLocale::Polish, QLocale::Poland);
    if (n < 1024 * 1024) return QStringLiteral("%1 kB").arg(polish.toString(double(n) / 1024, 'f', 1));
    return QStringLiteral("%1 MB").arg(polish.toString(double(n) / (1024 * 1024), 'f', 1));
}

// "t.j. DU/2026/795, stan prawny 19 maja 2026 r.", "tekst ujednolicony, stan z 13 listopada 2025 r."
QString TextState(const TEliTextState& s)
{
    // The identifier is added for layout "T" alone. A letter other than these three, or none,
    // gives plain "tekst", so the cell is not left blank.
    QString text = s.Layout == "U"   ? QStringLiteral("tekst ujednolicony")
                   : s.Layout == "T" ? QStringLiteral("t.j. %1").arg(Utf8(s.Eli))
                   : s.Layout == "O" ? QStringLiteral("tekst ogłoszony")
                                     : QStringLiteral("tekst");
    if (!s.LegalState.empty()) text += QStringLiteral(", stan prawny %1").arg(Utf8(DateInWords(s.LegalState)));
    return text;
}

// A dash marks a value that was not given, so it does not look like a cell left empty on purpose.
QString OrUnknown(const std::string& s) { return s.empty() ? QStringLiteral("—") : Utf8(s); }

} // namespace

// The client is made in the initializer list because FCheck and FUpdate, created in the body, are
// given a reference to it.
TCheckDialog::TCheckDialog(QWidget* window, TActImport* import, std::function<std::filesystem::path()> library)
    : QDialog(window), FImport(import), FLibrary(std::move(library)),
      FClient(std::make_unique<TEliClient>(TEliSettings::FromEnvironment()))
{
    setObjectName(QStringLiteral("dAktualnosc"));
    setWindowTitle(QStringLiteral("Sprawdź aktualność"));
    FCheck = new TEliCheck(*FClient, DownloadsFolder(), this);
    FUpdate = new TEliUpdate(*FClient, DownloadsFolder(), this);

    FTable = new QTreeWidget(this);
    FTable->setObjectName(QStringLiteral("twAktualnosc"));
    FTable->setHeaderLabels({QStringLiteral("Akt"), QStringLiteral("Nasza wersja"), QStringLiteral("Nowszy tekst"),
                             QStringLiteral("Ogłoszono"), QStringLiteral("Wchodzi w życie")});
    FTable->setUniformRowHeights(true);
    // The act and an amending act's title take what the dates and versions leave.
    FTable->header()->setStretchLastSection(false);
    FTable->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    FTable->header()->setMinimumSectionSize(60);
    for (int c = 1; c < 5; ++c) FTable->header()->setSectionResizeMode(c, QHeaderView::Interactive);
    FTable->setColumnWidth(1, 310);
    FTable->setColumnWidth(2, 310);
    FTable->setColumnWidth(3, 90);
    FTable->setColumnWidth(4, 110);

    FProgress = new QProgressBar(this);
    FProgress->setObjectName(QStringLiteral("pbPostep"));
    FProgress->setTextVisible(false);
    FProgress->setMaximumWidth(120);
    FProgress->hide();
    FState = new QLabel(this);
    FState->setObjectName(QStringLiteral("lStan"));
    FState->setWordWrap(true);
    FState->setTextInteractionFlags(Qt::TextSelectableByMouse);
    FCheckAgain = new QPushButton(QStringLiteral("&Sprawdź ponownie"), this);
    FCheckAgain->setObjectName(QStringLiteral("bSprawdz"));
    FUpdateButton = new QPushButton(QStringLiteral("&Aktualizuj"), this);
    FUpdateButton->setObjectName(QStringLiteral("bAktualizuj"));
    FCancel = new QPushButton(QStringLiteral("A&nuluj"), this);
    FCancel->setObjectName(QStringLiteral("bAnuluj"));
    auto* close = new QPushButton(QStringLiteral("&Zamknij"), this);
    close->setObjectName(QStringLiteral("bZamknij"));
    // Push buttons in a dialog are auto-default, so Enter could otherwise start a check or a
    // download.
    for (QPushButton* b : {FCheckAgain, FUpdateButton, FCancel, close}) b->setAutoDefault(false);

    auto* state = new QHBoxLayout;
    state->addWidget(FProgress);
    state->addWidget(FState, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(FCheckAgain);
    buttons->addStretch(1);
    buttons->addWidget(FUpdateButton);
    buttons->addWidget(FCancel);
    buttons->addWidget(close);
    auto* column = new QVBoxLayout(this);
    column->addWidget(FTable, 1);
    column->addLayout(state);
    column->addLayout(buttons);
    resize(1180, 440);

    connect(FCheckAgain, &QPushButton::clicked, this, [this] { Check(); });
    connect(FUpdateButton, &QPushButton::clicked, this, [this] { Update(); });
    connect(FCancel, &QPushButton::clicked, this, [this] { Cancel(); });
    // reject() is virtual, so this reaches the override below, which cancels running work before
    // closing.
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    // The first report replaces the busy indicator set by Busy() with a real range. Done counts
    // finished acts, while the text names the one in hand: 3 done of 5 reads "akt 4 z 5", and the
    // minimum keeps 5 done at "5 z 5".
    connect(FCheck, &TEliCheck::Progress, this, [this](int done, int acts, int requests, qint64 bytes) {
        FProgress->setRange(0, acts);
        FProgress->setValue(done);
        FState->setText(QStringLiteral("Sprawdzanie: akt %1 z %2, zapytania %3, pobrano %4")
                            .arg(std::min(done + 1, acts))
                            .arg(acts)
                            .arg(requests)
                            .arg(Bytes(bytes)));
    });
    connect(FCheck, &TEliCheck::Finished, this, [this](const TEliCheckResult& r) { Checked(r); });
    // Counts files the same way, the minimum again holding the text at the last one.
    connect(FUpdate, &TEliUpdate::Progress, this, [this](int done, int files, int requests, qint64 bytes) {
        FProgress->setRange(0, files);
        FProgress->setValue(done);
        FState->setText(QStringLiteral("Pobieranie: plik %1 z %2, zapytania %3, pobrano %4")
                            .arg(std::min(done + 1, files))
                            .arg(files)
                            .arg(requests)
                            .arg(Bytes(bytes)));
    });
    connect(FUpdate, &TEliUpdate::Finished, this, [this](const TEliUpdateResult& r) { Updated(r); });
    // Puts the buttons in their idle state: cancelling off, checking on.
    Busy(false, {});
}

// Both are children of this dialog, but the QObject base would delete them only after the members,
// FClient among them, were gone. Deleting them here also takes them off the parent's list, so they
// are not deleted twice.
TCheckDialog::~TCheckDialog()
{
    // Before the client they ask.
    delete FUpdate;
    delete FCheck;
}

void TCheckDialog::Check()
{
    if (FCheck->Running() || FUpdate->Running()) return;
    FTable->clear();
    // Dropped together with the rows, so a check that fails or is cancelled leaves no earlier
    // result for Update() to act on.
    FResult = {};
    // A missing callback is treated like an empty path: nothing is held and there is nothing to
    // ask about.
    const std::filesystem::path library = FLibrary ? FLibrary() : std::filesystem::path();
    // Kept as a member because UpdatePlan() later needs these texts beside the result.
    FHeld = library.empty() ? std::vector<THeldText>{} : HeldTexts(library);
    if (FHeld.empty()) {
        Busy(false, {});
        Say(QStringLiteral("W bibliotece nie ma zaimportowanych aktów do sprawdzenia."), false);
        return;
    }
    FCheck->Start(FHeld);
    // Asked again because a check that ended within Start() has already shown its outcome, which
    // Busy(true) would cover.
    if (FCheck->Running()) Busy(true, QStringLiteral("Sprawdzanie w bazie aktów prawnych…"));
}

void TCheckDialog::Checked(const TEliCheckResult& result)
{
    // Ends the busy state before any message is set, on success and failure alike.
    Busy(false, {});
    if (!result.Ok) {
        // Stopping at the user's wish is worded as such and not shown in the failure colour.
        Say(result.Cancelled ? QStringLiteral("Przerwano sprawdzanie.") : Utf8(result.Message), !result.Cancelled);
        return;
    }
    FResult = result;
    int newer = 0, amendments = 0;
    for (const TEliChecked& act : result.Acts) {
        // One top row for an act, with a dash where no newer text was found; the two date columns
        // are left to the amending acts below it.
        auto* row = new QTreeWidgetItem(FTable, {Utf8(act.Held.Document), TextState(act.Ours),
                                                 act.Newer ? TextState(*act.Newer) : QStringLiteral("—")});
        // The version columns have set widths, so a long text may be cut; the tooltip gives it
        // whole.
        for (int c = 0; c < 3; ++c) row->setToolTip(c, row->text(c));
        QFont bold = row->font(0);
        bold.setBold(true);
        if (act.Newer) row->setFont(2, bold);
        newer += act.Newer ? 1 : 0;
        amendments += int(act.Amendments.size());
        for (const TEliAmendment& a : act.Amendments) {
            // An amending act fills the first column and the two dates, leaving both version
            // columns empty, as it is not a text of the act itself.
            auto* child = new QTreeWidgetItem(row, {QStringLiteral("%1 %2").arg(Utf8(a.Eli), OrUnknown(a.Title)), QString(),
                                                    QString(), OrUnknown(a.Promulgation), OrUnknown(a.InForceFrom)});
            child->setToolTip(0, Utf8(a.Title));
        }
        row->setExpanded(true);
    }
    // Up to date means neither a newer text nor an amending act. With no newer text but two
    // amending acts, the message gives 0 and 2.
    Say(newer == 0 && amendments == 0
            ? QStringLiteral("Wszystkie sprawdzone akty są aktualne.")
            : QStringLiteral("Nowszych tekstów: %1; aktów zmieniających ogłoszonych po naszym stanie prawnym: %2.")
                  .arg(newer)
                  .arg(amendments),
        false);
    // Called a second time because the update button depends on FResult, which was still empty at
    // the first call.
    Busy(false, {});
}

void TCheckDialog::Update()
{
    if (FCheck->Running() || FUpdate->Running()) return;
    // TActImport::Start() returns without a word while an import runs, so the download is not
    // begun when its files could not be taken over.
    if (FImport && FImport->Running()) {
        Say(QStringLiteral("Trwa import; zaktualizuj, gdy się skończy."), true);
        return;
    }
    const std::vector<TEliUpdateItem> plan = UpdatePlan(FResult, FHeld);
    // An act with amendments but no newer text still shows in the tree, so having rows does not by
    // itself mean there is something to download.
    if (plan.empty()) return;
    FUpdate->Start(plan);
    if (FUpdate->Running()) Busy(true, QStringLiteral("Pobieranie…"));
}

void TCheckDialog::Updated(const TEliUpdateResult& result)
{
    Busy(false, {});
    // Files reach the importer only from a result that is Ok, so a failed or cancelled download
    // imports nothing.
    if (!result.Ok) {
        Say(result.Cancelled ? QStringLiteral("Przerwano pobieranie; nic nie zaimportowano.")
                             : Utf8(result.Message) + QStringLiteral("; nic nie zaimportowano."),
            !result.Cancelled);
        return;
    }
    if (!FImport || result.Files.empty()) return;
    QStringList files;
    // Passed on as UTF-16, so letters outside the local code page survive in the path.
    for (const TEliDownloaded& d : result.Files) files << QString::fromStdU16String(d.File.u16string());
    // The importer reads them with all its checks; a newer text becomes a version beside ours.
    hide();
    // Replace is false, so a file that would clearly shrink an act is asked about first. The
    // lambda holds its own copy of the result: it is called on the import thread, after this
    // method has returned, and is kept for a repeated import.
    FImport->Start(files, false, [result](const TImportedAct& act) { return TEliUpdate::WrongFile(act, result); });
}

void TCheckDialog::Cancel()
{
    // At most one of the two is running; with neither, this does nothing, so reject() can call it
    // freely.
    if (FCheck->Running()) FCheck->Cancel();
    else if (FUpdate->Running()) FUpdate->Cancel();
}

void TCheckDialog::reject()
{
    // Escape and the window's close button also come here, so closing the dialog does not leave a
    // request running.
    Cancel();
    QDialog::reject();
}

// Switches the dialog between working and idle. The text is used only when busy; going idle leaves
// the last message in place for the caller to replace.
void TCheckDialog::Busy(bool busy, const QString& what)
{
    FProgress->setVisible(busy);
    if (busy) {
        // Shows movement without a measure until the first Progress signal brings a total.
        FProgress->setRange(0, 0);
        Say(what, false);
    }
    FCancel->setEnabled(busy);
    FCheckAgain->setEnabled(!busy);
    // The plan is worked out afresh from FResult and FHeld, so both must be up to date before this
    // is called.
    FUpdateButton->setEnabled(!busy && !UpdatePlan(FResult, FHeld).empty());
}

void TCheckDialog::Say(const QString& text, bool failure)
{
    FState->setText(text);
    // An empty style sheet restores the normal colour after an earlier failure.
    FState->setStyleSheet(failure ? QStringLiteral("color: #b00000;") : QString());
}

} // namespace lexoria
