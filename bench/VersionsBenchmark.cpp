// Versions of an act: the whole comparison of the two official texts of Kodeks cywilny (the
// Chancellery's of 13 November 2025 and the consolidated text of 2026), each imported as a
// user imports it, from their decoded lines to the list of changed units with their word ops.
// The summary holds it to its goal: at most 200 ms, the median of the rounds. Each figure
// of this binary is one benchmark and one line of the summary's table below.
#include "Library.h"
#include "Spawn.h"
#include "VersionDiff.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <unistd.h>

using namespace lexoria;
namespace fs = std::filesystem;

namespace {

const fs::path Isap = fs::path(LEXORIA_SOURCE_DIR) / ".." / "shared" / "isap";

struct Fixture {
    fs::path Scratch = fs::temp_directory_path() / ("lexoria-bench-versions-" + std::to_string(getpid()));
    SilentSink Sink;
    std::optional<TPlik> Older, Newer;

    Fixture()
    {
        Older = Import(Isap / "kodeks-cywilny-2025.pdf", "older");
        Newer = Import(Isap / "kodeks-cywilny-2026-tj.pdf", "newer");
    }
    ~Fixture()
    {
        std::error_code ec;
        fs::remove_all(Scratch, ec);
    }
    bool Ready() const { return Older && Newer; }

    std::optional<TPlik> Import(const fs::path& pdf, const std::string& name)
    {
        if (!fs::exists(pdf)) {
            std::fprintf(stderr, "no official text at %s: nothing to compare\n", pdf.c_str());
            return std::nullopt;
        }
        const fs::path library = Scratch / name;
        for (const char* xdg : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"}) fs::create_directories(Scratch / xdg);
        if (bench::Spawn({LEXORIA_CLI, "import", "--library", library.string(), pdf.string()}, Scratch).Status != 0) {
            std::fprintf(stderr, "lexoria-cli import %s failed\n", pdf.c_str());
            return std::nullopt;
        }
        TLibrary opened(library / "Lexoria" / "", library / "Zuvadaruv.sko", Sink);
        return opened.Open(*opened.Resolve("Kodeks cywilny")).Plik;
    }
};

Fixture& Get()
{
    static Fixture f;
    return f;
}

void BM_DiffVersions(benchmark::State& state)
{
    Fixture& f = Get();
    if (!f.Ready()) {
        state.SkipWithError("no official texts");
        return;
    }
    std::size_t changes = 0;
    for (auto _ : state) {
        const std::vector<TUnitChange> diff = DiffVersions(*f.Older, *f.Newer);
        changes = diff.size();
        benchmark::DoNotOptimize(diff.data());
    }
    state.counters["units"] = double(changes);
}

// Several rounds, so that the summary speaks of their median.
BENCHMARK(BM_DiffVersions)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

// Each benchmark's time (with repetitions, the median) for the summary.
class Collect : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& r : runs) {
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name != "median") continue;
            if (r.error_occurred) continue;
            Time[r.run_name.function_name] = r.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> Time; // milliseconds
};

// A line of the summary: a benchmark's figure against its goal, and what else it has to say.
struct TFigure {
    const char* Benchmark;
    const char* What;
    double GoalMs;
    std::function<std::string()> Details;
};

std::string DiffDetails()
{
    int added = 0, removed = 0, changed = 0;
    for (const TUnitChange& c : DiffVersions(*Get().Older, *Get().Newer))
        (c.Change == UnitChangeKind::Added ? added : c.Change == UnitChangeKind::Removed ? removed : changed) += 1;
    char text[128];
    std::snprintf(text, sizeof text, "units added %d, removed %d, changed %d", added, removed, changed);
    return text;
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    Get();
    Collect reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const TFigure figures[] = {
        {"BM_DiffVersions", "the whole diff of the two texts of Kodeks cywilny", 200, DiffDetails},
    };
    std::printf("\n");
    for (const TFigure& f : figures) {
        if (!reporter.Time.count(f.Benchmark) || !Get().Ready()) continue;
        const double ms = reporter.Time[f.Benchmark];
        std::printf("%s: %.2f ms, goal <= %.0f ms: %s; %s\n", f.What, ms, f.GoalMs, ms <= f.GoalMs ? "met" : "NOT met",
                    f.Details().c_str());
    }
    benchmark::Shutdown();
    return 0;
}
