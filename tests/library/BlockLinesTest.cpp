// Lines decoded without the lines before them (BlockLines.h) against the whole decoding, and
// blocks read in place from their volumes (DocumentBlocks.h).
#include "BlockLines.h"
#include "DecodeHelpers.h"
#include "DocumentBlocks.h"
#include "LineDecoder.h"

#include <algorithm>
#include <random>

using namespace lexoria;
using namespace lexoria::test;

namespace {

int Pick(std::mt19937& rng, int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }

// The lines of footnote k (from 1) as a whole decoding's footnote list holds them: from its
// "(k)" line up to the next footnote's, the empty line before that one included.
TStringList FootnoteOf(const TStringList& footnotes, std::size_t k)
{
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < footnotes.size(); ++i)
        if (!footnotes[i].empty() && footnotes[i][0] == '(') starts.push_back(i);
    const std::size_t end = k < starts.size() ? starts[k] : footnotes.size();
    return TStringList(footnotes.begin() + std::ptrdiff_t(starts[k - 1]), footnotes.begin() + std::ptrdiff_t(end));
}

std::size_t FootnotesIn(const TStringList& footnotes)
{
    return std::size_t(std::count_if(footnotes.begin(), footnotes.end(), [](const std::string& l) { return !l.empty() && l[0] == '('; }));
}

// Whatever a TBlockLines answers about a block must be what the whole decoding says; the
// number of ranges and footnotes it answered.
struct Answered {
    std::size_t Ranges = 0, Footnotes = 0;
};

Answered CheckAgainstWhole(Library& lib, const Bytes& block, std::size_t longest, bool backwards = false)
{
    const Decoded whole = lib.Decode(block);
    TBlockLines lines(block, lib.Pliki().Dictionary());
    Answered answered;
    if (!lines.Ok()) return answered;
    if (const auto count = lines.MainLineCount()) {
        EXPECT_EQ(*count, whole.Plik.size());
    }
    const std::size_t n = whole.Plik.size();
    for (std::size_t step = 0; step < n; ++step) {
        const std::size_t first = backwards ? n - 1 - step : step;
        for (std::size_t last = first + 1; last <= std::min(n, first + longest); ++last) {
            TPlik part;
            if (!lines.DecodeMainLines(first, last, part)) continue;
            ++answered.Ranges;
            EXPECT_EQ(part.size(), last - first);
            for (std::size_t i = first; i < last && i - first < part.size(); ++i)
                EXPECT_EQ(RunsOf(part[i - first]), RunsOf(whole.Plik[i])) << "lines " << first << ".." << last << ", line " << i;
        }
    }
    const std::size_t footnotes = FootnotesIn(whole.Footnotes);
    if (const auto count = lines.FootnoteCount()) {
        EXPECT_EQ(*count, footnotes);
    }
    for (std::size_t k = 1; k <= footnotes; ++k) {
        TStringList got;
        if (!lines.DecodeFootnote(k, got)) continue;
        ++answered.Footnotes;
        EXPECT_EQ(got, FootnoteOf(whole.Footnotes, k)) << "footnote " << k;
    }
    return answered;
}

