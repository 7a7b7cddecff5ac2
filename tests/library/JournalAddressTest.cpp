/*
 * Checks two readers of Journal of Laws references: one takes a whole string as a single address,
 * the other finds citations inside running text. The first table gives ParseJournalAddress a name
 * and compares the address that Name() writes back. The second goes through Cited, which calls
 * ReadJournalCitation at successive offsets and turns each position found into a string of address
 * and link text. Both tables also hold input that must give no address.
 */
#include "JournalAddress.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace lexoria;

namespace {

TEST(JournalAddress, EveryFormOfANameReadsAsOneAddress)
{
    // The packed form splits by width: WDU19640160093 is year 1964, issue 016 and position 0093,
    // and the leading zeros go. What a bare position gives depends on the year: DU/2025/1172 gets
    // issue 0, while DU/1964/93 stays without an issue.
    const struct {
        const char* Name;
        const char* Address; // as Name() writes it; null: no address
    } cases[] = {
        {"Dz.U.2025.0.1172", "Dz.U.2025.0.1172"},
        {"Dz.U.2025.1172", "Dz.U.2025.0.1172"},
        {"Dz. U. z 2025 r. poz. 1172", "Dz.U.2025.0.1172"},
        {"Dz.U. 2025 poz. 1172", "Dz.U.2025.0.1172"},
        {"dz.u. 2025 r. poz. 1172", "Dz.U.2025.0.1172"},
        {"Dz. U. z 2025r. poz.1172", "Dz.U.2025.0.1172"},
        {"DU/2025/1172", "Dz.U.2025.0.1172"},
        {"WDU20250001172", "Dz.U.2025.0.1172"},
        {"  Dz.U.2025.0.1172 ", "Dz.U.2025.0.1172"},
        {"Dz. U. z 1964 r. Nr 16, poz. 93", "Dz.U.1964.16.93"},
        {"Dz. U. 1964 Nr 16 poz. 93", "Dz.U.1964.16.93"},
        {"Dz.U. 1964 nr 16 poz. 93", "Dz.U.1964.16.93"},
        {"Dz. U. 1997. 88. 553", "Dz.U.1997.88.553"},
        {"Dz.U.2005.12.345", "Dz.U.2005.12.345"},
        {"WDU19640160093", "Dz.U.1964.16.93"},
        // Older forms without the issue: the number is the library's to find.
        {"DU/1964/93", "Dz.U.1964.93"},
        {"Dz.U.1964.93", "Dz.U.1964.93"},
        // Not one address.
        {"Kodeks cywilny", nullptr},
        {"Dz. U. poz. 462", nullptr},
        {"Dz. U. Nr 16, poz. 93", nullptr},
        {"Dz. U. z 2025 r. poz. 1071, 1172", nullptr},
        {"Dz.U.2025.0.1172 art. 5", nullptr},
        {"Dz.U.2025.0.99999", nullptr},
        {"Dz.U.25.0.1172", nullptr},
        {"WDU22050001171", nullptr},
        {"DU/2025/", nullptr},
        {"xDz.U.2025.0.1172", nullptr},
        {"", nullptr},
    };
    for (const auto& c : cases) {
        const std::optional<TJournalAddress> a = ParseJournalAddress(c.Name);
        // A refused name becomes "none" on both sides, so a null entry passes only if nothing was
        // parsed.
        EXPECT_EQ(a ? a->Name() : "none", c.Address ? c.Address : "none") << c.Name;
    }
}

// Each position a citation names, shown as "address=the text of its link".
std::vector<std::string> Cited(const std::string& text)
{
    std::vector<std::string> out;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const std::vector<TCitedPosition> cited = ReadJournalCitation(text, at);
        for (const TCitedPosition& p : cited)
            out.push_back(p.Address.Name() + "=" + text.substr(p.Start, p.End - p.Start));
        // Going on from the end of the last position keeps a citation from being read again from
        // its middle. The loop's own step then passes one more character, such as the bracket
        // after "poz. 1172)".
        if (!cited.empty()) at = cited.back().End;
    }
    return out;
}

TEST(JournalAddress, CitationsGiveEachPositionOfTheirYears)
{
    using List = std::vector<std::string>;
    // A year holds for later positions until another is named, so "Nr 140, poz. 940" falls under
    // 1997. A position before the first year is dropped, as Nr 78, poz. 483 is, but the one after
    // "z 2001 r." still counts.
    const struct {
        const char* Text;
        List Positions;
    } cases[] = {
        {"(Dz. U. z 2025 r. poz. 1172)", {"Dz.U.2025.0.1172=Dz. U. z 2025 r. poz. 1172"}},
        {"t.j. Dz. U. z 2025 r. poz. 1071, 1172 i 1508.",
         {"Dz.U.2025.0.1071=Dz. U. z 2025 r. poz. 1071", "Dz.U.2025.0.1172=1172", "Dz.U.2025.0.1508=1508"}},
        {"(Dz. U. z 2024 r. poz. 1061, z 2025 r. poz. 1071)",
         {"Dz.U.2024.0.1061=Dz. U. z 2024 r. poz. 1061", "Dz.U.2025.0.1071=z 2025 r. poz. 1071"}},
        {"Dz.U. 2025 poz. 1172 oraz 5", {"Dz.U.2025.0.1172=Dz.U. 2025 poz. 1172", "Dz.U.2025.0.5=5"}},
        {"(Dz. U. z 1964 r. Nr 16, poz. 93, z późn. zm.)", {"Dz.U.1964.16.93=Dz. U. z 1964 r. Nr 16, poz. 93"}},
        {"(Dz. U. Nr 78, poz. 483 oraz z 2001 r. Nr 28, poz. 319)",
         {"Dz.U.2001.28.319=z 2001 r. Nr 28, poz. 319"}},
        {"Dz. U. z 1997 r. Nr 121, poz. 770 i Nr 140, poz. 940, z 1998 r. Nr 117, poz. 756",
         {"Dz.U.1997.121.770=Dz. U. z 1997 r. Nr 121, poz. 770", "Dz.U.1997.140.940=Nr 140, poz. 940",
          "Dz.U.1998.117.756=z 1998 r. Nr 117, poz. 756"}},
        // No year, no link; the old dotted forms are not citations of this kind.
        {"(Dz. U. poz. 462 i 463)", {}},
        {"(Dz. U. 1998. 162. 1126) i Dz.U.2003.49.408", {}},
        {"poz. 1172 w Dz. U. z 2025 r. i 1508", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(Cited(c.Text), c.Positions) << c.Text;
}

} // namespace
