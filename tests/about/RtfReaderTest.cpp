/*
 * Runs RTF strings through ReadRtf and compares the resulting runs, flattened by Describe into one
 * marked-up string, with the expected text. Damaged and unclosed input is covered as well as
 * regular formatting.
 */
#include "RtfReader.h"

#include <gtest/gtest.h>

using namespace lexoria;

namespace {

// Runs written compactly: text with *bold* and _italic_ marks, "|" for a paragraph end,
// "U+XXXX" for a \u character.
std::string Describe(const std::vector<TRtfRun>& runs)
{
    std::string out;
    for (const TRtfRun& r : runs) {
        if (r.ParagraphEnd) {
            out += "|";
            continue;
        }
        std::string text = r.CodePoint ? "U+" + std::to_string(unsigned(r.CodePoint)) : r.Bytes;
        if (r.Bold) text = "*" + text + "*";
        if (r.Italic) text = "_" + text + "_";
        out += text;
    }
    return out;
}

TEST(RtfReader, TextFormattingAndCharacters)
{
    struct Case {
        const char* Rtf;
        std::string Expected;
    };
    const Case cases[] = {
        {R"({\rtf1\ansi{\fonttbl{\f0 Arial;}}{\colortbl;\red0\green0\blue0;}Zwyk\'b3y tekst\par})", "Zwyk\xB3y tekst|"},
        {R"({\rtf1 {\b Gruby} i {\i kursywa}\b0  dalej})", "*Gruby* i _kursywa_ dalej"},
        {R"({\rtf1\b pogrubione\b0 zwyk\'b3e})", "*pogrubione*zwyk\xB3" "e"},
        {R"({\rtf1 A\u321?B\uc2\u380??C})", "AU+321BU+380C"},
        {R"({\rtf1 {\*\generator Foo;}x\{y\}\\z})", "x{y}\\z"},
        {R"({\rtf1 a\line b\tab c\~d})", "a|b\tc\xA0" "d"},
        {R"(\'zz\'4)", "zz4"},
        {"{\\rtf1 unterminated {\\b group", "unterminated *group*"},
        {"\\", ""},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(Describe(ReadRtf(c.Rtf)), c.Expected) << c.Rtf;
}

TEST(RtfReader, DeepNestingIsReadWithoutFollowingIt)
{
    // None of these groups is closed. A reader that recursed for each brace could exhaust the
    // stack here.
    std::string rtf(100000, '{');
    rtf += "tekst";
    EXPECT_EQ(Describe(ReadRtf(rtf)), "tekst");
}

} // namespace
