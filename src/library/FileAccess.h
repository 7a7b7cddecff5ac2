#pragma once
// Reading the library's files: read-only, whole or at an offset, with the platform's errors
// (a file that cannot be opened, a read past its end) as exceptions.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>

namespace lexoria {

bool FileExists(const std::filesystem::path& p);
// Opens a regular file for reading; FileOpenError otherwise.
std::ifstream OpenReadOnly(const std::filesystem::path& p);
// Why a file could not be opened for reading, in Polish ("nie ma takiego pliku", "to nie jest
// plik"); error: the errno of the attempt, 0 when it was not made.
std::string CannotOpenReason(const std::filesystem::path& p, int error);
std::uint64_t FileSize(std::ifstream& f, const std::filesystem::path& p);
// Reads exactly n bytes at offset; ReadError when the file ends first.
void ReadExactly(std::ifstream& f, std::uint64_t offset, void* out, std::size_t n, const std::filesystem::path& p);
// Reads up to n bytes at offset; how many there were.
std::size_t ReadUpTo(std::ifstream& f, std::uint64_t offset, void* out, std::size_t n);

// A regular file mapped read-only: its bytes come from the page cache when first touched,
// and only those, with no copy and no buffer. For reading a little of large files (a few
// lines of several codes of one volume). Empty when the file cannot be mapped.
class TMappedFile {
public:
    TMappedFile() = default;
    explicit TMappedFile(const std::filesystem::path& p);
    ~TMappedFile();
    TMappedFile(TMappedFile&& o) noexcept;
    TMappedFile& operator=(TMappedFile&& o) noexcept;
    TMappedFile(const TMappedFile&) = delete;
    TMappedFile& operator=(const TMappedFile&) = delete;

    bool Mapped() const { return FData != nullptr; }
    std::span<const std::byte> Bytes() const { return {FData, FSize}; }

private:
    const std::byte* FData = nullptr;
    std::size_t FSize = 0;
};

} // namespace lexoria
