#include "Generations.h"

#include "FaultPoint.h"
#include "SystemReason.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <exception>
#include <fstream>
#include <mutex>
#include <thread>
#include <vector>

#ifdef _WIN32
#include <io.h>
#include <process.h>
#else
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace lexoria {

namespace {

// Every generation holds this empty file from its first moment, so that only folders an
// install made are ever removed as stale generations.
constexpr const char* GenerationMark = ".lexoria-generation";
constexpr const char* GenerationPrefix = "gen-";
// Temporary names of this program's installs; the two last are those of the layout before
// generations, whose installs swapped the entries one by one.
constexpr const char* PointerPrefix = ".lexoria-current-";
constexpr const char* LinkPrefix = ".lexoria-link-";
constexpr const char* AsidePrefix = ".lexoria-old-";
constexpr const char* OldStagingPrefix = ".lexoria-pack-";

std::string Pid()
{
#ifdef _WIN32
    return std::to_string(_getpid());
#else
    return std::to_string(::getpid());
#endif
}

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// While a generation is being filled, the files written into it are flushed all together
// before it is published, not one by one as they are written: each flush waits for the disk
// (milliseconds on a busy one, for every one of a library's files), and flushes made at once
// share that wait. The files written so far, or null when each is flushed as it is written.
thread_local std::vector<fs::path>* DeferredFlushes = nullptr;

// The number of a "gen-N" name, or -1.
long GenerationNumber(const std::string& name)
{
    if (!StartsWith(name, GenerationPrefix)) return -1;
    const std::string digits = name.substr(std::strlen(GenerationPrefix));
    if (digits.empty() || digits.size() > 9 ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return -1;
    return std::stol(digits);
}

// The process id after a prefix ("…-1234", nothing or a '-' or '.' after the digits), or -1.
long PidAfter(const std::string& name, std::size_t prefix)
{
    std::size_t end = prefix;
    while (end < name.size() && name[end] >= '0' && name[end] <= '9') ++end;
    if (end == prefix || end - prefix > 9) return -1;
    if (end < name.size() && name[end] != '-' && name[end] != '.') return -1;
    return std::stol(name.substr(prefix, end - prefix));
}

std::vector<std::string> Names(const fs::path& folder)
{
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        names.push_back(it->path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

void RemoveQuietly(const fs::path& p)
{
    std::error_code ec;
    fs::remove_all(p, ec);
}

[[noreturn]] void ThrowErrno(const fs::path& p)
{
    const int error = errno ? errno : EIO;
    throw fs::filesystem_error("write", p, std::error_code(error, std::generic_category()));
}

// Flushes every folder of a tree (its files were flushed as they were written).
void SyncTree(const fs::path& root)
{
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (!entry.is_symlink() && entry.is_directory()) SyncFolder(entry.path());
    SyncFolder(root);
}

// A copy of a tree carried from the old generation into the new one, flushed.
void CopyTreeSynced(const fs::path& from, const fs::path& to)
{
    if (!fs::is_directory(fs::symlink_status(from))) {
        std::ifstream in(from, std::ios::binary);
        if (!in) throw fs::filesystem_error("read", from, std::make_error_code(std::errc::io_error));
        const std::string bytes((std::istreambuf_iterator<char>(in)), {});
        WriteNewFileSynced(to, bytes.data(), bytes.size());
        return;
    }
    fs::create_directory(to);
    for (const auto& entry : fs::directory_iterator(from)) CopyTreeSynced(entry.path(), to / entry.path().filename());
}

// Makes a relative link at a temporary name, then renames it over name: the name never goes
// missing, and a link in the way is replaced, never written through.
void PlaceLink(const fs::path& folder, const std::string& name, const fs::path& target, bool directory,
               const char* beforeRename)
{
    const fs::path temp = folder / (std::string(name == CurrentGenerationLink ? PointerPrefix : LinkPrefix) + Pid());
    RemoveQuietly(temp);
    if (directory)
        fs::create_directory_symlink(target, temp);
    else
        fs::create_symlink(target, temp);
    FaultPoint(beforeRename);
    fs::rename(temp, folder / name);
}

// With the pointer naming gen: every entry of gen linked at its place through the pointer
// (a folder of the old layout moved aside first, then dropped), links to entries gen lacks
// removed, and every other generation and temporary of an install removed.
void FinishInstall(const fs::path& folder, const fs::path& gen)
{
    const std::string pid = Pid();
    bool changed = false;
    for (const std::string& name : Names(gen)) {
        if (name == GenerationMark) continue;
        const fs::path place = folder / name;
        const fs::path target = fs::path(CurrentGenerationLink) / name;
        const fs::file_status status = fs::symlink_status(place);
        if (fs::is_symlink(status) && fs::read_symlink(place) == target) continue;
        if (fs::is_directory(status)) {
            // A link cannot be renamed over a folder.
            const fs::path aside = folder / (AsidePrefix + pid);
            fs::create_directories(aside);
            fs::rename(place, aside / name);
            FaultPoint("install-moved-aside");
        }
        PlaceLink(folder, name, target, fs::is_directory(gen / name), "install-link-made");
        changed = true;
    }
    for (const std::string& name : Names(folder)) {
        const fs::path p = folder / name;
        std::error_code ec;
        if (StartsWith(name, PointerPrefix) || StartsWith(name, LinkPrefix)) {
            RemoveQuietly(p);
            changed = true;
            continue;
        }
        if (fs::is_symlink(fs::symlink_status(p, ec))) {
            const fs::path target = fs::read_symlink(p, ec);
            const bool ours = !ec && std::distance(target.begin(), target.end()) == 2 &&
                              *target.begin() == CurrentGenerationLink;
            if (ours && !fs::exists(fs::symlink_status(gen / target.filename(), ec))) {
                fs::remove(p, ec);
                changed = true;
            }
            continue;
        }
        const bool staleGeneration =
            GenerationNumber(name) >= 0 && p != gen && fs::exists(fs::symlink_status(p / GenerationMark, ec));
        if (staleGeneration || StartsWith(name, AsidePrefix) ||
            (StartsWith(name, OldStagingPrefix) && !ProcessAlive(PidAfter(name, std::strlen(OldStagingPrefix))))) {
            RemoveQuietly(p);
            changed = true;
        }
    }
    if (changed) SyncFolder(folder);
}

} // namespace

std::string DisplayPath(const fs::path& p)
{
    const std::string bytes = p.string();
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        const std::size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        bool valid = n != 0 && i + n <= bytes.size() && c != 0xC0 && c != 0xC1 && c <= 0xF4;
        for (std::size_t k = 1; valid && k < n; ++k) valid = (static_cast<unsigned char>(bytes[i + k]) >> 6) == 2;
        if (valid) {
            out.append(bytes, i, n);
            i += n;
        } else {
            out.push_back('?');
            ++i;
        }
    }
    return out;
}

WriteError::WriteError(const fs::path& place, const std::error_code& ec)
    : std::runtime_error("nie można zapisać „" + DisplayPath(place) + "”: " + SystemReason(ec)), FCode(ec)
{
}

void WriteNewFileSynced(const fs::path& file, const void* data, std::size_t size)
{
    errno = 0;
#ifdef _WIN32
    // No O_NOFOLLOW there; the new name is made exclusively all the same.
    std::FILE* f = _wfopen(file.c_str(), L"wbx");
    if (!f) ThrowErrno(file);
    const bool ok = std::fwrite(data, 1, size, f) == size && std::fflush(f) == 0 && _commit(_fileno(f)) == 0;
    const int error = errno;
    std::fclose(f);
    if (!ok) {
        errno = error;
        ThrowErrno(file);
    }
#else
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) ThrowErrno(file);
    const auto fail = [&] {
        const int error = errno ? errno : EIO;
        ::close(fd);
        errno = error;
        ThrowErrno(file);
    };
    const char* p = static_cast<const char*>(data);
    for (std::size_t left = size; left > 0;) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n == 0) errno = ENOSPC;
        if (n <= 0) fail();
        p += n;
        left -= std::size_t(n);
    }
    if (!DeferredFlushes && ::fsync(fd) != 0) fail();
    if (::close(fd) != 0) ThrowErrno(file);
    if (DeferredFlushes) DeferredFlushes->push_back(file);
#endif
}

