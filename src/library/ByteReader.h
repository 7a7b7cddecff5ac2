#pragma once
// One little-endian reader for every file format of the library. A read past the end
// delivers no bytes (the value reads as zero) and is remembered in Overrun(), so a
// truncated file is detected without ever touching memory outside the span.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>

namespace lexoria {

class ByteReader {
public:
    explicit ByteReader(std::span<const std::byte> bytes) : FBytes(bytes) {}

    std::size_t Position() const { return FPos; }
    std::size_t Size() const { return FBytes.size(); }
    std::size_t Remaining() const { return FPos < FBytes.size() ? FBytes.size() - FPos : 0; }
    bool Overrun() const { return FOverrun; }

    // Whether count items of itemSize bytes still fit; used before anything is allocated
    // for a count read from the file.
    bool Fits(std::uint64_t count, std::uint64_t itemSize) const
    {
        if (itemSize == 0) return true;
        return count <= Remaining() / itemSize;
    }

    void Skip(std::size_t n)
    {
        if (n > Remaining()) {
            FOverrun = true;
            FPos = FBytes.size();
        } else {
            FPos += n;
        }
    }

    // Copies up to n bytes into out; what is missing is left untouched (callers zero it).
    std::size_t ReadBytes(void* out, std::size_t n)
    {
        std::size_t got = n <= Remaining() ? n : Remaining();
        if (got) std::memcpy(out, FBytes.data() + FPos, got);
        FPos += got;
        if (got < n) FOverrun = true;
        return got;
    }

    std::string ReadString(std::size_t n)
    {
        std::size_t got = n <= Remaining() ? n : Remaining();
        std::string s(reinterpret_cast<const char*>(FBytes.data() + FPos), got);
        FPos += got;
        if (got < n) FOverrun = true;
        return s;
    }

    std::uint8_t U8() { return static_cast<std::uint8_t>(ReadLE(1)); }
    std::uint16_t U16() { return static_cast<std::uint16_t>(ReadLE(2)); }
    std::uint32_t U32() { return static_cast<std::uint32_t>(ReadLE(4)); }
    std::uint64_t U64() { return ReadLE(8); }

    const std::byte* Here() const { return FBytes.data() + FPos; }

private:
    std::uint64_t ReadLE(std::size_t n)
    {
        std::uint64_t v = 0;
        std::size_t got = n <= Remaining() ? n : Remaining();
        for (std::size_t i = 0; i < got; ++i)
            v |= static_cast<std::uint64_t>(std::to_integer<std::uint8_t>(FBytes[FPos + i])) << (8 * i);
        FPos += got;
        if (got < n) FOverrun = true;
        return v;
    }

    std::span<const std::byte> FBytes;
    std::size_t FPos = 0;
    bool FOverrun = false;
};

} // namespace lexoria
