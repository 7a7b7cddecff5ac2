#pragma once
// The word boxes of a PDF as "pdftotext -bbox" writes them (poppler): an XHTML page of
// <page width= height=> elements, each a list of <word xMin= yMin= xMax= yMax=>text</word>
// in PDF points, y growing downwards. The text is what the importer reads instead of the PDF
// itself, so this reader takes any bytes: it never reads outside the text, and what it cannot
// understand it skips or reports.

#include <cstddef>
#include <functional>
#include <limits>
#include <optional>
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

// How much of a text the reader takes before it refuses it: words on one page, words and
// bytes of their text in all, and the bytes of one element that has not ended yet.
struct TBboxLimits {
    std::size_t PageWords = std::numeric_limits<std::size_t>::max();
    std::size_t Words = std::numeric_limits<std::size_t>::max();
    std::size_t TextBytes = std::numeric_limits<std::size_t>::max();
    std::size_t PendingBytes = 16u * 1024 * 1024;
};

// The text read as it comes, in pieces cut anywhere: each page is handed on once it has
// ended, so that only the page being read and an unfinished element are held. What
// ReadBbox reads from the whole text, the pieces give alike.
class TBboxStream {
public:
    explicit TBboxStream(std::function<void(TPdfPage&&)> page, TBboxLimits limits = {});
    // The next piece; false once the text has been refused (a limit passed), when the rest
    // is ignored.
    bool Feed(std::string_view bytes);
    // The end of the text, the last page handed on: as ReadBbox's error.
    std::string Finish();
    // Why the text was refused (UTF-8, Polish), empty while it is not.
    const std::string& Refusal() const { return FRefusal; }
    int PagesBegun() const { return FPagesBegun; }

private:
    std::size_t Parse(std::string_view xhtml, bool final);
    void Take(TPdfWord&& word);
    void HandOn();

    std::function<void(TPdfPage&&)> FPageTaken;
    TBboxLimits FLimits;
    std::string FBuffer; // an unfinished element, kept for the next piece
    std::optional<TPdfPage> FPage;
    std::size_t FLastPageWords = 0, FWords = 0, FTextBytes = 0;
    int FPagesBegun = 0;
    bool FInPage = false, FSawPage = false, FFinished = false;
    std::string FProblem, FRefusal;
};

// The pages of the text, in order. A word whose box is missing, malformed or not finite is
// left out. error (when given) is cleared, or receives why the text is not such output at all
// ("no page") or where it broke off; the pages read up to there are returned either way.
std::vector<TPdfPage> ReadBbox(std::string_view xhtml, std::string* error = nullptr);

} // namespace lexoria
