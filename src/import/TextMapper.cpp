/*
 * Turns UTF-8 words into Windows-1250 bytes, one character at a time. Convert copies printable
 * ASCII in runs, decodes the rest, writes superscript digits as "^" and digits, and leaves other
 * characters to Append, which tries spaces, near forms and then the reverse table. Whatever has no
 * form becomes "?" with a warning. The record of warnings lasts across calls, so one mapper serves
 * a whole document and Finish comes after the last Convert.
 */
#include "TextMapper.h"

#include "Folding.h"
#include "ImportText.h"

#include <algorithm>
#include <cstdio>

namespace lexoria::conversion {

// The warnings go straight into the caller's vector, held by reference, so it must outlive the
// mapper.
TextMapper::TextMapper(std::vector<TImportWarning>& warnings) : FWarnings(warnings)
{
    for (int b = 0x80; b < 0x100; ++b) {
        const char32_t u = Cp1250ToUnicode(std::uint8_t(b));
        // Bytes the code page leaves undefined come back as U+FFFD and stay out of the table, or
        // that character would be written as one of them.
        if (u != 0xFFFD) FReverse.emplace_back(u, std::uint8_t(b));
    }
    std::sort(FReverse.begin(), FReverse.end());
}


std::string TextMapper::Convert(std::string_view utf8, int page)
{
    std::string out;
    out.reserve(utf8.size());
    bool superscript = false; // the last character written was a superscript digit
    std::size_t i = 0;
    while (i < utf8.size()) {
        // Plain ASCII runs as it is.
        std::size_t plain = i;
        while (plain < utf8.size() && utf8[plain] >= 0x20 && utf8[plain] < 0x7F) ++plain;
        if (plain > i) {
            out.append(utf8.substr(i, plain - i));
            superscript = false;
            i = plain;
            continue;
        }
        char32_t c = 0;
        const std::size_t n = Decode(utf8, i, c);
        if (n == 0) {
            Warn(page, 0xFFFD, "nieprawidłowy zapis UTF-8 zapisany jako „?”");
            out += '?';
            superscript = false;
            ++i;
            continue;
        }
        i += n;
        const char digit = SuperscriptDigit(c);
        if (digit) {
            // One "^" opens a run of raised digits: "m²³" becomes "m^23", while "²a³" becomes
            // "^2a^3".
            if (!superscript) out += '^';
            out += digit;
            superscript = true;
            continue;
        }
        superscript = false;
        Append(out, c, page);
    }
    // "[*]" is the markup's footnote marker: text that reads so is written otherwise.
    for (std::size_t at = out.find("[*]"); at != std::string::npos; at = out.find("[*]", at)) {
        // The replacement holds no "[*]", so searching again from the same place moves on and the
        // loop ends.
        out.replace(at, 3, "(*)");
        Warn(page, U'*', "tekst „[*]” zapisany jako „(*)”");
    }
    return out;
}

void TextMapper::Finish()
{
    // The closing warning carries page 0 since it sums up all pages; the count is not reset, so a
    // second call would add it again.
    if (FLeftOut > 0)
        FWarnings.push_back({0, "pominięto " + std::to_string(FLeftOut) + " dalszych ostrzeżeń o znakach"});
}

std::size_t TextMapper::Decode(std::string_view s, std::size_t i, char32_t& c)
{
    const unsigned char b = static_cast<unsigned char>(s[i]);
    std::size_t n = 0;
    if (b < 0x80) {
        c = b;
        return 1;
    }
    if ((b & 0xE0) == 0xC0) { c = b & 0x1F; n = 2; }
    else if ((b & 0xF0) == 0xE0) { c = b & 0x0F; n = 3; }
    else if ((b & 0xF8) == 0xF0) { c = b & 0x07; n = 4; }
    else return 0;
    // A sequence cut off by the end of the text is refused before its missing bytes are read.
    if (i + n > s.size()) return 0;
    for (std::size_t k = 1; k < n; ++k) {
        const unsigned char cont = static_cast<unsigned char>(s[i + k]);
        if ((cont & 0xC0) != 0x80) return 0;
        c = c << 6 | (cont & 0x3F);
    }
    // The least value each length may encode; C0 AF decodes to 0x2F, below 0x80, and is refused as
    // overlong, as are surrogates.
    static constexpr char32_t Least[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < Least[n] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
    return n;
}

char TextMapper::SuperscriptDigit(char32_t c)
{
    if (c == 0xB9) return '1';
    if (c == 0xB2) return '2';
    if (c == 0xB3) return '3';
    if (c == 0x2070) return '0';
    if (c >= 0x2074 && c <= 0x2079) return char('4' + (c - 0x2074));
    return 0;
}

bool TextMapper::IsSpace(char32_t c)
{
    return c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v' || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
           c == 0x3000;
}

void TextMapper::Append(std::string& out, char32_t c, int page)
{
    if (IsSpace(c)) {
        out += ' ';
        return;
    }
    if ((c >= 0x200B && c <= 0x200D) || c == 0x2060 || c == 0xFEFF) return; // no width: nothing
    // Tabs and line breaks have already become spaces above, so only the other control characters
    // get here.
    if (c < 0x20 || c == 0x7F) {
        Warn(page, c, "znak sterujący zapisany jako „?”");
        out += '?';
        return;
    }
    if (c < 0x80) {
        out += char(c);
        return;
    }
    // The nearest forms; the quotation marks ‘ ’ exist in the code page but are written
    // as the plain apostrophe, which is how the codes spell it.
    switch (c) {
    case 0x2018: case 0x2019: case 0x201B: case 0x2032: out += '\''; return;
    case 0x201F: case 0x2033: out += '"'; return;
    case 0x2010: case 0x2011: case 0x2212: case 0x2043: out += '-'; return;
    case 0x2012: out += EnDash; return;
    case 0x2015: out += EmDash; return;
    case 0x2024: out += '.'; return;
    case 0x2044: case 0x2215: out += '/'; return;
    case 0x2264: out += "<="; return; // in the tables of annexes: "≤ 2500"
    case 0x2265: out += ">="; return;
    case 0xFB00: out += "ff"; return;
    case 0xFB01: out += "fi"; return;
    case 0xFB02: out += "fl"; return;
    case 0xFB03: out += "ffi"; return;
    case 0xFB04: out += "ffl"; return;
    default: break;
    }
    // Table bytes start at 0x80, so a pair with byte 0 sorts just before the entry for c: U+0142
    // lands on its pair with 0xB3.
    const auto at = std::lower_bound(FReverse.begin(), FReverse.end(), std::make_pair(c, std::uint8_t(0)));
    if (at != FReverse.end() && at->first == c) {
        out += char(at->second);
        return;
    }
    char hex[16];
    std::snprintf(hex, sizeof hex, "U+%04X", unsigned(c));
    Warn(page, c, std::string("znak ") + hex + " spoza Windows-1250 zapisany jako „?”");
    out += '?';
}

void TextMapper::Warn(int page, char32_t c, std::string text)
{
    // The pair is recorded before the limit is checked, so a character repeated on one page counts
    // once in FLeftOut too.
    if (!FWarned.emplace(page, c).second) return;
    if (FCount >= MostWarnings) {
        ++FLeftOut;
        return;
    }
    ++FCount;
    FWarnings.push_back({page, std::move(text)});
}

} // namespace lexoria::conversion
