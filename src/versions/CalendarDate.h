#pragma once
// A day of the calendar, as the text's notes and the user give it: read from "2027-01-02"
// and from the notes' "4.12.2025 r." and "1 listopada 2028 r.", written in Polish words
// ("2 stycznia 2027 r."). Plain C++.

#include <optional>
#include <string>
#include <string_view>

namespace lexoria {

struct TCalendarDate {
    int Year = 0, Month = 0, Day = 0;
    // Compared by their order in time (written out: headers that the window's meta-object
    // compiler reads cannot take <compare>).
    int Key() const { return Year * 10000 + Month * 100 + Day; }
    bool operator==(const TCalendarDate& o) const { return Key() == o.Key(); }
    bool operator!=(const TCalendarDate& o) const { return Key() != o.Key(); }
    bool operator<(const TCalendarDate& o) const { return Key() < o.Key(); }
    bool operator<=(const TCalendarDate& o) const { return Key() <= o.Key(); }
    bool operator>(const TCalendarDate& o) const { return Key() > o.Key(); }
    bool operator>=(const TCalendarDate& o) const { return Key() >= o.Key(); }

    // "YYYY-MM-DD", a day that exists; none for anything else.
    static std::optional<TCalendarDate> FromIso(std::string_view text);
    // Whether the day exists (1 to 28–31 of months 1 to 12, years 1900 to 2999).
    bool Valid() const;
    std::string Iso() const;
    // "2 stycznia 2027 r.": the month's name in the genitive, as a date is written. UTF-8.
    std::string InWords() const;
};

// A date the text writes after "z dniem" or "z dn.": "4.12.2025", "04.12.2025 r.",
// "1 listopada 2028 r." (Windows-1250, any case). Returns the date and how many bytes it
// took; none when the text does not start with one.
std::optional<TCalendarDate> ReadWrittenDate(std::string_view cp1250, std::size_t* taken = nullptr);

} // namespace lexoria
