#pragma once
// A PDF word's UTF-8 text in the code page the conversion works in (Windows-1250), with a
// warning for what does not fit, once for each character on each page.

#include "ActConverter.h"

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lexoria::conversion {

class TextMapper {
public:
    explicit TextMapper(std::vector<TImportWarning>& warnings);

    // Whitespace of any kind becomes ' ' (the caller splits there).
    std::string Convert(std::string_view utf8, int page);

    void Finish();

private:
    // The length of one UTF-8 character at i, 0 when the bytes there are not one.
    static std::size_t Decode(std::string_view s, std::size_t i, char32_t& c);
    static char SuperscriptDigit(char32_t c);
    static bool IsSpace(char32_t c);
    void Append(std::string& out, char32_t c, int page);
    // One warning for each character on each page.
    void Warn(int page, char32_t c, std::string text);

    std::vector<TImportWarning>& FWarnings;
    std::vector<std::pair<char32_t, std::uint8_t>> FReverse;
    std::set<std::pair<int, char32_t>> FWarned;
    int FCount = 0, FLeftOut = 0;
};

} // namespace lexoria::conversion
