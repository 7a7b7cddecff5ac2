#include "JournalAddress.h"

#include "Folding.h"

namespace lexoria {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsSpace(char c) { return c == ' ' || c == '\xA0' || c == '\t'; }
char Lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }
// A letter or digit: what may not stand right before an address or right after a word of it.
bool IsWordChar(char c) { return IsWordByte(std::uint8_t(c)); }

constexpr int MaxPiece = 65535; // numbers and positions are kept in 16 bits

// Reads an address's words and numbers from a place in the text; every read either moves on
// or leaves the place as it was.
struct TCursor {
    std::string_view S;
    std::size_t I = 0;

    char At(std::size_t k) const { return k < S.size() ? S[k] : '\0'; }
    void Spaces()
    {
        while (I < S.size() && IsSpace(S[I])) ++I;
    }
    bool Char(char c)
    {
        if (At(I) != c) return false;
        ++I;
        return true;
    }
    // A word (small letters given) in any case, not followed by another letter.
    bool Word(std::string_view word)
    {
        if (S.size() - I < word.size()) return false;
        for (std::size_t k = 0; k < word.size(); ++k)
            if (Lower(S[I + k]) != word[k]) return false;
        if (IsWordChar(At(I + word.size())) && !IsDigit(At(I + word.size()))) return false;
        I += word.size();
        return true;
    }
    // Digits, at most maxDigits of them and not followed by another digit or letter.
    std::optional<int> Number(std::size_t maxDigits = 5, int max = MaxPiece)
    {
        std::size_t k = I;
        long value = 0;
        while (IsDigit(At(k))) {
            if (k - I == maxDigits) return std::nullopt;
            value = value * 10 + (S[k] - '0');
            ++k;
        }
        if (k == I || value > max || IsWordChar(At(k))) return std::nullopt;
        I = k;
        return int(value);
    }
    // Four digits, a year of the Journal; "2025r." has its "r" right after them.
    std::optional<int> Year()
    {
        int y = 0;
        for (std::size_t k = 0; k < 4; ++k) {
            if (!IsDigit(At(I + k))) return std::nullopt;
            y = y * 10 + (S[I + k] - '0');
        }
        if (IsDigit(At(I + 4)) || y < 1918 || y > 2100) return std::nullopt;
        I += 4;
        return y;
    }
};

// "Dz. U." in any spacing and case, at the start of a word.
bool ReadPrefix(TCursor& c)
{
    const std::size_t start = c.I;
    if (start > 0 && IsWordChar(c.S[start - 1])) return false;
    if (Lower(c.At(c.I)) != 'd' || Lower(c.At(c.I + 1)) != 'z') return false;
    c.I += 2;
    c.Spaces();
    if (c.Char('.')) {
        c.Spaces();
        if (Lower(c.At(c.I)) == 'u') {
            ++c.I;
            c.Spaces();
            if (c.Char('.')) return true;
        }
    }
    c.I = start;
    return false;
}

// The year a citation names, "z 2025 r.", "2025 r." or "2025" before "Nr" or "poz.": none
// (the cursor unmoved) when it names none.
std::optional<int> ReadCitedYear(TCursor& c)
{
    const std::size_t start = c.I;
    const bool z = c.Word("z");
    c.Spaces();
    if (const std::optional<int> year = c.Year()) {
        const std::size_t afterYear = c.I;
        c.Spaces();
        if (c.Word("r")) {
            c.Char('.');
            c.Spaces();
            return year;
        }
        // A bare year must be followed by what a citation goes on with.
        if (!z && c.I > afterYear) {
            const std::size_t here = c.I;
            if (c.Word("nr") || c.Word("poz")) {
                c.I = here;
                return year;
            }
        }
    }
    c.I = start;
    return std::nullopt;
}

// "Nr 16," before "poz.": the issue, or none (the cursor unmoved).
std::optional<int> ReadIssue(TCursor& c)
{
    const std::size_t start = c.I;
    if (c.Word("nr")) {
        c.Char('.');
        c.Spaces();
        if (const std::optional<int> n = c.Number()) {
            c.Spaces();
            c.Char(',');
            c.Spaces();
            return n;
        }
    }
    c.I = start;
    return std::nullopt;
}