namespace {

void FlushFile([[maybe_unused]] const fs::path& file)
{
#ifndef _WIN32
    errno = 0;
    const int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) ThrowErrno(file);
    if (::fsync(fd) != 0) {
        const int error = errno ? errno : EIO;
        ::close(fd);
        errno = error;
        ThrowErrno(file);
    }
    ::close(fd);
#endif
}

// The files flushed by a few threads at once; the first failure is thrown once all are done.
void FlushFiles(const std::vector<fs::path>& files)
{
    std::atomic<std::size_t> next{0};
    std::exception_ptr failure;
    std::mutex guard;
    const auto work = [&] {
        for (std::size_t i; (i = next++) < files.size();) {
            try {
                FlushFile(files[i]);
            } catch (...) {
                const std::lock_guard<std::mutex> lock(guard);
                if (!failure) failure = std::current_exception();
            }
        }
    };
    std::vector<std::thread> helpers;
    for (std::size_t t = 1; t < std::min<std::size_t>(8, files.size()); ++t) helpers.emplace_back(work);
    work();
    for (std::thread& t : helpers) t.join();
    if (failure) std::rethrow_exception(failure);
}

// Defers the flushes of the files this thread writes while it lives.
class TDeferredFlushes {
public:
    TDeferredFlushes() { DeferredFlushes = &FFiles; }
    ~TDeferredFlushes() { DeferredFlushes = nullptr; }
    TDeferredFlushes(const TDeferredFlushes&) = delete;
    TDeferredFlushes& operator=(const TDeferredFlushes&) = delete;
    // Flushes them all now; later files are flushed as they are written.
    void Flush()
    {
        DeferredFlushes = nullptr;
        FlushFiles(FFiles);
    }

private:
    std::vector<fs::path> FFiles;
};

} // namespace

