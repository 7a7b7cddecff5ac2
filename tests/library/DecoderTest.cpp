/*
 * Checks how a packed block becomes runs of text, footnotes and messages. A test takes
 * ExampleBlock, fills a TBlockSpec or drives a BlockBuilder, turns the last two into bytes with
 * WriteBlock, and decodes through Library, or calls DecodeBlock directly where the lists must hold
 * something beforehand. RunsOf gives pairs of kind and text: kind 0 is plain text, 4 a footnote
 * marker with empty text, and numbers such as 2 or 19 a line prefix. The later tests mostly use
 * damaged or inconsistent blocks and check where decoding stops, what is kept and which message
 * appears.
 */
#include "DecodeHelpers.h"
#include "LineDecoder.h"

using namespace lexoria;
using namespace lexoria::test;

namespace {

// Starts with a space because the prefix "Art" is a run of its own and the text run after it
// carries the separator.
const std::string MainText = " 5. Przepis stosuje si\xEA, odpowiednio (zob. uwagi).";

TEST(Decoder, ExampleBlockInCollectMode)
{
    Library lib(ExampleWords());
    Decoded d = lib.Decode(ExampleBlock());
    ASSERT_EQ(d.Plik.size(), 1u);
    // A marker splits the text, so a text run follows it even when the marker ends the line; that
    // run is then empty.
    EXPECT_EQ(RunsOf(d.Plik[0]), (RunList{{2, "Art"}, {0, MainText}, {4, ""}, {0, ""}}));
    EXPECT_EQ(d.Footnotes, (TStringList{"", "(1)  Dz.U. Nr 12, poz. 345."}));
    EXPECT_TRUE(d.Main.empty());
    EXPECT_TRUE(d.Messages.empty());
    EXPECT_TRUE(lib.Pliki().WorkBufferEmpty());
    EXPECT_TRUE(d.Plik.SameAs(lib.Pliki().Lines()));
}

TEST(Decoder, ExampleBlockInTextMode)
{
    Library lib(ExampleWords());
    // With false the same bytes give one flat string in Main: the prefix is joined to the text and
    // the marker is written as " (1)". The footnotes come out as in collect mode.
    Decoded d = lib.Decode(ExampleBlock(), false);
    EXPECT_TRUE(d.Plik.empty());
    EXPECT_EQ(d.Main, (TStringList{"Art 5. Przepis stosuje si\xEA, odpowiednio (zob. uwagi). (1)"}));
    EXPECT_EQ(d.Footnotes, (TStringList{"", "(1)  Dz.U. Nr 12, poz. 345."}));
}

TEST(Decoder, BuilderWritesTheExampleBlockByteForByte)
{
    BlockBuilder b;
    // Calls must follow the order of the text. Words 0 to 6 are the seven tokens of the main line,
    // 7 to 11 belong to the footnote, and the marker after word 6 gets position 7, the token
    // count, so it is met at the line end.
    b.BeginLine(2);
    b.Word(0); b.Mark(13);
    b.Word(1); b.Word(2); b.Word(3); b.Mark(11);
    b.Word(4); b.Mark(7);
    b.Word(5); b.Mark(13);
    b.Word(6); b.Mark(8); b.Mark(13);
    b.Marker();
    b.EndLine();
    b.BeginFootnote();
    b.Word(7); b.Word(8); b.Word(9); b.Mark(11);
    b.Word(10); b.Mark(13);
    b.Word(11); b.Mark(13);
    b.EndLine();
    EXPECT_EQ(WriteBlock(b.Finish()), ExampleBlock());
}

TEST(Decoder, LinesHandedOutSurviveTheNextDecoding)
{
    Library lib(ExampleWords());
    Decoded first = lib.Decode(ExampleBlock());
    Decoded second = lib.Decode(ExampleBlock());
    // SameAs tells results apart even when their runs are equal, so a second decoding must build
    // new lines and not overwrite those the caller still holds.
    EXPECT_FALSE(first.Plik.SameAs(second.Plik));
    EXPECT_EQ(RunsOf(first.Plik[0]), RunsOf(second.Plik[0]));
}

// One main line of words 0..n-1 with the given marks placed after given tokens.
struct MarkCase {
    const char* Name;
    std::vector<std::string> Words;
    // The index also serves as the dictionary number, because the test uses Words as its whole
    // dictionary.
    std::vector<std::pair<int, std::uint8_t>> MarksAfterWord; // word index, code
    std::string Expected;
};

class PunctuationCase : public ::testing::TestWithParam<MarkCase> {};

TEST_P(PunctuationCase, Spacing)
{
    const MarkCase& c = GetParam();
    std::vector<std::string> dict = c.Words;
    BlockBuilder b;
    b.BeginLine();
    for (std::size_t i = 0; i < c.Words.size(); ++i) {
        b.Word(std::uint32_t(i));
        // Marks of one word are written in the order they are listed: 8, 13, 11 after "a" must
        // give "a).," and not another order.
        for (auto [w, code] : c.MarksAfterWord)
            if (w == int(i)) b.Mark(code);
    }
    b.EndLine();
    Library lib(dict);
    Decoded d = lib.Decode(WriteBlock(b.Finish()));
    ASSERT_EQ(d.Plik.size(), 1u);
    EXPECT_EQ(RunsOf(d.Plik[0]), (RunList{{0, c.Expected}}));
}

// Two cases give double spaces or a space inside the mark. Code 200 has empty text but asks for a
// space on both sides, so "a" and "b" end up two spaces apart. Code 39 brings its own leading
// space in its text and asks for none before it, which gives a single space in front of the quote.
INSTANTIATE_TEST_SUITE_P(Decoder, PunctuationCase, ::testing::Values(
    MarkCase{"comma", {"word", "next"}, {{0, 11}}, "word, next"},
    MarkCase{"left_paren", {"word", "next"}, {{0, 7}}, "word (next"},
    MarkCase{"solidus", {"word", "next"}, {{0, 14}}, "word /next"},
    MarkCase{"closing_quote", {"word", "next"}, {{0, 39}}, "word \x94 next"},
    MarkCase{"group", {"a", "b"}, {{0, 8}, {0, 13}, {0, 11}}, "a)., b"},
    MarkCase{"unknown_code", {"a", "b"}, {{0, 200}}, "a  b"},
    MarkCase{"quote_pair", {"a", "b", "c"}, {{0, 1}, {1, 39}}, "a  \" b \x94 c"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(Decoder, MarkersBeforeAWordAndAtTheLineEnd)
{
    // Positions 1 and 3 in a line of three tokens: one marker before the second word and
    // one at the end.
    BlockBuilder b;
    b.BeginLine();
    b.Word(0);
    b.Marker();
    b.Word(1);
    b.Word(2);
    b.Mark(13);
    b.Marker();
    b.EndLine();
    // One footnote per marker. Both use word 3, so only the numbers (1) and (2), which follow the
    // order of the footnotes, tell them apart.
    for (int f = 0; f < 2; ++f) {
        b.BeginFootnote();
        b.Word(3);
        b.EndLine();
    }
    Library lib({"a", "b", "c", "uwaga"});
    const Bytes block = WriteBlock(b.Finish());
    Decoded d = lib.Decode(block);
    ASSERT_EQ(d.Plik.size(), 1u);
    EXPECT_EQ(RunsOf(d.Plik[0]), (RunList{{0, "a "}, {4, ""}, {0, " b c."}, {4, ""}, {0, ""}}));
    EXPECT_EQ(d.Footnotes, (TStringList{"", "(1)  uwaga", "", "(2)  uwaga"}));
    Decoded t = lib.Decode(block, false);
    EXPECT_EQ(t.Main, (TStringList{"a (1) b c. (2)"}));
}

TEST(Decoder, MarkerPositionsAreMetInOrderOnly)
{
    // A line of three tokens. A position is used only when the line reaches it before a
    // word, or when it equals the token count at the line end; once one is missed, the
    // positions after it in that line give no marker either.
    struct Case {
        std::vector<std::uint16_t> Positions;
        RunList Expected;
    };
    // With {2, 1} the marker appears before the third word, and 1 is then already behind. With {5,
    // 1} the line waits for 5, which three tokens never reach, so 1 is not looked at and the text
    // stays one run.
    for (const Case& c : {Case{{2, 1}, {{0, "a b "}, {4, ""}, {0, " c"}}},
                          Case{{5, 1}, {{0, "a b c"}}}}) {
        TBlockSpec s;
        // Counts from zero: 2 means three main tokens. The fourth word, in the line of one token,
        // belongs to the footnote.
        s.LastMainToken = 2;
        s.ZnakiWWierszu = {0, 0};
        s.SlowaWWierszu = {3, 1};
        s.Przypisy = {{0, c.Positions}};
        s.BlokPrzypisow = {0, 0};
        s.Words = {0, 1, 2, 3};
        Library lib({"a", "b", "c", "d"});
        Decoded d = lib.Decode(WriteBlock(s));
        ASSERT_EQ(d.Plik.size(), 1u);
        EXPECT_EQ(RunsOf(d.Plik[0]), c.Expected) << c.Positions[0];
    }
}

TEST(Decoder, CarryMovesAnOpeningMarkToTheNextLine)
{
    // "word (" at a line end: the parenthesis starts the next line.
    BlockBuilder b;
    b.BeginLine();
    b.Word(0);
    b.Mark(7);
    b.EndLine();
    b.BeginLine();
    b.Word(1);
    b.EndLine();
    Library lib({"word", "next"});
    Decoded d = lib.Decode(WriteBlock(b.Finish()));
    ASSERT_EQ(d.Plik.size(), 2u);
    // Only the parenthesis moves; the space that stands before it stays at the end of this line.
    EXPECT_EQ(RunsOf(d.Plik[0]), (RunList{{0, "word "}}));
    EXPECT_EQ(RunsOf(d.Plik[1]), (RunList{{0, "(next"}}));
}

TEST(Decoder, MarksOwnedByTheNextLineAreCarried)
{
    // "word; (" where the line owns one mark of the two it wrote.
    BlockBuilder b;
    b.BeginLine();
    b.Word(0);
    b.Mark(16);
    b.Mark(7);
    b.EndLine();
    b.BeginLine();
    b.Word(1);
    b.EndLine();
    TBlockSpec s = b.Finish();
    // Two marks remain in total, now split one and one, so the parenthesis counts as the second
    // line's although it was written after the first line's word.
    s.ZnakiWWierszu[0] = 1;
    s.ZnakiWWierszu[1] = 1;
    Library lib({"word", "next"});
    Decoded d = lib.Decode(WriteBlock(s));
    ASSERT_EQ(d.Plik.size(), 2u);
    // No trailing space here, unlike a line whose opening mark is carried without a change of
    // ownership.
    EXPECT_EQ(RunsOf(d.Plik[0]), (RunList{{0, "word;"}}));
    EXPECT_EQ(RunsOf(d.Plik[1]), (RunList{{0, "(next"}}));
}

TEST(Decoder, APrefixDropsTheCarriedText)
{
    BlockBuilder b;
    b.BeginLine();
    b.Word(0);
    b.Mark(7);
    b.EndLine();
    b.BeginLine(19);
    b.Word(1);
    b.EndLine();
    Library lib({"word", "IV"});
    Decoded d = lib.Decode(WriteBlock(b.Finish()));
    ASSERT_EQ(d.Plik.size(), 2u);
    // The parenthesis left over from the first line is gone: the prefix run comes first and the
    // text after it starts with its own separating space.
    EXPECT_EQ(RunsOf(d.Plik[1]), (RunList{{19, "ROZDZIA\xA3"}, {0, " IV"}}));
}

TEST(Decoder, TitleLineValueDecidesWhichLinesGetAnEmptyMainLine)
{
    struct Case {
        std::uint8_t TitleByte;
        std::size_t EmptyStrings;
    };
    // Of four lines, the number of empty strings is 4 minus the title byte, with 0 counted as 1:
    // bytes 0 and 1 give 3, byte 3 gives 1.
    for (Case c : {Case{0, 3}, Case{1, 3}, Case{3, 1}}) {
        BlockBuilder b(c.TitleByte);
        for (int i = 0; i < 4; ++i) {
            b.BeginLine();
            b.Word(0);
            b.EndLine();
        }
        Library lib({"x"});
        Decoded d = lib.Decode(WriteBlock(b.Finish()));
        EXPECT_EQ(d.Plik.size(), 4u);
        EXPECT_EQ(d.Main, TStringList(c.EmptyStrings, "")) << "title byte " << int(c.TitleByte);
    }
}

TEST(Decoder, WordWidthsReadLittleEndianNumbers)
{
    // The size must exceed 0x10203, which is 66051. The other entries are empty, so a number read
    // in the wrong byte order shows up: 0x1234 swapped is 0x3412, an empty word.
    std::vector<std::string> words(70000);
    words[0x1234] = "dwa";
    words[0x10203] = "cztery";
    for (std::uint8_t width : {2, 3, 4}) {
        TBlockSpec s;
        // 0x10203 does not fit in two bytes, so width 2 is tried with one word and the wider ones
        // with two.
        s.LastMainToken = width == 2 ? 0 : 1;
        s.WordWidth = width;
        s.ZnakiWWierszu = {0, 0};
        s.SlowaWWierszu = {std::uint16_t(width == 2 ? 1 : 2), 0};
        s.Words = width == 2 ? std::vector<std::uint32_t>{0x1234}
                             : std::vector<std::uint32_t>{0x1234, 0x10203};
        Library lib(words);
        Decoded d = lib.Decode(WriteBlock(s));
        ASSERT_EQ(d.Plik.size(), 1u);
        EXPECT_EQ(RunsOf(d.Plik[0]), (RunList{{0, width == 2 ? "dwa" : "dwa cztery"}}))
            << "width " << int(width);
    }
}

TEST(Decoder, NoPunctuationTableStartsWithGapCountZero)
{
    TBlockSpec s;
    s.LastMainToken = 1;
    // With no mark entries at all, both words must still be read and joined by a single space.
    s.Znaki = {};
    s.ZnakiWWierszu = {0, 0};
    s.SlowaWWierszu = {2, 0};
    s.Words = {0, 1};
    Library lib({"bez", "znakow"});
    Decoded d = lib.Decode(WriteBlock(s));
    ASSERT_EQ(d.Plik.size(), 1u);
    EXPECT_EQ(RunsOf(d.Plik[0]), (RunList{{0, "bez znakow"}}));
}

TEST(Decoder, FootnoteMarkersWithoutFootnoteTextShowAMessageAndKeepTheMainText)
{
    Library lib(ExampleWords());
    Bytes block = ExampleBlock();
    // F = 0: drop the footnote table byte and set the count to zero.
    block[0x35] = std::byte{0};
    // Erasing shifts the bytes after 0x37 down by one, so the tables behind it stay adjacent. Both
    // offsets fit only the present layout of ExampleBlock and must move with it.
    block.erase(block.begin() + 0x37);
    Decoded d = lib.Decode(block);
    // The literal is split because "c" is a hex digit and would otherwise be taken into the escape
    // \x9C. The same split is needed wherever a letter from a to f follows such an escape.
    EXPECT_EQ(d.Messages, (std::vector<std::string>{"Brak tre\x9C" "ci przypis\xF3w!"}));
    ASSERT_EQ(d.Plik.size(), 1u);
    EXPECT_EQ(RunsOf(d.Plik[0])[1].second, MainText);
    EXPECT_TRUE(d.Footnotes.empty());
}

TEST(Decoder, WrongMagicLeavesListsAndEmptiesThePlik)
{
    Library lib(ExampleWords());
    Bytes block = ExampleBlock();
    // Spoils the magic only; the rest of the block stays intact, so the message must come from the
    // magic check.
    block[2] = std::byte{'V'};
    Decoded d;
    d.Main = {"kept"};
    d.Footnotes = {"kept too"};
    // Calls DecodeBlock directly so that the lists already hold text and it can be seen that a
    // foreign block leaves them alone.
    lib.Pliki().SetWorkBuffer(block);
    lib.Pliki().DecodeBlock(d.Main, d.Footnotes, LineMode::Collect, d.Plik);
    EXPECT_EQ(lib.Sink().Messages, (std::vector<std::string>{"To nie jest plik Dziennika Ustaw."}));
    EXPECT_EQ(d.Main, TStringList{"kept"});
    EXPECT_EQ(d.Footnotes, TStringList{"kept too"});
    EXPECT_TRUE(d.Plik.empty());
    // The buffer is emptied on refusal too, so the refused bytes cannot be decoded by a later
    // call.
    EXPECT_TRUE(lib.Pliki().WorkBufferEmpty());
}

TEST(Decoder, EmptyWorkBufferChangesNothing)
{
    Library lib(ExampleWords());
    Decoded before = lib.Decode(ExampleBlock());
    TStringList main{"m"}, foot{"f"};
    TPlik plik = before.Plik;
    // The decoding above has used up the work buffer, so this call finds nothing and must leave
    // even old results in place.
    lib.Pliki().DecodeBlock(main, foot, LineMode::Collect, plik);
    EXPECT_EQ(main, TStringList{"m"});
    EXPECT_EQ(foot, TStringList{"f"});
    EXPECT_TRUE(plik.SameAs(before.Plik));
}

TEST(Decoder, EveryTruncationOfABlockIsRefusedWithEmptyOutputs)
{
    Library lib(ExampleWords());
    const Bytes whole = ExampleBlock();
    // Starts at 3 so that the magic is whole; from there on the block is recognised but damaged.
    // Unlike a wrong magic, this clears the old lists.
    for (std::size_t n = 3; n < whole.size(); ++n) {
        Decoded d;
        d.Main = {"old"};
        d.Footnotes = {"old"};
        // The sink gathers messages across calls, so it is cleared to let the check below count
        // those of one length only.
        lib.Sink().Messages.clear();
        lib.Pliki().SetWorkBuffer(std::span(whole).first(n));
        lib.Pliki().DecodeBlock(d.Main, d.Footnotes, LineMode::Collect, d.Plik);
        EXPECT_TRUE(d.Plik.empty()) << n;
        EXPECT_TRUE(d.Main.empty()) << n;
        EXPECT_TRUE(d.Footnotes.empty()) << n;
        EXPECT_EQ(lib.Sink().Messages, (std::vector<std::string>{"Plik Dziennika Ustaw jest uszkodzony."})) << n;
    }
}

TEST(Decoder, InconsistentBlocksNeverReadOutsideTheirTables)
{
    // Word numbers past the dictionary read as empty words; a line the tables do not
    // describe and a word stream that runs dry end the pass.
    struct Case {
        const char* Name;
        TBlockSpec Block;
        RunList FirstLine;
    };
    // The dictionary below holds one word, so number 200 adds no text, yet the space before it
    // remains: "a ".
    TBlockSpec pastDictionary;
    pastDictionary.LastMainToken = 1;
    pastDictionary.ZnakiWWierszu = {0, 0};
    pastDictionary.SlowaWWierszu = {2, 0};
    pastDictionary.Words = {0, 200};

    // Copied from the first case, as is the next one, so a change there reaches both. Here 51 main
    // tokens are promised, the first line supplies two and the next none; the first line is kept.
    TBlockSpec tooManyTokens = pastDictionary;
    tooManyTokens.LastMainToken = 50;

    // The line wants three words and the stream has two. The unfinished line is not handed out, so
    // no line results.
    TBlockSpec tooFewWords = pastDictionary;
    tooFewWords.SlowaWWierszu = {3, 0};
    tooFewWords.LastMainToken = 2;

    // One main token makes the first line the main text; three more lines of one token follow, but
    // only one footnote is described, so the rest must not be read as footnotes.
    TBlockSpec footnotesBeyondTable;
    footnotesBeyondTable.LastMainToken = 0;
    footnotesBeyondTable.ZnakiWWierszu = {0, 0, 0, 0};
    footnotesBeyondTable.SlowaWWierszu = {1, 1, 1, 1};
    footnotesBeyondTable.Przypisy = {{0, {1}}};
    footnotesBeyondTable.BlokPrzypisow = {0};
    footnotesBeyondTable.Words = {0, 0, 0, 0};

    for (const Case& c : {Case{"past dictionary", pastDictionary, {{0, "a "}}},
                          Case{"too many tokens", tooManyTokens, {{0, "a "}}},
                          Case{"too few words", tooFewWords, {}},
                          Case{"footnotes beyond table", footnotesBeyondTable, {{0, "a"}, {4, ""}, {0, ""}}}}) {
        Library lib({"a"});
        Decoded d = lib.Decode(WriteBlock(c.Block));
        // An empty FirstLine stands for no line at all, not for a line without runs.
        if (c.FirstLine.empty()) {
            EXPECT_TRUE(d.Plik.empty()) << c.Name;
        } else {
            ASSERT_EQ(d.Plik.size(), 1u) << c.Name;
            EXPECT_EQ(RunsOf(d.Plik[0]), c.FirstLine) << c.Name;
        }
        if (c.Block.BlokPrzypisow.size() == 1) {
            EXPECT_EQ(d.Footnotes, (TStringList{"", "(1)  a"})) << "only the described footnote";
        }
    }
}

TEST(Decoder, AHeaderPromisingBillionsOfWordsDoesNotReserveForThem)
{
    // Word width 0 reads no bytes, so a last word number near 2^32 fits any block.
    TBlockSpec s;
    s.LastMainToken = 1;
    s.WordWidth = 0;
    s.ZnakiWWierszu = {0, 0};
    s.SlowaWWierszu = {2, 0};
    Bytes block = WriteBlock(s);
    for (int i = 1; i <= 4; ++i) block[block.size() - i] = std::byte{0xFF};
    // The last four bytes become FE FF FF FF, low byte first: 0xFFFFFFFE. Adding one to it still
    // fits in 32 bits, so the promised count does not wrap to zero.
    block[block.size() - 4] = std::byte{0xFE};
    Library lib({"a"});
    Decoded d = lib.Decode(block);
    ASSERT_EQ(d.Plik.size(), 1u);
    EXPECT_EQ(RunsOf(d.Plik[0]), (RunList{{0, ""}})) << "an unknown word width appends nothing";
    // One mebibyte is far below what storage for four billion words would take, so reserving by
    // the promised count would fail here.
    EXPECT_LT(d.Plik.Document()->MemoryBytes(), 1u << 20);
}

TEST(Decoder, ALineWithNoTokensEndsThePassInsteadOfRunningOn)
{
    // Two billion tokens promised, words of width 0 (no bytes), and a second line of 0
    // tokens that no token count can ever reach.
    TBlockSpec s;
    // After the first line the count stands at 1 and the second line adds 0. A loop that only
    // waited for this number would go on without end.
    s.LastMainToken = 0x7FFFFFF0;
    s.WordWidth = 0;
    s.ZnakiWWierszu = {0, 0, 0};
    s.SlowaWWierszu = {1, 0, 0};
    s.Art = {0, 0};
    Bytes block = WriteBlock(s);
    // Low byte first this is 0x7FFFFFFF, so the promised words cover the main tokens and the pass
    // gets as far as the line of no tokens.
    const std::byte w[4] = {std::byte{0xFF}, std::byte{0xFF}, std::byte{0xFF}, std::byte{0x7F}};
    std::copy(w, w + 4, block.end() - 4);
    Library lib({"a"});
    Decoded d = lib.Decode(block);
    ASSERT_EQ(d.Plik.size(), 1u);
    EXPECT_EQ(RunsOf(d.Plik[0]), (RunList{{0, ""}}));
}

TEST(Decoder, PrefixAndPunctuationTables)
{
    EXPECT_EQ(PrefixText(3), "\xA7");
    EXPECT_EQ(PrefixText(11), "CZ\xCA\x8C\xC6");
    EXPECT_EQ(PrefixText(4), "");
    EXPECT_EQ(PrefixText(24), "");
    const TPunctuation quote = PunctuationText(39);
    EXPECT_EQ(quote.Text, " \x94");
    EXPECT_FALSE(quote.SpaceBefore);
    // A code without an entry has empty text and both spaces set; 0 and 255 check the ends of the
    // byte range.
    for (std::uint8_t code : {0, 32, 33, 45, 63, 255}) {
        const TPunctuation p = PunctuationText(code);
        EXPECT_TRUE(p.Text.empty() && p.SpaceBefore && p.SpaceAfter) << int(code);
    }
}

} // namespace
