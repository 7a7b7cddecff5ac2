#pragma once
// Case changes that touch the ASCII letters only. The code titles and heading words are
// matched this way on purpose: a Polish letter must already be in the case of the form it
// is compared with.

#include <string>
#include <string_view>

namespace lexoria {

inline std::string AsciiUpper(std::string_view s)
{
    std::string r(s);
    for (char& c : r)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return r;
}

inline std::string AsciiLower(std::string_view s)
{
    std::string r(s);
    for (char& c : r)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return r;
}

} // namespace lexoria
