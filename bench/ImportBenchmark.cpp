// Importing the official text of Kodeks cywilny as a user does, `lexoria-cli import FILE`
// (reading the PDF through pdftotext, conversion, packing and the swap into the library), in
// turns with `pdftotext -bbox` alone on the same file: the import can be no faster than that
// reading, so its time is given as a multiple of it, with the largest process's peak memory.
//
// The file is ../shared/isap/kodeks-cywilny-2025.pdf from the project's root, or the file
// named by LEXORIA_IMPORT_PDF; without it the benchmark says so and skips. Every run has XDG
// folders of its own, so that nothing of the user's is read or written.

#include "Spawn.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using lexoria::bench::Spawn;
using lexoria::bench::TRun;

namespace {

fs::path OfficialFile()
{
    if (const char* named = std::getenv("LEXORIA_IMPORT_PDF")) return named;
    return fs::path(LEXORIA_SOURCE_DIR) / ".." / "shared" / "isap" / "kodeks-cywilny-2025.pdf";
}

double Median(std::vector<double> v)
{
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

struct Figures {
    std::vector<double> Import, Pdftotext, Ratio, Peak;
} figures;

void BM_ImportBesidePdftotext(benchmark::State& state)
{
    const fs::path pdf = OfficialFile();
    if (!fs::exists(pdf)) {
        state.SkipWithError(("no official file at " + pdf.string()).c_str());
        return;
    }
    const fs::path scratch = fs::temp_directory_path() / ("lexoria-bench-import-" + std::to_string(getpid()));
    for (auto _ : state) {
        fs::remove_all(scratch);
        fs::create_directories(scratch);
        const TRun reading = Spawn({"pdftotext", "-bbox", "--", pdf.string(), "-"}, scratch);
        const TRun import = Spawn({LEXORIA_CLI, "import", "--library", (scratch / "library").string(), pdf.string()}, scratch);
        if (reading.Status != 0 || import.Status != 0) {
            state.SkipWithError("pdftotext or lexoria-cli import failed");
            break;
        }
        state.SetIterationTime(import.Seconds);
        figures.Import.push_back(import.Seconds * 1000);
        figures.Pdftotext.push_back(reading.Seconds * 1000);
        figures.Ratio.push_back(import.Seconds / reading.Seconds);
        figures.Peak.push_back(import.PeakMegabytes);
    }
    fs::remove_all(scratch);
    state.counters["pdftotext_ms"] = Median(figures.Pdftotext);
    state.counters["import_over_pdftotext"] = Median(figures.Ratio);
    state.counters["peak_MB"] = figures.Peak.empty() ? 0 : *std::max_element(figures.Peak.begin(), figures.Peak.end());
}
BENCHMARK(BM_ImportBesidePdftotext)->UseManualTime()->Iterations(7)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    if (!figures.Ratio.empty())
        std::printf("\nimport %.0f ms, pdftotext -bbox %.0f ms (medians of %zu turns); import/pdftotext %.2f (goal <= 1.5); "
                    "peak memory %.0f MB (goal <= 100)\n",
                    Median(figures.Import), Median(figures.Pdftotext), figures.Ratio.size(), Median(figures.Ratio),
                    *std::max_element(figures.Peak.begin(), figures.Peak.end()));
    benchmark::Shutdown();
    return 0;
}