// A document as the library builder writes them, with what makes line boundaries hard: line
// prefixes, groups of marks, an opening parenthesis at a line's end (it moves to the next
// line), markers inside lines and at their ends (also two, and one followed by marks), long
// lines, footnotes of several lines, and now and then a line that owns fewer marks than it
// writes (the next line's opening mark).
TBlockSpec RandomDocument(std::mt19937& rng, std::uint32_t dictionarySize)
{
    BlockBuilder b(std::uint8_t(Pick(rng, 0, 3)));
    const std::uint8_t kinds[] = {1, 2, 3, 6, 7, 12, 19, 23};
    const std::uint8_t closing[] = {11, 13, 8, 15, 16, 20};
    const int lines = Pick(rng, 1, 40);
    int markers = 0;
    std::vector<std::size_t> carrying; // lines ending in an opening parenthesis
    const auto word = [&] { b.Word(std::uint32_t(Pick(rng, 0, int(dictionarySize) - 1))); };
    for (int l = 0; l < lines; ++l) {
        b.BeginLine(Pick(rng, 0, 2) == 0 ? kinds[Pick(rng, 0, 7)] : 0);
        const int words = Pick(rng, 0, 12) == 0 ? Pick(rng, 60, 150) : Pick(rng, 1, 12);
        bool marked = false; // the last token has a group of marks after it
        for (int w = 0; w < words; ++w) {
            word();
            marked = false;
            const int roll = Pick(rng, 0, 99);
            if (roll < 30) {
                b.Mark(closing[Pick(rng, 0, 5)]);
                marked = true;
            } else if (roll < 34) {
                for (int m = Pick(rng, 2, 4); m > 0; --m) b.Mark(std::uint8_t(Pick(rng, 1, 62)));
                marked = true;
            } else if (roll < 37 && w + 1 < words) {
                b.Mark(7);
                marked = true;
            }
            if (w + 1 < words && Pick(rng, 0, 9) == 0) {
                b.Marker();
                ++markers;
                // A mark may follow a marker only right after the group before it.
                if (marked && Pick(rng, 0, 1) == 0) b.Mark(closing[Pick(rng, 0, 5)]);
            }
        }
        const int end = Pick(rng, 0, 9);
        if (end == 0) {
            b.Mark(7);
            carrying.push_back(std::size_t(l));
        } else if (end <= 2) {
            b.Marker();
            ++markers;
            if (marked && end == 1) b.Mark(13);
        } else if (end == 3) {
            b.Marker();
            b.Marker();
            markers += 2;
        }
        b.EndLine();
    }
    for (int f = 0; f < markers; ++f) {
        b.BeginFootnote();
        for (int l = Pick(rng, 1, 3); l > 0; --l) {
            for (int w = Pick(rng, 1, 10); w > 0; --w) {
                word();
                if (Pick(rng, 0, 3) == 0) b.Mark(closing[Pick(rng, 0, 5)]);
            }
            b.EndLine();
            if (l > 1) b.BeginFootnoteLine();
        }
    }
    TBlockSpec block = b.Finish();
    // Lines whose opening parenthesis the next line owns, as some libraries have them.
    for (std::size_t l : carrying)
        if (l + 1 < block.ZnakiWWierszu.size() && block.ZnakiWWierszu[l] > 1 && Pick(rng, 0, 1) == 0) {
            --block.ZnakiWWierszu[l];
            ++block.ZnakiWWierszu[l + 1];
        }
    return block;
}

std::vector<std::string> Words(std::size_t n)
{
    std::vector<std::string> words;
    for (std::size_t i = 0; i < n; ++i) words.push_back(std::string(1 + i % 7, char('a' + i % 26)) + std::to_string(i));
    return words;
}

TEST(BlockLines, EveryRangeOfABuiltDocumentDecodesAloneAsInTheWhole)
{
    std::mt19937 rng(20261216);
    const std::vector<std::string> dictionary = Words(300);
    Library lib(dictionary);
    for (int round = 0; round < 60; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const Bytes block = WriteBlock(RandomDocument(rng, 300));
        const Decoded whole = lib.Decode(block);
        ASSERT_TRUE(whole.Messages.empty());
        // Every range of up to four lines, and every footnote, can be counted to.
        const Answered answered = CheckAgainstWhole(lib, block, 4, round % 3 == 0);
        std::size_t ranges = 0;
        for (std::size_t first = 0; first < whole.Plik.size(); ++first) ranges += std::min<std::size_t>(4, whole.Plik.size() - first);
        EXPECT_EQ(answered.Ranges, ranges);
        EXPECT_EQ(answered.Footnotes, FootnotesIn(whole.Footnotes));
    }
}

