#pragma once
// The line decoder: turns the token stream of a block back into text. A main pass builds the
// document's lines as typed runs (collect mode) or plain text lines (text mode); a footnote
// pass continues with the same counters and writes the footnote texts as plain lines.
//
// Words and prefixes are tokens; punctuation marks are placed between tokens by a table of
// (code, gap) pairs, where the gap counts tokens since the last group of marks; footnote
// markers stand at token positions of a line and count as tokens themselves.

#include "BlockTables.h"
#include "CharBuffer.h"
#include "DecodedDocument.h"
#include "Dictionary.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace lexoria {

struct TPunctuation {
    std::string_view Text;
    bool SpaceBefore;
    bool SpaceAfter;
};

// A footnote that keeps the number its act gives it (or marks a note in the margin) opens
// with a word of its own: this byte, which no Windows-1250 text holds (it is unassigned), then
// the number ("7") or "m". The footnote's first line is written with it in the number's
// place, "(7)  ..." rather than "(k)  ..." for the k-th footnote, and a margin note's as
// "(Uwaga na marginesie)  ..."; libraries without such words read as before.
inline constexpr char FootnoteNumberByte = '\x81';
inline constexpr std::string_view MarginNoteLabel = "m";
inline constexpr std::string_view MarginNoteText = "Uwaga na marginesie";

TPunctuation PunctuationText(std::uint8_t code);
std::string_view PrefixText(std::uint8_t kind);

// What the decoder writes after a word: up to four bytes (the low 32 bits, first byte
// lowest) and how many of them count (the bits above), in one value that one load fetches.
using AfterWord = std::uint64_t;
inline constexpr AfterWord PlainSpace = std::uint64_t(1) << 32 | ' ';

// An upper bound of the bytes that decoding a block writes into its text buffer.
std::size_t TextBytesBound(const TBlockTables& tables, const TSlownik& dictionary);

// Where the decoder stands when a line starts: every counter it carries from one line to the
// next. BlockLines.h finds it for a line without decoding the lines before it.
struct TLineStart {
    bool MainPass = true;
    std::int64_t Line = 0;
    std::int64_t Token = 0;      // the pass's own count: prefixes and words (main), words (footnotes)
    std::int64_t TokenCount = 0; // every token so far, footnote markers included
    std::int64_t WordCount = 0;
    std::size_t MarkIndex = 0;   // the next punctuation pair
    std::int64_t GapCount = 0;
    std::int64_t MarkBase = 0;
    std::size_t EntrySearch = 0; // footnote entries met so far
    std::int64_t MarkerCount = 0; // markers so far (main pass), footnotes so far (footnote pass)
    std::int64_t FootnoteLine = 0; // footnote pass: lines of the current footnote so far
};

class LineDecoder {
public:
    // doc receives the runs in collect mode; it is null in text mode.
    LineDecoder(const TBlockTables& tables, const TSlownik& dictionary, TDecodedDocument* doc);

    // Decodes the block: the main pass into mainLines (and the document's runs in collect
    // mode), then, when the block has footnote text, the footnote pass into footnoteLines.
    // Each list is refilled in place and ends where its pass stopped.
    void Decode(TStringList& mainLines, TStringList& footnoteLines);

    // Decodes from a line's start up to lastToken (the pass's own count, as in TLineStart)
    // into target: the runs of main lines in collect mode, footnote lines as the footnote
    // pass writes them. Nothing is pending when the line starts, so the text carried over
    // from the line before is not there: start only at a line that drops it (one with a
    // prefix, a footnote line) or at the first line.
    void DecodeFrom(const TLineStart& start, std::int64_t lastToken, TStringList& target);

private:
    void DecodeTokens(std::int64_t firstToken, std::int64_t lastToken, TStringList& target, bool mainPass);
    void EmitFootnoteMarkers(bool atLineEnd);
    void EmitPunctuationGroup();
    void FindFootnoteEntry();
    // Between the passes: footnotes are counted afresh.
    void StartFootnotePass();

    std::size_t PendingLength() const { return FOut->Size() - FPendingStart; }
    void PendingPopBack()
    {
        if (FOut->Size() > FPendingStart) FOut->Truncate(FOut->Size() - 1);
    }
    void PendingReset() { FOut->Truncate(FPendingStart); }
    void StoreRun(std::uint8_t kind);
    void TakePendingInto(std::string& line);
    std::string& NextLine(TStringList& target);
    void WriteMarks(std::size_t& index);
    void MarksAfterToken();
    template <bool mainPass, bool collect>
    void CloseLine(TStringList& target);
    template <int Bytes>
    void DecodeTokensAs(std::int64_t firstToken, std::int64_t lastToken, TStringList& target, bool mainPass);
    template <int Bytes, bool mainPass, bool collect>
    void DecodeTokensOf(std::int64_t firstToken, std::int64_t lastToken, TStringList& target);
    template <int Bytes>
    void Words(std::int64_t count);

    const TBlockTables& FT;
    const TSlownik& FDictionary;
    TDecodedDocument* FDoc;
    const bool FCollect;
    CharBuffer FScratch; // the pending text's home in text mode
    CharBuffer* FOut;    // where the pending text lives: the document text or FScratch
    std::size_t FPendingStart = 0;
    std::size_t FTargetUsed = 0; // strings of the current target list written so far
    std::size_t FEmptyLines = 0; // collect mode: the empty strings the main list is owed
    std::string FCarry;

    std::vector<std::uint64_t> FEntryIndex; // (Line << 32 | entry), sorted; made when first needed
    std::size_t FSortedFrom = 0;

    const std::byte* FWordPtr;
    int FWordBytes;

    std::int64_t FLine = 0;
    std::int64_t FLineTokens = 0;
    std::int64_t FTokenCount = 0;
    std::int64_t FWordCount = 0;
    std::size_t FMarkIndex = 0;
    std::int64_t FGapCount = 0;
    std::int64_t FMarkBase = 0;
    std::int64_t FLineMarks = 0;
    const TPrzypis* FEntry = nullptr;
    std::size_t FSearchStart = 0;
    std::uint32_t FMarkerIndex = 0;
    std::int64_t FMarkerCount = 0;
    std::int64_t FFootnoteLineCount = 0;
    bool FEnded = false; // the block broke a consistency rule: the pass stops

    // What follows each word of a batch of words; between batches every slot holds a space.
    static constexpr std::size_t PlanSize = 64;
    AfterWord FPlan[PlanSize];
};

} // namespace lexoria
