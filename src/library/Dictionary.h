#pragma once
// The word dictionary file, shared by every volume.
//
//   0  "Slo"      magic
//   3  1 byte     skipped
//   4  N  u32     last entry number (0xFFFFFFFF: no entries)
//   8  N+1 entries: length u8, that many bytes of the word, Data u32
//
// A file cut short keeps what it delivered: a word cut short reads as empty, a Data cut
// short as 0, and the entries it promised but did not hold are empty words.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace lexoria {

struct TWpisSlownika {
    std::string_view Text;
    std::uint32_t Data = 0;
};

// The word dictionary: words back to back in one pool, found by number in constant time.
// Its size is what the file promised; entries the file did not deliver are empty words.
class TSlownik {
public:
    TSlownik() { Clear(); }

    std::size_t size() const { return FSize; }
    bool empty() const { return FSize == 0; }
    TWpisSlownika operator[](std::size_t i) const
    {
        if (i >= FLoaded) return {};
        return {Word(i), FData[i]};
    }
    std::string_view Word(std::size_t i) const
    {
        return {WordData(i), WordLength(i)};
    }
    // Number of words that really came from the file; numbers at or above it read as empty.
    std::size_t Loaded() const { return FLoaded; }

    // Bytes readable past the start of any word: the pool is padded so that the decoder
    // may copy a short word with one fixed-size move.
    static constexpr std::size_t Slack = 16;
    // A word's place in the pool and its length, packed in one value so that the decoder
    // finds both with one load: offset << 8 | length. The table has at least 65536 entries
    // (those past the loaded words are 0: an empty word), so 8- and 16-bit word numbers
    // need no bounds check.
    static constexpr std::size_t MinTable = 65536;
    std::uint64_t Packed(std::size_t i) const { return FWords[i]; }
    const std::uint64_t* PackedAddress(std::size_t i) const { return FWords.data() + i; }
    std::size_t PackedSize() const { return FWords.size(); }
    const char* PoolData() const { return FPool.data(); }
    const char* WordData(std::size_t i) const { return FPool.data() + (FWords[i] >> 8); }
    std::size_t WordLength(std::size_t i) const { return FWords[i] & 0xFF; }
    // The longest word's length: what one word can add to a decoded text.
    std::size_t MaxWordLength() const { return FMaxLength; }

    void Clear();
    void Reserve(std::size_t entries, std::size_t poolBytes);
    void Append(std::string_view word, std::uint32_t data);
    void SetSize(std::size_t n) { FSize = n; }

private:
    std::string FPool;
    std::vector<std::uint64_t> FWords; // offset << 8 | length, per word, padded with zeros
    std::size_t FLoaded = 0;
    std::size_t FMaxLength = 0;
    std::vector<std::uint32_t> FData;
    std::size_t FSize = 0;
};

// Reads a dictionary file's bytes into dictionary (cleared first). False when the bytes are
// not a dictionary (wrong magic, or a count no file can hold); the dictionary is then empty.
bool ParseDictionary(std::span<const std::byte> bytes, TSlownik& dictionary);

} // namespace lexoria
