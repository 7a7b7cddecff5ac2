#pragma once
// A few lines of a block decoded without decoding the lines before them.
//
// The decoder carries a handful of counters from one line to the next (TLineStart in
// LineDecoder.h). In a block that keeps the rules the library builder's blocks keep, each of
// them is a sum over the tables of the lines before:
//   - tokens: each line's tokens-in-line, plus its footnote markers (which count as tokens
//     for the placing of marks but not for the line);
//   - words: the same without the line prefixes;
//   - footnote entries and markers: those of the lines before;
//   - punctuation: a group of marks stands after the token its gaps add up to, so the
//     groups passed are those whose running sum of gaps has been reached.
// The rules that make this so, checked for every line before the one asked for:
//   - the first mark has a gap (a first gap of 0 starts the gap count one token late), and
//     words are numbers of 1 to 4 bytes;
//   - every line before has at least one token and its words are there; for the footnote
//     pass, the main pass ended where its token count says, at the end of a line, having
//     met every footnote entry;
//   - footnote entries are in line order, one per line; a line's markers stand in order
//     inside it (each at its own token) or all at its end;
//   - no group of marks falls due on a marker at a line end (the decoder writes such a
//     group at once only when it follows the very token before a single marker), which is
//     also what keeps the groups that a line "owns" and the opening parenthesis before a
//     line's first token from ever firing out of turn.
// Where a rule is broken the answer is "cannot", never a guess: the caller decodes the
// block whole. The text a line carries over to the next one (an opening parenthesis at its
// end) is not counted, so lines are decoded from a line that drops it: one with a prefix, a
// footnote line, or the first line.

#include "BlockTables.h"
#include "DecodedDocument.h"
#include "Dictionary.h"
#include "LineDecoder.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace lexoria {

class TBlockLines {
public:
    // block and dictionary must outlive this object.
    TBlockLines(std::span<const std::byte> block, const TSlownik& dictionary);

    // The block parsed, and a whole decoding of it gives no message. Nothing else is
    // answered otherwise.
    bool Ok() const { return FOk; }
    const TBlockTables& Tables() const { return FTables; }

    // The kind of a main line's first run: its prefix, or KindText (line < tables' lines).
    std::uint8_t FirstRunKind(std::size_t line) const;

    // The number of main lines a whole decoding gives (TPlik::size()), when the lines up to
    // its end can be counted.
    std::optional<std::size_t> MainLineCount();
    // The footnotes a whole decoding writes a first line for, when counting reaches them.
    std::optional<std::size_t> FootnoteCount();

    // Main lines [first, last) as a whole decoding in collect mode gives them (the plik's
    // line 0 is line first). False when the range is empty or beyond the main lines, or
    // the lines before it cannot be counted.
    bool DecodeMainLines(std::size_t first, std::size_t last, TPlik& plik);

    // Footnote k (from 1) as the footnote pass writes it: "(k) " and its first line, its
    // further lines, and the empty line that follows it when a next footnote is written.
    // These are the lines of the footnote's range (FootnoteRanges.h). False when the footnote
    // is not written or cannot be reached by counting.
    bool DecodeFootnote(std::size_t k, TStringList& lines);

    // Where the decoder stands when a line starts (main lines, then the footnote pass's
    // lines), when the lines before it can be counted. Lines are best asked for in order:
    // counting goes on from the last line asked for.
    std::optional<TLineStart> StartOf(std::size_t line);

private:
    struct Cursor {
        TLineStart At;          // but for the marks, which Snapshot finds
        std::int64_t Ticks = 0;    // every token so far, markers included
        std::int64_t OwnMarks = 0; // the marks the lines so far own, by their tables
        bool Blocked = false;      // counting cannot go past At.Line
    };
    void ResetCursor();
    bool MoveTo(std::size_t line, bool toMainEnd = false);
    void WalkMain(std::size_t line);
    TLineStart Snapshot();
    bool Step(Cursor& c);
    bool CheckLineMarkers(const Cursor& c, const TPrzypis& entry, std::int64_t lineEnd, std::int64_t& markers);
    // Moves the mark scan on to the first pair whose gaps add up to more than ticks.
    void ScanMarks(std::int64_t ticks);
    std::int64_t GapsBetween(std::size_t from, std::size_t to) const;
    void MarksAt(std::int64_t ticks, std::int64_t guess);
    bool MainLineCloses(std::size_t line, std::int64_t token, std::int64_t words) const;
    bool EndMainPass();

    const TSlownik& FDictionary;
    TBlockTables FTables;
    bool FOk = false;
    bool FTextBounded = false; // a whole decoding cannot have stopped for the size of its text
    bool FMarksCountable = false;
    std::int64_t FMainTokens = 0; // the main pass's tokens: LastMainToken + 1, or 0

    Cursor FCursor;
    std::size_t FMarkIndex = 0; // the mark scan: the first pair not yet passed
    std::int64_t FMarkSum = 0;  // and the sum of the gaps before it

    // Where the footnote pass starts, once counting has got there.
    std::optional<TLineStart> FMainEnd;
    std::optional<std::size_t> FMainLineCount;
    std::optional<std::size_t> FFootnoteCount;
};

} // namespace lexoria
