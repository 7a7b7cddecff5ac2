/*
 * Converts UTF-8 literals, singly or as a list, to Windows-1250 strings; a failed conversion is
 * reported as a failure of the running test but does not stop it.
 */
#pragma once
// Windows-1250 text written in a test as UTF-8.

#include "Folding.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace lexoria::test {

inline std::string Cp(std::string_view utf8)
{
    std::string out;
    EXPECT_TRUE(Utf8ToCp1250(utf8, out)) << utf8;
    return out;
}

inline std::vector<std::string> Cp(std::initializer_list<const char*> utf8)
{
    std::vector<std::string> lines;
    for (const char* line : utf8) lines.push_back(Cp(line));
    return lines;
}

} // namespace lexoria::test
