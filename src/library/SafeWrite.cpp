#include "SafeWrite.h"

#include "FaultPoint.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace lexoria {

namespace {

std::error_code LastError() { return std::error_code(errno ? errno : EIO, std::generic_category()); }

std::string RandomSuffix()
{
    static const char* hex = "0123456789abcdef";
    std::random_device random;
    std::string suffix;
    for (int i = 0; i < 2; ++i) {
        const std::uint32_t value = random();
        for (int shift = 0; shift < 32; shift += 4) suffix.push_back(hex[(value >> shift) & 15]);
    }
    return suffix;
}

void Reach(std::string_view faultPoint, const char* step)
{
    if (!faultPoint.empty()) FaultPoint((std::string(faultPoint) + step).c_str());
}

// A folder's entries reach the disk only with the folder itself. A folder that cannot be
// flushed does not undo a rename already made: the file is in place either way.
void SyncFolderQuietly(const fs::path& folder)
{
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

fs::path FollowLinks(const fs::path& file)
{
    fs::path at = file;
    for (int hop = 0; hop < 40; ++hop) {
        std::error_code ec;
        if (!fs::is_symlink(fs::symlink_status(at, ec))) return at;
        const fs::path target = fs::read_symlink(at, ec);
        if (ec) return file;
        at = target.is_absolute() ? target : at.parent_path() / target;
    }
    return file;
}

TReplacement::TReplacement(fs::path target, std::error_code& ec, std::string_view tag) : FTarget(std::move(target))
{
    ec.clear();
    // A name as long as the system allows still gets its temporary file: the part of the
    // name that would make it too long is left out (whole UTF-8 characters).
    std::string name = FTarget.filename().string();
    constexpr std::size_t NameMax = 255;
    const std::size_t room = NameMax - std::min(NameMax, tag.size() + 16);
    if (name.size() > room) {
        name.resize(room);
        while (!name.empty() && (std::uint8_t(name.back()) & 0xC0) == 0x80) name.pop_back();
        if (!name.empty() && std::uint8_t(name.back()) >= 0xC0) name.pop_back();
    }
    for (int attempt = 0; attempt < 16; ++attempt) {
        FTemporary = FTarget.parent_path() / (name + std::string(tag) + RandomSuffix());
        errno = 0;
        FDescriptor = ::open(FTemporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (FDescriptor >= 0) return;
        if (errno != EEXIST) break;
    }
    ec = LastError();
    FTemporary.clear();
}

TReplacement::~TReplacement() { Discard(); }

void TReplacement::Discard()
{
    if (FDescriptor >= 0) ::close(FDescriptor);
    FDescriptor = -1;
    if (!FTemporary.empty()) ::unlink(FTemporary.c_str());
    FTemporary.clear();
}

std::error_code TReplacement::Write(std::string_view bytes)
{
    while (!bytes.empty()) {
        errno = 0;
        const ssize_t n = ::write(FDescriptor, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return LastError();
        bytes.remove_prefix(std::size_t(n));
    }
    return {};
}

std::error_code TReplacement::Commit(std::string_view faultPoint)
{
    if (FTemporary.empty()) return std::make_error_code(std::errc::bad_file_descriptor);
    const auto fail = [this] {
        const std::error_code ec = LastError();
        Discard();
        return ec;
    };
    errno = 0;
    const int descriptor = FDescriptor;
    FDescriptor = -1;
    if (descriptor >= 0 && ::close(descriptor) != 0) return fail();
    // Opened again by its name: whoever wrote it may have put a file of its own there (a
    // settings writer saves by rename too), and that is the one to flush.
    const int written = ::open(FTemporary.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (written < 0) return fail();
    const bool synced = ::fsync(written) == 0;
    // The new file keeps the old one's permissions (a user who made it private wants it so).
    struct stat old {};
    if (synced && ::stat(FTarget.c_str(), &old) == 0 && S_ISREG(old.st_mode)) ::fchmod(written, old.st_mode & 07777);
    const int error = errno;
    ::close(written);
    errno = error;
    if (!synced) return fail();
    Reach(faultPoint, "-written");
    errno = 0;
    if (::rename(FTemporary.c_str(), FTarget.c_str()) != 0) return fail();
    FTemporary.clear();
    Reach(faultPoint, "-renamed");
    SyncFolderQuietly(FTarget.parent_path());
    return {};
}

std::error_code ReplaceFileContents(const fs::path& file, std::string_view bytes, std::string_view faultPoint)
{
    std::error_code ec;
    TReplacement out(file, ec);
    if (ec) return ec;
    if ((ec = out.Write(bytes))) return ec;
    return out.Commit(faultPoint);
}

} // namespace lexoria
