#pragma once
// The word boxes of a PDF as "pdftotext -bbox" writes them (poppler): an XHTML page of
// <page width= height=> elements, each a list of <word xMin= yMin= xMax= yMax=>text</word>
// in PDF points, y growing downwards. The text is what the importer reads instead of the PDF
// itself, so this reader takes any bytes: it never reads outside the text, and what it cannot
// understand it skips or reports.

#include <string>
#include <string_view>
#include <vector>

namespace lexoria {

struct TPdfWord {
    std::string Text; // UTF-8 as the file holds it (entities decoded; not checked)
    double XMin = 0, YMin = 0, XMax = 0, YMax = 0;
};

struct TPdfPage {
    double Width = 0, Height = 0;
    std::vector<TPdfWord> Words;
};

// The pages of the text, in order. A word whose box is missing, malformed or not finite is
// left out. error (when given) is cleared, or receives why the text is not such output at all
// ("no page") or where it broke off; the pages read up to there are returned either way.
std::vector<TPdfPage> ReadBbox(std::string_view xhtml, std::string* error = nullptr);

} // namespace lexoria
