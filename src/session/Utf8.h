#pragma once
// Whether bytes are UTF-8, as the Unicode standard defines the well-formed sequences: the
// files the reader keeps are refused rather than repaired when they are not, so that what
// the program writes back never differs silently from what the user wrote.

#include <cstddef>
#include <string_view>

namespace lexoria {

// The length of the UTF-8 sequence at the start of bytes, or 0 when it is not a well-formed
// one (overlong forms, surrogates and values above U+10FFFF are not).
std::size_t Utf8SequenceLength(std::string_view bytes);
bool IsValidUtf8(std::string_view bytes);

} // namespace lexoria