// A block whose details are left to chance, consistent or not: marks that wait in vain,
// first gaps of 0, markers anywhere, entries out of order, lines without tokens, passes
// that end inside a line.
TBlockSpec AnyBlock(std::mt19937& rng, std::size_t dictionarySize)
{
    TBlockSpec b;
    b.TitleLineByte = std::uint8_t(Pick(rng, 0, 3));
    b.WordWidth = std::uint8_t(Pick(rng, 1, 2));
    const int mainLines = Pick(rng, 1, 25);
    std::int64_t mainTokens = 0, words = 0;
    b.Art.clear();
    for (int l = 0; l < mainLines; ++l) {
        const int tokens = Pick(rng, 0, 20) == 0 ? 0 : Pick(rng, 1, 20);
        const std::uint8_t kind = Pick(rng, 0, 2) == 0 ? std::uint8_t(Pick(rng, 1, 23)) : 0;
        b.Art.push_back(kind);
        b.SlowaWWierszu.push_back(std::uint16_t(tokens));
        b.ZnakiWWierszu.push_back(std::uint8_t(Pick(rng, 0, 4)));
        mainTokens += tokens;
        words += std::max(0, tokens - (kind ? 1 : 0));
        if (Pick(rng, 0, 3) == 0) {
            TBlockSpec::Entry e{std::uint16_t(Pick(rng, 0, 4) == 0 ? Pick(rng, 0, mainLines) : l), {}};
            for (int m = Pick(rng, 1, 3); m > 0; --m) e.Positions.push_back(std::uint16_t(Pick(rng, 0, tokens + 1)));
            if (Pick(rng, 0, 4) != 0) std::sort(e.Positions.begin(), e.Positions.end());
            b.Przypisy.push_back(e);
        }
    }
    if (!b.Przypisy.empty())
        for (int f = Pick(rng, 0, 4); f > 0; --f) {
            const int lines = Pick(rng, 1, 3);
            b.BlokPrzypisow.push_back(std::uint8_t(lines - 1));
            for (int l = 0; l < lines; ++l) {
                const int tokens = Pick(rng, 1, 10);
                b.SlowaWWierszu.push_back(std::uint16_t(tokens));
                b.ZnakiWWierszu.push_back(std::uint8_t(Pick(rng, 0, 2)));
                words += tokens;
            }
        }
    if (Pick(rng, 0, 1) == 0) {
        b.SlowaWWierszu.push_back(0);
        b.ZnakiWWierszu.push_back(0);
    }
    b.LastMainToken = std::uint32_t(std::max<std::int64_t>(0, mainTokens - 1 + (Pick(rng, 0, 6) == 0 ? Pick(rng, -3, 3) : 0)));
    for (std::int64_t placed = 0; placed < mainTokens + words;) {
        const int gap = Pick(rng, 0, 30) == 0 ? 0 : Pick(rng, 1, 6);
        b.Znaki.push_back({std::uint8_t(Pick(rng, 0, 62)), std::uint8_t(gap)});
        if (Pick(rng, 0, 10) == 0)
            for (int more = Pick(rng, 1, 4); more > 0; --more) b.Znaki.push_back({std::uint8_t(Pick(rng, 0, 62)), 0});
        placed += std::max(gap, 1);
    }
    if (!b.Znaki.empty() && Pick(rng, 0, 5) == 0) b.Znaki[0].Gap = 0;
    for (std::int64_t w = 0; w < words + Pick(rng, -2, 2); ++w) b.Words.push_back(std::uint32_t(Pick(rng, 0, int(dictionarySize) - 1)));
    return b;
}

TEST(BlockLines, WhateverIsCountedInAnyBlockIsWhatTheWholeDecodingGives)
{
    std::mt19937 rng(1216);
    const std::vector<std::string> dictionary = Words(200);
    Library lib(dictionary);
    Answered total;
    for (int round = 0; round < 400; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const Answered a = CheckAgainstWhole(lib, WriteBlock(AnyBlock(rng, dictionary.size())), 3, round % 2 == 1);
        total.Ranges += a.Ranges;
        total.Footnotes += a.Footnotes;
    }
    // Not all refused: most of these blocks keep the rules for a while.
    EXPECT_GT(total.Ranges, 1000u);
    EXPECT_GT(total.Footnotes, 20u);
}

