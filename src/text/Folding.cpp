/*
 * Folds, lower-cases and classifies Windows-1250 text by looking each byte up in a 256-entry
 * table, and converts it to and from UTF-8. One list of letters with diacritics feeds the fold,
 * word and lower-case tables, and one array of the code page's upper half feeds both directions of
 * conversion. The fold and word tables are constant expressions; the lower-case and reverse tables
 * are built on first use. Folding and lower-casing keep a text's length, while conversion can
 * change it, so byte positions do not carry over to UTF-8.
 */
#include "Folding.h"

#include <unordered_map>

namespace lexoria {

namespace {

// The code page's upper half, 0x80 to 0xFF.
constexpr char16_t Upper[128] = {
    0x20AC, 0xFFFD, 0x201A, 0xFFFD, 0x201E, 0x2026, 0x2020, 0x2021, 0xFFFD, 0x2030, 0x0160, 0x2039, 0x015A, 0x0164, 0x017D, 0x0179,
    0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0xFFFD, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A,
    0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7, 0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B,
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7, 0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C,
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7, 0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E,
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7, 0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7, 0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F,
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7, 0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,
};

// Each letter with a diacritic, small and capital, and its base letter.
struct Base {
    std::uint8_t Small, Capital;
    char Letter;
};
// A letter added here changes folding, word boundaries and lower-casing together. The small form
// must come first in each row, since LowerCase maps the second byte to the first.
constexpr Base Diacritics[] = {
    // Polish
    {0xB9, 0xA5, 'a'}, {0xE6, 0xC6, 'c'}, {0xEA, 0xCA, 'e'}, {0xB3, 0xA3, 'l'}, {0xF1, 0xD1, 'n'},
    {0xF3, 0xD3, 'o'}, {0x9C, 0x8C, 's'}, {0x9F, 0x8F, 'z'}, {0xBF, 0xAF, 'z'},
    // the code page's other Latin letters
    {0xE1, 0xC1, 'a'}, {0xE4, 0xC4, 'a'}, {0xE2, 0xC2, 'a'}, {0xE3, 0xC3, 'a'}, {0xE8, 0xC8, 'c'},
    {0xE7, 0xC7, 'c'}, {0xEF, 0xCF, 'd'}, {0xF0, 0xD0, 'd'}, {0xE9, 0xC9, 'e'}, {0xEB, 0xCB, 'e'},
    {0xEC, 0xCC, 'e'}, {0xED, 0xCD, 'i'}, {0xEE, 0xCE, 'i'}, {0xE5, 0xC5, 'l'}, {0xBE, 0xBC, 'l'},
    {0xF2, 0xD2, 'n'}, {0xF4, 0xD4, 'o'}, {0xF5, 0xD5, 'o'}, {0xF6, 0xD6, 'o'}, {0xE0, 0xC0, 'r'},
    {0xF8, 0xD8, 'r'}, {0x9A, 0x8A, 's'}, {0xBA, 0xAA, 's'}, {0x9D, 0x8D, 't'}, {0xFE, 0xDE, 't'},
    {0xFA, 0xDA, 'u'}, {0xF9, 0xD9, 'u'}, {0xFB, 0xDB, 'u'}, {0xFC, 0xDC, 'u'}, {0xFD, 0xDD, 'y'},
    {0x9E, 0x8E, 'z'},
};

constexpr std::array<std::uint8_t, 256> MakeFoldTable()
{
    std::array<std::uint8_t, 256> t{};
    // Each byte starts as itself, so whatever the later steps do not overwrite, such as digits,
    // punctuation and undefined bytes, passes through folding unchanged.
    for (int b = 0; b < 256; ++b) t[std::size_t(b)] = std::uint8_t(b);
    for (int b = 'A'; b <= 'Z'; ++b) t[std::size_t(b)] = std::uint8_t(b - 'A' + 'a');
    for (const Base& d : Diacritics) {
        t[d.Small] = std::uint8_t(d.Letter);
        t[d.Capital] = std::uint8_t(d.Letter);
    }
    return t;
}

constexpr std::array<bool, 256> MakeWordTable()
{
    std::array<bool, 256> t{};
    for (int b = '0'; b <= '9'; ++b) t[std::size_t(b)] = true;
    for (int b = 'a'; b <= 'z'; ++b) t[std::size_t(b)] = t[std::size_t(b - 'a' + 'A')] = true;
    for (const Base& d : Diacritics) t[d.Small] = t[d.Capital] = true;
    // It has no row in Diacritics, so it must be marked by itself; without this it would split a
    // word in two. Folding leaves it as it is.
    t[0xDF] = true; // sharp s
    return t;
}

constexpr std::array<bool, 256> WordTable = MakeWordTable();

} // namespace

// The initialiser is a constant expression, so the table is filled before any dynamic
// initialisation runs, and globals in other source files can fold text while they are being set
// up.
const std::array<std::uint8_t, 256> FoldTable = MakeFoldTable();

std::string Fold(std::string_view cp1250)
{
    std::string out(cp1250);
    FoldInPlace(out);
    return out;
}

void FoldInPlace(std::string& cp1250)
{
    for (char& c : cp1250) c = FoldChar(c);
}

bool IsWordByte(std::uint8_t byte) { return WordTable[byte]; }

std::string LowerCase(std::string_view cp1250)
{
    static const std::array<std::uint8_t, 256> lower = [] {
        std::array<std::uint8_t, 256> t{};
        for (int b = 0; b < 256; ++b) t[std::size_t(b)] = std::uint8_t(b);
        for (int b = 'A'; b <= 'Z'; ++b) t[std::size_t(b)] = std::uint8_t(b - 'A' + 'a');
        // The diacritic stays, unlike in FoldTable: 0xA5 becomes 0xB9 here, but 'a' there.
        for (const Base& d : Diacritics) t[d.Capital] = d.Small;
        return t;
    }();
    std::string out(cp1250);
    for (char& c : out) c = char(lower[std::uint8_t(c)]);
    return out;
}

char32_t Cp1250ToUnicode(std::uint8_t byte) { return byte < 0x80 ? char32_t(byte) : char32_t(Upper[byte - 0x80]); }

namespace {


const std::unordered_map<char32_t, std::uint8_t>& ReverseTable()
{
    static const auto table = [] {
        std::unordered_map<char32_t, std::uint8_t> t;
        // Only the upper half is entered, because Utf8ToCp1250 copies ASCII without a lookup.
        // U+FFFD is left out: it stands for several undefined bytes, and with an entry it would
        // convert to the first of them, 0x81, instead of being refused.
        for (int b = 0x80; b < 0x100; ++b)
            if (Upper[b - 0x80] != 0xFFFD) t.emplace(Upper[b - 0x80], std::uint8_t(b));
        return t;
    }();
    return table;
}

} // namespace

// The lead byte carries the sequence length and the top bits, and each following byte carries six
// more. U+0105 is split into 4 and 5, giving 0xC4 0x85.
void AppendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out.push_back(char(c));
    } else if (c < 0x800) {
        out.push_back(char(0xC0 | (c >> 6)));
        out.push_back(char(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(char(0xE0 | (c >> 12)));
        out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(char(0x80 | (c & 0x3F)));
    } else {
        out.push_back(char(0xF0 | (c >> 18)));
        out.push_back(char(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(char(0x80 | (c & 0x3F)));
    }
}

std::string Cp1250ToUtf8(std::string_view cp1250)
{
    std::string out;
    // The extra eighth is an estimate for letters that take two or three bytes; the string still
    // grows if it falls short.
    out.reserve(cp1250.size() + cp1250.size() / 8);
    for (char c : cp1250) AppendUtf8(out, Cp1250ToUnicode(std::uint8_t(c)));
    return out;
}

bool Utf8ToCp1250(std::string_view utf8, std::string& out)
{
    // The output is cleared before any input is read, so utf8 must not be a view of out itself.
    out.clear();
    out.reserve(utf8.size());
    const auto& reverse = ReverseTable();
    for (std::size_t i = 0; i < utf8.size();) {
        const auto b0 = std::uint8_t(utf8[i]);
        char32_t c;
        std::size_t n;
        if (b0 < 0x80) {
            c = b0;
            n = 1;
        } else if ((b0 & 0xE0) == 0xC0) {
            c = b0 & 0x1F;
            n = 2;
        } else if ((b0 & 0xF0) == 0xE0) {
            c = b0 & 0x0F;
            n = 3;
        } else if ((b0 & 0xF8) == 0xF0) {
            c = b0 & 0x07;
            n = 4;
        } else {
            // A continuation byte in lead position, or a byte from 0xF8 up, cannot start a
            // character.
            return false;
        }
        // This must come before the loop below, which reads n - 1 more bytes without checking the
        // end again.
        if (i + n > utf8.size()) return false;
        for (std::size_t k = 1; k < n; ++k) {
            const auto b = std::uint8_t(utf8[i + k]);
            if ((b & 0xC0) != 0x80) return false;
            c = (c << 6) | (b & 0x3F);
        }
        // Overlong forms and surrogates are not UTF-8.
        static constexpr char32_t Least[5] = {0, 0, 0x80, 0x800, 0x10000};
        // The bytes 0xC1 0x81 decode to 0x41 with n = 2; that is below Least[2], 0x80, so they are
        // refused rather than read as a second spelling of 'A'.
        if (c < Least[n] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
        i += n;
        if (c < 0x80) {
            out.push_back(char(c));
            continue;
        }
        const auto found = reverse.find(c);
        if (found == reverse.end()) return false;
        out.push_back(char(found->second));
    }
    return true;
}

std::string SuperscriptsToCarets(std::string_view utf8)
{
    // These compare equal to UTF-8 input only if the compiler encodes narrow string literals as
    // UTF-8.
    static constexpr std::string_view Superscripts[10] = {"\u2070", "\u00B9", "\u00B2", "\u00B3", "\u2074",
                                                          "\u2075", "\u2076", "\u2077", "\u2078", "\u2079"};
    std::string out;
    bool raised = false;
    for (std::size_t i = 0; i < utf8.size();) {
        bool replaced = false;
        for (int d = 0; d < 10 && !replaced; ++d) {
            // Near the end substr returns a shorter piece, which simply does not match.
            if (utf8.substr(i, Superscripts[d].size()) == Superscripts[d]) {
                // The caret is written only for the first digit of a run. In "449¹⁰" the ¹ adds
                // "^1" and sets raised, so the ⁰ adds just "0"; any other byte resets it.
                if (!raised) out.push_back('^');
                out.push_back(char('0' + d));
                i += Superscripts[d].size();
                replaced = raised = true;
            }
        }
        if (replaced) continue;
        raised = false;
        // Copying one byte at a time cannot cause a false match inside a longer character, since
        // each superscript begins with a lead byte, which never occurs in the middle of valid
        // UTF-8.
        out.push_back(utf8[i]);
        ++i;
    }
    return out;
}

} // namespace lexoria
