#pragma once
// Windows-1250 text without Qt: folding for case- and diacritic-blind matching, the letters
// that make up words, and conversion to and from UTF-8. Find, go to and the library search
// all match through this one table, so they agree on what "the same letter" means.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace lexoria {

// One byte to one byte, so positions in folded text are positions in the original: ASCII
// capitals to lower case, and every Latin letter with a diacritic (Polish ones first of all:
// ą ć ę ł ń ó ś ź ż and capitals) to its base letter in lower case. Other bytes stay.
extern const std::array<std::uint8_t, 256> FoldTable;

inline char FoldChar(char c) { return char(FoldTable[std::uint8_t(c)]); }
std::string Fold(std::string_view cp1250);
void FoldInPlace(std::string& cp1250);

// Capitals to small letters (ASCII and the code page's letters with diacritics), nothing
// else: for names compared without regard to case only.
std::string LowerCase(std::string_view cp1250);

// Whether a byte is a letter or a digit of Windows-1250 (a part of a word).
bool IsWordByte(std::uint8_t byte);

// The Unicode character of each byte; U+FFFD for the five bytes the code page leaves out.
char32_t Cp1250ToUnicode(std::uint8_t byte);
std::string Cp1250ToUtf8(std::string_view cp1250);
// Unicode's superscript digits as the library writes a raised number: "^" and the digits
// ("22¹" is "22^1", "449¹⁰" is "449^10"); the rest as it is. UTF-8 in and out.
std::string SuperscriptsToCarets(std::string_view utf8);
// Appends one character (up to U+10FFFF) in UTF-8.
void AppendUtf8(std::string& out, char32_t c);
// False when the text is not valid UTF-8 or holds a character Windows-1250 lacks; out then
// holds the text up to the fault.
bool Utf8ToCp1250(std::string_view utf8, std::string& out);

} // namespace lexoria
