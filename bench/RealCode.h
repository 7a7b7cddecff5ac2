#pragma once
// The code a benchmark measures: the official Kodeks cywilny when its PDF is at hand, imported
// as a user imports it (`lexoria-cli import`, into the XDG folders under a scratch folder), so
// that the figures speak of real law; the generated code otherwise. Each summary says which.

#include "CorpusGenerator.h"

#include <filesystem>
#include <string>

namespace lexoria::bench {

// ../shared/isap/kodeks-cywilny-2025.pdf from the project's root, or the file named by
// LEXORIA_IMPORT_PDF.
std::filesystem::path OfficialCodeFile();

// Imports the official file with lexoria-cli into the user's library of the XDG folders
// under scratch (scratch/XDG_DATA_HOME/lexoria). False, with the reason on stderr, when the
// file is absent or the import fails.
bool ImportOfficialCode(const std::filesystem::path& scratch);

struct TBenchCode {
    TSourceFile Source;
    std::string Description; // for the summaries: "the official Kodeks cywilny (…)" or "a generated code"
    bool Official = false;
};

// The official Kodeks cywilny's source as the import stores it, else the generated code of
// options.
TBenchCode BenchCode(const CorpusOptions& options = {});

} // namespace lexoria::bench
