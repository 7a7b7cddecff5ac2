/*
 * Runs an import on a worker thread while the window stays responsive, and removes a version
 * directly on the caller's thread. Start() copies what the worker needs, and the worker reports
 * back by queued calls to this object, so widgets are touched on the GUI thread alone. The last of
 * those calls is Finished(), which joins the thread, clears FRunning and then asks, reports or
 * emits. FRunning belongs to the GUI thread and keeps a second import or a removal out; FCancel is
 * the one member shared with the worker, hence atomic.
 */
#include "ActImport.h"

#include "DataFolder.h"
#include "Importer.h"
#include "WordList.h"

#include <QGuiApplication>
#include <QMetaObject>
#include <QProgressDialog>

namespace lexoria {

// The window becomes the QObject parent and so deletes this controller. An empty library stays
// empty here and is resolved at the time of use.
TActImport::TActImport(QWidget* window, std::shared_ptr<Dialogs> dialogs, std::filesystem::path programFolder,
                       std::filesystem::path library)
    : QObject(window), FWindow(window), FDialogs(std::move(dialogs)), FProgramFolder(std::move(programFolder)),
      FLibrary(std::move(library))
{
}

TActImport::~TActImport()
{
    // Set before the join, so a running import can see the cancellation. The join must end before
    // the members and the QObject base go, because the worker still uses this.
    FCancel = true;
    if (FThread.joinable()) FThread.join();
}

void TActImport::Choose()
{
    const QStringList files = FDialogs->OpenPdfFiles(FWindow);
    if (!files.isEmpty()) Start(files);
}

void TActImport::Start(const QStringList& files, bool replace, std::function<std::string(const TImportedAct&)> refuse)
{
    if (FRunning || files.isEmpty()) return;
    // Assigning to a std::thread that is still joinable would end the program.
    if (FThread.joinable()) FThread.join();
    FRunning = true;
    FFiles = files;
    FRefuse = std::move(refuse);
    // Otherwise a cancel from an earlier import would stop this one as well.
    FCancel = false;
    if (!FProgress) {
        FProgress = new QProgressDialog(FWindow);
        FProgress->setObjectName(QStringLiteral("dImport"));
        FProgress->setWindowTitle(QStringLiteral("Importowanie aktów"));
        FProgress->setCancelButtonText(QStringLiteral("Anuluj"));
        FProgress->setWindowModality(Qt::WindowModal);
        // By default the dialog resets and hides itself on reaching its maximum. The range here is
        // one file's pages, so that would happen at a file's last page with others still to come.
        FProgress->setAutoClose(false);
        FProgress->setAutoReset(false);
        connect(FProgress, &QProgressDialog::canceled, this, [this] { FCancel = true; });
    }
    FProgress->setLabelText(QStringLiteral("Czytanie: %1").arg(files.first()));
    // Range 0 to 0 shows a busy indicator until the first page count arrives.
    FProgress->setRange(0, 0);
    FProgress->setValue(0);
    FProgress->show();
    std::vector<std::filesystem::path> paths;
    for (const QString& f : files) paths.emplace_back(f.toStdU16String());
    // Both folders are worked out before the thread starts and captured by value, so the worker
    // does not read FLibrary or FProgramFolder.
    const std::filesystem::path library = FLibrary.empty() ? UserLibraryFolder() : FLibrary;
    const std::filesystem::path sample = LocateSampleSources(FProgramFolder);
    FThread = std::thread([this, paths, library, sample, replace, refuse = FRefuse] {
        std::vector<TImportedAct> acts;
        QString error, shrinking;
        try {
            // Thrown inside the try, so a missing folder reaches the user through Finished() like
            // other failures.
            if (library.empty()) throw ImportError("nie wiadomo, gdzie jest folder użytkownika (brak HOME)");
            SortedFileWordList words;
            TImportProgress progress;
            // Called during the import on the worker, so the widget update is posted to the GUI
            // thread. Page 3 of 10 sets the range 0 to 10 and the value 3.
            progress.Pages = [this, paths](std::size_t file, int page, int pages) {
                const QString name = QString::fromStdU16String(paths[file].filename().u16string());
                QMetaObject::invokeMethod(
                    this,
                    [this, name, page, pages] {
                        if (!FProgress) return;
                        FProgress->setRange(0, pages);
                        FProgress->setValue(page);
                        FProgress->setLabelText(QStringLiteral("%1: strona %2 z %3").arg(name).arg(page).arg(pages));
                    },
                    Qt::QueuedConnection);
            };
            progress.Cancelled = [this] { return FCancel.load(); };
            progress.Refuse = refuse;
            // Another program writes the library: the dialog says so while the import waits.
            progress.Waiting = [this](const std::string& message) {
                const QString text = QString::fromStdString(message);
                QMetaObject::invokeMethod(
                    this,
                    [this, text] {
                        if (FProgress) FProgress->setLabelText(text);
                    },
                    Qt::QueuedConnection);
            };
            acts = ImportActs(library, paths, sample, words, progress, replace);
        } catch (const FewerArticlesError& e) {
            // Kept apart from error, because Finished() turns it into a question. With Before 300
            // and Articles 120 the text says the count would fall from 300 to 120.
            shrinking = QStringLiteral("Plik %1 zastąpiłby „%2” w bibliotece, a liczba artykułów spadłaby z %3 do %4. "
                                       "Czy to na pewno cały tekst?\n\nZastąpić mimo to?")
                            .arg(QString::fromStdU16String(e.File.filename().u16string()), QString::fromStdString(e.Document))
                            .arg(e.Before)
                            .arg(e.Articles);
        } catch (const std::exception& e) {
            error = QString::fromUtf8(e.what());
        }
        // Posted last, so it queues behind this thread's progress updates. Results travel as
        // copies in the lambda.
        QMetaObject::invokeMethod(this, [this, acts, error, shrinking] { Finished(acts, error, shrinking); },
                                  Qt::QueuedConnection);
    });
}

void TActImport::Finished(const std::vector<TImportedAct>& acts, const QString& error, const QString& shrinking)
{
    // The worker has nothing left to do after posting this call, so the wait is short. FRunning is
    // cleared before the dialogs and the signal, since Start() returns at once while it is set.
    if (FThread.joinable()) FThread.join();
    FRunning = false;
    if (FProgress) FProgress->hide();
    if (!shrinking.isEmpty()) {
        // Nothing has changed yet: the whole import again, this time replacing.
        if (FDialogs->OkCancel(FWindow, QStringLiteral("Importowanie aktów"), shrinking, BoxIcon::Question))
            Start(FFiles, true, FRefuse);
        return;
    }
    // Reached when there was no question to ask; an error means no signal is emitted.
    if (!error.isEmpty()) {
        FDialogs->Error(FWindow, QStringLiteral("Nie można zaimportować: ") + error);
        return;
    }
    // An import that ends with neither error nor acts passes silently.
    if (!acts.empty()) emit Imported(acts);
}

TRemovedVersions TActImport::RemoveVersion(const std::string& document, const std::string& version)
{
    // Thrown rather than shown: the caller gets the reason and decides how to present it.
    if (FRunning) throw ImportError("Nie można usunąć wersji: trwa importowanie.");
    const std::filesystem::path library = FLibrary.empty() ? UserLibraryFolder() : FLibrary;
    if (library.empty()) throw ImportError("Nie można usunąć wersji: nie wiadomo, gdzie jest folder użytkownika (brak HOME).");
    // One act repacked: short enough to wait for with the window, as a save is.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // The destructor puts the cursor back on the normal return and on a throw alike; override
    // cursors stack, so each set needs its restore.
    struct Restore {
        ~Restore() { QGuiApplication::restoreOverrideCursor(); }
    } restore;
    try {
        return RemoveVersions(library, document, version, LocateSampleSources(FProgramFolder));
    } catch (const std::exception& e) {
        // Rethrown as ImportError with a common prefix, so the caller has one type to catch.
        throw ImportError(std::string("Nie można usunąć wersji: ") + e.what());
    }
}

} // namespace lexoria
