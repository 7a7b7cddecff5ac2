#pragma once
// The words of a PDF file with their boxes, read by poppler's pdftotext (run as a program of
// its own, the file handed to it as one argument after "--", never through a shell), and the
// refusals a user understands: a file that is not a PDF or is cut short, one locked with a
// password, one too large, one without a text layer, one whose pages the reader found
// damaged, one whose reading takes too long or would hold too much.
//
// pdfinfo and pdftotext are found on PATH. Each runs in a process group of its own under a
// time limit, and dies with the program (a crash or kill of ours leaves none of them behind).
// pdftotext's output is read page by page as it comes; the whole text is never held.

#include "BboxReader.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lexoria {

inline constexpr std::uint64_t MaxPdfBytes = 100ull * 1024 * 1024;
inline constexpr int MaxPdfPages = 5000;
// Far above any real act (the 575 pages of Kodeks postępowania cywilnego hold under 200,000
// words and 2 MB of text), and low enough that what the conversion holds stays well under 1 GB.
inline constexpr std::size_t MaxPdfPageWords = 20000;
inline constexpr std::size_t MaxPdfWords = 2000000;
inline constexpr std::size_t MaxPdfTextBytes = 32u * 1024 * 1024;

// How long a PDF tool may take: Seconds, plus PerPage for each page of the file (pdfinfo,
// which counts them, has Seconds alone).
struct TPdfTimeLimit {
    double Seconds = 30;
    double PerPage = 0.2;
    double For(int pages) const { return Seconds + PerPage * double(pages > 0 ? pages : 0); }
};

// The environment variable that sets the limit for the program and the CLI's default, in the
// form ParsePdfTimeLimit reads.
inline constexpr const char* PdfTimeLimitVariable = "LEXORIA_PDF_TIME_LIMIT";

// "SECONDS" or "SECONDS+PER_PAGE" ("30+0.2", "5"; a decimal point or comma); nothing for
// anything else, a negative or a zero limit included (a zero per page is allowed).
std::optional<TPdfTimeLimit> ParsePdfTimeLimit(std::string_view text);

// The limit LEXORIA_PDF_TIME_LIMIT gives, else the default; error (when given) receives why
// a value that is set cannot be read, and the default is used then.
TPdfTimeLimit PdfTimeLimitFromEnvironment(std::string* error = nullptr);

struct TPdfText {
    std::vector<TPdfPage> Pages;
    int PageCount = 0;  // as the file says
    std::string Error;  // UTF-8, Polish; empty when the words were read
    bool Cancelled = false;
};

// progress: pages read of all; cancelled: asked while reading (the program is stopped then).
// Each page goes to pageTaken (when given) as soon as it is read, and is not kept in Pages.
TPdfText ReadPdfWords(const std::filesystem::path& file, const std::function<void(int done, int total)>& progress = {},
                      const std::function<bool()>& cancelled = {}, const TPdfTimeLimit& limit = PdfTimeLimitFromEnvironment(),
                      const std::function<void(TPdfPage&&)>& pageTaken = {});

} // namespace lexoria