// Blocks that break a rule at line 1: lines before it are counted, the lines after it and
// the footnotes are not (the caller then decodes whole). Each would decode differently from
// plain counting past the break.
TEST(BlockLines, CountingStopsWhereABlockBreaksARule)
{
    Library lib({"a", "b", "c", "d", "e", "f"});
    // Three lines of three tokens (the last an article line), two markers at the end of line
    // 1, and a footnote line. Ticks (tokens with the markers): line 0 is 1-3, line 1's words
    // 4-6 and its markers 7 and 8, line 2 9-11, the footnote 12-13. The marks fall due at 1,
    // 3, 6, 10 and 12.
    const auto base = [] {
        TBlockSpec s;
        s.Art = {0, 0, KindArt};
        s.SlowaWWierszu = {3, 3, 3, 2};
        s.ZnakiWWierszu = {2, 1, 1, 1};
        s.LastMainToken = 8;
        s.Przypisy = {{1, {3, 3}}};
        s.BlokPrzypisow = {0, 0};
        s.Znaki = {{11, 1}, {13, 2}, {13, 3}, {11, 4}, {13, 2}};
        s.Words = {0, 1, 2, 3, 4, 5, 0, 1, 2, 3};
        return s;
    };
    {
        const Bytes block = WriteBlock(base());
        TBlockLines lines(block, lib.Pliki().Dictionary());
        TPlik part;
        TStringList footnote;
        EXPECT_TRUE(lines.DecodeMainLines(2, 3, part) && lines.DecodeFootnote(1, footnote)) << "the block itself keeps the rules";
    }
    struct Case {
        const char* Name;
        TBlockSpec Block;
    };
    // A group due on the second marker at line 1's end: the decoder never writes it, and
    // every mark after it waits in vain.
    TBlockSpec dueOnMarker = base();
    dueOnMarker.Znaki = {{11, 1}, {13, 2}, {13, 5}, {11, 3}};
    // A marker past its line's end is never written, nor any after it in that line.
    TBlockSpec markerPastTheEnd = base();
    markerPastTheEnd.Przypisy = {{1, {5, 3}}};
    // A line of no tokens ends the main pass.
    TBlockSpec emptyLine = base();
    emptyLine.SlowaWWierszu = {3, 0, 3, 2};
    for (const Case& c : {Case{"a group due on a marker", dueOnMarker}, Case{"a marker past the line's end", markerPastTheEnd},
                          Case{"a line without tokens", emptyLine}}) {
        SCOPED_TRACE(c.Name);
        const Bytes block = WriteBlock(c.Block);
        const Decoded whole = lib.Decode(block);
        TBlockLines lines(block, lib.Pliki().Dictionary());
        ASSERT_TRUE(lines.Ok());
        TPlik part;
        ASSERT_TRUE(lines.DecodeMainLines(0, 1, part));
        EXPECT_EQ(RunsOf(part[0]), RunsOf(whole.Plik[0]));
        EXPECT_FALSE(lines.DecodeMainLines(2, 3, part));
        TStringList footnote;
        EXPECT_FALSE(lines.DecodeFootnote(1, footnote));
    }
}

TEST(BlockLines, BlocksThatBreakARuleEverywhereAreNotCounted)
{
    Library lib({"a", "b", "c"});
    const auto block = [](std::uint8_t firstGap, std::uint8_t width, std::vector<TBlockSpec::Entry> entries) {
        TBlockSpec s;
        s.WordWidth = width;
        s.Art = {0, 0};
        s.SlowaWWierszu = {2, 2, 1, 1};
        s.ZnakiWWierszu = {1, 0, 0, 0};
        s.LastMainToken = 3;
        s.Znaki = {{13, firstGap}};
        s.Przypisy = std::move(entries);
        s.BlokPrzypisow = {0, 0};
        s.Words = {0, 1, 2, 0, 1, 2};
        return WriteBlock(s);
    };
    // A first gap of 0 starts the gap count a token late; an unknown word width reads no
    // words; entries out of line order are found through an index.
    for (const Bytes& b : {block(0, 1, {{1, {2}}}), block(2, 7, {{1, {2}}}), block(2, 1, {{1, {2}}, {0, {2}}})}) {
        TBlockLines lines(b, lib.Pliki().Dictionary());
        ASSERT_TRUE(lines.Ok());
        TPlik part;
        EXPECT_FALSE(lines.DecodeMainLines(0, 1, part));
        EXPECT_EQ(lines.MainLineCount(), std::optional<std::size_t>(lib.Decode(b).Plik.size())) << "the line count needs no marks";
    }
}

