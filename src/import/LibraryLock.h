#pragma once
// One writer at a time for a library folder, across processes: the lock file ".lexoria-lock"
// in the folder (QLockFile). A lock left by a process that no longer runs is broken by the
// next writer; a lock held by a live one is waited for, up to a time limit.

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

class QLockFile;

namespace lexoria {

inline constexpr const char* LibraryLockName = ".lexoria-lock";

// The writer's lock could not be had in time: another program writes the library.
class LibraryBusy : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// How long a writer waits for another: $LEXORIA_LOCK_WAIT seconds, else two minutes.
std::chrono::milliseconds LibraryLockWait();

class TLibraryLock {
public:
    // Makes the folder when missing (the platform's filesystem_error when it cannot); does not
    // lock yet.
    explicit TLibraryLock(const std::filesystem::path& folder);
    ~TLibraryLock();
    TLibraryLock(const TLibraryLock&) = delete;
    TLibraryLock& operator=(const TLibraryLock&) = delete;

    // Takes the lock at once, or says that another writer holds it.
    bool TryLock();
    // Takes the lock, waiting for another writer up to LibraryLockWait(): waiting is told once
    // what is waited for (a message in Polish); LibraryBusy after the limit. False when
    // cancelled said so while waiting.
    bool Lock(const std::function<void(const std::string&)>& waiting, const std::function<bool()>& cancelled = {});

private:
    std::filesystem::path FFolder;
    std::unique_ptr<QLockFile> FLock;
};

// At a start: when no writer is at work on folder, finishes or undoes an install a crash
// interrupted and removes what it left (Generations.h). Never waits, never fails.
void TidyLibraryFolder(const std::filesystem::path& folder);

} // namespace lexoria

namespace lexoria {

// At a program's start, what killed writers left is tidied: the user's library
// (TidyLibraryFolder), the temporaries of a bookmarks save beside its bookmarks.json
// ("bookmarks.json.tmp-PID-..."), of a session save beside lexoria.conf
// ("lexoria.conf.tmp-PID-..."), and those of an index build beside indexFile
// ("index.sqlite.new-PID-...", its -wal and -shm); beside the files that links lead to too.
void TidyAfterCrashes(const std::filesystem::path& indexFile);
// For an index named on the command line: the temporaries of its killed builds, by the
// exact names a build gives them.
void RemoveStaleIndexTemporaries(const std::filesystem::path& indexFile);

} // namespace lexoria
