#pragma once
// The words of a PDF file with their boxes, read by poppler's pdftotext (run as a program of
// its own, the file handed to it as one argument after "--", never through a shell), and the
// refusals a user understands: a file that is not a PDF or is cut short, one locked with a
// password, one too large, one without a text layer.

#include "BboxReader.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace lexoria {

inline constexpr std::uint64_t MaxPdfBytes = 100ull * 1024 * 1024;
inline constexpr int MaxPdfPages = 5000;

struct TPdfText {
    std::vector<TPdfPage> Pages;
    int PageCount = 0;  // as the file says
    std::string Error;  // UTF-8, Polish; empty when the words were read
    bool Cancelled = false;
};

// progress: pages read of all; cancelled: asked while reading (the program is stopped then).
TPdfText ReadPdfWords(const std::filesystem::path& file, const std::function<void(int done, int total)>& progress = {},
                      const std::function<bool()>& cancelled = {});

} // namespace lexoria
