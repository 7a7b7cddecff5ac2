#pragma once
// A small reader of the RTF that our licence file uses: paragraphs of text runs, bold and
// italic, characters written as \'xx in the file's code page or as \uN. Destinations that
// carry no text (font and colour tables, pictures, \* groups) are skipped. Plain C++, so
// that it is fuzzed like every reader of outside bytes.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lexoria {

struct TRtfRun {
    std::string Bytes;           // text in the file's code page (Windows-1250 for ours)
    char32_t CodePoint = 0;      // a \uN character instead of Bytes, when not 0
    bool Bold = false;
    bool Italic = false;
    bool ParagraphEnd = false;   // a \par: ends the paragraph (Bytes empty)
};

// Never fails: whatever is not understood is skipped. Nesting deeper than a sane limit is
// read as text of the outer group rather than followed.
std::vector<TRtfRun> ReadRtf(std::string_view rtf);

} // namespace lexoria
