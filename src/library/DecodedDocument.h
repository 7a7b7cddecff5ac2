#pragma once
// A decoded document, as the decoder builds it and everything above the library reads it:
// all text in one buffer, runs of typed text as (kind, offset, length) views into it, lines
// as ranges of runs. TPlik is a cheap shared handle to one such document.

#include "CharBuffer.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace lexoria {

// All texts are Windows-1250 bytes.
using TStringList = std::vector<std::string>;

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

// The text of each prefix kind, as the decoder writes it before a line (Windows-1250);
// kinds 6 to 23 are the heading words, a capitalised form and a capital form of each.
// Kinds without text (0, 4, 5) are empty.
inline constexpr std::string_view RunPrefixes[24] = {
    "",        "ART",          "Art",          "\xA7",
    "",        "",             "Ustawa",       "USTAWA",
    "Kodeks",  "KODEKS",       "Cz\xEA\x9C\xE6", "CZ\xCA\x8C\xC6",
    "Ksi\xEAga", "KSI\xCAGA",  "Tytu\xB3",     "TYTU\xA3",
    "Dzia\xB3", "DZIA\xA3",    "Rozdzia\xB3",  "ROZDZIA\xA3",
    "Oddzia\xB3", "ODDZIA\xA3", "Konstytucja", "KONSTYTUCJA",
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

} // namespace lexoria