TEST(BlockLines, AFootnotePassThatTheDecoderTakesForAMainPassIsNotCounted)
{
    // A main text of line prefixes only reads no words, so the footnote pass starts at word
    // 0, and the decoder runs it as a main pass: it writes no footnote.
    Library lib({"uwaga"});
    TBlockSpec s;
    s.Art = {KindArt};
    s.SlowaWWierszu = {1, 1};
    s.ZnakiWWierszu = {0, 0};
    s.LastMainToken = 0;
    s.Przypisy = {{0, {1}}};
    s.BlokPrzypisow = {0};
    s.Words = {0};
    const Bytes block = WriteBlock(s);
    ASSERT_EQ(FootnotesIn(lib.Decode(block).Footnotes), 0u);
    TBlockLines lines(block, lib.Pliki().Dictionary());
    TStringList footnote;
    EXPECT_FALSE(lines.DecodeFootnote(1, footnote));
    EXPECT_NE(lines.FootnoteCount(), std::optional<std::size_t>(1));
}

TEST(BlockLines, BadRangesAndBadBlocksAreRefused)
{
    Library lib(ExampleWords());
    const Bytes example = ExampleBlock(); // one main line, one footnote
    TBlockLines lines(example, lib.Pliki().Dictionary());
    ASSERT_TRUE(lines.Ok());
    TPlik part;
    TStringList footnote;
    EXPECT_FALSE(lines.DecodeMainLines(0, 0, part)) << "empty";
    EXPECT_FALSE(lines.DecodeMainLines(1, 0, part)) << "backwards";
    EXPECT_FALSE(lines.DecodeMainLines(0, 2, part)) << "past the main lines";
    EXPECT_FALSE(lines.DecodeMainLines(1, 2, part)) << "past the main lines";
    EXPECT_FALSE(lines.DecodeFootnote(0, footnote));
    EXPECT_FALSE(lines.DecodeFootnote(2, footnote));
    EXPECT_TRUE(part.empty());
    ASSERT_TRUE(lines.DecodeMainLines(0, 1, part));
    EXPECT_EQ(RunsOf(part[0]), RunsOf(lib.Decode(example).Plik[0]));
    ASSERT_TRUE(lines.DecodeFootnote(1, footnote));
    EXPECT_EQ(footnote, TStringList{"(1)  Dz.U. Nr 12, poz. 345."});

    // What a whole decoding would refuse or say something about is left to it.
    Bytes wrongMagic = example;
    wrongMagic[2] = std::byte{'V'};
    Bytes noFootnoteText = example;
    noFootnoteText[0x35] = std::byte{0};
    noFootnoteText.erase(noFootnoteText.begin() + 0x37);
    for (const Bytes& bad : {wrongMagic, noFootnoteText, Bytes(example.begin(), example.end() - 1)}) {
        TBlockLines refused(bad, lib.Pliki().Dictionary());
        EXPECT_FALSE(refused.Ok());
        EXPECT_FALSE(refused.DecodeMainLines(0, 1, part));
        EXPECT_FALSE(refused.MainLineCount());
        EXPECT_FALSE(refused.FootnoteCount());
    }
}

// ---- Blocks read in place ----------------------------------------------------------------

Bytes OneLine(std::uint32_t word)
{
    BlockBuilder b;
    b.BeginLine();
    b.Word(word);
    b.EndLine();
    return WriteBlock(b.Finish());
}

TEST(DocumentBlocks, ABlockIsTheOneLoadDocumentReads)
{
    TempDir dir;
    const std::vector<TVolumeRecord> codes = {{0, 0, 0, OneLine(0)}, {1, 1, 0, OneLine(1)}};
    // The entry of kind 1 is passed over; of two entries for one position the first counts.
    const std::vector<TVolumeRecord> journals = {{12, 345, 1, OneLine(0)}, {12, 345, 0, OneLine(1)}, {12, 345, 0, OneLine(2)}};
    WriteFile(dir / "Lexoria.rdu", WriteVolume(codes));
    WriteFile(dir / "2005.rdu", WriteVolume(journals));
    Library lib({"zero", "one", "two"});
    TDocumentBlocks blocks(dir.Path() / "");
    struct Case {
        const char* Name;
        Bytes Block;
    };
    for (const Case& c : {Case{"Kodeks cywilny", codes[0].Block}, Case{"Kodeks karny skarbowy", codes[1].Block},
                          Case{"Dz.U.2005.12.345", journals[1].Block}}) {
        const auto block = blocks.Block(c.Name);
        ASSERT_TRUE(block) << c.Name;
        EXPECT_EQ(Bytes(block->begin(), block->end()), c.Block) << c.Name;
        TStringList main, footnotes, catalogue;
        TPlik plik;
        lib.Pliki().LoadDocument(dir.Path() / "", c.Name, main, footnotes, plik, LineMode::Collect, BlockRead::Block, catalogue);
        EXPECT_EQ(RunsOf(plik[0]), RunsOf(lib.Decode(c.Block).Plik[0])) << c.Name;
    }
}

