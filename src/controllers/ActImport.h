#pragma once
// Importing official PDFs from the window: the files chosen in a dialog or dropped on the
// window are read, converted and packed into the user's own library on a thread of their own,
// while a progress dialog counts their pages and lets the user cancel (nothing changes then).
// A file that cannot be imported is named in a message box with the reason.

#include "Dialogs.h"
#include "Importer.h"

#include <QObject>
#include <QStringList>

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>

class QProgressDialog;
class QWidget;

namespace lexoria {

class TActImport final : public QObject {
    Q_OBJECT
public:
    // programFolder: where the sample's sources are looked for (a first import starts from
    // them); library: the user's library, empty for the default one.
    TActImport(QWidget* window, std::shared_ptr<Dialogs> dialogs, std::filesystem::path programFolder,
               std::filesystem::path library = {});
    ~TActImport() override;

    // Asks for the files, then imports them.
    void Choose();
    // Imports these files; one import at a time. replace: also where a file would leave its
    // code with clearly fewer articles (otherwise the user is asked first). refuse: asked of
    // each file once read, before anything is written (a download that is another act).
    void Start(const QStringList& files, bool replace = false,
               std::function<std::string(const TImportedAct&)> refuse = {});
    bool Running() const { return FRunning; }
    // Removes one version of an act (its title or reference, UTF-8) from the user's library,
    // now, under the import's lock; throws with the reason (in Polish) when it cannot, the
    // library then as it was. Refused while an import runs.
    TRemovedVersions RemoveVersion(const std::string& document, const std::string& version);
    QProgressDialog* Progress() const { return FProgress; }

signals:
    // The library now holds these acts.
    void Imported(const std::vector<lexoria::TImportedAct>& acts);

private:
    // shrinking: the file that would leave its code with clearly fewer articles, asked about.
    void Finished(const std::vector<TImportedAct>& acts, const QString& error, const QString& shrinking);

    QWidget* FWindow;
    std::shared_ptr<Dialogs> FDialogs;
    std::filesystem::path FProgramFolder, FLibrary;
    QProgressDialog* FProgress = nullptr;
    std::thread FThread;
    std::atomic<bool> FCancel{false};
    QStringList FFiles; // of the import running
    std::function<std::string(const TImportedAct&)> FRefuse;
    bool FRunning = false;
};

} // namespace lexoria
