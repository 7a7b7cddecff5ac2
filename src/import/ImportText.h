#pragma once
// What every stage of the conversion of an official text shares: the bytes of the code page
// its rules look for, and the small tests of words.

#include "Folding.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace lexoria::conversion {

// All text below is Windows-1250 until the markup is written out in UTF-8.

// Bytes of the code page the rules below look for.
inline constexpr char EnDash = '\x96';       // –
inline constexpr char EmDash = '\x97';       // —
inline constexpr char BulletChar = '\x95';   // •
inline constexpr char SoftHyphen = '\xAD';
inline constexpr char CopyrightSign = '\xA9'; // ©
inline constexpr char SectionSign = '\xA7';   // §
inline constexpr char ClosingQuote = '\x94';  // ”
inline constexpr char OpeningQuote = '\x84';  // „
inline constexpr char EnglishClosingQuote = '\x93'; // “, which some texts close with

// Past these a word is not a word of a page: coordinates that far out, or text that long,
// come only from damaged input.
inline constexpr double CoordinateLimit = 1e6;
inline constexpr std::size_t LongestWord = 120; // glued and joined words stay under the 255 bytes a word may take
inline constexpr int MostWarnings = 100;

inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }
inline bool IsLetter(char c) { return IsWordByte(std::uint8_t(c)) && !IsDigit(c); }
inline bool AllDigits(std::string_view s)
{
    return !s.empty() && std::all_of(s.begin(), s.end(), IsDigit);
}
inline bool StartsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

// A UTF-8 literal in the code page (the sources are UTF-8; the work is in Windows-1250).
inline std::string Cp(std::string_view utf8)
{
    std::string out;
    Utf8ToCp1250(utf8, out);
    return out;
}

inline bool IsUpperWord(std::string_view s)
{
    return std::all_of(s.begin(), s.end(), IsLetter) && LowerCase(s) != s;
}

} // namespace lexoria::conversion