bool ReadPoz(TCursor& c)
{
    const std::size_t start = c.I;
    if (c.Word("poz")) {
        c.Char('.');
        c.Spaces();
        if (IsDigit(c.At(c.I))) return true;
    }
    c.I = start;
    return false;
}

// What joins the items of a list: ",", " i ", " oraz ", with their spaces. The cursor unmoved
// when none.
bool ReadJoin(TCursor& c)
{
    const std::size_t start = c.I;
    c.Spaces();
    if (c.Char(',')) {
        c.Spaces();
        return true;
    }
    if (c.I > start && (c.Word("i") || c.Word("oraz"))) {
        const std::size_t afterWord = c.I;
        c.Spaces();
        if (c.I > afterWord) return true;
    }
    c.I = start;
    return false;
}

TJournalAddress Make(int year, std::optional<int> number, int position)
{
    TJournalAddress a;
    a.Year = year;
    a.Number = number ? *number : year >= FirstYearWithoutIssues ? 0 : -1;
    a.Position = position;
    return a;
}

// "DU/2025/1172" and the database's own "WDU20250001172".
std::size_t ReadDatabaseForms(TCursor& c, TJournalAddress& address)
{
    const std::size_t start = c.I;
    if (start > 0 && IsWordChar(c.S[start - 1])) return std::string_view::npos;
    if (Lower(c.At(c.I)) == 'w' && Lower(c.At(c.I + 1)) == 'd' && Lower(c.At(c.I + 2)) == 'u') {
        c.I += 3;
        const std::size_t digits = c.I;
        while (IsDigit(c.At(c.I))) ++c.I;
        if (c.I - digits == 11 && !IsWordChar(c.At(c.I))) {
            const auto piece = [&](std::size_t from, std::size_t n) {
                int v = 0;
                for (std::size_t k = 0; k < n; ++k) v = v * 10 + (c.S[digits + from + k] - '0');
                return v;
            };
            const int year = piece(0, 4), number = piece(4, 3), position = piece(7, 4);
            // The same years as every other form reads, so that its name reads back.
            if (year >= 1918 && year <= 2100 && position > 0) {
                address = Make(year, number, position);
                return c.I;
            }
        }
        c.I = start;
        return std::string_view::npos;
    }
    if (Lower(c.At(c.I)) == 'd' && Lower(c.At(c.I + 1)) == 'u' && c.At(c.I + 2) == '/') {
        c.I += 3;
        if (const std::optional<int> year = c.Year(); year && c.Char('/'))
            if (const std::optional<int> position = c.Number(); position && *position > 0) {
                address = Make(*year, std::nullopt, *position);
                return c.I;
            }
    }
    c.I = start;
    return std::string_view::npos;
}

// The dotted forms after the prefix: "2005.12.345", "2025.1172", "1997. 88. 553".
std::size_t ReadDotted(TCursor& c, TJournalAddress& address)
{
    const std::size_t start = c.I;
    const std::optional<int> year = c.Year();
    if (year && c.Char('.')) {
        c.Spaces();
        if (const std::optional<int> first = c.Number()) {
            const std::size_t afterFirst = c.I;
            if (c.Char('.')) {
                c.Spaces();
                if (const std::optional<int> second = c.Number(); second && *second > 0) {
                    address = Make(*year, first, *second);
                    return c.I;
                }
            }
            c.I = afterFirst;
            if (*first > 0) {
                address = Make(*year, std::nullopt, *first);
                return c.I;
            }
        }
    }
    c.I = start;
    return std::string_view::npos;
}

} // namespace

std::string TJournalAddress::Name() const
{
    return "Dz.U." + std::to_string(Year) + "." + (NumberKnown() ? std::to_string(Number) + "." : std::string()) +
           std::to_string(Position);
}

