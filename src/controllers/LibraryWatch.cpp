#include "LibraryWatch.h"

#include "DataFolder.h"
#include "Generations.h"

#include <QFileSystemWatcher>
#include <QStringList>

namespace fs = std::filesystem;

namespace lexoria {

namespace {

QString Q(const fs::path& p) { return QString::fromStdU16String(p.u16string()); }

bool HoldsUserLibrary(const fs::path& folder)
{
    std::error_code ec;
    return !folder.empty() && fs::is_directory(folder / SourcesFolderName, ec) && HoldsLibrary(folder / DataFolderName);
}

} // namespace

TLibraryWatch::TLibraryWatch(QObject* parent) : QObject(parent), FWatcher(new QFileSystemWatcher(this))
{
    // An install renames a few names one after another: one look once they have settled.
    FSettle.setSingleShot(true);
    FSettle.setInterval(250);
    connect(&FSettle, &QTimer::timeout, this, &TLibraryWatch::Check);
    connect(FWatcher, &QFileSystemWatcher::directoryChanged, this, [this] { FSettle.start(); });
}

void TLibraryWatch::Watch(const fs::path& place, const fs::path& generation)
{
    FFolder = place.empty() ? fs::path() : ParentFolder(place);
    FGeneration = generation;
    const fs::path user = UserLibraryFolder();
    FUserLibrary = !user.empty() && FFolder.lexically_normal() == user.lexically_normal();
    if (!FWatcher->directories().isEmpty()) FWatcher->removePaths(FWatcher->directories());
    QStringList paths;
    std::error_code ec;
    for (const fs::path& folder : {FFolder, user, user.empty() ? fs::path() : ParentFolder(user)})
        if (!folder.empty() && fs::is_directory(folder, ec) && !paths.contains(Q(folder))) paths << Q(folder);
    try {
        if (!paths.isEmpty()) FWatcher->addPaths(paths);
    } catch (const std::exception&) {
        // A folder Qt cannot be told of is not watched; the library is read as it is.
    }
    // The user's folder may come into being later, under its parent: watched then.
}

void TLibraryWatch::Check()
{
    const fs::path now = FFolder.empty() ? fs::path() : CurrentGeneration(FFolder);
    const bool otherGeneration = now != FGeneration;
    // The user's own library, new beside the one read, wins from now on.
    const bool userLibraryCame = !FUserLibrary && HoldsUserLibrary(UserLibraryFolder());
    if (otherGeneration || userLibraryCame) emit Changed();
    // A folder that was made meanwhile (the user's, at a first import) is watched too.
    Watch(FFolder.empty() ? fs::path() : FFolder / DataFolderName / "", FGeneration);
}

} // namespace lexoria
