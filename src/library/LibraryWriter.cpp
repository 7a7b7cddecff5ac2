/*
 * Turns words, blocks and volumes into byte vectors whose integers are little-endian. BlockBuilder
 * collects a block's lines into a TBlockSpec, Finish derives the totals from them, WriteBlock lays
 * the spec out, and WriteVolume joins blocks and appends their directory. Main lines must come
 * before footnotes, and each line must be ended before another begins. Input that breaks the order
 * or overflows a checked field throws BuildError.
 */
#include "LibraryWriter.h"

namespace lexoria {

Bytes WriteDictionary(const std::vector<TDictionaryWord>& words)
{
    ByteWriter w;
    w.Text("Slo");
    w.U8(0);
    w.U32(static_cast<std::uint32_t>(words.size()) - 1); // 0xFFFFFFFF when empty
    for (const auto& word : words) {
        // The limit counts bytes, because the length is stored in one byte.
        if (word.Text.size() > 255) throw BuildError("słowo dłuższe niż 255 znaków: " + word.Text);
        w.U8(static_cast<std::uint8_t>(word.Text.size()));
        w.Text(word.Text);
        w.U32(word.Data);
    }
    return std::move(w.Result());
}

Bytes WriteDictionary(const std::vector<std::string>& words)
{
    std::vector<TDictionaryWord> d;
    d.reserve(words.size());
    for (const auto& s : words) d.push_back({s, 0});
    return WriteDictionary(d);
}

Bytes WriteBlock(const TBlockSpec& s)
{
    ByteWriter w;
    w.Text("DzU");
    w.U8(0);
    w.U8(s.TitleLineByte);
    w.U32(s.LastMainToken);
    w.U8(s.WordWidth);
    w.U32(static_cast<std::uint32_t>(s.Znaki.size()) - 1);
    for (const TZnak& z : s.Znaki) {
        w.U8(z.Code);
        w.U8(z.Gap);
    }
    // One count is written for both tables, so they must be equally long.
    if (s.ZnakiWWierszu.size() != s.SlowaWWierszu.size())
        throw BuildError("tablice wierszy mają różne długości");
    w.U32(static_cast<std::uint32_t>(s.SlowaWWierszu.size()) - 1);
    for (std::uint8_t n : s.ZnakiWWierszu) w.U8(n);
    for (std::uint16_t n : s.SlowaWWierszu) w.U16(n);
    // The count is stored less one in 16 bits: 65536 lines become 65535, and zero lines could not
    // be expressed.
    if (s.Art.empty() || s.Art.size() > 65536) throw BuildError("tablica początków wierszy musi mieć od 1 do 65536 pozycji");
    w.U16(static_cast<std::uint16_t>(s.Art.size() - 1));
    for (std::uint8_t k : s.Art) w.U8(k);
    if (s.Przypisy.size() > 65535) throw BuildError("ponad 65535 pozycji przypisów");
    // This count is stored as it is, because a block may have no markers; the footnote table below
    // is then left out altogether.
    w.U16(static_cast<std::uint16_t>(s.Przypisy.size()));
    for (const auto& e : s.Przypisy) {
        if (e.Positions.empty() || e.Positions.size() > 65536)
            throw BuildError("pozycja przypisu potrzebuje od 1 do 65536 miejsc");
        w.U16(e.Line);
        w.U16(static_cast<std::uint16_t>(e.Positions.size() - 1));
        for (std::uint16_t p : e.Positions) w.U16(p);
    }
    if (!s.Przypisy.empty()) {
        if (s.BlokPrzypisow.size() > 65535) throw BuildError("ponad 65535 przypisów");
        w.U16(static_cast<std::uint16_t>(s.BlokPrzypisow.size()));
        for (std::uint8_t n : s.BlokPrzypisow) w.U8(n);
    }
    w.U32(static_cast<std::uint32_t>(s.Words.size()) - 1);
    for (std::uint32_t n : s.Words) {
        // Widths 1 and 2 keep only the low bytes of a number, so the width must suit the largest
        // one, as Finish arranges. Width 3 also takes four bytes.
        switch (s.WordWidth) {
        case 1: w.U8(static_cast<std::uint8_t>(n)); break;
        case 2: w.U16(static_cast<std::uint16_t>(n)); break;
        case 3:
        case 4: w.U32(n); break;
        default: break;
        }
    }
    return std::move(w.Result());
}

// The directory follows the blocks, 13 bytes a record, in the same order. Offsets count from the
// start of the volume: after the 6-byte header the first block stands at 6, and if it is 100 bytes
// long the second stands at 106.
Bytes WriteVolume(const std::vector<TVolumeRecord>& records)
{
    if (records.empty() || records.size() > 65536)
        throw BuildError("rocznik mieści od 1 do 65536 dokumentów");
    ByteWriter w;
    w.Text("RDU");
    w.U8(0);
    w.U16(static_cast<std::uint16_t>(records.size() - 1));
    std::vector<std::uint64_t> offsets;
    for (const auto& r : records) {
        offsets.push_back(w.Result().size());
        w.Raw(r.Block.data(), r.Block.size());
    }
    for (std::size_t i = 0; i < records.size(); ++i) {
        w.U64(offsets[i]);
        w.U16(records[i].Number);
        w.U16(records[i].Position);
        w.U8(records[i].Kind);
    }
    return std::move(w.Result());
}

// ---- BlockBuilder ----------------------------------------------------------------------

void BlockBuilder::BeginLine(std::uint8_t prefixKind)
{
    if (FInLine) throw BuildError("wiersz nie został zakończony");
    if (FInFootnotes) throw BuildError("wiersze tekstu głównego stoją przed przypisami");
    StartLine();
    FSpec.Art.resize(FMainLines + 1);
    FSpec.Art[FMainLines] = prefixKind;
    // A prefix counts as a token of its line but adds nothing to Words, so a prefix and two words
    // make three tokens.
    if (prefixKind != 0) Token();
}

// Resets only what belongs to one line. FTokens and FLastGroup run on, since the gap before a mark
// may reach back over earlier lines.
void BlockBuilder::StartLine()
{
    FInLine = true;
    FLineTokens = 0;
    FLineMarks = 0;
    FLinePositions.clear();
    FLastWasMark = false;
    FLastWasEndMarker = false;
}

void BlockBuilder::BeginFootnote()
{
    if (FInLine) throw BuildError("wiersz nie został zakończony");
    FInFootnotes = true;
    // The entry counts lines beyond the first, so 0 means one line and 255 means 256.
    FSpec.BlokPrzypisow.push_back(0);
    StartLine();
}

void BlockBuilder::BeginFootnoteLine()
{
    if (FInLine) throw BuildError("wiersz nie został zakończony");
    if (FSpec.BlokPrzypisow.empty()) throw BuildError("wiersz przypisu poza przypisem");
    if (FSpec.BlokPrzypisow.back() == 255) throw BuildError("przypis ma najwyżej 256 wierszy");
    ++FSpec.BlokPrzypisow.back();
    StartLine();
}

void BlockBuilder::Token()
{
    ++FTokens;
    ++FLineTokens;
    if (!FInFootnotes) ++FMainTokens;
    FLastWasMark = false;
    FLastWasEndMarker = false;
    if (FLineTokens > 65535) throw BuildError("ponad 65535 słów i znaków w wierszu");
}

void BlockBuilder::Word(std::uint32_t number)
{
    if (!FInLine) throw BuildError("słowo poza wierszem");
    FSpec.Words.push_back(number);
    if (number > FMaxWord) FMaxWord = number;
    Token();
}

void BlockBuilder::Marker()
{
    if (!FInLine || FInFootnotes) throw BuildError("znaczniki stoją tylko w wierszach tekstu głównego");
    if (FLineTokens == 0) throw BuildError("znacznik nie może stać przed pierwszym słowem wiersza");
    // The position is the number of the line's tokens before the marker. Markers do not raise
    // FLineTokens, so two in a row share a position.
    FLinePositions.push_back(static_cast<std::uint16_t>(FLineTokens));
    ++FTokens; // a marker counts as a token for the placing of marks
    FLastWasMark = false;
    FLastWasEndMarker = true;
}

void BlockBuilder::Mark(std::uint8_t code)
{
    if (!FInLine || (FLineTokens == 0 && FTokens == 0)) throw BuildError("znak interpunkcyjny potrzebuje słowa przed sobą");
    if (FLineTokens == 0) throw BuildError("wiersz nie może zaczynać się znakiem interpunkcyjnym");
    std::uint8_t gap = 0;
    if (!FLastWasMark) {
        // The gap is the distance from the token that carried the previous group. Three words and
        // a mark give 2 - (-1) = 3; two more words and a mark give 4 - 2 = 2. Further marks of a
        // group get gap 0.
        const std::int64_t g = (FTokens - 1) - FLastGroup;
        if (g < 1 || g > 255) throw BuildError("ponad 255 słów bez znaku interpunkcyjnego");
        // Word, mark, marker, mark passes with a gap of 1; word, marker, mark has a gap of 2 and
        // is refused.
        if (FLastWasEndMarker && g != 1) throw BuildError("znak po znaczniku na końcu wiersza musi iść po znaku");
        gap = static_cast<std::uint8_t>(g);
        FLastGroup = FTokens - 1;
    }
    FSpec.Znaki.push_back({code, gap});
    if (++FLineMarks > 255) throw BuildError("ponad 255 znaków interpunkcyjnych w wierszu");
    FLastWasMark = true;
}

void BlockBuilder::EndLine()
{
    if (!FInLine) throw BuildError("nie ma wiersza do zakończenia");
    if (FLineTokens == 0) throw BuildError("wiersz musi mieć co najmniej jedno słowo");
    FInLine = false;
    // Token and Mark have already held both counts within these widths. Footnote lines add their
    // rows to the same two tables, after the main ones.
    FSpec.SlowaWWierszu.push_back(static_cast<std::uint16_t>(FLineTokens));
    FSpec.ZnakiWWierszu.push_back(static_cast<std::uint8_t>(FLineMarks));
    if (!FInFootnotes) {
        if (!FLinePositions.empty()) {
            if (FMainLines > 65535) throw BuildError("znaczniki przypisów tylko w pierwszych 65536 wierszach");
            FSpec.Przypisy.push_back({static_cast<std::uint16_t>(FMainLines), FLinePositions});
        }
        ++FMainLines;
    }
}

TBlockSpec BlockBuilder::Finish()
{
    if (FInLine) throw BuildError("wiersz nie został zakończony");
    if (FMainLines == 0) throw BuildError("dokument musi mieć co najmniej jeden wiersz");
    // The main pass opens one line more than it fills; the tables must describe it.
    if (FSpec.SlowaWWierszu.size() == FMainLines) {
        // With footnotes, their first row already fills this extra place, so the empty row is
        // added only when there are none.
        FSpec.SlowaWWierszu.push_back(0);
        FSpec.ZnakiWWierszu.push_back(0);
    }
    std::size_t markers = 0;
    for (const auto& e : FSpec.Przypisy) markers += e.Positions.size();
    if (markers != FSpec.BlokPrzypisow.size())
        throw BuildError("każdy znacznik przypisu potrzebuje dokładnie jednego przypisu");
    // Index of the last main token, counting prefixes but not markers. EndLine refuses empty
    // lines, so FMainTokens is at least 1 here.
    FSpec.LastMainToken = static_cast<std::uint32_t>(FMainTokens - 1);
    // A largest number of 255 gives width 1, 256 gives 2 and 65536 gives 4.
    FSpec.WordWidth = FMaxWord < 0x100 ? 1 : FMaxWord < 0x10000 ? 2 : 4;
    return FSpec;
}

} // namespace lexoria