std::size_t ReadJournalAddress(std::string_view text, std::size_t at, TJournalAddress& address)
{
    TCursor c{text, at};
    if (const std::size_t end = ReadDatabaseForms(c, address); end != std::string_view::npos) return end;
    if (!ReadPrefix(c)) return std::string_view::npos;
    c.Spaces();
    if (const std::size_t end = ReadDotted(c, address); end != std::string_view::npos) return end;
    const std::vector<TCitedPosition> cited = ReadJournalCitation(text, at);
    if (cited.empty() || cited.front().Start != at) return std::string_view::npos;
    address = cited.front().Address;
    return cited.front().End;
}

std::vector<TCitedPosition> ReadJournalCitation(std::string_view text, std::size_t at)
{
    std::vector<TCitedPosition> cited;
    TCursor c{text, at};
    if (!ReadPrefix(c)) return cited;
    c.Spaces();
    std::optional<int> year = ReadCitedYear(c);
    std::size_t groupStart = at;
    for (;;) {
        const std::optional<int> issue = ReadIssue(c);
        if (!ReadPoz(c)) break;
        // The positions of one year (and issue): "poz. 1071, 1172 i 1508".
        for (bool first = true;; first = false) {
            const std::size_t numberStart = c.I;
            const std::optional<int> position = c.Number();
            if (!position || *position == 0) break;
            if (year) cited.push_back({Make(*year, issue, *position), first ? groupStart : numberStart, c.I});
            const std::size_t beforeJoin = c.I;
            if (!ReadJoin(c)) break;
            if (!IsDigit(c.At(c.I))) {
                c.I = beforeJoin;
                break;
            }
            // A number that is a year ("z 2025 r.", "2025 r. poz.") starts the next group.
            const std::size_t here = c.I;
            TCursor probe = c;
            if (ReadCitedYear(probe)) {
                c.I = beforeJoin;
                break;
            }
            c.I = here;
        }
        // The next group: ", z 2025 r. poz. 1071", " oraz z 2001 r. Nr 28, poz. 319", " i Nr 140,
        // poz. 940" (the same year).
        const std::size_t beforeJoin = c.I;
        if (!ReadJoin(c)) break;
        const std::size_t next = c.I;
        if (const std::optional<int> y = ReadCitedYear(c)) {
            year = y;
            groupStart = next;
            continue;
        }
        TCursor probe = c;
        if (ReadIssue(probe) && ReadPoz(probe)) {
            groupStart = next;
            continue;
        }
        c.I = beforeJoin;
        break;
    }
    return cited;
}

std::optional<TJournalAddress> ParseJournalAddress(std::string_view name)
{
    std::size_t from = 0;
    while (from < name.size() && IsSpace(name[from])) ++from;
    TJournalAddress address;
    std::size_t end = ReadJournalAddress(name, from, address);
    if (end == std::string_view::npos) return std::nullopt;
    // One address alone: a list ("poz. 1071, 1172") is not one name.
    while (end < name.size() && IsSpace(name[end])) ++end;
    if (end != name.size()) return std::nullopt;
    return address;
}

// The codes' own addresses, in the code table's order: where the Journal first published each.
const std::array<TJournalAddress, 15> CodeAddresses = {{
    {1964, 16, 93},   // Kodeks cywilny
    {1999, 83, 930},  // Kodeks karny skarbowy
    {1997, 90, 557},  // Kodeks karny wykonawczy
    {1997, 88, 553},  // Kodeks karny
    {2001, 138, 1545}, // Kodeks morski
    {1960, 30, 168},  // Kodeks postępowania administracyjnego
    {1964, 43, 296},  // Kodeks postępowania cywilnego
    {1997, 89, 555},  // Kodeks postępowania karnego
    {2001, 106, 1148}, // Kodeks postępowania w sprawach o wykroczenia
    {1974, 24, 141},  // Kodeks pracy
    {1964, 9, 59},    // Kodeks rodzinny i opiekuńczy
    {2000, 94, 1037}, // Kodeks spółek handlowych
    {1971, 12, 114},  // Kodeks wykroczeń
    {1997, 78, 483},  // Konstytucja Rzeczypospolitej Polskiej
    {1997, 137, 926}, // Ordynacja podatkowa
}};

} // namespace lexoria
