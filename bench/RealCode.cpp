/*
 * Supplies the text a benchmark measures, from a real import or from the generator. BenchCode
 * names a scratch folder for the process, has the import fill it, then reads the stored sources
 * back from it. Official stays false until a matching source is found, and that flag alone decides
 * the fallback.
 */
#include "RealCode.h"

#include "Packer.h"
#include "Spawn.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace fs = std::filesystem;

namespace lexoria::bench {

fs::path OfficialCodeFile()
{
    if (const char* named = std::getenv("LEXORIA_IMPORT_PDF")) return named;
    return fs::path(LEXORIA_SOURCE_DIR) / ".." / "shared" / "isap" / "kodeks-cywilny-2025.pdf";
}

bool ImportOfficialCode(const fs::path& scratch)
{
    const fs::path pdf = OfficialCodeFile();
    if (!fs::exists(pdf)) {
        std::fprintf(stderr, "no official file at %s: the generated code is measured\n", pdf.c_str());
        return false;
    }
    for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"}) fs::create_directories(scratch / name);
    const TRun run = Spawn({LEXORIA_CLI, "import", pdf.string()}, scratch);
    if (run.Status != 0) {
        std::fprintf(stderr, "lexoria-cli import %s failed: the generated code is measured\n", pdf.c_str());
        return false;
    }
    return true;
}

TBenchCode BenchCode(const CorpusOptions& options)
{
    const fs::path scratch = fs::temp_directory_path() / ("lexoria-bench-code-" + std::to_string(getpid()));
    TBenchCode code;
    if (ImportOfficialCode(scratch)) {
        // The whole line must match: a PDF of another code named by LEXORIA_IMPORT_PDF can import
        // well, yet no source matches and the generated code is used.
        for (TSourceFile& source : ReadSources(scratch / "XDG_DATA_HOME" / "lexoria" / "sources"))
            if (std::find(source.Lines.begin(), source.Lines.end(), "@name Kodeks cywilny") != source.Lines.end()) {
                code.Source = std::move(source);
                code.Official = true;
                code.Description = "the official Kodeks cywilny (" + OfficialCodeFile().filename().string() + ", imported)";
                break;
            }
    }
    // The source is already in memory here; with the error code, a failed removal does not throw
    // and lose it.
    std::error_code ec;
    fs::remove_all(scratch, ec);
    if (!code.Official) {
        code.Source = GenerateCodeSource(options);
        code.Description = "a generated code";
    }
    return code;
}

} // namespace lexoria::bench
