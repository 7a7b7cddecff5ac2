#pragma once
// What the opening of a consolidated text says about the act itself, beyond its lines: the
// address it was first published under (the journal line above the title block, "Dz. U.
// 2003 Nr 60 poz. 535") and the title a list of acts shows it by. Plain rules over the
// opening's text (Windows-1250), kept apart from the rows and units the converter reads.

#include <optional>
#include <string>
#include <string_view>

namespace lexoria {

// A Journal of Laws entry: its year, issue number ("Nr"; 0 from 2012 on, when the Journal has
// no issues) and position.
struct TJournalEntryAddress {
    int Year = 0, Number = 0, Position = 0;
    // "Dz.U.2003.60.535", "Dz.U.2016.0.1579": the name the library keeps the entry under.
    std::string Name() const;
    bool operator==(const TJournalEntryAddress&) const = default;
};

// The address a journal line gives: "Dz.U. 2003 Nr 60 poz. 535", "Dz. U. z 1964 r. Nr 16, poz.
// 93", "Dz. U. 2016 poz. 1579". None for a line of another journal (Monitor Polski), one that
// lists several positions or years (the side box's "t.j." lists), or an entry before 2012
// without its issue.
std::optional<TJournalEntryAddress> ReadJournalLine(std::string_view cp1250);

// The title of an act as a list shows it, from its title block: the name after the date where
// that is a name ("Prawo upadłościowe"), else the kind with what follows the date ("USTAWA",
// "o gospodarce nieruchomościami": "Ustawa o gospodarce nieruchomościami").
std::string ListTitle(std::string_view kind, std::string_view title);

} // namespace lexoria
