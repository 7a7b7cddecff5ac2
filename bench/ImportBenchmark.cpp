// Importing an official consolidated text as a user does, `lexoria-cli import FILE` (reading
// the PDF through pdftotext, conversion, packing and the swap into the library), in turns with
// `pdftotext -bbox` alone on the same file: the import can be no faster than that reading, so
// its time is given as a multiple of it, with the largest process's peak memory. The goals:
// at most 1.3 times the reading, and at most 80 MB for a file of 1,000 pages.
//
// The file is the 575 pages of ../shared/isap/kodeks-postepowania-cywilnego-2024-U.pdf from
// the project's root, or the file named by LEXORIA_IMPORT_PDF; without it the benchmark says
// so and skips. The memory of 1,000 pages is measured on the real codes' pages put together
// by qpdf (the first 1,000 of Kodeks postępowania cywilnego, Kodeks karny, Kodeks pracy and
// Kodeks cywilny): such a file is refused at the end for its articles, which start anew with
// each code, but only after every page has been read and converted, which is what holds the
// memory. Every run has XDG folders of its own, so that nothing of the user's is read or
// written.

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

fs::path Isap() { return fs::path(LEXORIA_SOURCE_DIR) / ".." / "shared" / "isap"; }

fs::path OfficialFile()
{
    if (const char* named = std::getenv("LEXORIA_IMPORT_PDF")) return named;
    return Isap() / "kodeks-postepowania-cywilnego-2024-U.pdf";
}

constexpr double RatioGoal = 1.3;
constexpr double ThousandPagesGoalMB = 80;

double Median(std::vector<double> v)
{
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

struct Figures {
    std::vector<double> Import, Pdftotext, Ratio, Peak;
    double ThousandPagesPeak = -1;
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

void BM_ThousandPagesPeakMemory(benchmark::State& state)
{
    std::vector<std::string> parts;
    for (const char* name : {"kodeks-postepowania-cywilnego-2024-U.pdf", "kodeks-karny-2026-U.pdf", "kodeks-pracy-2026-U.pdf",
                             "kodeks-cywilny-2025.pdf"})
        if (fs::exists(Isap() / name)) parts.push_back((Isap() / name).string());
    if (parts.size() < 4) {
        state.SkipWithError(("the official codes are not all at " + Isap().string()).c_str());
        return;
    }
    const fs::path scratch = fs::temp_directory_path() / ("lexoria-bench-import-1000-" + std::to_string(getpid()));
    fs::remove_all(scratch);
    fs::create_directories(scratch);
    const fs::path pdf = scratch / "tysiac-stron.pdf";
    std::vector<std::string> unite{"qpdf", "--empty", "--pages"};
    unite.insert(unite.end(), parts.begin(), parts.end());
    unite.insert(unite.end(), {"--", pdf.string()});
    const TRun made = Spawn(unite, scratch);
    const fs::path cut = scratch / "1000.pdf";
    const TRun trimmed = Spawn({"qpdf", "--empty", "--pages", pdf.string(), "1-1000", "--", cut.string()}, scratch);
    if (made.Status != 0 || trimmed.Status != 0) {
        state.SkipWithError("qpdf could not put the codes together");
        fs::remove_all(scratch);
        return;
    }
    double peak = 0;
    for (auto _ : state) {
        fs::remove_all(scratch / "library");
        const TRun import = Spawn({LEXORIA_CLI, "import", "--library", (scratch / "library").string(), cut.string()}, scratch);
        state.SetIterationTime(import.Seconds);
        peak = std::max(peak, import.PeakMegabytes);
    }
    fs::remove_all(scratch);
    figures.ThousandPagesPeak = peak;
    state.counters["peak_MB"] = peak;
}
BENCHMARK(BM_ThousandPagesPeakMemory)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    const auto verdict = [](bool met) { return met ? "met" : "NOT met"; };
    if (!figures.Ratio.empty()) {
        const double ratio = Median(figures.Ratio);
        std::printf("\nimport %.0f ms, pdftotext -bbox %.0f ms (medians of %zu turns): import/pdftotext %.2f, goal <= %.1f: %s; "
                    "peak memory %.0f MB\n",
                    Median(figures.Import), Median(figures.Pdftotext), figures.Ratio.size(), ratio, RatioGoal,
                    verdict(ratio <= RatioGoal), *std::max_element(figures.Peak.begin(), figures.Peak.end()));
    }
    if (figures.ThousandPagesPeak >= 0)
        std::printf("1,000 pages read and converted: peak memory %.0f MB, goal <= %.0f MB: %s\n", figures.ThousandPagesPeak,
                    ThousandPagesGoalMB, verdict(figures.ThousandPagesPeak <= ThousandPagesGoalMB));
    benchmark::Shutdown();
    return 0;
}
