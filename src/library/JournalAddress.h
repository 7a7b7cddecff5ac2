#pragma once
// Journal of Laws addresses in every form people and the official database write them:
//
//   Dz.U.2025.0.1172   Dz.U.2025.1172   Dz. U. z 2025 r. poz. 1172   Dz.U. 2025 poz. 1172
//   DU/2025/1172       WDU20250001172   Dz. U. z 1964 r. Nr 16, poz. 93
//   Dz. U. 1964 Nr 16 poz. 93          Dz. U. 1997. 88. 553       Dz.U.2005.12.345
//
// all reading as year, issue number and position. Since 2012 the Journal has no issues: the
// number is 0, as the database's own addresses have it. Forms without an issue ("DU/1964/93",
// "Dz.U.1964.93") leave an older entry's number unknown, for the library to find from what it
// holds. Case-blind; plain C++ over Windows-1250 (addresses are ASCII anyway).

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lexoria {

// The first year the Journal of Laws appeared without issues.
inline constexpr int FirstYearWithoutIssues = 2012;

struct TJournalAddress {
    int Year = 0;
    int Number = -1; // the issue ("Nr"); -1: not given (only before 2012)
    int Position = 0;
    bool NumberKnown() const { return Number >= 0; }
    // "Dz.U.2025.0.1172", "Dz.U.1964.16.93"; "Dz.U.1964.93" when the number is unknown.
    std::string Name() const;
    bool operator==(const TJournalAddress&) const = default;
};

// The whole of a name read as an address; none when it is no address (a code's title, a
// number that does not fit, words after it).
std::optional<TJournalAddress> ParseJournalAddress(std::string_view cp1250);

// An address that starts at `at` in running text. Returns where it ends (just past the
// position's last digit), or npos. The forms that cite by year ("Dz. U. z 2025 r. poz.
// 1172") are read with the lists that follow them: see ReadJournalCitation.
std::size_t ReadJournalAddress(std::string_view text, std::size_t at, TJournalAddress& address);

// One position of a citation, where its digits lie in the text.
struct TCitedPosition {
    TJournalAddress Address;
    std::size_t Start = 0, End = 0; // the span a reader sees as this position's link
};

// A citation at `at`: "Dz. U. z 2025 r. poz. 1071, 1172 i 1508" gives three positions, "Dz. U.
// z 2024 r. poz. 1061, z 2025 r. poz. 1071" two, each of its year; the first span starts at
// "Dz.", the later ones are their numbers. A citation that names no year ("Dz. U. poz. 462",
// "Dz. U. Nr 16, poz. 93") gives none, though a later part with its year counts ("Dz. U. Nr 78,
// poz. 483 oraz z 2001 r. Nr 28, poz. 319" gives the second). Empty when nothing starts here.
std::vector<TCitedPosition> ReadJournalCitation(std::string_view text, std::size_t at);

// The fifteen codes' own addresses in the Journal, in the code table's order.
extern const std::array<TJournalAddress, 15> CodeAddresses;

} // namespace lexoria
