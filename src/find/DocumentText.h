#pragma once
// A document as find and go to see it: its decoded lines (main text, collect mode), each
// line's text being its runs' texts joined. A marker adds no text, so a marker between two
// words leaves their two spaces side by side. Lines count from 0.

#include "DecodedDocument.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lexoria {

std::string LineText(const TWiersz& line);

// Every line's text in one buffer, folded, each line followed by a line feed, so one pass
// searches the whole document; positions are those of the original text.
class TFoldedDocument {
public:
    TFoldedDocument() = default;
    explicit TFoldedDocument(const TPlik& plik);

    std::size_t LineCount() const { return FStarts.empty() ? 0 : FStarts.size() - 1; }
    std::string_view Text() const { return FText; }
    std::uint32_t LineStart(std::size_t line) const { return FStarts[line]; }
    // Where a line's text ends (its line feed).
    std::uint32_t LineEnd(std::size_t line) const { return FStarts[line + 1] - 1; }

private:
    std::string FText;
    std::vector<std::uint32_t> FStarts; // each line's start, and one past the last line feed
};

} // namespace lexoria
