#include "LineDecoder.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>

namespace lexoria {

namespace {

struct MarkInfo {
    char Text[2];
    std::uint8_t Length;
    bool SpaceBefore;
    bool SpaceAfter;
};

// Mark code -> bytes (Windows-1250) and spacing. Codes not listed give no text, both flags set.
constexpr std::array<MarkInfo, 256> MakeMarkTable()
{
    std::array<MarkInfo, 256> t{};
    for (auto& m : t) m = {{0, 0}, 0, true, true};
    struct Def {
        int Code;
        unsigned char A, B;
        bool Before, After;
    };
    constexpr Def defs[] = {
        {1, 0x20, 0x22, true, true}, {2, 0x23, 0, true, true},    {3, 0x24, 0, true, true},
        {4, 0x25, 0, true, true},    {5, 0x26, 0, true, true},    {6, 0x27, 0, false, true},
        {7, 0x28, 0, true, false},   {8, 0x29, 0, false, true},   {9, 0x2A, 0, true, true},
        {10, 0x2B, 0, true, true},   {11, 0x2C, 0, false, true},  {12, 0x2D, 0, true, true},
        {13, 0x2E, 0, false, true},  {14, 0x2F, 0, true, false},  {15, 0x3A, 0, false, true},
        {16, 0x3B, 0, false, true},  {17, 0x3C, 0, true, true},   {18, 0x3D, 0, true, true},
        {19, 0x3E, 0, true, true},   {20, 0x3F, 0, false, true},  {21, 0x40, 0, true, true},
        {22, 0x5B, 0, true, false},  {23, 0x5C, 0, true, false},  {24, 0x5D, 0, false, true},
        {25, 0x5E, 0, true, true},   {26, 0x5F, 0, true, false},  {27, 0x60, 0, true, true},
        {28, 0x7B, 0, true, false},  {29, 0x7C, 0, true, false},  {30, 0x7D, 0, false, true},
        {31, 0x7E, 0, true, true},   {34, 0x89, 0, false, true},  {35, 0x8B, 0, true, true},
        {36, 0x91, 0, true, true},   {37, 0x92, 0, false, true},  {38, 0x93, 0, true, true},
        {39, 0x20, 0x94, false, true}, {40, 0x95, 0, true, true}, {41, 0x96, 0, true, true},
        {42, 0x9B, 0, true, true},   {43, 0xA1, 0, true, true},   {44, 0xA2, 0, true, true},
        {46, 0xA8, 0, true, true},   {47, 0xA9, 0, true, true},   {48, 0xAB, 0, true, true},
        {49, 0xAD, 0, true, true},   {50, 0xAE, 0, false, true},  {51, 0xB0, 0, false, true},
        {52, 0xB1, 0, true, true},   {53, 0xB2, 0, true, true},   {54, 0xB4, 0, true, true},
        {55, 0xB6, 0, true, true},   {56, 0xB7, 0, true, true},   {57, 0xB8, 0, true, true},
        {58, 0xBB, 0, true, true},   {59, 0xBD, 0, false, true},  {60, 0xD7, 0, true, true},
        {61, 0xF7, 0, true, true},   {62, 0xFF, 0, true, true},
    };
    for (const Def& d : defs) {
        MarkInfo& m = t[d.Code];
        m.Text[0] = static_cast<char>(d.A);
        m.Text[1] = static_cast<char>(d.B);
        m.Length = d.B ? 2 : 1;
        m.SpaceBefore = d.Before;
        m.SpaceAfter = d.After;
    }
    return t;
}

constexpr std::array<MarkInfo, 256> MarkTable = MakeMarkTable();

// A mark as the decoder writes it: its bytes and the space after them stored as one 4-byte
// pattern (written whole; only Advance bytes of it count), whether it first takes back the
// space before it, and how far it moves the end of the text.
struct MarkWrite {
    std::uint32_t Pattern;
    std::uint8_t Back;
    std::uint8_t Advance;
};

constexpr std::array<MarkWrite, 256> MakeMarkWrites()
{
    std::array<MarkWrite, 256> t{};
    for (std::size_t code = 0; code < 256; ++code) {
        const MarkInfo& m = MarkTable[code];
        unsigned char bytes[4] = {0, 0, 0, 0};
        for (std::size_t i = 0; i < m.Length; ++i) bytes[i] = static_cast<unsigned char>(m.Text[i]);
        if (m.SpaceAfter) bytes[m.Length] = ' ';
        t[code].Pattern = std::uint32_t(bytes[0]) | std::uint32_t(bytes[1]) << 8 |
                          std::uint32_t(bytes[2]) << 16 | std::uint32_t(bytes[3]) << 24;
        t[code].Back = m.SpaceBefore ? 0 : 1;
        t[code].Advance = static_cast<std::uint8_t>(m.Length + (m.SpaceAfter ? 1 : 0));
    }
    return t;
}

constexpr std::array<MarkWrite, 256> MarkWrites = MakeMarkWrites();

// What follows a word that a mark follows, written in place of the word's space: the space
// when the mark keeps it, the mark, and the space after it (at most four bytes).
constexpr std::array<AfterWord, 256> MakeAfterWords()
{
    std::array<AfterWord, 256> t{};
    for (std::size_t code = 0; code < 256; ++code) {
        const MarkInfo& m = MarkTable[code];
        unsigned char bytes[4] = {0, 0, 0, 0};
        std::size_t n = 0;
        if (m.SpaceBefore) bytes[n++] = ' ';
        for (std::size_t i = 0; i < m.Length; ++i) bytes[n++] = static_cast<unsigned char>(m.Text[i]);
        if (m.SpaceAfter) bytes[n++] = ' ';
        t[code] = std::uint64_t(n) << 32 | std::uint32_t(bytes[0]) | std::uint32_t(bytes[1]) << 8 |
                  std::uint32_t(bytes[2]) << 16 | std::uint32_t(bytes[3]) << 24;
    }
    return t;
}

constexpr std::array<AfterWord, 256> AfterWords = MakeAfterWords();

inline void StorePattern(char* d, std::uint32_t pattern)
{
    const unsigned char b[4] = {static_cast<unsigned char>(pattern), static_cast<unsigned char>(pattern >> 8),
                                static_cast<unsigned char>(pattern >> 16),
                                static_cast<unsigned char>(pattern >> 24)};
    std::memcpy(d, b, 4);
}

// The prefixes padded to 16 bytes, so that one is written with one fixed-size move.
struct PaddedPrefix {
    char Text[16];
    std::uint8_t Length;
};

constexpr std::array<PaddedPrefix, 24> MakePaddedPrefixes()
{
    std::array<PaddedPrefix, 24> t{};
    for (std::size_t k = 0; k < 24; ++k) {
        for (std::size_t i = 0; i < RunPrefixes[k].size(); ++i) t[k].Text[i] = RunPrefixes[k][i];
        t[k].Length = static_cast<std::uint8_t>(RunPrefixes[k].size());
    }
    return t;
}

constexpr std::array<PaddedPrefix, 24> PaddedPrefixes = MakePaddedPrefixes();

} // namespace

TPunctuation PunctuationText(std::uint8_t code)
{
    const MarkInfo& m = MarkTable[code];
    return {std::string_view(m.Text, m.Length), m.SpaceBefore, m.SpaceAfter};
}

std::string_view PrefixText(std::uint8_t kind)
{
    return kind < 24 ? RunPrefixes[kind] : std::string_view();
}

LineDecoder::LineDecoder(const TBlockTables& tables, const TSlownik& dictionary,
                         TDecodedDocument* doc)
    : FT(tables), FDictionary(dictionary), FDoc(doc), FCollect(doc != nullptr),
      FOut(doc ? &doc->Text : &FScratch), FWordPtr(tables.Words.data()),
      FWordBytes(tables.WordBytes())
{
    FPendingStart = FOut->Size();
    std::fill(std::begin(FPlan), std::end(FPlan), PlainSpace);
    FGapCount = !FT.Znaki.empty() && FT.Znaki[0].Gap != 0 ? 1 : 0;
    FCarry.reserve(16);
    // Where the entries start to be in ascending line order (in a sound block: at once).
    FSortedFrom = FT.Przypisy.size();
    while (FSortedFrom > 0 && (FSortedFrom == FT.Przypisy.size() ||
                               FT.Przypisy[FSortedFrom - 1].Line <= FT.Przypisy[FSortedFrom].Line))
        --FSortedFrom;
}

void LineDecoder::Decode(TStringList& mainLines, TStringList& footnoteLines)
{
    FindFootnoteEntry();
    DecodeTokens(0, FT.LastMainToken, mainLines, true);
    StartFootnotePass();
    // The footnote pass goes on in the word stream where the main pass stopped; one that
    // starts at the stream's first word runs as a main pass, as it always has.
    if (FT.HasFootnoteText) DecodeTokens(FWordCount, FT.LastWord, footnoteLines, FWordCount == 0);
}

void LineDecoder::DecodeFrom(const TLineStart& start, std::int64_t lastToken, TStringList& target)
{
    FLine = start.Line;
    FTokenCount = start.TokenCount;
    FWordCount = start.WordCount;
    FWordPtr = FT.Words.data() + std::size_t(start.WordCount) * std::size_t(FWordBytes);
    FMarkIndex = start.MarkIndex;
    FGapCount = start.GapCount;
    FMarkBase = start.MarkBase;
    FSearchStart = start.EntrySearch;
    FMarkerCount = start.MarkerCount;
    FLineTokens = 0;
    FLineMarks = 0;
    FMarkerIndex = 0;
    FFootnoteLineCount = start.FootnoteLine;
    FEntry = nullptr;
    if (start.MainPass) FindFootnoteEntry();
    PendingReset();
    DecodeTokens(start.Token, lastToken, target, start.MainPass);
}

void LineDecoder::StartFootnotePass()
{
    FMarkerCount = 0;
    FFootnoteLineCount = 0;
    FEnded = false;
}

[[gnu::always_inline]] inline void LineDecoder::StoreRun(std::uint8_t kind)
{
    FDoc->Runs.push_back({static_cast<std::uint32_t>(FPendingStart),
                          static_cast<std::uint32_t>(PendingLength()), kind});
    FPendingStart = FOut->Size();
}

void LineDecoder::TakePendingInto(std::string& line)
{
    line.assign(FOut->Data() + FPendingStart, PendingLength());
    PendingReset();
}

// The next string of a target list. The list's strings from an earlier decoding are reused
// (the main window decodes every document into the same lists), so a footnote line costs no
// allocation once the list has held one as long; when the pass ends, DecodeTokens cuts off
// the strings it did not use.
std::string& LineDecoder::NextLine(TStringList& target)
{
    if (FTargetUsed < target.size()) {
        std::string& s = target[FTargetUsed++];
        s.clear();
        return s;
    }
    ++FTargetUsed;
    return target.emplace_back();
}

// The first entry from the search start on that belongs to the current line. Entries are
// found through an index sorted by line, so a document with many footnotes is not searched
// from the search start to the end for every line.
void LineDecoder::FindFootnoteEntry()
{
    FEntry = nullptr;
    const auto& entries = FT.Przypisy;
    if (FSearchStart >= entries.size() || FLine > 0xFFFF) return;
    std::size_t found = entries.size();
    const std::int64_t next = entries[FSearchStart].Line;
    if (next == FLine) {
        found = FSearchStart;
    } else if (FSearchStart >= FSortedFrom && next > FLine) {
        // The entries from here on are in line order and all lie further on.
    } else if (entries.size() > 1) {
        // Built the first time it is wanted: a block whose entries are in line order and
        // met line by line never needs it.
        if (FEntryIndex.empty()) {
            FEntryIndex.reserve(entries.size());
            for (std::size_t i = 0; i < entries.size(); ++i) FEntryIndex.push_back(std::uint64_t(entries[i].Line) << 32 | i);
            std::sort(FEntryIndex.begin(), FEntryIndex.end());
        }
        const std::uint64_t key = std::uint64_t(FLine) << 32 | FSearchStart;
        auto it = std::lower_bound(FEntryIndex.begin(), FEntryIndex.end(), key);
        if (it != FEntryIndex.end() && (*it >> 32) == std::uint64_t(FLine))
            found = static_cast<std::size_t>(*it & 0xFFFFFFFFu);
    }
    if (found < entries.size()) {
        FEntry = &entries[found];
        FSearchStart = found + 1;
    }
}

void LineDecoder::EmitPunctuationGroup()
{
    const auto& z = FT.Znaki;
    if (FMarkIndex >= z.size() || z[FMarkIndex].Gap != FGapCount) return;
    do {
        const MarkInfo& m = MarkTable[z[FMarkIndex].Code];
        FOut->Put(std::string_view(m.Text, m.Length));
        ++FMarkIndex;
        ++FLineMarks;
    } while (FMarkIndex < z.size() && z[FMarkIndex].Gap == 0);
    FGapCount = 0;
}

// Writes the mark at index with its spacing rules, then each following mark whose gap is 0
// (the rest of its group).
void LineDecoder::WriteMarks(std::size_t& index)
{
    const TZnak* const z = FT.Znaki.data();
    const std::size_t size = FT.Znaki.size();
    CharBuffer& out = *FOut;
    do {
        constexpr std::size_t Batch = 64;
        out.EnsureSpace(4 * Batch);
        const char* const pendingStart = out.Data() + FPendingStart;
        char* d = out.End();
        std::size_t written = 0;
        do {
            const MarkWrite& w = MarkWrites[z[index].Code];
            if (w.Back && d > pendingStart) --d;
            StorePattern(d, w.Pattern);
            d += w.Advance;
            ++index;
        } while (index < size && z[index].Gap == 0 && ++written < Batch);
        out.SetEnd(d);
    } while (index < size && z[index].Gap == 0);
}

// After one token: its count moves the gap on, and a group of marks whose gap it reaches is
// written.
inline void LineDecoder::MarksAfterToken()
{
    const auto& z = FT.Znaki;
    if (FMarkIndex < z.size() && z[FMarkIndex].Gap == FGapCount) {
        const std::size_t first = FMarkIndex;
        if (FMarkIndex + 1 == z.size() || z[FMarkIndex + 1].Gap != 0) {
            // A group of one mark, the usual case.
            const MarkWrite& w = MarkWrites[z[FMarkIndex].Code];
            FOut->EnsureSpace(4);
            char* d = FOut->End();
            if (w.Back && d > FOut->Data() + FPendingStart) --d;
            StorePattern(d, w.Pattern);
            FOut->SetEnd(d + w.Advance);
            ++FMarkIndex;
        } else {
            WriteMarks(FMarkIndex);
        }
        FLineMarks += std::int64_t(FMarkIndex - first);
        FMarkBase += FGapCount;
        FGapCount = 0;
    }
    ++FGapCount;
}

void LineDecoder::EmitFootnoteMarkers(bool atLineEnd)
{
    if (!FEntry || FMarkerIndex >= FEntry->Positions.size() || FEntry->Positions[FMarkerIndex] != FLineTokens)
        return;
    do {
        ++FMarkerIndex;
        ++FMarkerCount;
        if (FCollect) {
            StoreRun(KindText);
            FDoc->Runs.push_back({static_cast<std::uint32_t>(FPendingStart), 0, KindMarker});
            if (!atLineEnd) FOut->Put(' ');
        } else if (atLineEnd) {
            FOut->Put(" (" + std::to_string(FMarkerCount) + ")");
        } else {
            FOut->Put("(" + std::to_string(FMarkerCount) + ") ");
        }
        ++FGapCount;
        ++FTokenCount;
    } while (atLineEnd && FMarkerIndex < FEntry->Positions.size());

    // A group of marks that stands right after the markers.
    const auto& z = FT.Znaki;
    if (FMarkIndex >= z.size()) return;
    const std::int64_t g = z[FMarkIndex].Gap;
    if (g == 1 || (!atLineEnd && g == FGapCount - 1)) {
        std::int64_t step;
        if (g == 1) {
            FGapCount = 1;
            step = 1;
        } else {
            FGapCount -= 1;
            step = g;
        }
        if (!atLineEnd) PendingPopBack();
        EmitPunctuationGroup();
        ++FGapCount;
        FOut->Put(' ');
        FMarkBase += step;
    }
}

template <bool mainPass, bool collect>
void LineDecoder::CloseLine(TStringList& target)
{
    // A footnote line beyond the footnotes that the block describes ends the pass.
    if (!mainPass && FMarkerCount >= std::int64_t(FT.BlokPrzypisow.size())) {
        FEnded = true;
        return;
    }

    // Marks that belong to the next line (an opening parenthesis, say) are carried over,
    // together with anything but spaces among the last characters.
    const std::int64_t own = FT.ZnakiWWierszu[FLine];
    const std::int64_t n = FLineMarks;
    const std::int64_t t = (n > 0 && own > 0 && own < n) ? n - own : 0;
    const std::size_t len = PendingLength();
    const std::size_t take = std::uint64_t(t) + 1 < len ? std::size_t(t) + 1 : len;
    FCarry.clear();
    const char* const tail = FOut->Data() + FOut->Size() - take;
    // Usually only the space after the last word goes.
    if (take != 1 || tail[0] != ' ')
        for (std::size_t i = 0; i < take; ++i)
            if (tail[i] != ' ') FCarry.push_back(tail[i]);
    FOut->Truncate(FOut->Size() - take);

    // The footnote markers at the line's end, then the groups of marks that the line still
    // owns beyond those already written.
    if (FEntry) EmitFootnoteMarkers(true);
    if (!FT.Przypisy.empty() && own > FLineMarks) {
        const std::int64_t times = own - FLineMarks;
        --FGapCount;
        for (std::int64_t i = 0; i < times; ++i) EmitPunctuationGroup();
        ++FGapCount;
    }

    // Store the line.
    if constexpr (mainPass) {
        if constexpr (collect) {
            StoreRun(KindText);
        } else {
            TakePendingInto(NextLine(target));
        }
        if (FLine > FT.TitleLineValue()) {
            // In collect mode these are the list's only strings: they are added when the pass ends.
            if constexpr (collect)
                ++FEmptyLines;
            else
                NextLine(target);
        }
    } else {
        if (FFootnoteLineCount == 0) {
            NextLine(target);
            // "(k) " and the line, built in the list's own string: no temporaries.
            std::string& first = NextLine(target);
            const char* text = FOut->Data() + FPendingStart;
            std::size_t length = PendingLength();
            first.push_back('(');
            std::size_t n = 0; // the length of the footnote's own number
            if (length >= 3 && text[0] == ' ' && text[1] == FootnoteNumberByte) {
                const char* const space = static_cast<const char*>(std::memchr(text + 2, ' ', length - 2));
                n = (space ? std::size_t(space - text) : length) - 2;
            }
            if (n > 0) {
                // The footnote's own number, its word left out: "(7)" and the text after it.
                if (std::string_view(text + 2, n) == MarginNoteLabel)
                    first.append(MarginNoteText);
                else
                    first.append(text + 2, n);
                length -= 2 + n;
                text += 2 + n;
            } else {
                char number[24];
                const char* const end = std::to_chars(number, number + sizeof number, FMarkerCount + 1).ptr;
                first.append(number, std::size_t(end - number));
            }
            first.append(") ", 2);
            first.append(text, length);
            PendingReset();
        } else {
            TakePendingInto(NextLine(target));
        }
    }

    // A new line starts, with whatever the last one carried over.
    FLineTokens = 0;
    FMarkerIndex = 0;
    FLineMarks = 0;
    if (!FCarry.empty()) FOut->Put(FCarry);
    ++FLine;

    // The next line's footnote entry (main pass), or the footnote that the next line
    // belongs to (footnote pass).
    if constexpr (mainPass) {
        // Most lines have no footnote, and the next entry (in line order) lies further on.
        const auto& entries = FT.Przypisy;
        if (FSearchStart < entries.size() && FSearchStart >= FSortedFrom &&
            entries[FSearchStart].Line > FLine)
            FEntry = nullptr;
        else
            FindFootnoteEntry();
    } else if (FMarkerCount < std::int64_t(FT.BlokPrzypisow.size()) &&
               FT.BlokPrzypisow[FMarkerCount] == FFootnoteLineCount) {
        ++FMarkerCount;
        FFootnoteLineCount = 0;
    } else {
        ++FFootnoteLineCount;
    }

    // Collect mode: the next line's runs start here, if the tables describe it.
    if (mainPass && collect && FLine < std::int64_t(FT.SlowaWWierszu.size()))
        FDoc->LineStarts.push_back(static_cast<std::uint32_t>(FDoc->Runs.size()));

    // Run offsets are 32-bit; a document never comes near that, a damaged block might.
    if (collect && FOut->Size() > 0xFFFFFF00u) FEnded = true;
}

template <int Bytes>
static inline std::uint32_t WordNumberAt(const unsigned char* p)
{
    if constexpr (Bytes == 1) {
        return p[0];
    } else if constexpr (Bytes == 2) {
        return p[0] | std::uint32_t(p[1]) << 8;
    } else if constexpr (Bytes == 4) {
        return p[0] | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
    } else {
        return 0;
    }
}

// Copies one word (and, past its end, what follows it in the pool: the caller writes over
// that); d must have room for the word and Slack bytes.
template <int Bytes>
[[gnu::always_inline]] inline char* CopyWord(char* d, const unsigned char* p,
                                             const std::uint64_t* table, std::size_t tableSize,
                                             const char* pool)
{
    constexpr std::size_t Slack = TSlownik::Slack;
    const std::uint32_t number = WordNumberAt<Bytes>(p);
    std::uint64_t e;
    if constexpr (Bytes == 4)
        e = number < tableSize ? table[number] : 0;
    else
        e = table[number];
    const std::size_t length = e & 0xFF;
    const char* src = pool + (e >> 8);
    std::memcpy(d, src, Slack);
    for (std::size_t i = Slack; i < length; i += Slack) [[unlikely]]
        std::memcpy(d + i, src + i, Slack);
    return d + length;
}

// Copies count words in a row, each with the marks that follow it, none of them the first of
// its line or preceded by a footnote marker. This is the hot loop of decoding, so it has no branch that the text
// decides (a wrong guess costs as much as copying a few words):
// - a short word is copied with one fixed-size move (the pool has slack after every word,
//   and room is made in the buffer first); 8- and 16-bit word numbers index the padded
//   entry table without a bounds check;
// - which words a group of marks follows is worked out first, for up to 64 words at a time,
//   from the gaps. Each of those words has a slot in FPlan saying what follows the word:
//   its space, or a mark with its spacing. A group of more than one mark ends the batch and
//   is written on its own.
// The mark base needs no work per group: every word adds one to the token count and to the
// gap count or, with a group, moves the base by the gap count and starts that again at 1,
// so base + gap count - token count stays the same.
template <int Bytes>
inline void LineDecoder::Words(std::int64_t count)
{
    if constexpr (Bytes == 0) {
        // A word width the block format does not know reads nothing and appends nothing,
        // not even a space; the marks still come.
        for (std::int64_t i = 0; i < count; ++i) {
            ++FLineTokens;
            ++FTokenCount;
            ++FWordCount;
            MarksAfterToken();
        }
    } else {
        constexpr std::size_t Slack = TSlownik::Slack;
        constexpr std::int64_t Batch = PlanSize;
        // Two bytes per pair, code then gap.
        const auto* const pairs = reinterpret_cast<const std::uint8_t*>(FT.Znaki.data());
        const std::size_t size = FT.Znaki.size();
        const auto* p = reinterpret_cast<const unsigned char*>(FWordPtr);
        const std::uint64_t* const table = FDictionary.PackedAddress(0);
        const std::size_t tableSize = FDictionary.PackedSize();
        const char* const pool = FDictionary.PoolData();
        // A word and what follows it (at most four bytes); every write reaches at most
        // Slack bytes past the end.
        const std::size_t perWord = FDictionary.MaxWordLength() + 4;
        CharBuffer& out = *FOut;
        AfterWord* const plan = FPlan;

        const std::size_t firstMark = FMarkIndex;
        const std::int64_t firstGap = FGapCount;
        std::size_t mark = FMarkIndex;
        std::int64_t gap = FGapCount; // as the next word's gap count will see it
        for (std::int64_t left = count; left > 0;) {
            std::int64_t n = left < Batch ? left : Batch;

            // The first group follows the word that brings the gap count to its gap, each
            // further one the word its own gap later. A gap already passed (or the end of
            // the pairs) is never reached by a word.
            std::int64_t lastGroup = -1;
            bool longGroup = false;
            std::int64_t at = mark < size ? std::int64_t(pairs[2 * mark + 1]) - gap : -1;
            while (std::uint64_t(at) < std::uint64_t(n)) {
                if (mark + 1 < size && pairs[2 * mark + 3] == 0) {
                    longGroup = true;
                    n = at + 1;
                    break;
                }
                plan[at] = AfterWords[pairs[2 * mark]];
                lastGroup = at;
                if (++mark >= size) break;
                at += pairs[2 * mark + 1];
            }

            out.EnsureSpace(std::size_t(n) * perWord + 2 * Slack);
            char* d = out.End();
            for (std::int64_t i = 0; i < n; ++i) {
                d = CopyWord<Bytes>(d, p + i * Bytes, table, tableSize, pool);
                const AfterWord after = plan[i];
                plan[i] = PlainSpace;
                StorePattern(d, std::uint32_t(after));
                d += after >> 32;
            }
            out.SetEnd(d);
            p += n * Bytes;
            left -= n;
            gap = lastGroup >= 0 ? n - lastGroup : gap + n;
            if (longGroup) {
                WriteMarks(mark);
                gap = 1;
            }
        }
        FMarkIndex = mark;
        FGapCount = gap;
        FMarkBase += firstGap + count - gap;
        FLineMarks += std::int64_t(mark - firstMark);
        FWordPtr = reinterpret_cast<const std::byte*>(p);
        FWordCount += count;
        FLineTokens += count;
        FTokenCount += count;
    }
}

// The words' bytes, estimated from every 16th word of the stream (a large block has
// hundreds of thousands): close enough to size the buffer, at a fraction of the cost of
// summing them all. A short estimate only makes the buffer grow once.
template <int Bytes>
static std::size_t WordBytes(const TBlockTables& t, const TSlownik& dictionary)
{
    constexpr std::size_t Stride = 16;
    const auto* p = reinterpret_cast<const unsigned char*>(t.Words.data());
    const std::size_t words = t.Words.size() / Bytes;
    const std::uint64_t* const table = dictionary.PackedAddress(0);
    const std::size_t tableSize = dictionary.PackedSize();
    std::size_t sum = 0, sampled = 0;
    for (std::size_t i = 0; i < words; i += Stride, ++sampled) {
        const std::uint32_t n = WordNumberAt<Bytes>(p + i * Bytes);
        sum += (Bytes == 4 ? (n < tableSize ? table[n] : 0) : table[n]) & 0xFF;
    }
    return sampled ? sum * words / sampled + sum * words / sampled / 16 : 0;
}

std::size_t TextBytesBound(const TBlockTables& t, const TSlownik& dictionary)
{
    std::size_t words = 0;
    switch (t.WordBytes()) {
    case 1: words = WordBytes<1>(t, dictionary); break;
    case 2: words = WordBytes<2>(t, dictionary); break;
    case 4: words = WordBytes<4>(t, dictionary); break;
    default: break;
    }
    // Each word adds a space; a line's prefix is at most 11 bytes and a space; a mark at
    // most three bytes; the buffer keeps room for one more word and a batch of marks.
    return words + t.WordTotal + 12 * t.Art.size() + 3 * t.Znaki.size() + 256 + 3 * 64 +
           TSlownik::Slack;
}

void LineDecoder::DecodeTokens(std::int64_t firstToken, std::int64_t lastToken, TStringList& target, bool mainPass)
{
    FEnded = false;
    FTargetUsed = 0;
    FEmptyLines = 0;
    // The list ends where this pass stopped writing, also when decoding runs out of memory.
    struct Finish {
        LineDecoder& Decoder;
        TStringList& Target;
        ~Finish()
        {
            const std::size_t used = Decoder.FTargetUsed + Decoder.FEmptyLines;
            for (std::size_t i = Decoder.FTargetUsed; i < used && i < Target.size(); ++i)
                Target[i].clear();
            Target.resize(used);
            Decoder.FEmptyLines = 0;
        }
    } finish{*this, target};

    switch (FWordBytes) {
    case 1: DecodeTokensAs<1>(firstToken, lastToken, target, mainPass); break;
    case 2: DecodeTokensAs<2>(firstToken, lastToken, target, mainPass); break;
    case 4: DecodeTokensAs<4>(firstToken, lastToken, target, mainPass); break;
    default: DecodeTokensAs<0>(firstToken, lastToken, target, mainPass); break;
    }
}

// One copy of the pass per kind, so that the line loop decides nothing twice.
template <int Bytes>
void LineDecoder::DecodeTokensAs(std::int64_t firstToken, std::int64_t lastToken, TStringList& target, bool mainPass)
{
    if (mainPass) {
        if (FCollect)
            DecodeTokensOf<Bytes, true, true>(firstToken, lastToken, target);
        else
            DecodeTokensOf<Bytes, true, false>(firstToken, lastToken, target);
    } else if (FCollect) {
        DecodeTokensOf<Bytes, false, true>(firstToken, lastToken, target);
    } else {
        DecodeTokensOf<Bytes, false, false>(firstToken, lastToken, target);
    }
}

template <int Bytes, bool mainPass, bool collect>
void LineDecoder::DecodeTokensOf(std::int64_t firstToken, std::int64_t lastToken,
                                 TStringList& target)
{
    const auto z = FT.Znaki;
    const std::int64_t lineCount = static_cast<std::int64_t>(FT.SlowaWWierszu.size());
    const std::int64_t wordTotal = static_cast<std::int64_t>(FT.WordTotal);

    std::int64_t token = firstToken;
    while (token <= lastToken && !FEnded) {
        if (FLine >= lineCount) return; // a line the tables do not describe
        const std::int64_t lineEnd = FT.SlowaWWierszu[FLine];

        bool word = true;
        if (FLineTokens == 0) {
            // An opening parenthesis before the first token of a line.
            if (FMarkIndex < z.size() && z[FMarkIndex].Gap + FMarkBase == FTokenCount &&
                z[FMarkIndex].Code == 7) {
                FOut->Put('(');
                FMarkBase += z[FMarkIndex].Gap;
                ++FMarkIndex;
                ++FLineMarks;
                FGapCount = 1;
            }
            const std::uint8_t prefix =
                mainPass && FLine < std::int64_t(FT.Art.size()) ? FT.Art[FLine] : 0;
            if (prefix != 0) {
                // A line prefix; whatever was pending is dropped. The prefix counts as the line's
                // first token, and the marks that follow it are written.
                PendingReset();
                const PaddedPrefix& text = PaddedPrefixes[prefix < 24 ? prefix : 0];
                FOut->EnsureSpace(sizeof text.Text + 1);
                std::memcpy(FOut->End(), text.Text, sizeof text.Text);
                FOut->Advance(text.Length);
                if constexpr (collect) StoreRun(prefix);
                FOut->PutUnchecked(' ');
                ++FLineTokens;
                ++FTokenCount;
                MarksAfterToken();
                word = false;
            } else if constexpr (!mainPass) {
                // A footnote line starts as a single space.
                PendingReset();
                FOut->Put(' ');
            }
        }

        if (word) {
            // The markers that stand before this token, then the words up to the next footnote marker or the end of the line.
            if (FEntry) EmitFootnoteMarkers(false);
            if (FWordCount >= wordTotal) return; // word stream used up
            std::int64_t n = lineEnd - FLineTokens;
            if (n < 1) n = 1; // the line has passed its count: this word is its last
            if (lastToken - token + 1 < n) n = lastToken - token + 1;
            if (wordTotal - FWordCount < n) n = wordTotal - FWordCount;
            if (FEntry && FMarkerIndex < FEntry->Positions.size()) {
                const std::int64_t pos = FEntry->Positions[FMarkerIndex];
                if (pos > FLineTokens && pos - FLineTokens < n) n = pos - FLineTokens;
            }
            Words<Bytes>(n);
            token += n;
        } else {
            ++token;
        }

        // A line that has passed its token count can never close (the block breaks its
        // own rules): the pass ends rather than run on through every remaining token.
        if (FLineTokens == lineEnd)
            CloseLine<mainPass, collect>(target);
        else if (FLineTokens > lineEnd)
            return;
    }
}

} // namespace lexoria
