#include "LibraryLock.h"

#include "DataFolder.h"
#include "Generations.h"
#include "SafeWrite.h"

#include <QLockFile>
#include <QString>

#include <cerrno>
#include <cstdlib>

#include <fcntl.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace lexoria {

namespace {

// The lock file's name for Qt; a folder whose name is not UTF-8 cannot be named to it.
QString LockPath(const fs::path& folder)
{
    return QString::fromStdU16String((folder / LibraryLockName).u16string());
}

// Why a lock file cannot be made in a folder: the platform's own answer to making a file
// there (QLockFile says only that it was refused).
std::error_code WhyUnwritable(const fs::path& folder)
{
    const fs::path probe = folder / (std::string(LibraryLockName) + ".probe");
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return std::error_code(errno, std::generic_category());
    ::close(fd);
    ::unlink(probe.c_str());
    return std::make_error_code(std::errc::permission_denied);
}

} // namespace

std::chrono::milliseconds LibraryLockWait()
{
    if (const char* v = std::getenv("LEXORIA_LOCK_WAIT"); v && *v) {
        char* end = nullptr;
        const double seconds = std::strtod(v, &end);
        if (end && *end == '\0' && seconds >= 0 && seconds < 86400) return std::chrono::milliseconds(long(seconds * 1000));
    }
    return std::chrono::minutes(2);
}

TLibraryLock::TLibraryLock(const fs::path& folder) : FFolder(folder)
{
    fs::create_directories(folder);
    QString path;
    try {
        path = LockPath(folder);
    } catch (const std::exception&) {
        throw std::runtime_error("„" + DisplayPath(folder) +
                                 "”: nazwa folderu nie jest zapisana w UTF-8; zmień ją albo wskaż inny folder");
    }
    FLock = std::make_unique<QLockFile>(path);
    // A live writer is never taken for a dead one however long it works; one that died is
    // known by its process id.
    FLock->setStaleLockTime(0);
}

TLibraryLock::~TLibraryLock() = default;

bool TLibraryLock::TryLock()
{
    if (FLock->tryLock(0)) return true;
    if (FLock->error() != QLockFile::LockFailedError) throw WriteError(FFolder, WhyUnwritable(FFolder));
    return false;
}

bool TLibraryLock::Lock(const std::function<void(const std::string&)>& waiting, const std::function<bool()>& cancelled)
{
    if (TryLock()) return true;
    qint64 pid = 0;
    QString host, application;
    FLock->getLockInfo(&pid, &host, &application);
    if (waiting)
        waiting("Czekam, aż inny program (proces " + std::to_string(pid) + ") skończy zapisywać bibliotekę w „" +
                DisplayPath(FFolder) + "”…");
    const auto limit = std::chrono::steady_clock::now() + LibraryLockWait();
    while (std::chrono::steady_clock::now() < limit) {
        if (cancelled && cancelled()) return false;
        if (FLock->tryLock(200)) return true;
        if (FLock->error() != QLockFile::LockFailedError)
            throw WriteError(FFolder, WhyUnwritable(FFolder));
    }
    throw LibraryBusy("„" + DisplayPath(FFolder) + "”: bibliotekę wciąż zapisuje inny program (proces " +
                      std::to_string(pid) + "); nic nie zmieniono, spróbuj ponownie, gdy skończy");
}

void TidyLibraryFolder(const fs::path& folder)
{
    std::error_code ec;
    if (folder.empty() || !fs::is_directory(folder, ec)) return;
    try {
        TLibraryLock lock(folder);
        if (!lock.TryLock()) return;
        RecoverLibraryFolder(folder);
    } catch (const std::exception&) {
        // A folder this program cannot write is read as it is.
    }
}

} // namespace lexoria

namespace lexoria {

void TidyAfterCrashes(const std::filesystem::path& indexFile)
{
    const fs::path user = UserLibraryFolder();
    TidyLibraryFolder(user);
    if (!user.empty()) RemoveStaleTemporaries(user, "bookmarks.json.tmp-");
    if (!indexFile.empty()) {
        RemoveStaleTemporaries(indexFile.parent_path(), indexFile.filename().string() + ".new-");
        // An index kept as a link is built beside the file the link leads to.
        const fs::path target = FollowLinks(indexFile);
        if (target != indexFile) RemoveStaleTemporaries(target.parent_path(), target.filename().string() + ".new-");
    }
}

} // namespace lexoria
