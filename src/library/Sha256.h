#pragma once
// SHA-256 (FIPS 180-4), for the list of files a library's writer leaves: the same digests as
// sha256sum prints, so that anyone can check a library by hand. The processor's SHA
// instructions are used where it has them (LEXORIA_SHA256_PORTABLE set: never, for tests).

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace lexoria {

class TSha256 {
public:
    TSha256();
    void Add(const void* data, std::size_t size);
    void Add(std::string_view bytes) { Add(bytes.data(), bytes.size()); }
    // The digest in lower-case hexadecimal; the object is spent afterwards.
    std::string HexDigest();

private:
    void Blocks(const std::uint8_t* data, std::size_t blocks);
    void Block(const std::uint8_t* block); // the portable rounds
    std::array<std::uint32_t, 8> FState;
    std::array<std::uint8_t, 64> FBuffer{};
    std::size_t FBuffered = 0;
    std::uint64_t FLength = 0; // in bytes
};

} // namespace lexoria
