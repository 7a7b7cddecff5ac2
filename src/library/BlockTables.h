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
// Every count is checked against the bytes that remain before anything is sized to it, so a
// block that ends early is refused instead of read out of bounds.

#include <cstddef>
#include <cstdint>
#include <memory>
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

// A line's footnote markers; its positions are FirstPosition .. FirstPosition+PositionCount-1
// of TBlockTables::Positions (kept flat so that a block costs a fixed number of allocations).
struct TPrzypis {
    std::uint16_t Line;
    std::uint32_t FirstPosition;
    std::uint32_t PositionCount;
};
using TPrzypisy = std::vector<TPrzypis>;

struct TBlockTables {
    std::uint8_t TitleLineByte = 0;
    std::int32_t LastMainToken = -1; // M, signed: 0xFFFFFFFF means no token
    std::uint8_t WordWidth = 0;
    // The punctuation pairs, in storage that is not zero-filled before they are read.
    std::span<const TZnak> Znaki;
    std::unique_ptr<TZnak[]> ZnakiStorage;
    TZnaki_w_Wierszu ZnakiWWierszu;
    TSlowa_w_Wierszu SlowaWWierszu;
    TArt Art;
    TPrzypisy Przypisy;
    std::vector<std::uint16_t> Positions;
    bool HasFootnoteText = false; // P > 0 and F > 0
    TBlokPrzypisow BlokPrzypisow;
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

// The word stream stays a view into block; the block must outlive the tables.
BlockParse ParseBlockTables(std::span<const std::byte> block, TBlockTables& tables);

} // namespace lexoria
