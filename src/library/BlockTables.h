#pragma once
// The tables of a document block, read out of its bytes.
//
//   0   "DzU"              magic
//   3   1 byte             skipped
//   4   s       u8         title line byte (title line value s-1, or 0)
//   5   M       u32        last main token number
//   9   width   u8         word width: 1, 2, 3 or 4 (3 reads 4 bytes); others read nothing
//   10  Z       u32        last mark number, then Z+1 pairs (Code u8, Gap u8)
//       L       u32        last line number, then L+1 bytes marks-in-line,
//                          then L+1 u16 tokens-in-line
//       A       u16        last prefix number, then A+1 bytes of prefix kinds
//       P       u16        footnote entry count, then P entries:
//                          Line u16, K u16, K+1 u16 positions
//       F       u16        footnote count, then F bytes (lines-1 per footnote); only if P > 0
//       W       u32        last word number, then W+1 word numbers of the word width
//
// Every count is checked against the bytes that remain before anything is read by it, so a
// block that ends early is refused instead of read out of bounds.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace lexoria {

struct TZnak {
    std::uint8_t Code;
    std::uint8_t Gap;
};
using TZnaki = std::vector<TZnak>;
using TZnaki_w_Wierszu = std::vector<std::uint8_t>;
using TSlowa_w_Wierszu = std::vector<std::uint16_t>;
using TArt = std::vector<std::uint8_t>;
using TBlokPrzypisow = std::vector<std::uint8_t>;

// Little-endian 16-bit numbers read where they lie in the block, at any alignment: the
// tables are views, so that a block's tables cost no copy (a code has a hundred thousand
// mark pairs and tens of thousands of lines, and a search may look at many codes).
class TU16Span {
public:
    TU16Span() = default;
    TU16Span(const std::byte* data, std::size_t count) : FData(reinterpret_cast<const unsigned char*>(data)), FCount(count) {}
    std::size_t size() const { return FCount; }
    bool empty() const { return FCount == 0; }
    std::uint16_t operator[](std::size_t i) const
    {
        return static_cast<std::uint16_t>(FData[2 * i] | FData[2 * i + 1] << 8);
    }
    const unsigned char* Data() const { return FData; }

private:
    const unsigned char* FData = nullptr;
    std::size_t FCount = 0;
};

// A line's footnote markers: the token positions at which they stand.
struct TPrzypis {
    std::uint16_t Line;
    TU16Span Positions;
};
using TPrzypisy = std::vector<TPrzypis>;

// Everything but the footnote entries is a view into the block.
struct TBlockTables {
    std::uint8_t TitleLineByte = 0;
    std::int32_t LastMainToken = -1; // M, signed: 0xFFFFFFFF means no token
    std::uint8_t WordWidth = 0;
    std::span<const TZnak> Znaki;
    std::span<const std::uint8_t> ZnakiWWierszu;
    TU16Span SlowaWWierszu;
    std::span<const std::uint8_t> Art;
    TPrzypisy Przypisy;
    std::size_t PositionTotal = 0; // the markers of all entries
    bool HasFootnoteText = false; // P > 0 and F > 0
    std::span<const std::uint8_t> BlokPrzypisow;
    std::int32_t LastWord = -1;    // W, signed like the other last numbers
    std::uint64_t WordTotal = 0;   // W+1, or 0 for 0xFFFFFFFF
    std::span<const std::byte> Words;

    int TitleLineValue() const { return TitleLineByte > 0 ? TitleLineByte - 1 : 0; }
    // Bytes one word number takes in the stream.
    int WordBytes() const
    {
        switch (WordWidth) {
        case 1: return 1;
        case 2: return 2;
        case 3:
        case 4: return 4;
        default: return 0;
        }
    }
};

enum class BlockParse { Ok, BadMagic, Truncated };

// The tables are views into block; the block must outlive them.
BlockParse ParseBlockTables(std::span<const std::byte> block, TBlockTables& tables);

} // namespace lexoria
