/*
 * Reads files by two separate routes: a stream that callers open, measure and read at offsets, and
 * a mapping owned by one object at a time. Stream failures are thrown with an English and a Polish
 * text, while a failed mapping just stays empty. Reads through a stream may come in any order,
 * since each seeks for itself, but they share its position and error flags.
 */
#include "FileAccess.h"

#include "Errors.h"

#include <cerrno>
#include <string>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lexoria {

namespace {
std::string PathText(const std::filesystem::path& p) { return p.string(); }
} // namespace

bool FileExists(const std::filesystem::path& p)
{
    std::error_code ec;
    return std::filesystem::exists(p, ec) && !ec;
}

std::string CannotOpenReason(const std::filesystem::path& p, int error)
{
    // Looks at the path afresh, so what stands there now is reported ahead of the errno.
    std::error_code ec;
    const auto status = std::filesystem::status(p, ec);
    if (!std::filesystem::exists(status)) return "nie ma takiego pliku";
    if (!std::filesystem::is_regular_file(status)) return "to nie jest plik";
    if (error == EACCES || error == EPERM) return "brak uprawnień do odczytu";
    if (error == EMFILE || error == ENFILE) return "otwartych jest zbyt wiele plików";
    if (error == EIO) return "błąd wejścia-wyjścia";
    return error ? "błąd systemu nr " + std::to_string(error) : "nie da się go odczytać";
}

std::ifstream OpenReadOnly(const std::filesystem::path& p)
{
    std::error_code ec;
    const auto polish = [&](int error) {
        return "nie można otworzyć pliku \"" + PathText(p) + "\": " + CannotOpenReason(p, error);
    };
    // On Linux a folder can be opened for reading and fails only when read, so it is turned away
    // before the attempt.
    if (!std::filesystem::is_regular_file(p, ec))
        throw FileOpenError("Cannot open file \"" + PathText(p) + "\": not a regular file", polish(0));
    // Cleared so that an older call's errno is not given as the reason.
    errno = 0;
    std::ifstream f(p, std::ios::binary);
    if (!f) throw FileOpenError("Cannot open file \"" + PathText(p) + "\"", polish(errno));
    return f;
}

std::uint64_t FileSize(std::ifstream& f, const std::filesystem::path& p)
{
    f.seekg(0, std::ios::end);
    const auto end = f.tellg();
    if (end < 0) throw ReadError("Cannot read file \"" + PathText(p) + "\"", "nie można odczytać pliku \"" + PathText(p) + "\"");
    f.seekg(0, std::ios::beg);
    return static_cast<std::uint64_t>(end);
}

void ReadExactly(std::ifstream& f, std::uint64_t offset, void* out, std::size_t n, const std::filesystem::path& p)
{
    if (ReadUpTo(f, offset, out, n) != n) throw ReadError("Read past the end of file \"" + PathText(p) + "\"",
                                                     "plik \"" + PathText(p) + "\" jest ucięty");
}

std::size_t ReadUpTo(std::ifstream& f, std::uint64_t offset, void* out, std::size_t n)
{
    // A short read leaves failbit set, and with it the seek and read would do nothing.
    f.clear();
    f.seekg(static_cast<std::streamoff>(offset), std::ios::beg);
    f.read(static_cast<char*>(out), static_cast<std::streamsize>(n));
    // With 100 bytes in the file, offset 90 and n 20, the read fails but gcount gives 10.
    return f ? n : static_cast<std::size_t>(f.gcount());
}

TMappedFile::TMappedFile(const std::filesystem::path& p)
{
    const int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    struct stat st {};
    // An empty file stays unmapped: mmap refuses a length of zero.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
        // The mapping outlives its descriptor, which is closed either way.
        void* data = ::mmap(nullptr, std::size_t(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
        if (data != MAP_FAILED) {
            FData = static_cast<const std::byte*>(data);
            FSize = std::size_t(st.st_size);
        }
    }
    ::close(fd);
}

TMappedFile::~TMappedFile()
{
    if (FData) ::munmap(const_cast<std::byte*>(FData), FSize);
}

// The address does not change, so views from Bytes stay valid under the new owner.
TMappedFile::TMappedFile(TMappedFile&& o) noexcept
    : FData(std::exchange(o.FData, nullptr)), FSize(std::exchange(o.FSize, 0))
{
}

TMappedFile& TMappedFile::operator=(TMappedFile&& o) noexcept
{
    // Without this test a self-move would unmap the bytes it is keeping.
    if (this != &o) {
        if (FData) ::munmap(const_cast<std::byte*>(FData), FSize);
        FData = std::exchange(o.FData, nullptr);
        FSize = std::exchange(o.FSize, 0);
    }
    return *this;
}

} // namespace lexoria