TEST(DocumentBlocks, NothingWhereLoadDocumentWouldFindNoneOrSaySomething)
{
    TempDir dir;
    WriteFile(dir / "2005.rdu", WriteVolume({{12, 345, 0, OneLine(0)}}));
    WriteFile(dir / "2006.rdu", ToBytes("not a volume at all"));
    WriteFile(dir / "2007.rdu", ToBytes("RDU"));
    Bytes huge = WriteVolume({{1, 1, 0, OneLine(0)}});
    huge[4] = huge[5] = std::byte{0xFF};
    WriteFile(dir / "2008.rdu", huge);
    Bytes pastEnd = WriteVolume({{1, 1, 0, OneLine(0)}});
    pastEnd[pastEnd.size() - 13] = std::byte{0x7F};
    WriteFile(dir / "2009.rdu", pastEnd);
    WriteFile(dir / "2010.rdu", {});
    std::filesystem::create_directory(dir / "2011.rdu");
    TDocumentBlocks blocks(dir.Path() / "");
    for (const char* name : {"Dz.U.2004.12.345", "Dz.U.2005.12.346", "Dz.U.2006.1.1", "Dz.U.2007.1.1", "Dz.U.2008.1.1",
                             "Dz.U.2009.1.1", "Dz.U.2010.1.1", "Dz.U.2011.1.1", "Dz.U.2005..345"})
        EXPECT_FALSE(blocks.Block(name)) << name;
    EXPECT_TRUE(blocks.Block("Dz.U.2005.12.345"));
}

TEST(DocumentBlocks, AVolumeInMemoryReadsAsTheFileDoes)
{
    TempDir dir;
    Bytes huge = WriteVolume({{1, 1, 0, OneLine(0)}});
    huge[4] = huge[5] = std::byte{0xFF};
    const Bytes good = WriteVolume({{1, 2, 0, OneLine(0)}, {3, 4, 1, OneLine(1)}});
    for (const Bytes& bytes : {good, ToBytes("RDU"), FromHex("52 44 55 00 05"), FromHex("58 59 5A 00 00 00"), huge, Bytes{}}) {
        WriteFile(dir / "v.rdu", bytes);
        std::ifstream f(dir / "v.rdu", std::ios::binary);
        TTabDaneDZU fromFile, fromBytes;
        TVolume a, b;
        std::string fileError, bytesError;
        VolumeRead fileRead = VolumeRead::Ok, bytesRead = VolumeRead::Ok;
        try {
            fileRead = ReadVolume(f, dir / "v.rdu", fromFile, a);
        } catch (const ReadError& e) {
            fileError = e.what();
        }
        try {
            bytesRead = ReadVolume(bytes, dir / "v.rdu", fromBytes, b);
        } catch (const ReadError& e) {
            bytesError = e.what();
        }
        EXPECT_EQ(bytesRead, fileRead);
        EXPECT_EQ(bytesError, fileError);
        ASSERT_EQ(fromBytes.size(), fromFile.size());
        for (std::size_t i = 0; i < fromFile.size(); ++i) {
            EXPECT_EQ(fromBytes[i].Offset, fromFile[i].Offset);
            EXPECT_EQ(fromBytes[i].Position, fromFile[i].Position);
            EXPECT_EQ(fromBytes[i].Kind, fromFile[i].Kind);
        }
        EXPECT_EQ(b.DirectoryStart, a.DirectoryStart);
    }
}

} // namespace
