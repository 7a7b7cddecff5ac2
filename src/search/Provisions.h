#pragma once
// A document cut into provisions, the unit of a search hit: an article (from its line up to
// the next article or heading line), a heading with the lines that go on from it, the
// opening lines before either, and every footnote on its own.

#include "DecodedDocument.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lexoria {

enum class ProvisionKind : std::uint8_t { Provision = 0, Footnote = 1 };

struct TProvision {
    ProvisionKind Kind = ProvisionKind::Provision;
    std::string Label;      // UTF-8: "art. 10a", a heading as written, the title, "przypis 3"
    std::int32_t Line = -1; // the first line; a footnote: the line of its marker, or -1
    std::int32_t Footnote = 0; // K, from 1; 0 for provisions
    TStringList Lines;         // the provision's lines (Windows-1250)
};

// Whether a line starts a provision: an article line or a heading line (kinds 6 to 23).
bool StartsProvision(const TWiersz& line);

// footnoteLines: the document's footnote lines as collect mode gives them; title: the
// document's title (UTF-8), the label of the opening lines.
std::vector<TProvision> SplitProvisions(const TPlik& plik, const TStringList& footnoteLines, std::string_view title);

// A provision's text as the index takes it: its lines joined with one space.
std::string ProvisionText(const TProvision& provision);

} // namespace lexoria
