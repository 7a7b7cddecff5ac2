#pragma once
// Writes the library's files: dictionaries, document blocks and volumes. Tests build their
// fixtures with it, benchmarks their corpora, and the library builder whole libraries.

#include "BlockTables.h"

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace lexoria {

using Bytes = std::vector<std::byte>;

class ByteWriter {
public:
    void U8(std::uint8_t v) { FBytes.push_back(std::byte{v}); }
    void U16(std::uint16_t v) { Le(v, 2); }
    void U32(std::uint32_t v) { Le(v, 4); }
    void U64(std::uint64_t v) { Le(v, 8); }
    void Raw(const void* p, std::size_t n)
    {
        const auto* b = static_cast<const std::byte*>(p);
        FBytes.insert(FBytes.end(), b, b + n);
    }
    void Text(std::string_view s) { Raw(s.data(), s.size()); }
    Bytes& Result() { return FBytes; }

private:
    void Le(std::uint64_t v, int n)
    {
        for (int i = 0; i < n; ++i) FBytes.push_back(std::byte(v >> (8 * i) & 0xFF));
    }
    Bytes FBytes;
};

struct TDictionaryWord {
    std::string Text;
    std::uint32_t Data = 0;
};
Bytes WriteDictionary(const std::vector<TDictionaryWord>& words);
Bytes WriteDictionary(const std::vector<std::string>& words);

// Every field of a block as it is stored; WriteBlock lays them out in file order.
struct TBlockSpec {
    std::uint8_t TitleLineByte = 0;
    std::uint32_t LastMainToken = 0xFFFFFFFFu;
    std::uint8_t WordWidth = 1;
    TZnaki Znaki;
    TZnaki_w_Wierszu ZnakiWWierszu;
    TSlowa_w_Wierszu SlowaWWierszu;
    TArt Art{0};
    struct Entry {
        std::uint16_t Line;
        std::vector<std::uint16_t> Positions;
    };
    std::vector<Entry> Przypisy;
    TBlokPrzypisow BlokPrzypisow;
    std::vector<std::uint32_t> Words;
};
Bytes WriteBlock(const TBlockSpec& block);

struct TVolumeRecord {
    std::uint16_t Number = 0;
    std::uint16_t Position = 0;
    std::uint8_t Kind = 0;
    Bytes Block;
};
Bytes WriteVolume(const std::vector<TVolumeRecord>& records);

// Its message is Polish, in UTF-8.
class BuildError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Builds the tables of a block from its lines, token by token: words by dictionary number,
// line prefixes, punctuation marks after a token, footnote markers. It counts tokens the way
// the decoder does (markers included) so that every mark lands where it was put.
class BlockBuilder {
public:
    explicit BlockBuilder(std::uint8_t titleLineByte = 0) { FSpec.TitleLineByte = titleLineByte; }

    void BeginLine(std::uint8_t prefixKind = 0); // a main-text line
    void BeginFootnote();                        // the first line of the next footnote
    void BeginFootnoteLine();                    // a further line of the current footnote
    void Word(std::uint32_t number);
    void Mark(std::uint8_t code); // after the last token; marks in a row form one group
    void Marker();                // a footnote marker before the next word, or at the line end
    void EndLine();

    // The finished block; the word width is the narrowest that holds every word number.
    TBlockSpec Finish();

private:
    void Token();
    void StartLine();
    TBlockSpec FSpec;
    std::int64_t FTokens = 0;        // tokens so far, markers included
    std::int64_t FLastGroup = -1;    // token after which the last group of marks stood
    std::int64_t FMainTokens = 0;
    std::uint32_t FLineTokens = 0;
    std::uint32_t FLineMarks = 0;
    bool FInLine = false;
    bool FInFootnotes = false;
    bool FLastWasMark = false;
    bool FLastWasEndMarker = false;
    std::vector<std::uint16_t> FLinePositions;
    std::uint32_t FMainLines = 0;
    std::uint32_t FMaxWord = 0;
};

} // namespace lexoria
