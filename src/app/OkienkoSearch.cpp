// The main window's search of the whole library, and the "Zmienia:" strip of journal
// entries.
#include "Okienko.h"

#include "Cp1250.h"
#include "DataFolder.h"
#include "DocumentText.h"
#include "FindBar.h"
#include "FindRanges.h"
#include "Folding.h"
#include "Index.h"
#include "SearchPanel.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QUrl>

namespace lexoria {

namespace {

// Searches the library a page of results at a time, opens a chosen hit with its words marked, and
// links a journal entry to the provisions it changes. A new query replaces FSearch, which then
// holds the hits, the note and any in-memory index for its further pages. Searches and strips both
// read the index file; when it is not current they start a build on FIndexThread, and a search
// meanwhile uses the old file or an index in memory. The worker reports through queued calls, and
// when it is done IndexBuilt repeats the search and refills the strips.
constexpr std::size_t Page = 50;

} // namespace

void TfLexoria::SzukajWBiblioteceClick()
{
    FSearchBox->Edit()->setFocus(Qt::ShortcutFocusReason);
    FSearchBox->Edit()->selectAll();
}

void TfLexoria::RunLibrarySearch()
{
    // A fresh object drops the previous hits, note and in-memory index together, so that
    // MoreResults starts again from the first page.
    FSearch = std::make_unique<TLibrarySearch>();
    FSearch->Query = ParseQuery(FSearchBox->Edit()->text().toStdString());
    FContentsList->hide();
    FResults->show();
    if (!FSearch->Query.Error.empty()) {
        FResults->ShowMessage(QString::fromStdString(FSearch->Query.Error));
        return;
    }
    switch (FSearchBox->CurrentScope()) {
    case TSearchBox::Codes: FSearch->Scope = SearchScope::Codes; break;
    case TSearchBox::Journals: FSearch->Scope = SearchScope::Journals; break;
    case TSearchBox::ActiveDocument:
        FSearch->Scope = SearchScope::Document;
        // The active document is named by its tab's text, converted to the Cp1250 form that
        // document names have here.
        if (FTabs && FTabs->currentIndex() >= 0) FSearch->Only = Cp1250::FromQString(FTabs->tabText(FTabs->currentIndex()));
        break;
    default: FSearch->Scope = SearchScope::Library; break;
    }
    MoreResults();
}

// Runs the search for the next page of results (the first, for a new search) and adds
// those rows to the list.
void TfLexoria::MoreResults()
{
    if (!FSearch || !FSearch->Query.Error.empty()) return;
    const std::size_t shown = FSearch->Results.Hits.size();
    // The first page has to get past this test, because Total means nothing until a search has
    // run. Later, with 120 hits in all and 120 shown, there is nothing to fetch.
    if (shown > 0 && std::int64_t(shown) >= FSearch->Results.Total) return;
    // The limit covers all the pages so far: with 50 rows shown it becomes 100, the search runs
    // again from the start, and the loop below adds only rows 50 to 99.
    FSearch->Limit = shown + Page;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const TLibraryContents contents = DescribeLibrary(*FPliki, FDataFolder, FDictionaryPath);
    const std::filesystem::path path = DefaultIndexPath();
    TSearchResults results;
    const auto fromMemory = [&](const QString& note) {
        // Built once for each search and kept, so that later pages do not pay for it again.
        if (!FSearch->Memory) FSearch->Memory = std::make_unique<TSearchIndex>(*FPliki, FDataFolder, contents);
        results = FSearch->Memory->Search(FSearch->Query, FSearch->Scope, FSearch->Only, FSearch->Limit);
        FSearch->Note = note;
    };
    try {
        std::set<std::string> stale;
        // Once this search has an index in memory, the file is no longer looked at, so that all
        // its pages come from one source and continue the rows already shown.
        const IndexState state = FSearch->Memory ? IndexState::Missing : InspectIndex(path, contents, &stale);
        if (state == IndexState::Current) {
            results = TSearchIndex(path).Search(FSearch->Query, FSearch->Scope, FSearch->Only, FSearch->Limit);
            FSearch->Note.clear();
        } else if (state == IndexState::Stale) {
            // The old file still answers while the new one is built; the stale set goes with the
            // query so that changed volumes are left out.
            StartIndexBuild(contents);
            results = TSearchIndex(path).Search(FSearch->Query, FSearch->Scope, FSearch->Only, FSearch->Limit, stale);
            FSearch->Note = QStringLiteral("Indeks jest odświeżany: bez wyników ze zmienionych tomów.");
        } else {
            // The file is not set aside during a build, which works with the same path.
            if (state == IndexState::Damaged && !IndexBuilding()) SetAsideIndex(path);
            StartIndexBuild(contents);
            fromMemory(state == IndexState::Damaged ? QStringLiteral("Indeks był uszkodzony i jest budowany od nowa: wyniki z pamięci.")
                                                    : QStringLiteral("Indeks jest budowany: wyniki z pamięci."));
        }
    } catch (const sql::Error&) {
        // Any database error, in inspecting the file as well as in searching it, ends here, and
        // the reader still gets results.
        fromMemory(QStringLiteral("Indeks jest niedostępny: wyniki z pamięci."));
    }
    // The results are a complete new set, so rows shown earlier get their snippets made again too.
    // The loader fills only the text and the footnotes for the caller; the other two lists are
    // thrown away.
    MakeSnippets(results, FSearch->Query, [this](const std::string& name, TPlik& plik, TStringList& footnotes) {
        TStringList mainLines, catalogue;
        FPliki->LoadDocument(FDataFolder, name, mainLines, footnotes, plik, LineMode::Collect, BlockRead::Block, catalogue);
    });
    FSearch->Results = std::move(results);
    std::vector<TResultRow> rows;
    // Each row carries its index in Hits, counted over all pages, which is the number OpenResult
    // takes.
    for (std::size_t i = shown; i < FSearch->Results.Hits.size(); ++i) {
        const TSearchHit& h = FSearch->Results.Hits[i];
        QString label = QString::fromStdString(h.Label);
        if (h.Kind == ProvisionKind::Footnote) label = QStringLiteral("przypis %1").arg(h.Footnote);
        rows.push_back({QString::fromStdString(h.DocumentTitle), label, QString::fromStdString(h.Snippet), int(i)});
    }
    QString summary = FSearch->Results.Total ? QStringLiteral("Wyników: %1").arg(FSearch->Results.Total)
                                             : QStringLiteral("Brak wyników");
    if (!FSearch->Note.isEmpty()) {
        summary += QStringLiteral("\n") + FSearch->Note;
        statusBar()->showMessage(FSearch->Note, 10000);
    }
    FResults->Show(summary, rows, shown > 0);
    QApplication::restoreOverrideCursor();
}

void TfLexoria::CloseResults()
{
    FResults->hide();
    FContentsList->show();
    if (TRichView* viewer = ActiveViewer()) viewer->setFocus();
}

// Opens a document as the code list (a code, with its mark) or a journal link would, and
// shows the line at the top.
void TfLexoria::OpenAtLine(const std::string& documentName, std::int32_t line)
{
    // A name found in the catalogue is a code, and its position there is also its position in the
    // code list. Any other name is taken for a journal entry's text file.
    const auto code = std::find(FCatalogue.begin(), FCatalogue.end(), documentName);
    if (code != FCatalogue.end()) {
        OpenFromCodeList(int(code - FCatalogue.begin()));
    } else {
        const std::filesystem::path file =
            FDataFolder / "Dzienniki Ustaw" / std::filesystem::path(Cp1250ToUtf8(documentName) + ".txt");
        OpenDocument(Cp1250::FromQString(QString::fromStdU16String(file.u16string())), false);
        SyncActiveDocument();
        if (FTabs) FTabs->show();
    }
    TRichView* viewer = ActiveViewer();
    TDocumentEntry* entry = ActiveEntry();
    // A line below zero or past the map leaves the document open where it stands.
    if (!viewer || !entry || line < 0 || std::size_t(line) >= entry->Map.LineItems.size()) return;
    viewer->ScrollToTop(PositionInLine(viewer->Document(), entry->Map, std::size_t(line), 0, false));
}

void TfLexoria::OpenResult(int hit)
{
    if (!FSearch || hit < 0 || std::size_t(hit) >= FSearch->Results.Hits.size()) return;
    // A copy, which stays valid even if FSearch gets other results while the document is being
    // opened.
    const TSearchHit h = FSearch->Results.Hits[std::size_t(hit)];
    OpenAtLine(h.DocumentName, h.Line);
    TRichView* viewer = ActiveViewer();
    TDocumentEntry* entry = ActiveEntry();
    if (!viewer || !entry) return;
    // The id is worked out backwards from what rvTekstJump does: footnote 7 becomes
    // FirstMarkerJump + 6, and a document whose jumps start at FirstMarkerJump turns that into 7
    // again.
    if (h.Kind == ProvisionKind::Footnote) {
        // The footnote itself, in its window, beside its marker.
        if (h.Line >= 0) rvTekstJump(FirstMarkerJump + h.Footnote - 1);
        return;
    }
    // A query that is a reference names a provision and has no words to mark, so opening at its
    // line is enough.
    if (FSearch->Query.Reference || h.Line < 0) return;
    // Every matched word of the provision, marked; the find bar steps through them and
    // holds the query's first word or phrase for a search of the whole document.
    const TPlik& plik = entry->Plik;
    std::size_t last = std::size_t(h.Line);
    while (last + 1 < plik.size() && !StartsProvision(plik[last + 1])) ++last;
    TStringList lines;
    for (std::size_t i = std::size_t(h.Line); i <= last; ++i) lines.push_back(LineText(plik[i]));
    FFindMatches.clear();
    for (const TWordSpan& s : MatchedWords(FSearch->Query, lines))
        FFindMatches.push_back({std::uint32_t(h.Line + s.Line), s.Start, s.Length});
    FFindCurrent = FFindMatches.empty() ? -1 : 0;
    QString first;
    if (!FSearch->Query.Groups.empty()) {
        for (const std::string& token : FSearch->Query.Groups.front().front().Tokens)
            first += (first.isEmpty() ? QString() : QStringLiteral(" ")) + QString::fromStdString(token);
    }
    {
        // The bar's own signals are held back in this block, so slots connected to them do not run
        // while the text is set and FFindMatches holds the words of the whole query.
        const QSignalBlocker block(FFindBar);
        FFindBar->Edit()->setText(first);
        FFindBar->Open();
    }
    pPoleResize();
    viewer->SetHighlights(MatchRanges(viewer->Document(), entry->Map, FFindMatches), FFindCurrent);
    FFindBar->ShowCount(FFindCurrent, int(FFindMatches.size()));
    viewer->setFocus();
}

void TfLexoria::StartIndexBuild(const TLibraryContents& contents)
{
    // Joinable means that a build was started and not yet joined. A running one is left alone,
    // whatever contents were asked for; a finished one has to be joined first, because assigning
    // to a joinable std::thread ends the program.
    if (FIndexThread.joinable()) {
        if (!FIndexDone) return;
        FIndexThread.join();
    }
    FIndexDone = false;
    FIndexCancel = false;
    // The worker gets copies of the paths, so it does not read these members while the window may
    // change them.
    const std::filesystem::path path = DefaultIndexPath();
    const std::filesystem::path data = FDataFolder;
    const std::filesystem::path dictionary = FDictionaryPath;
    statusBar()->showMessage(QStringLiteral("Indeksowanie: 0%"));
    // Its own library object and its own connection: the window goes on meanwhile.
    FIndexThread = std::thread([this, path, data, dictionary, contents] {
        bool ok = false;
        QString error;
        try {
            std::error_code ec;
            std::filesystem::create_directories(path.parent_path(), ec);
            SilentSink sink;
            TPliki pliki(sink);
            pliki.LoadDictionary(dictionary);
            ok = BuildIndexFile(
                path, pliki, data, contents,
                [this](int percent) {
                    // Widgets may be touched only on the window's thread, so the text is posted
                    // there instead of being set from the worker.
                    QMetaObject::invokeMethod(
                        this, [this, percent] { statusBar()->showMessage(QStringLiteral("Indeksowanie: %1%").arg(percent)); },
                        Qt::QueuedConnection);
                },
                [this] { return FIndexCancel.load(); });
        } catch (const std::exception& e) {
            // An exception that left the thread's function would end the program; it travels to
            // IndexBuilt as text instead.
            error = QString::fromLocal8Bit(e.what());
        }
        // Set before the call is posted, so that IndexBuilt finds it true and can join the thread.
        FIndexDone = true;
        QMetaObject::invokeMethod(this, [this, ok, error] { IndexBuilt(ok, error); }, Qt::QueuedConnection);
    });
}

void TfLexoria::IndexBuilt(bool ok, const QString& error)
{
    // FIndexDone is false again if another build was started before this call arrived; joining
    // then would hold up the window until that build ended.
    if (FIndexThread.joinable() && FIndexDone) FIndexThread.join();
    if (!ok) {
        statusBar()->showMessage(QStringLiteral("Nie udało się zbudować indeksu: ") + error, 10000);
        return;
    }
    statusBar()->showMessage(QStringLiteral("Indeks biblioteki jest gotowy."), 5000);
    // Results shown from memory or without the changed volumes are made whole again.
    if (FSearch && !FSearch->Note.isEmpty() && FResults->isVisible()) RunLibrarySearch();
    if (!FTabs) return;
    for (int i = 0; i < FTabs->count(); ++i)
        if (FTabs->widget(i)->findChild<QLabel*>(QStringLiteral("lZmienia")))
            FillChangesStrip(FTabs->widget(i), Cp1250::FromQString(FTabs->tabText(i)));
}

void TfLexoria::WaitForIndex()
{
    while (FIndexThread.joinable()) {
        // Events have to keep running here, because the worker's messages and the call to
        // IndexBuilt arrive through the event queue.
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        if (FIndexDone) {
            QApplication::processEvents();
            // IndexBuilt, delivered just above, may have joined the thread already, hence the
            // second test.
            if (FIndexThread.joinable()) FIndexThread.join();
        }
    }
}

// "Zmienia: Kodeks cywilny art. 415, art. 417; Kodeks pracy art. 5", each provision a link.
void TfLexoria::FillChangesStrip(QWidget* page, const std::string& journal)
{
    auto* strip = page->findChild<QLabel*>(QStringLiteral("lZmienia"));
    if (!strip) return;
    // The journal's name is parsed as if it had been typed as a query; a name that does not read
    // as a reference leaves the strip untouched.
    const TQuery ref = ParseQuery(Cp1250ToUtf8(journal));
    if (!ref.Reference) return;
    std::vector<TSearchIndex::TChange> changes;
    try {
        const TLibraryContents contents = DescribeLibrary(*FPliki, FDataFolder, FDictionaryPath);
        const std::filesystem::path path = DefaultIndexPath();
        const IndexState state = InspectIndex(path, contents);
        if (state != IndexState::Current) {
            if (state == IndexState::Damaged && !IndexBuilding()) SetAsideIndex(path);
            StartIndexBuild(contents); // the strip is filled when the index is ready
            return;
        }
        changes = TSearchIndex(path).ChangedBy(*ref.Reference);
    } catch (const sql::Error&) {
        return;
    }
    if (changes.empty()) {
        strip->hide();
        return;
    }
    QString html = QStringLiteral("Zmienia: ");
    std::string document;
    for (std::size_t i = 0; i < changes.size(); ++i) {
        const auto& c = changes[i];
        // The document's title is written only when the name changes, so the changes of one
        // document have to stand next to each other; otherwise its title would appear again.
        if (c.DocumentName != document) {
            if (!document.empty()) html += QStringLiteral("; ");
            html += QString::fromStdString(c.DocumentTitle).toHtmlEscaped() + QStringLiteral(" ");
            document = c.DocumentName;
        } else {
            html += QStringLiteral(", ");
        }
        const QString href = QStringLiteral("zmiana:%1:").arg(c.Line) +
                             QString::fromLatin1(QUrl::toPercentEncoding(QString::fromStdString(Cp1250ToUtf8(c.DocumentName))));
        // Both values go into one arg call, which replaces the markers in a single pass. With
        // chained calls the %20 of an encoded name could be taken for a marker.
        html += QStringLiteral("<a href=\"%1\">%2</a>").arg(href, QString::fromStdString(c.Label).toHtmlEscaped());
    }
    strip->setText(html);
    strip->show();
}

} // namespace lexoria
