#pragma once
// A growable byte buffer for decoded text. Decoding appends a few bytes per token, so the
// buffer makes room once per token (EnsureSpace) and then writes without further checks.
// It grows with realloc, which on large buffers remaps pages instead of copying them.

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string_view>
#include <utility>

namespace lexoria {

class CharBuffer {
public:
    CharBuffer() = default;
    CharBuffer(const CharBuffer&) = delete;
    CharBuffer& operator=(const CharBuffer&) = delete;
    CharBuffer(CharBuffer&& o) noexcept
        : FData(std::exchange(o.FData, nullptr)), FSize(std::exchange(o.FSize, 0)),
          FCapacity(std::exchange(o.FCapacity, 0)) {}
    CharBuffer& operator=(CharBuffer&& o) noexcept
    {
        if (this != &o) {
            std::free(FData);
            FData = std::exchange(o.FData, nullptr);
            FSize = std::exchange(o.FSize, 0);
            FCapacity = std::exchange(o.FCapacity, 0);
        }
        return *this;
    }
    ~CharBuffer() { std::free(FData); }

    const char* Data() const { return FData; }
    char* Data() { return FData; }
    std::size_t Size() const { return FSize; }
    std::size_t Capacity() const { return FCapacity; }

    void Reserve(std::size_t n)
    {
        if (n > FCapacity) Reallocate(n);
    }

    void EnsureSpace(std::size_t extra)
    {
        if (FCapacity - FSize < extra) Reallocate(Grown(FSize + extra, FCapacity));
    }

    // Callers have made room with EnsureSpace.
    void PutUnchecked(char c) { FData[FSize++] = c; }
    void PutUnchecked(const char* p, std::size_t n)
    {
        std::memcpy(FData + FSize, p, n);
        FSize += n;
    }

    void Put(char c)
    {
        EnsureSpace(1);
        PutUnchecked(c);
    }
    void Put(std::string_view s)
    {
        EnsureSpace(s.size());
        if (!s.empty()) PutUnchecked(s.data(), s.size());
    }

    // Raw writing: EnsureSpace first, write at End(), then Advance by what was written.
    char* End() { return FData + FSize; }
    void Advance(std::size_t n) { FSize += n; }
    void SetEnd(const char* end) { FSize = std::size_t(end - FData); }

    void Truncate(std::size_t n)
    {
        if (n < FSize) FSize = n;
    }

    // Gives back unused capacity when it is a large share of the buffer.
    void ShrinkToFit()
    {
        if (FSize && FCapacity - FSize > FSize / 8) Reallocate(FSize);
    }

private:
    static std::size_t Grown(std::size_t need, std::size_t capacity)
    {
        std::size_t n = capacity < 128 ? 256 : capacity * 2;
        return n < need ? need : n;
    }

    void Reallocate(std::size_t n)
    {
        void* p = std::realloc(FData, n ? n : 1);
        if (!p) throw std::bad_alloc();
        FData = static_cast<char*>(p);
        FCapacity = n;
    }

    char* FData = nullptr;
    std::size_t FSize = 0;
    std::size_t FCapacity = 0;
};

} // namespace lexoria