void SyncFolder([[maybe_unused]] const fs::path& folder)
{
#ifndef _WIN32
    // Windows makes a rename durable in the file system's own journal, and a folder cannot be
    // opened for flushing there.
    errno = 0;
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) ThrowErrno(folder);
    // Some file systems cannot flush a folder (EINVAL): there is nothing more to do.
    if (::fsync(fd) != 0 && errno != EINVAL) {
        const int error = errno;
        ::close(fd);
        errno = error;
        ThrowErrno(folder);
    }
    ::close(fd);
#endif
}

fs::path CurrentGeneration(const fs::path& folder)
{
    std::error_code ec;
    const fs::path pointer = folder / CurrentGenerationLink;
    if (!fs::is_symlink(fs::symlink_status(pointer, ec))) return {};
    const fs::path target = fs::read_symlink(pointer, ec);
    if (ec || GenerationNumber(target.string()) < 0 || !fs::is_directory(folder / target, ec)) return {};
    return folder / target;
}

void RecoverLibraryFolder(const fs::path& folder)
{
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return;
    if (const fs::path gen = CurrentGeneration(folder); !gen.empty()) {
        FinishInstall(folder, gen);
        return;
    }
    // No generation is the library: whatever an install began is undone. An aside folder of
    // the old layout may hold the only copy of an entry (its install died between two of its
    // renames): that entry goes back to its place.
    bool changed = false;
    for (const std::string& name : Names(folder)) {
        const fs::path p = folder / name;
        if (StartsWith(name, AsidePrefix)) {
            if (ProcessAlive(PidAfter(name, std::strlen(AsidePrefix)))) continue;
            for (const std::string& entry : Names(p))
                if (!fs::exists(fs::symlink_status(folder / entry, ec))) fs::rename(p / entry, folder / entry, ec);
            RemoveQuietly(p);
            changed = true;
        } else if ((StartsWith(name, OldStagingPrefix) && !ProcessAlive(PidAfter(name, std::strlen(OldStagingPrefix)))) ||
                   (GenerationNumber(name) >= 0 && fs::exists(fs::symlink_status(p / GenerationMark, ec))) ||
                   StartsWith(name, PointerPrefix) || StartsWith(name, LinkPrefix)) {
            RemoveQuietly(p);
            changed = true;
        }
    }
    if (changed) SyncFolder(folder);
}

void InstallGeneration(const fs::path& folder, const std::function<void(const fs::path&)>& fill)
{
    try {
        fs::create_directories(folder);
        RecoverLibraryFolder(folder);
    } catch (const std::system_error& e) {
        throw WriteError(folder, e.code());
    }
    const fs::path current = CurrentGeneration(folder);
    long number = 0;
    for (const std::string& name : Names(folder)) number = std::max(number, GenerationNumber(name));
    const std::string name = GenerationPrefix + std::to_string(number + 1);
    const fs::path gen = folder / name;
    const auto undo = [&] {
        RemoveQuietly(gen);
        RemoveQuietly(folder / (PointerPrefix + Pid()));
    };
    try {
        fs::create_directory(gen);
        WriteNewFileSynced(gen / GenerationMark, "", 0);
        {
            TDeferredFlushes flushes;
            fill(gen);
            if (!current.empty())
                for (const std::string& entry : Names(current))
                    if (!fs::exists(fs::symlink_status(gen / entry))) CopyTreeSynced(current / entry, gen / entry);
            flushes.Flush();
        }
        SyncTree(gen);
        SyncFolder(folder);
        FaultPoint("install-generation-written");
        PlaceLink(folder, CurrentGenerationLink, name, true, "install-pointer-made");
        SyncFolder(folder);
    } catch (const std::system_error& e) {
        undo();
        throw WriteError(folder, e.code());
    } catch (...) {
        undo();
        throw;
    }
    // The new library is in place; what follows only tidies, and a crash in it is finished by
    // the next start.
    FaultPoint("install-switched");
    try {
        FinishInstall(folder, gen);
    } catch (const std::system_error& e) {
        throw WriteError(folder, e.code());
    }
}

bool ProcessAlive(long pid)
{
    if (pid <= 0) return false;
#ifdef _WIN32
    return true;
#else
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
#endif
}

void RemoveStaleTemporaries(const fs::path& folder, const std::string& prefix)
{
    const auto dayAgo = fs::file_time_type::clock::now() - std::chrono::hours(24);
    for (const std::string& name : Names(folder)) {
        if (!StartsWith(name, prefix.c_str())) continue;
        const fs::path p = folder / name;
        std::error_code ec;
        if (!fs::is_regular_file(fs::symlink_status(p, ec))) continue;
        const long pid = PidAfter(name, prefix.size());
        const bool stale = pid > 0 ? !ProcessAlive(pid) : (fs::last_write_time(p, ec) < dayAgo && !ec);
        if (stale) fs::remove(p, ec);
    }
}

} // namespace lexoria
