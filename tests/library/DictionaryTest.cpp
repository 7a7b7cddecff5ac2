/*
 * Checks how a dictionary file is read and how heading words are found in it. Small files written
 * by hand go through TPliki::LoadDictionary, and the words, their Data and the messages are
 * compared. The other tests check the index of headings built from the loaded words, and what
 * happens to the earlier dictionary and the work buffer when a file is missing or cannot be
 * opened.
 */
#include "DecodeHelpers.h"

using namespace lexoria;
using namespace lexoria::test;

namespace {

// Size is the full number of entries expected, while Words and Data may cover only the first of
// them. Data needs at least as many values as Words, since both are read with one index.
struct DictionaryCase {
    const char* Name;
    Bytes File;
    std::size_t Size;
    std::vector<std::string> Words; // the first words, as read
    std::vector<std::uint32_t> Data;
    bool Message;
};

// Takes ints so that characters and numbers can stand in one list; std::byte has no implicit
// conversion from either.
Bytes Raw(std::initializer_list<int> b)
{
    Bytes r;
    for (int v : b) r.push_back(std::byte(v));
    return r;
}

class DictionaryFile : public ::testing::TestWithParam<DictionaryCase> {};

TEST_P(DictionaryFile, Loads)
{
    const DictionaryCase& c = GetParam();
    TempDir dir;
    WriteFile(dir / "d.sko", c.File);
    CollectingSink sink;
    TPliki pliki(sink);
    pliki.LoadDictionary(dir / "d.sko");
    EXPECT_EQ(pliki.Dictionary().size(), c.Size);
    for (std::size_t i = 0; i < c.Words.size(); ++i) {
        EXPECT_EQ(pliki.Dictionary()[i].Text, c.Words[i]) << i;
        EXPECT_EQ(pliki.Dictionary()[i].Data, c.Data[i]) << i;
    }
    EXPECT_EQ(sink.Messages.size(), c.Message ? 1u : 0u);
    if (c.Message) {
        EXPECT_EQ(sink.Messages[0], "Nieprawid\xB3owy s\xB3ownik.");
    }
    // The buffer must be empty after a refused file as well as after a good one.
    EXPECT_TRUE(pliki.WorkBufferEmpty());
}

// The header holds the last entry's number, low byte first: 0 means one entry and FF FF FF FF
// none. An entry is a length byte, the text and four bytes of Data. In "ends_early" the number 2
// gives three entries; the Data of "b" is cut after one byte and reads as 0, and the third entry
// is empty.
INSTANTIATE_TEST_SUITE_P(Dictionary, DictionaryFile, ::testing::Values(
    DictionaryCase{"empty", Raw({'S', 'l', 'o', 9, 0xFF, 0xFF, 0xFF, 0xFF}), 0, {}, {}, false},
    DictionaryCase{"one_entry", Raw({'S', 'l', 'o', 0, 0, 0, 0, 0, 2, 'a', 'b', 7, 0, 0, 0}), 1,
                   {"ab"}, {7}, false},
    DictionaryCase{"empty_word", Raw({'S', 'l', 'o', 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 1, 'z', 2, 0, 0, 0}), 2,
                   {"", "z"}, {1, 2}, false},
    DictionaryCase{"lower_magic", Raw({'s', 'l', 'o', 0, 0, 0, 0, 0, 1, 'a', 0, 0, 0, 0}), 0, {}, {}, true},
    DictionaryCase{"upper_magic", Raw({'S', 'L', 'O', 0, 0, 0, 0, 0, 1, 'a', 0, 0, 0, 0}), 0, {}, {}, true},
    DictionaryCase{"too_short_for_header", Raw({'S', 'l'}), 0, {}, {}, true},
    // The file ends inside the second word's Data, then promises a third word.
    DictionaryCase{"ends_early", Raw({'S', 'l', 'o', 0, 2, 0, 0, 0, 1, 'a', 5, 0, 0, 0, 1, 'b', 9}), 3,
                   {"a", "b", ""}, {5, 0, 0}, false},
    DictionaryCase{"word_cut_short", Raw({'S', 'l', 'o', 0, 1, 0, 0, 0, 1, 'a', 0, 0, 0, 0, 9, 'x'}), 2,
                   {"a", ""}, {0, 0}, false},
    DictionaryCase{"top_bit_set", Raw({'S', 'l', 'o', 0, 0, 0, 0, 0x80, 1, 'a', 0, 0, 0, 0}), 0, {}, {}, true}),
    [](const auto& info) { return std::string(info.param.Name); });

// ASCII letters may mix cases freely, but the accented letters must be all small or all capital:
// CZ with \xCA\x8C\xC6 is kind 3, with \xCA\x9C\xE6 it is 0. A trailing full stop or space also
// gives 0.
TEST(Dictionary, HeadingWordsLandInTheirKindWhateverTheAsciiCase)
{
    struct Case {
        std::string Word;
        int Kind;
    };
    const Case cases[] = {
        {"Rozdzia\xB3", 7},      {"ROZDZIA\xA3", 7},   {"rozdzia\xA3", 7},
        {"Rozdzia\xB3.", 0},     {"Cz\xEA\x9C\xE6", 3}, {"cz\xEA\x9C\xE6", 3},
        {"CZ\xCA\x8C\xC6", 3},   {"cZ\xCA\x8C\xC6", 3}, {"CZ\xCA\x9C\xE6", 0},
        {"cz\xEA\x8C\xC6", 0},   {"Ustawa", 1},         {"kOnStYtUcJa", 9},
        {"Oddzia\xB3", 8},       {"Dzia\xB3", 6},       {"Tytu\xA3", 5},
        {"Ksi\xEAga", 4},        {"KODEKS", 2},         {"Art", 0},
        {"", 0},                 {"Rozdzia\xB3 ", 0},
    };
    std::vector<std::string> words;
    for (const Case& c : cases) {
        EXPECT_EQ(TPliki::HeadingKindOf(c.Word), c.Kind) << c.Word;
        words.push_back(c.Word);
    }

    Library lib(words);
    const TRodzaje& index = lib.Pliki().HeadingIndex();
    for (int k = 1; k <= 9; ++k) {
        std::vector<std::int32_t> expected;
        for (std::size_t i = 0; i < std::size(cases); ++i)
            if (cases[i].Kind == k) expected.push_back(std::int32_t(i));
        std::vector<std::int32_t> got;
        // Kinds start at 1 and the index at 0. Entries come in dictionary order, so kind 3 must
        // list 4, 5, 6, 7; words of kind 0 are in no list.
        for (const TRodzaj& r : index[k - 1]) {
            got.push_back(r.Index);
            EXPECT_EQ(r.Text, cases[r.Index].Word);
        }
        EXPECT_EQ(got, expected) << "kind " << k;
    }
}

TEST(Dictionary, AMissingFileKeepsTheEarlierDictionary)
{
    Library lib({"jeden", "dwa"});
    // A missing file is no error: no message, no exception, and the old words stay.
    lib.Pliki().LoadDictionary("/nonexistent/Zuvadaruv.sko");
    EXPECT_EQ(lib.Pliki().Dictionary().size(), 2u);
    EXPECT_EQ(lib.Pliki().Dictionary()[1].Text, "dwa");
    EXPECT_TRUE(lib.Sink().Messages.empty());
}

TEST(Dictionary, AFileThatCannotBeOpenedIsAnErrorOfThePlatform)
{
    TempDir dir;
    // A folder under the dictionary's name exists but cannot be opened as a file, which must throw
    // and not pass as missing.
    std::filesystem::create_directory(dir / "Zuvadaruv.sko");
    CollectingSink sink;
    TPliki pliki(sink);
    EXPECT_THROW(pliki.LoadDictionary(dir / "Zuvadaruv.sko"), FileOpenError);
    EXPECT_TRUE(pliki.WorkBufferEmpty());
}

} // namespace
