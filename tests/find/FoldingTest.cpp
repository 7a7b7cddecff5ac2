// Folding of Windows-1250 text, byte by byte, and its conversion to and from UTF-8.
#include "TextFixtures.h"
#include "Folding.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

using namespace lexoria;

using test::Cp;

namespace {


// Every letter with a diacritic that the code page holds, capital and small, and its base.
TEST(Folding, EveryLetterOfTheCodePageFoldsToItsBase)
{
    // "ß" is left out on purpose of the table's terms: it has no entry here, so the second loop
    // requires it to fold to itself.
    const std::map<std::string, char> cases = {
        {"ąĄáÁäÄâÂăĂ", 'a'}, {"ćĆčČçÇ", 'c'}, {"ďĎđĐ", 'd'}, {"ęĘéÉëËěĚ", 'e'}, {"íÍîÎ", 'i'},
        {"łŁĺĹľĽ", 'l'},    {"ńŃňŇ", 'n'},   {"óÓôÔőŐöÖ", 'o'}, {"ŕŔřŘ", 'r'}, {"śŚšŠşŞ", 's'},
        {"ťŤţŢ", 't'},      {"úÚůŮűŰüÜ", 'u'}, {"ýÝ", 'y'},     {"źŹżŻžŽ", 'z'},
    };
    // Marks the bytes checked against the table, so that the second loop can cover exactly the
    // others.
    std::array<bool, 256> seen{};
    for (const auto& [letters, base] : cases) {
        for (char c : Cp(letters)) {
            // Goes through an unsigned byte because char may be signed: "ą" is 0xB9 and would
            // otherwise show as -71 instead of 185.
            SCOPED_TRACE(int(std::uint8_t(c)));
            EXPECT_EQ(FoldChar(c), base);
            EXPECT_TRUE(IsWordByte(std::uint8_t(c)));
            seen[std::uint8_t(c)] = true;
        }
    }
    for (int b = 0; b < 256; ++b) {
        if (seen[std::size_t(b)]) continue;
        // Outside the table only A to Z may change: 'Q' is 81 - 65 + 97 = 113, which is 'q'.
        const char expected = b >= 'A' && b <= 'Z' ? char(b - 'A' + 'a') : char(b);
        EXPECT_EQ(FoldChar(char(b)), expected) << "byte " << b;
    }
    EXPECT_EQ(Fold(Cp("Źródło")), "zrodlo");
    EXPECT_EQ(Fold(Cp("ŁÓDŹ")), Fold(Cp("łódź")));
    EXPECT_EQ(Fold(Cp("§ 1. Art.")), Cp("§ 1. art."));
}

TEST(Folding, WordBytesAreLettersAndDigits)
{
    for (char c : std::string("azAZ09") + Cp("ßĄż")) EXPECT_TRUE(IsWordByte(std::uint8_t(c))) << c;
    // "×" and "÷" sit among the letters in the code page, so a plain range test on high bytes
    // would wrongly accept them.
    for (char c : std::string(" .,;-^\n") + Cp("§×÷–„”")) EXPECT_FALSE(IsWordByte(std::uint8_t(c))) << int(c);
}

TEST(Folding, Utf8RoundTripsEveryByteTheCodePageDefines)
{
    for (int b = 1; b < 256; ++b) {
        const std::string one(1, char(b));
        const std::string utf8 = Cp1250ToUtf8(one);
        // U+FFFD, the replacement character, marks a byte with no meaning in the code page; such a
        // byte has no way back and skips the round trip.
        if (Cp1250ToUnicode(std::uint8_t(b)) == 0xFFFD) {
            EXPECT_TRUE(b == 0x81 || b == 0x83 || b == 0x88 || b == 0x90 || b == 0x98) << b;
            continue;
        }
        std::string back;
        EXPECT_TRUE(Utf8ToCp1250(utf8, back)) << b;
        EXPECT_EQ(back, one) << b;
    }
    EXPECT_EQ(Cp1250ToUtf8("\xA7 \x80"), "§ €");
    std::string out;
    // The first four are malformed UTF-8: a cut-off sequence, an overlong form, a surrogate and an
    // impossible byte. The last two are well formed, but the code page has no such characters.
    for (std::string_view bad : {"\xC3", "\xC0\x80", "\xED\xA0\x80", "\xFF", "日本", "\xF0\x9F\x98\x80"})
        EXPECT_FALSE(Utf8ToCp1250(bad, out)) << bad;
}

} // namespace
