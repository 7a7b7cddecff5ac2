/*
 * Turns day-month-year dates between text and numbers and refuses days that do not exist. Both
 * readers, the strict ISO one and the one for dates in Polish notes, end in the same validity
 * check, so a date they return can be printed in words. The writers go the other way, and only the
 * one in words checks its date first.
 */
#include "CalendarDate.h"

#include "Folding.h"

#include <array>
#include <cstdio>

namespace lexoria {

namespace {

// Genitive names of the months, folded (no diacritics, small letters), and as written (UTF-8).
constexpr std::array<std::string_view, 12> FoldedMonths = {
    "stycznia", "lutego", "marca", "kwietnia", "maja", "czerwca",
    "lipca", "sierpnia", "wrzesnia", "pazdziernika", "listopada", "grudnia"};
// The literals are split after the escapes because a hex escape takes in every hex digit after it:
// the "d" of "dziernika" would join \xBA.
constexpr std::array<std::string_view, 12> Months = {
    "stycznia", "lutego", "marca", "kwietnia", "maja", "czerwca",
    "lipca", "sierpnia", "wrze\xC5\x9B" "nia", "pa\xC5\xBA" "dziernika", "listopada", "grudnia"};

bool Digit(char c) { return c >= '0' && c <= '9'; }

// Up to `most` digits at `at`; how many were read goes to `count`.
int ReadNumber(std::string_view text, std::size_t& at, std::size_t most, std::size_t& count)
{
    int value = 0;
    // A count of 0 is how callers learn of failure. With at most 4 digits, "20251" reads 2025,
    // sees the "1" left over and sets the count back to 0.
    count = 0;
    while (at < text.size() && Digit(text[at]) && count < most) {
        value = value * 10 + (text[at] - '0');
        ++at;
        ++count;
    }
    // A longer run of digits is no part of a date.
    if (at < text.size() && Digit(text[at])) count = 0;
    return value;
}

} // namespace

bool TCalendarDate::Valid() const
{
    // The month is checked here before it indexes the table of lengths below.
    if (Year < 1900 || Year > 2999 || Month < 1 || Month > 12 || Day < 1) return false;
    static constexpr int Lengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // So 2000 and 2400 are leap years, 2100 is not.
    const bool leap = (Year % 4 == 0 && Year % 100 != 0) || Year % 400 == 0;
    return Day <= Lengths[Month - 1] + (Month == 2 && leap ? 1 : 0);
}

std::optional<TCalendarDate> TCalendarDate::FromIso(std::string_view text)
{
    // The length comes first, so the fixed positions below all lie inside the text.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    for (std::size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (!Digit(text[i])) return std::nullopt;
    const auto number = [&](std::size_t from, std::size_t n) {
        int v = 0;
        for (std::size_t i = from; i < from + n; ++i) v = v * 10 + (text[i] - '0');
        return v;
    };
    const TCalendarDate d{number(0, 4), number(5, 2), number(8, 2)};
    if (!d.Valid()) return std::nullopt;
    return d;
}

std::string TCalendarDate::Iso() const
{
    // No validity check here: a default date gives "0000-00-00".
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", Year, Month, Day);
    return text;
}

std::string TCalendarDate::InWords() const
{
    // Keeps the month's index within the table; a date that does not exist gives an empty string.
    if (!Valid()) return {};
    return std::to_string(Day) + " " + std::string(Months[std::size_t(Month - 1)]) + " " + std::to_string(Year) + " r.";
}

std::optional<TCalendarDate> ReadWrittenDate(std::string_view cp1250, std::size_t* taken)
{
    std::size_t at = 0, n = 0;
    TCalendarDate d;
    d.Day = ReadNumber(cp1250, at, 2, n);
    if (n == 0) return std::nullopt;
    if (at < cp1250.size() && cp1250[at] == '.') {
        // "4.12.2025"
        ++at;
        d.Month = ReadNumber(cp1250, at, 2, n);
        if (n == 0 || at >= cp1250.size() || cp1250[at] != '.') return std::nullopt;
        ++at;
    } else {
        // "1 listopada 2028"
        if (at >= cp1250.size() || cp1250[at] != ' ') return std::nullopt;
        while (at < cp1250.size() && cp1250[at] == ' ') ++at;
        std::size_t end = at;
        while (end < cp1250.size() && IsWordByte(std::uint8_t(cp1250[end])) && !Digit(cp1250[end])) ++end;
        // Folding lets any case and the Windows-1250 diacritics match the plain table. An unknown
        // word leaves the month at 0, which is refused below.
        const std::string word = Fold(cp1250.substr(at, end - at));
        for (std::size_t m = 0; m < FoldedMonths.size(); ++m)
            if (word == FoldedMonths[m]) d.Month = int(m) + 1;
        if (d.Month == 0 || end >= cp1250.size() || cp1250[end] != ' ') return std::nullopt;
        at = end;
        while (at < cp1250.size() && cp1250[at] == ' ') ++at;
    }
    d.Year = ReadNumber(cp1250, at, 4, n);
    if (n != 4 || !d.Valid()) return std::nullopt;
    // Set only on success, and without the " r.": "4.12.2025 r." gives 9.
    if (taken) *taken = at;
    return d;
}

} // namespace lexoria
