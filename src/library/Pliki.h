#pragma once
// The legal data library: the word dictionary, the annual volume files with their
// directories, the document blocks and their decoding into lines. One TPliki object lives
// as long as the program and is used from one thread.

#include "CharBuffer.h"
#include "MessageSink.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace lexoria {

// All texts are Windows-1250 bytes.
using TStringList = std::vector<std::string>;

// ---- Decoded lines -------------------------------------------------------------------

// Run kinds of a decoded line.
enum : std::uint8_t {
    KindText = 0,
    KindArtUpper = 1,  // "ART"
    KindArt = 2,       // "Art"
    KindParagraph = 3, // "§"
    KindMarker = 4,    // footnote marker, empty text
    KindFirstHeading = 6,
    KindLastHeading = 23,
};

// One run of a line as the caller sees it.
struct TTekst {
    std::uint8_t Kind;
    std::string_view Text;
};

// How a run is stored: a view into the document's one text buffer.
struct TRun {
    std::uint32_t Offset;
    std::uint32_t Length;
    std::uint8_t Kind;
};

// A decoded document: all text in one buffer, runs as views into it, lines as ranges of
// runs. Built once by the decoder, then shared read-only.
struct TDecodedDocument {
    CharBuffer Text;
    std::vector<TRun> Runs;
    std::vector<std::uint32_t> LineStarts; // index of each line's first run

    std::size_t MemoryBytes() const
    {
        return Text.Capacity() + Runs.capacity() * sizeof(TRun) +
               LineStarts.capacity() * sizeof(std::uint32_t);
    }
};

// Walks a container that hands out its elements by value through operator[].
template <class Container, class Value>
class IndexIterator {
public:
    using value_type = Value;
    using difference_type = std::ptrdiff_t;
    IndexIterator() = default;
    IndexIterator(const Container* c, std::size_t i) : FC(c), FI(i) {}
    Value operator*() const { return (*FC)[FI]; }
    IndexIterator& operator++()
    {
        ++FI;
        return *this;
    }
    IndexIterator operator++(int)
    {
        auto t = *this;
        ++FI;
        return t;
    }
    bool operator==(const IndexIterator& o) const { return FI == o.FI; }

private:
    const Container* FC = nullptr;
    std::size_t FI = 0;
};

// One line: its runs, in order.
class TWiersz {
public:
    TWiersz() = default;
    TWiersz(const char* text, const TRun* runs, std::size_t count)
        : FText(text), FRuns(runs), FCount(count) {}

    std::size_t size() const { return FCount; }
    bool empty() const { return FCount == 0; }
    TTekst operator[](std::size_t i) const
    {
        const TRun& r = FRuns[i];
        return {r.Kind, std::string_view(FText + r.Offset, r.Length)};
    }

    using iterator = IndexIterator<TWiersz, TTekst>;
    iterator begin() const { return {this, 0}; }
    iterator end() const { return {this, FCount}; }

private:
    const char* FText = nullptr;
    const TRun* FRuns = nullptr;
    std::size_t FCount = 0;
};

// The decoded main text of a document: a cheap, shared handle. Lines handed out stay valid
// as long as some TPlik refers to the same document, also after the next decoding.
class TPlik {
public:
    TPlik() = default;
    explicit TPlik(std::shared_ptr<const TDecodedDocument> doc) : FDoc(std::move(doc)) {}

    std::size_t size() const { return FDoc ? FDoc->LineStarts.size() : 0; }
    bool empty() const { return size() == 0; }
    TWiersz operator[](std::size_t i) const
    {
        const auto& d = *FDoc;
        std::size_t first = d.LineStarts[i];
        std::size_t last = i + 1 < d.LineStarts.size() ? d.LineStarts[i + 1] : d.Runs.size();
        return {d.Text.Data(), d.Runs.data() + first, last - first};
    }

    using iterator = IndexIterator<TPlik, TWiersz>;
    iterator begin() const { return {this, 0}; }
    iterator end() const { return {this, size()}; }

    // Whether two handles refer to the same decoded document.
    bool SameAs(const TPlik& o) const { return FDoc == o.FDoc; }
    const TDecodedDocument* Document() const { return FDoc.get(); }

private:
    std::shared_ptr<const TDecodedDocument> FDoc;
};

// ---- Dictionary ----------------------------------------------------------------------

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

struct TRodzaj {
    std::int32_t Index;
    std::string Text;
};
using TRodzaje = std::array<std::vector<TRodzaj>, 9>;

// ---- Volumes and references ----------------------------------------------------------

struct TVolumeEntry {
    std::int64_t Offset = 0;
    std::uint16_t Number = 0;
    std::uint16_t Position = 0;
    std::uint8_t Kind = 0;
};
using TTabDaneDZU = std::vector<TVolumeEntry>;

struct TNumerPozycjaDZU {
    std::string Volume;
    std::uint16_t Number = 0;
    std::uint16_t Position = 0;
    bool operator==(const TNumerPozycjaDZU&) const = default;
};

// ---- The library object --------------------------------------------------------------

class TPliki {
public:
    explicit TPliki(MessageSink& sink);

    void LoadDictionary(const std::filesystem::path& fileName);
    // The same from bytes already in memory (the library builder checks what it wrote).
    void LoadDictionaryFrom(std::span<const std::byte> bytes);
    void BuildHeadingIndex();
    static int HeadingKindOf(std::string_view text);

    void LoadDocument(const std::filesystem::path& folder, const std::string& name,
                      TStringList& mainLines, TStringList& footnoteLines, TPlik& plik,
                      bool collectLines, bool readBlock, TStringList& catalogue);

    void DecodeBlock(TStringList& mainLines, TStringList& footnoteLines, bool collectLines,
                     TPlik& plik);

    // Puts a block into the work buffer, as LoadDocument does after reading it; lets
    // tests, fuzzing and benchmarks decode a block without a volume around it.
    void SetWorkBuffer(std::span<const std::byte> block);
    bool WorkBufferEmpty() const { return FStream.empty(); }

    const TSlownik& Dictionary() const { return FDictionary; }
    const TRodzaje& HeadingIndex() const { return FRodzaje; }
    const TTabDaneDZU& Directory() const { return FDirectory; }
    const TPlik& Lines() const { return FLines; }

private:
    void ParseDictionary();

    MessageSink& FSink;
    std::vector<std::byte> FStream;
    TRodzaje FRodzaje;
    TPlik FLines;
    TTabDaneDZU FDirectory;
    TSlownik FDictionary;
};

// The library's own messages, Windows-1250.
namespace messages {
inline constexpr std::string_view InvalidDictionary = "Nieprawid\xB3owy s\xB3ownik.";
inline constexpr std::string_view NotAVolume = "To nie jest plik rocznika Dziennika Ustaw.";
inline constexpr std::string_view NotPresent = "Nie ma: ";
inline constexpr std::string_view NotABlock = "To nie jest plik Dziennika Ustaw.";
inline constexpr std::string_view NoFootnoteText = "Brak tre\x9C" "ci przypis\xF3w!";
inline constexpr std::string_view DamagedBlock = "Plik Dziennika Ustaw jest uszkodzony.";
} // namespace messages

} // namespace lexoria
