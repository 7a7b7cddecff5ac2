#pragma once
// A document cut into the units that two versions of an act are compared by: the addressable
// provisions, each named by its label as an address names it. An article's paragraph is a
// unit ("art. 647^1 § 1"); an article without paragraphs is one unit ("art. 816"), and the
// words of an article line before its first paragraph are the article's own. A unit runs from
// its line up to the next article, paragraph or heading line; the lines before the first
// article and the headings with their titles belong to no unit.
//
// A unit's text is its words after the label, joined with single spaces: line breaks and
// footnote markers are no words, nor are the brackets with which a consolidated text marks
// a wording that a change replaces ("[...]") or one to come ("<...>"). Where a text gives a
// unit twice, both wordings, its texts follow one another in the one unit.

#include "DecodedDocument.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lexoria {

struct TUnit {
    std::string Article;   // the article's label, folded, Windows-1250: "647^1", "10a"
    std::string Paragraph; // the paragraph's, "1^1"; empty for the article's own words
    std::int32_t Line = -1; // the line it starts on (the first, where it is given twice)
    std::string Text;       // Windows-1250

    // "art. 647^1 § 1", "art. 816" (UTF-8).
    std::string Label() const;
    // Whether the unit says nothing in force: no words, or "(uchylony)" alone.
    bool Absent() const;
};

// The units of a document, in the order of their first lines.
std::vector<TUnit> SplitUnits(const TPlik& plik);

// Whether a unit's text is a repeal's: "(uchylony)", "(uchylona)", "(uchylone)", in any case.
bool IsRepealed(std::string_view text);

// Appends the words of text to words (single spaces between them), passing over the brackets
// that mark a wording replaced or to come.
void AppendWords(std::string& words, std::string_view text);

} // namespace lexoria
