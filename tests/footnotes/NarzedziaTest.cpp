/*
 * Checks how references to the journal are found in Windows-1250 text and reported as a dotted
 * name with a position. The scanners fill a list whose From is the one-based first byte and whose
 * To is From plus the length plus one. SliceText takes zero-based, half-open bounds instead, so a
 * reference's own text is the slice from From - 1 to To - 2.
 */
#include "Narzedzia.h"

#include <gtest/gtest.h>

using namespace lexoria;

namespace {

struct Found {
    std::string Name;
    int From, To;
    bool operator==(const Found&) const = default;
};

// The flag picks the scanner that looks for the compact form alone. Either way the returned bool
// has to agree with whether the list was filled.
std::vector<Found> Scan(const std::string& text, bool compactOnly = false)
{
    TDziennikiUstaw refs;
    const bool any = compactOnly ? ScanCompactJournalReferences(text, refs) : ScanJournalReferences(text, refs);
    EXPECT_EQ(any, !refs.empty());
    std::vector<Found> out;
    for (const auto& r : refs) out.push_back({r.Name, r.From, r.To});
    return out;
}

TEST(Narzedzia, ReferencesInBothWrittenForms)
{
    struct Case {
        std::string Text;
        std::vector<Found> Expected;
    };
    // The middle number takes up to three digits, so 1234 spoils the match, while the last is cut
    // after five: 3456789 gives 34567 and To is 1 + 18 + 1 = 20. Empty numbers are accepted in the
    // compact form. Positions count bytes: \x9C is one, which puts the first reference at 16.
    const Case cases[] = {
        {"Jaki\x9C dizennik Dz.U.123.246.33 nowy dziennik (Dz.U.143.436.143)",
         {{"123.246.33", 16, 32}, {"143.436.143", 47, 64}}},
        {"(Dz. U. 1997. 88. 553)", {{"1997.88.553", 2, 23}}},
        {"Dz.U.1997.1.222)", {{"1997.1.222", 1, 17}}},
        {"Dz.U.1997.11.2", {{"1997.11.2", 1, 16}}},
        {"Dz.U. 1997", {}},
        {"Dz.U.a", {}},
        {"Dz.U.", {}},
        {"Dz.U.1997.1234.5", {}},
        {"Dz.U.1997.123.5", {{"1997.123.5", 1, 17}}},
        {"Dz.U.2005.12.3456789", {{"2005.12.34567", 1, 20}}},
        {"Dz.U..12.345 i Dz.U.2005..7", {{".12.345", 1, 14}, {"2005..7", 16, 29}}},
        {"Dz. U. 1997.88.553", {}},
        {"Dz. U. 1997. 88. 553 oraz Dz.U.2005.12.345", {{"1997.88.553", 1, 22}}},
        {"Dz. U. 2011. 1234. 5", {}},
        {"Dz. U. 2011. 123. 5", {{"2011.123.5", 1, 21}}},
        {"", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(Scan(c.Text), c.Expected) << c.Text;
    // The general scan above drops the compact reference once a spaced one is present; the compact
    // scan finds it at 27, after 20 bytes of reference and 6 of " oraz ".
    EXPECT_EQ(Scan("Dz. U. 1997. 88. 553 oraz Dz.U.2005.12.345", true), (std::vector<Found>{{"2005.12.345", 27, 44}}));
}

// The footnote window's links: the dotted forms as the rule above finds them, the citations by
// year beside them, all in text order, so that each link's number follows its place.
TEST(Narzedzia, CitationsByYearJoinTheDottedReferencesInTextOrder)
{
    // Joins each name to the text its positions cover, so a wrong bound shows up as a wrong slice.
    const auto all = [](const std::string& text) {
        TDziennikiUstaw refs;
        const bool any = ScanAllJournalReferences(text, refs);
        EXPECT_EQ(any, !refs.empty());
        std::vector<std::string> out;
        for (const auto& r : refs) out.push_back(r.Name + "=" + SliceText(text, r.From - 1, r.To - 2));
        return out;
    };
    using List = std::vector<std::string>;
    // Without a "Nr" the middle part of the name is 0, and later positions inherit the year while
    // covering just their own digits.
    EXPECT_EQ(all("Dz. U. z 2025 r. poz. 1071, 1172 i 1508"),
              (List{"2025.0.1071=Dz. U. z 2025 r. poz. 1071", "2025.0.1172=1172", "2025.0.1508=1508"}));
    EXPECT_EQ(all("(Dz. U. z 2024 r. poz. 1061, z 2025 r. poz. 1071) oraz (Dz. U. 1997. 88. 553)"),
              (List{"2024.0.1061=Dz. U. z 2024 r. poz. 1061", "2025.0.1071=z 2025 r. poz. 1071",
                    "1997.88.553=Dz. U. 1997. 88. 553"}));
    EXPECT_EQ(all("Dz.U.2003.49.408, Dz. U. z 1964 r. Nr 16, poz. 93"),
              (List{"2003.49.408=Dz.U.2003.49.408", "1964.16.93=Dz. U. z 1964 r. Nr 16, poz. 93"}));
    // The dotted rule stays: with a spaced reference in the line, a compact one is no link.
    EXPECT_EQ(all("Dz. U. 1997. 88. 553, Dz.U.2005.12.345 i Dz.U. 2025 poz. 5"),
              (List{"1997.88.553=Dz. U. 1997. 88. 553", "2025.0.5=Dz.U. 2025 poz. 5"}));
    // A citation that states no year gives no reference, even with a number and a position.
    EXPECT_EQ(all("(Dz. U. poz. 462) i Dz. U. Nr 16, poz. 93"), List{});
}

TEST(Narzedzia, SliceText)
{
    // Bounds outside the text give an empty string and are not clamped: an end of 4 on three
    // characters returns nothing, not "abc".
    EXPECT_EQ(SliceText("abc", 0, 3), "abc");
    EXPECT_EQ(SliceText("abc", 1, 2), "b");
    EXPECT_EQ(SliceText("abc", 1, 1), "");
    EXPECT_EQ(SliceText("abc", 0, 4), "");
    EXPECT_EQ(SliceText("abc", -1, 2), "");
    const std::string line = "(Dz. U. 1997. 88. 553)";
    EXPECT_EQ(SliceText(line, 1, 21), "Dz. U. 1997. 88. 553");
}

} // namespace
