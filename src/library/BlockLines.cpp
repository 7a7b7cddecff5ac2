#include "BlockLines.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>

namespace lexoria {

namespace {

std::uint8_t Gap(const TBlockTables& t, std::size_t i) { return t.Znaki[i].Gap; }

} // namespace

TBlockLines::TBlockLines(std::span<const std::byte> block, const TSlownik& dictionary) : FDictionary(dictionary)
{
    const TBlockTables& t = FTables;
    // What DecodeBlock would say something about is left to it.
    FOk = ParseBlockTables(block, FTables) == BlockParse::Ok && !(!t.Przypisy.empty() && t.BlokPrzypisow.empty());
    if (!FOk) return;
    FMainTokens = t.LastMainToken >= 0 ? std::int64_t(t.LastMainToken) + 1 : 0;

    bool countable = t.WordBytes() != 0 && (t.Znaki.empty() || t.Znaki[0].Gap != 0) &&
                     std::int64_t(t.LastWord) + 1 == std::int64_t(t.WordTotal);
    for (std::size_t i = 1; countable && i < t.Przypisy.size(); ++i) countable = t.Przypisy[i - 1].Line < t.Przypisy[i].Line;
    // A whole decoding in collect mode stops at 4 GB of text; far below that it cannot
    // have stopped before any line.
    const std::uint64_t text = t.WordTotal * (std::uint64_t(dictionary.MaxWordLength()) + 4) + 4 * std::uint64_t(t.Znaki.size()) +
                               16 * std::uint64_t(t.SlowaWWierszu.size()) + 2 * std::uint64_t(t.PositionTotal) + 4096;
    FTextBounded = text < 0xF0000000u;
    FMarksCountable = countable && FTextBounded;

    ResetCursor();
}

void TBlockLines::ResetCursor()
{
    FCursor = Cursor{};
    FCursor.At.GapCount = FTables.Znaki.empty() ? 0 : 1;
    FMarkIndex = 0;
    FMarkSum = 0;
}

std::uint8_t TBlockLines::FirstRunKind(std::size_t line) const
{
    return line < FTables.Art.size() && FTables.Art[line] != 0 ? FTables.Art[line] : std::uint8_t(KindText);
}

// Whether main line `line`, starting at the pass's token `token` with `words` words read,
// closes in the main pass, and a line follows it in the tables (else a whole decoding
// drops it from the plik).
bool TBlockLines::MainLineCloses(std::size_t line, std::int64_t token, std::int64_t words) const
{
    const TBlockTables& t = FTables;
    if (line + 1 >= t.SlowaWWierszu.size()) return false;
    const std::int64_t lineEnd = t.SlowaWWierszu[line];
    const std::int64_t prefix = line < t.Art.size() && t.Art[line] != 0 ? 1 : 0;
    return lineEnd >= 1 && token + lineEnd <= FMainTokens && words + lineEnd - prefix <= std::int64_t(t.WordTotal);
}

std::optional<std::size_t> TBlockLines::MainLineCount()
{
    if (!FOk || !FTextBounded) return std::nullopt;
    if (!FMainLineCount) {
        // Only the token counts decide where the main pass ends; the marks never do.
        const TBlockTables& t = FTables;
        std::size_t line = 0;
        std::int64_t token = 0, words = 0;
        while (token < FMainTokens && line < t.SlowaWWierszu.size()) {
            const std::int64_t lineEnd = t.SlowaWWierszu[line];
            const std::int64_t prefix = line < t.Art.size() && t.Art[line] != 0 ? 1 : 0;
            if (lineEnd < 1 || token + lineEnd > FMainTokens || words + lineEnd - prefix > std::int64_t(t.WordTotal)) break;
            token += lineEnd;
            words += lineEnd - prefix;
            ++line;
        }
        // The lines closed, but for the last line of the tables, which the plik never keeps.
        FMainLineCount = line < t.SlowaWWierszu.size() ? line : line - 1;
    }
    return FMainLineCount;
}

void TBlockLines::ScanMarks(std::int64_t ticks)
{
    const std::span<const TZnak> z = FTables.Znaki;
    const auto* const bytes = reinterpret_cast<const unsigned char*>(z.data());
    std::size_t index = FMarkIndex;
    std::int64_t sum = FMarkSum;
    if constexpr (std::endian::native == std::endian::little) {
        // Pairs by the 32, then by the 4: their gaps are the odd bytes of 8-byte words,
        // added in 16-bit lanes that cannot overflow.
        const auto gaps = [&](std::size_t words) {
            std::uint64_t lanes = 0;
            for (std::size_t w = 0; w < words; ++w) {
                std::uint64_t x;
                std::memcpy(&x, bytes + 2 * index + 8 * w, 8);
                lanes += (x >> 8) & 0x00FF00FF00FF00FFull;
            }
            return std::int64_t((lanes * 0x0001000100010001ull) >> 48);
        };
        while (index + 32 <= z.size()) {
            const std::int64_t more = gaps(8);
            if (sum + more > ticks) break;
            sum += more;
            index += 32;
        }
        while (index + 4 <= z.size()) {
            const std::int64_t more = gaps(1);
            if (sum + more > ticks) break;
            sum += more;
            index += 4;
        }
    }
    while (index < z.size() && sum + bytes[2 * index + 1] <= ticks) sum += bytes[2 * index++ + 1];
    FMarkIndex = index;
    FMarkSum = sum;
}

// The sum of the gaps of pairs [from, to).
std::int64_t TBlockLines::GapsBetween(std::size_t from, std::size_t to) const
{
    const auto* const bytes = reinterpret_cast<const unsigned char*>(FTables.Znaki.data());
    std::int64_t sum = 0;
    std::size_t i = from;
    if constexpr (std::endian::native == std::endian::little) {
        // Eight pairs at a time, each read as a 16-bit lane whose high byte is its gap; the
        // lanes are emptied before they can overflow.
        using Lanes = std::uint16_t __attribute__((vector_size(16)));
        while (i + 8 <= to) {
            Lanes lanes = {};
            for (const std::size_t end = std::min(to, i + 8 * 256); i + 8 <= end; i += 8) {
                Lanes pairs;
                std::memcpy(&pairs, bytes + 2 * i, sizeof pairs);
                lanes += pairs >> 8;
            }
            for (int k = 0; k < 8; ++k) sum += lanes[k];
        }
    }
    for (; i < to; ++i) sum += bytes[2 * i + 1];
    return sum;
}

// The mark scan moved on to ticks, trying first the pair that the lines' own mark counts
// point at: in a block whose lines own the marks they write, that is the place, and adding
// up the gaps before it costs less than searching. Checked either way.
void TBlockLines::MarksAt(std::int64_t ticks, std::int64_t guess)
{
    const std::span<const TZnak> z = FTables.Znaki;
    if (guess >= std::int64_t(FMarkIndex) && guess <= std::int64_t(z.size())) {
        const std::size_t index = std::size_t(guess);
        const std::int64_t sum = FMarkSum + GapsBetween(FMarkIndex, index);
        if (sum <= ticks && (index == z.size() || sum + z[index].Gap > ticks)) {
            FMarkIndex = index;
            FMarkSum = sum;
            return;
        }
    }
    ScanMarks(ticks);
}

// The markers of a main line: each in order at its own token inside the line, the rest
// at its end; and no group of marks due on a marker at the line end, unless it is the one
// group the decoder writes there at once (right after the token before a single marker).
bool TBlockLines::CheckLineMarkers(const Cursor& c, const TPrzypis& entry, std::int64_t lineEnd, std::int64_t& markers)
{
    const TBlockTables& t = FTables;
    const std::size_t line = std::size_t(c.At.Line);
    const std::int64_t prefix = line < t.Art.size() && t.Art[line] != 0 ? 1 : 0;
    std::int64_t inside = 0, atEnd = 0, last = -1;
    for (std::size_t i = 0; i < entry.Positions.size(); ++i) {
        const std::int64_t at = entry.Positions[i];
        if (at < lineEnd && atEnd == 0 && at >= prefix && at > last) {
            ++inside;
            last = at;
        } else if (at == lineEnd) {
            ++atEnd;
        } else {
            return false;
        }
    }
    markers = inside + atEnd;
    if (atEnd == 0) return true;
    // Ticks count every token from 1: the first marker at the end is the one after the
    // line's tokens and its markers inside.
    const std::int64_t first = c.Ticks + lineEnd + inside + 1;
    const std::size_t index = FMarkIndex;
    const std::int64_t sum = FMarkSum;
    MarksAt(first - 1, c.OwnMarks + t.ZnakiWWierszu[line]);
    if (FMarkIndex >= t.Znaki.size()) return true;
    const std::int64_t due = FMarkSum + Gap(t, FMarkIndex);
    if (due > first + atEnd - 1 || (atEnd == 1 && due == first && Gap(t, FMarkIndex) == 1)) return true;
    // The scan goes back to the line's start, where the cursor stays.
    FMarkIndex = index;
    FMarkSum = sum;
    return false;
}

// Moves the cursor from the start of its line to the start of the next one.
bool TBlockLines::Step(Cursor& c)
{
    const TBlockTables& t = FTables;
    TLineStart& s = c.At;
    const std::size_t line = std::size_t(s.Line);
    if (line >= t.SlowaWWierszu.size()) return false;
    const std::int64_t lineEnd = t.SlowaWWierszu[line];
    if (lineEnd < 1) return false;
    if (s.MainPass) {
        if (!MainLineCloses(line, s.Token, s.WordCount)) return false;
        std::int64_t markers = 0;
        if (s.EntrySearch < t.Przypisy.size() && t.Przypisy[s.EntrySearch].Line == line) {
            if (!CheckLineMarkers(c, t.Przypisy[s.EntrySearch], lineEnd, markers)) return false;
            ++s.EntrySearch;
        }
        const std::int64_t prefix = line < t.Art.size() && t.Art[line] != 0 ? 1 : 0;
        c.OwnMarks += t.ZnakiWWierszu[line];
        c.Ticks += lineEnd + markers;
        s.Token += lineEnd;
        s.WordCount += lineEnd - prefix;
        s.MarkerCount += markers;
    } else {
        // A footnote line beyond the footnotes ends the pass; so do the words running out.
        if (s.MarkerCount >= std::int64_t(t.BlokPrzypisow.size()) || s.WordCount + lineEnd > std::int64_t(t.WordTotal))
            return false;
        c.OwnMarks += t.ZnakiWWierszu[line];
        c.Ticks += lineEnd;
        s.WordCount += lineEnd;
        s.Token = s.WordCount;
        if (t.BlokPrzypisow[std::size_t(s.MarkerCount)] == s.FootnoteLine) {
            ++s.MarkerCount;
            s.FootnoteLine = 0;
        } else {
            ++s.FootnoteLine;
        }
    }
    ++s.Line;
    return true;
}

// The main pass over: the footnote pass starts where it stopped, counted afresh. That goes
// as counted only when the pass ended at a line's end, met every footnote entry, left no
// entry for the footnote pass to meet, and read some words (else the decoder takes the
// footnote pass for a main pass).
bool TBlockLines::EndMainPass()
{
    const TBlockTables& t = FTables;
    TLineStart& s = FCursor.At;
    if (!t.HasFootnoteText || s.Token != FMainTokens || s.EntrySearch != t.Przypisy.size() || s.WordCount == 0) return false;
    s.MainPass = false;
    s.Token = s.WordCount;
    s.MarkerCount = 0;
    s.FootnoteLine = 0;
    FMainEnd = Snapshot();
    return true;
}

TLineStart TBlockLines::Snapshot()
{
    MarksAt(FCursor.Ticks, FCursor.OwnMarks);
    TLineStart s = FCursor.At;
    s.TokenCount = FCursor.Ticks;
    s.MarkIndex = FMarkIndex;
    s.MarkBase = FMarkSum;
    s.GapCount = (FTables.Znaki.empty() ? 0 : 1) + FCursor.Ticks - FMarkSum;
    return s;
}

// Moves the cursor on to the start of `line`, or as far as counting goes; true when it
// stands there. Into the footnote pass when the main pass is over.
bool TBlockLines::MoveTo(std::size_t line, bool toMainEnd)
{
    if (!FMarksCountable) return false;
    if (line < std::size_t(FCursor.At.Line)) ResetCursor();
    for (;;) {
        if (FCursor.At.MainPass && FCursor.At.Token >= FMainTokens && !FCursor.Blocked && !EndMainPass())
            FCursor.Blocked = true;
        if (FCursor.Blocked) return false;
        if (std::size_t(FCursor.At.Line) == line || (toMainEnd && !FCursor.At.MainPass)) return true;
        if (FCursor.At.MainPass) {
            const std::int64_t before = FCursor.At.Line;
            WalkMain(line);
            if (FCursor.At.Line != before) continue;
        }
        if (!Step(FCursor)) FCursor.Blocked = true;
    }
}

namespace {

struct LineSums {
    std::uint64_t Tokens = 0, Prefixes = 0, Marks = 0;
    bool Empty = false; // a line without tokens among them
};

// The sums over lines [from, to) of their tokens, prefixes and own marks.
LineSums SumLines(const TBlockTables& t, std::size_t from, std::size_t to)
{
    const unsigned char* const ends = t.SlowaWWierszu.Data();
    const std::uint8_t* const own = t.ZnakiWWierszu.data();
    const std::uint8_t* const art = t.Art.data();
    const std::size_t artEnd = std::min(to, t.Art.size());
    LineSums sums;
    std::size_t i = from;
    if constexpr (std::endian::native == std::endian::little) {
        // Four lines at a time, in lanes.
        constexpr std::uint64_t Ones16 = 0x0001000100010001ull, High16 = 0x8000800080008000ull;
        constexpr std::uint32_t Low7 = 0x7F7F7F7Fu, High8 = 0x80808080u;
        while (i + 4 <= to) {
            std::uint64_t lanes = 0, zeros = 0; // tokens in 32-bit lanes, emptied before they can overflow
            for (const std::size_t end = std::min(to, i + 4 * 4096); i + 4 <= end; i += 4) {
                std::uint64_t e;
                std::uint32_t o;
                std::memcpy(&e, ends + 2 * i, 8);
                std::memcpy(&o, own + i, 4);
                lanes += (e & 0x0000FFFF0000FFFFull) + (e >> 16 & 0x0000FFFF0000FFFFull);
                zeros |= (e - Ones16) & ~e & High16;
                sums.Marks += (o & 0xFF) + (o >> 8 & 0xFF) + (o >> 16 & 0xFF) + (o >> 24);
                if (i + 4 <= artEnd) {
                    std::uint32_t a;
                    std::memcpy(&a, art + i, 4);
                    // 0x80 in each byte that is not zero, counted by a multiplication.
                    const std::uint32_t nonzero = (((a & Low7) + Low7) | a) & High8;
                    sums.Prefixes += (nonzero >> 7) * 0x01010101u >> 24;
                } else {
                    for (std::size_t k = i; k < i + 4 && k < artEnd; ++k) sums.Prefixes += art[k] != 0;
                }
            }
            sums.Tokens += (lanes & 0xFFFFFFFF) + (lanes >> 32);
            sums.Empty |= zeros != 0;
        }
    }
    for (; i < to; ++i) {
        const unsigned v = ends[2 * i] | unsigned(ends[2 * i + 1]) << 8;
        sums.Tokens += v;
        sums.Empty |= v == 0;
        sums.Marks += own[i];
        if (i < artEnd) sums.Prefixes += art[i] != 0;
    }
    return sums;
}

} // namespace

// The main pass from the cursor on towards `line`, in one loop: the lines between footnote
// entries are added up in bulk (a code has tens of thousands), each entry's line is taken
// on its own. Stops at `line`, at the main pass's end, and before any line that breaks a
// rule, for Step to meet line by line.
void TBlockLines::WalkMain(std::size_t line)
{
    const TBlockTables& t = FTables;
    TLineStart& s = FCursor.At;
    if (t.SlowaWWierszu.empty()) return;
    const std::size_t stop = std::min(line, t.SlowaWWierszu.size() - 1); // each line walked has one after it
    const std::int64_t wordTotal = std::int64_t(t.WordTotal);
    std::size_t at = std::size_t(s.Line);
    while (at < stop && s.Token < FMainTokens) {
        const std::size_t entryLine = s.EntrySearch < t.Przypisy.size() ? t.Przypisy[s.EntrySearch].Line : SIZE_MAX;
        if (at < entryLine) {
            const std::size_t to = std::min(stop, entryLine);
            const LineSums sums = SumLines(t, at, to);
            const std::int64_t tokens = std::int64_t(sums.Tokens), words = std::int64_t(sums.Tokens - sums.Prefixes);
            if (sums.Empty || s.Token + tokens > FMainTokens || s.WordCount + words > wordTotal) break;
            FCursor.Ticks += tokens;
            FCursor.OwnMarks += std::int64_t(sums.Marks);
            s.Token += tokens;
            s.WordCount += words;
            at = to;
            continue;
        }
        const std::int64_t lineEnd = t.SlowaWWierszu[at];
        const std::int64_t prefix = at < t.Art.size() && t.Art[at] != 0 ? 1 : 0;
        if (lineEnd < 1 || s.Token + lineEnd > FMainTokens || s.WordCount + lineEnd - prefix > wordTotal) break;
        std::int64_t markers = 0;
        s.Line = std::int64_t(at);
        if (!CheckLineMarkers(FCursor, t.Przypisy[s.EntrySearch], lineEnd, markers)) break;
        ++s.EntrySearch;
        FCursor.OwnMarks += t.ZnakiWWierszu[at];
        FCursor.Ticks += lineEnd + markers;
        s.Token += lineEnd;
        s.WordCount += lineEnd - prefix;
        s.MarkerCount += markers;
        ++at;
    }
    s.Line = std::int64_t(at);
}

std::optional<TLineStart> TBlockLines::StartOf(std::size_t line)
{
    if (!MoveTo(line)) return std::nullopt;
    return Snapshot();
}

bool TBlockLines::DecodeMainLines(std::size_t first, std::size_t last, TPlik& plik)
{
    const TBlockTables& t = FTables;
    if (!FMarksCountable || first >= last) return false;
    // From a line that drops what the line before carried over.
    std::size_t from = first;
    while (from > 0 && FirstRunKind(from) == KindText) --from;
    const std::optional<TLineStart> start = StartOf(from);
    if (!start || !start->MainPass) return false;
    std::int64_t token = start->Token, words = start->WordCount;
    for (std::size_t line = from; line < last; ++line) {
        if (!MainLineCloses(line, token, words)) return false;
        token += t.SlowaWWierszu[line];
        words += t.SlowaWWierszu[line] - (line < t.Art.size() && t.Art[line] != 0 ? 1 : 0);
    }

    auto doc = std::make_shared<TDecodedDocument>();
    doc->LineStarts.push_back(0);
    TStringList mainLines;
    LineDecoder decoder(t, FDictionary, doc.get());
    decoder.DecodeFrom(*start, token - 1, mainLines);
    // The decoder opens one line more than it fills, as in a whole decoding.
    doc->Runs.resize(doc->LineStarts.back());
    doc->LineStarts.pop_back();
    if (doc->LineStarts.size() != last - from) return false;
    doc->LineStarts.erase(doc->LineStarts.begin(), doc->LineStarts.begin() + std::ptrdiff_t(first - from));
    plik = TPlik(std::move(doc));
    return true;
}

std::optional<std::size_t> TBlockLines::FootnoteCount()
{
    if (!FOk) return std::nullopt;
    if (!FTables.HasFootnoteText) return 0; // no footnote pass at all
    if (!FMainEnd && FMarksCountable) {
        // Counting on to the main pass's end, where the footnote pass starts.
        if (!FCursor.At.MainPass) ResetCursor();
        MoveTo(FTables.SlowaWWierszu.size(), true);
    }
    if (!FMainEnd) return std::nullopt;
    if (!FFootnoteCount) {
        // Line closings decide which footnotes get their first line; marks play no part.
        const TBlockTables& t = FTables;
        std::size_t line = std::size_t(FMainEnd->Line), written = 0;
        std::int64_t words = FMainEnd->WordCount;
        for (std::size_t k = 0; k < t.BlokPrzypisow.size(); ++k) {
            const std::size_t lines = std::size_t(t.BlokPrzypisow[k]) + 1;
            bool all = true;
            for (std::size_t i = 0; i < lines; ++i, ++line) {
                const std::int64_t lineEnd = line < t.SlowaWWierszu.size() ? t.SlowaWWierszu[line] : 0;
                if (lineEnd < 1 || words + lineEnd > std::int64_t(t.WordTotal)) {
                    all = false;
                    break;
                }
                if (i == 0) ++written;
                words += lineEnd;
            }
            if (!all) break;
        }
        FFootnoteCount = written;
    }
    return FFootnoteCount;
}

bool TBlockLines::DecodeFootnote(std::size_t k, TStringList& lines)
{
    const TBlockTables& t = FTables;
    const std::optional<std::size_t> count = FootnoteCount();
    if (!count || k == 0 || k > *count || !FMainEnd) return false;
    std::size_t first = std::size_t(FMainEnd->Line);
    for (std::size_t m = 0; m + 1 < k; ++m) first += std::size_t(t.BlokPrzypisow[m]) + 1;
    const std::optional<TLineStart> start = StartOf(first);
    if (!start || start->MainPass || start->MarkerCount != std::int64_t(k) - 1 || start->FootnoteLine != 0) return false;
    // The footnote's lines that close: all of them, unless the pass ends inside it.
    std::int64_t words = start->WordCount;
    std::size_t closing = 0;
    for (std::size_t i = 0; i <= t.BlokPrzypisow[k - 1]; ++i) {
        const std::size_t line = first + i;
        const std::int64_t lineEnd = line < t.SlowaWWierszu.size() ? t.SlowaWWierszu[line] : 0;
        if (lineEnd < 1 || words + lineEnd > std::int64_t(t.WordTotal)) break;
        words += lineEnd;
        ++closing;
    }
    if (closing == 0) return false;

    auto doc = std::make_shared<TDecodedDocument>();
    TStringList written;
    LineDecoder decoder(t, FDictionary, doc.get());
    decoder.DecodeFrom(*start, words - 1, written);
    // The first line comes after an empty one, which belongs to the footnote before.
    if (written.size() != closing + 1 || !written[0].empty()) return false;
    lines.assign(written.begin() + 1, written.end());
    if (k < *count) lines.emplace_back();
    return true;
}

} // namespace lexoria
