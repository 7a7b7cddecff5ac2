#pragma once
// Reading the library's files: read-only, whole or at an offset, with the platform's errors
// (a file that cannot be opened, a read past its end) as exceptions.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>

namespace lexoria {

bool FileExists(const std::filesystem::path& p);
// Opens a regular file for reading; FileOpenError otherwise.
std::ifstream OpenReadOnly(const std::filesystem::path& p);
std::uint64_t FileSize(std::ifstream& f, const std::filesystem::path& p);
// Reads exactly n bytes at offset; ReadError when the file ends first.
void ReadExactly(std::ifstream& f, std::uint64_t offset, void* out, std::size_t n, const std::filesystem::path& p);
// Reads up to n bytes at offset; how many there were.
std::size_t ReadUpTo(std::ifstream& f, std::uint64_t offset, void* out, std::size_t n);

} // namespace lexoria
