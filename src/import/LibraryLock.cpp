#include "LibraryLock.h"

#include "DataFolder.h"
#include "Generations.h"
#include "SafeWrite.h"

#include <QLockFile>
#include <QString>

#include <cctype>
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

namespace {

// The temporaries named after file (file + tag + PID...) whose writer was killed, beside the
// file and, for a file kept as a link, beside the file the link leads to, where it is written.
void RemoveStaleTemporariesOf(const fs::path& file, const std::string& tag)
{
    if (file.empty()) return;
    RemoveStaleTemporaries(file.parent_path(), file.filename().string() + tag);
    const fs::path target = FollowLinks(file);
    if (target != file) RemoveStaleTemporaries(target.parent_path(), target.filename().string() + tag);
}

} // namespace

void RemoveStaleIndexTemporaries(const std::filesystem::path& indexFile)
{
    // A file the user named may have neighbours of the user's: only names exactly as a build
    // makes them (FILE.new-PID-<16 hex digits>, and SQLite's -wal, -shm, -journal beside it)
    // of a process that is gone.
    const auto built = [](const std::string& rest) {
        const std::size_t dash = rest.find('-');
        if (dash == 0 || dash == rest.npos || dash > 9) return 0L;
        for (std::size_t i = 0; i < dash; ++i)
            if (rest[i] < '0' || rest[i] > '9') return 0L;
        const std::string tail = rest.substr(dash + 1);
        if (tail.size() < 16) return 0L;
        for (std::size_t i = 0; i < 16; ++i)
            if (!std::isxdigit(static_cast<unsigned char>(tail[i])) || std::isupper(static_cast<unsigned char>(tail[i]))) return 0L;
        const std::string suffix = tail.substr(16);
        if (!suffix.empty() && suffix != "-wal" && suffix != "-shm" && suffix != "-journal") return 0L;
        return std::stol(rest.substr(0, dash));
    };
    if (indexFile.empty()) return;
    for (const fs::path& file : {indexFile, FollowLinks(indexFile)}) {
        const std::string prefix = file.filename().string() + ".new-";
        std::error_code ec;
        for (fs::directory_iterator it(file.parent_path(), ec), end; !ec && it != end; it.increment(ec)) {
            const std::string name = it->path().filename().string();
            if (name.rfind(prefix, 0) != 0 || !fs::is_regular_file(it->symlink_status(ec))) continue;
            const long pid = built(name.substr(prefix.size()));
            if (pid > 0 && !ProcessAlive(pid)) fs::remove(it->path(), ec);
        }
    }
}

void TidyAfterCrashes(const std::filesystem::path& indexFile)
{
    const fs::path user = UserLibraryFolder();
    TidyLibraryFolder(user);
    if (!user.empty()) RemoveStaleTemporariesOf(user / "bookmarks.json", ".tmp-");
    if (const fs::path config = XdgUserFolder("XDG_CONFIG_HOME", ".config"); !config.empty())
        RemoveStaleTemporariesOf(config / "lexoria" / "lexoria.conf", ".tmp-");
    RemoveStaleTemporariesOf(indexFile, ".new-");
}

} // namespace lexoria
