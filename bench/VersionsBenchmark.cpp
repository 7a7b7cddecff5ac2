// Versions of an act: the whole comparison of the two official texts of Kodeks cywilny (the
// Chancellery's of 13 November 2025 and the consolidated text of 2026), each imported as a
// user imports it, from their decoded lines to the list of changed units with their word ops.
// The summary holds it to its goal: at most 200 ms, the median of the rounds. Beside it:
// opening the older of the two when both are in one library (the version not shown, packed
// in memory and decoded), against opening the one shown; and what versions cost on disk, a
// library and its index with one version of the code against one with three. Each figure
// of this binary is one benchmark and one line of the summary's table below.
//
// The wording in force on a day: opening the Chancellery's text of Kodeks cywilny with and
// without its text on a day (its changes read and dated, the day's lines built), side by side in
// one run, both as the command line opens it (the block read and decoded) and as a tab does
// (decoded, rendered into the viewer's model, laid out, its first screen painted, offscreen);
// the date view may add at most 10 % to the opening.
#include "DatedWordings.h"
#include "Library.h"
#include "Renderer.h"
#include "TRichView.h"

#include <QApplication>
#include <QImage>
#include "Spawn.h"
#include "VersionDiff.h"

#include <benchmark/benchmark.h>

#include <chrono>

#include <cstdio>
#include <fstream>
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
    std::unique_ptr<TLibrary> OlderLibrary; // the Chancellery's text, opened again in each round

    // Both texts in one library, the older kept beside the newer; and the same with a third
    // version (the older text again under another id: a text of its size).
    fs::path Both, Three;

    Fixture()
    {
        Older = Import(Isap / "kodeks-cywilny-2025.pdf", "older");
        Newer = Import(Isap / "kodeks-cywilny-2026-tj.pdf", "newer");
        if (!Ready()) return;
        Both = Scratch / "newer";
        if (bench::Spawn({LEXORIA_CLI, "import", "--library", Both.string(), (Isap / "kodeks-cywilny-2025.pdf").string()},
                         Scratch)
                .Status != 0) {
            Both.clear();
            return;
        }
        Three = Scratch / "three";
        fs::copy(Both, Three, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
        const fs::path kept = Three / "versions" / "codes" / "00-kodeks-cywilny";
        std::ifstream in(kept / "U-2025-11-13.txt", std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), {});
        for (std::size_t at; (at = text.find("2025-11-13")) != std::string::npos;) text.replace(at, 10, "2024-11-13");
        std::ofstream(kept / "U-2024-11-13.txt", std::ios::binary) << text;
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
        auto opened = std::make_unique<TLibrary>(library / "Lexoria" / "", library / "Zuvadaruv.sko", Sink);
        TPlik plik = opened->Open(*opened->Resolve("Kodeks cywilny")).Plik;
        if (name == "older") OlderLibrary = std::move(opened);
        return plik;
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

// Opening the older text of Kodeks cywilny in a library that holds both: its source packed in
// memory and decoded, each time (the shown one's decoded lines the data library keeps, so
// its figure is bench_open's).
void BM_OpenOlderVersion(benchmark::State& state)
{
    Fixture& f = Get();
    if (f.Both.empty()) {
        state.SkipWithError("no official texts");
        return;
    }
    TLibrary library(f.Both / "Lexoria" / "", f.Both / "Zuvadaruv.sko", f.Sink);
    const TDocumentId id = *library.Resolve("Kodeks cywilny");
    std::size_t lines = 0;
    for (auto _ : state) {
        const TOpenedDocument doc = library.Open(id, "U-2025-11-13");
        lines = doc.Plik.size();
        benchmark::DoNotOptimize(lines);
    }
    state.counters["lines"] = double(lines);
}
BENCHMARK(BM_OpenOlderVersion)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

// The bytes of the files under a folder, through its links.
double Megabytes(const fs::path& folder)
{
    std::uintmax_t bytes = 0;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(folder, fs::directory_options::follow_directory_symlink, ec), end;
         !ec && it != end; it.increment(ec)) {
        const std::string top = it->path().lexically_relative(folder).begin()->string();
        if (top.rfind("gen-", 0) == 0 || top == "current") { // seen through the links
            if (it.depth() == 0) it.disable_recursion_pending();
            continue;
        }
        if (it->is_regular_file(ec)) bytes += it->file_size(ec);
    }
    return double(bytes) / 1e6;
}

// A library with one version of the code and one with three, each with its search index.
std::string SizeDetails()
{
    Fixture& f = Get();
    const fs::path one = f.Scratch / "older";
    char text[320];
    double library[2] = {}, index[2] = {};
    int i = 0;
    for (const fs::path& folder : {one, f.Three}) {
        const fs::path file = f.Scratch / ("index-" + std::to_string(i) + ".sqlite");
        bench::Spawn({LEXORIA_CLI, "index", "--data", (folder / "Lexoria").string(), "--dictionary",
                      (folder / "Zuvadaruv.sko").string(), "--index", file.string()},
                     f.Scratch);
        std::error_code ec;
        library[i] = Megabytes(folder);
        index[i] = double(fs::file_size(file, ec)) / 1e6;
        ++i;
    }
    std::snprintf(text, sizeof text,
                  "library with one version of Kodeks cywilny %.2f MB + index %.2f MB, with three %.2f MB + index %.2f MB: "
                  "%.2f times (goal <= 3.2)",
                  library[0], index[0], library[1], index[1], (library[1] + index[1]) / (library[0] + index[0]));
    return text;
}

const TCalendarDate DateViewDay{2027, 1, 2};

// Opening the code as the command line opens it (its block read and decoded), and the same
// with the day's text built, timed side by side in every iteration, in turns, so that what the
// heap and the caches do to the one does the same to the other.
void BM_DateViewCost(benchmark::State& state)
{
    Fixture& f = Get();
    if (!f.OlderLibrary) {
        state.SkipWithError("no official text");
        return;
    }
    using Clock = std::chrono::steady_clock;
    const TDocumentId id = *f.OlderLibrary->Resolve("Kodeks cywilny");
    const auto plain = [&] {
        const TOpenedDocument doc = f.OlderLibrary->Open(id);
        benchmark::DoNotOptimize(doc.Plik.Document());
    };
    const auto dated = [&] {
        const TOpenedDocument doc = f.OlderLibrary->Open(id);
        const TDatedWordings wordings(doc.Plik, doc.FootnoteLines);
        const TDateView view = BuildDateView(doc.Plik, wordings, DateViewDay);
        benchmark::DoNotOptimize(view.Plik.Document());
    };
    double plainTime = 0, datedTime = 0;
    bool turn = false;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        turn ? dated() : plain();
        const auto t1 = Clock::now();
        turn ? plain() : dated();
        const auto t2 = Clock::now();
        (turn ? datedTime : plainTime) += std::chrono::duration<double, std::milli>(t1 - t0).count();
        (turn ? plainTime : datedTime) += std::chrono::duration<double, std::milli>(t2 - t1).count();
        turn = !turn;
    }
    const double n = double(state.iterations());
    state.counters["open_ms"] = plainTime / n;
    state.counters["dated_ms"] = datedTime / n;
}
BENCHMARK(BM_DateViewCost)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

// The same as a tab opens the code: the lines rendered into the viewer's model, laid out and
// the first screen painted.
void BM_DateViewCostInATab(benchmark::State& state)
{
    Fixture& f = Get();
    if (!f.OlderLibrary) {
        state.SkipWithError("no official text");
        return;
    }
    using Clock = std::chrono::steady_clock;
    const TDocumentId id = *f.OlderLibrary->Resolve("Kodeks cywilny");
    QImage screen(900, 700, QImage::Format_RGB32);
    const auto show = [&](const TPlik& plik) {
        TRichView view;
        view.resize(900, 700);
        view.Document().FirstJumpNo = FirstMarkerJump;
        TStringList contents;
        TAktywne aktywne;
        RenderLines(plik, view.Document(), contents, aktywne);
        view.FormatDocument();
        view.render(&screen);
    };
    const auto plain = [&] { show(f.OlderLibrary->Open(id).Plik); };
    const auto dated = [&] {
        const TOpenedDocument doc = f.OlderLibrary->Open(id);
        const TDatedWordings wordings(doc.Plik, doc.FootnoteLines);
        show(BuildDateView(doc.Plik, wordings, DateViewDay).Plik);
    };
    plain(); // Qt's fonts and glyphs are set up once, by the first paint
    double plainTime = 0, datedTime = 0;
    bool turn = false;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        turn ? dated() : plain();
        const auto t1 = Clock::now();
        turn ? plain() : dated();
        const auto t2 = Clock::now();
        (turn ? datedTime : plainTime) += std::chrono::duration<double, std::milli>(t1 - t0).count();
        (turn ? plainTime : datedTime) += std::chrono::duration<double, std::milli>(t2 - t1).count();
        turn = !turn;
    }
    const double n = double(state.iterations());
    state.counters["open_ms"] = plainTime / n;
    state.counters["dated_ms"] = datedTime / n;
}
BENCHMARK(BM_DateViewCostInATab)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

// Its two parts apart: reading the changes, and building the day's lines.
void BM_ReadChanges(benchmark::State& state)
{
    Fixture& f = Get();
    if (!f.OlderLibrary) {
        state.SkipWithError("no official text");
        return;
    }
    const TOpenedDocument doc = f.OlderLibrary->Open(*f.OlderLibrary->Resolve("Kodeks cywilny"));
    for (auto _ : state) {
        const TDatedWordings wordings(doc.Plik, doc.FootnoteLines);
        benchmark::DoNotOptimize(wordings.Changes().data());
    }
}
BENCHMARK(BM_ReadChanges)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

void BM_BuildDateView(benchmark::State& state)
{
    Fixture& f = Get();
    if (!f.OlderLibrary) {
        state.SkipWithError("no official text");
        return;
    }
    const TOpenedDocument doc = f.OlderLibrary->Open(*f.OlderLibrary->Resolve("Kodeks cywilny"));
    const TDatedWordings wordings(doc.Plik, doc.FootnoteLines);
    for (auto _ : state) {
        const TDateView view = BuildDateView(doc.Plik, wordings, DateViewDay);
        benchmark::DoNotOptimize(view.Plik.Document());
    }
}
BENCHMARK(BM_BuildDateView)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

// Each benchmark's time (with repetitions, the median) for the summary.
class Collect : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& r : runs) {
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name != "median") continue;
            if (r.error_occurred) continue;
            Time[r.run_name.function_name] = r.GetAdjustedRealTime();
            for (const auto& [name, counter] : r.counters) Counters[r.run_name.function_name + "/" + name] = counter.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> Time;     // milliseconds
    std::map<std::string, double> Counters; // "BM_X/name": the median's counter
};

// A line of the summary: a benchmark's figure against its goal, and what else it has to say.
struct TFigure {
    const char* Benchmark;
    const char* What;
    double GoalMs; // 0: none, the figure is for the record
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
    // The tab's viewer paints offscreen; no display is needed.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    Get();
    Collect reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const TFigure figures[] = {
        {"BM_DiffVersions", "the whole diff of the two texts of Kodeks cywilny", 200, DiffDetails},
        {"BM_OpenOlderVersion", "opening the older version of Kodeks cywilny", 0, SizeDetails},
    };
    std::printf("\n");
    for (const TFigure& f : figures) {
        if (!reporter.Time.count(f.Benchmark) || !Get().Ready()) continue;
        const double ms = reporter.Time[f.Benchmark];
        if (f.GoalMs > 0)
            std::printf("%s: %.2f ms, goal <= %.0f ms: %s; %s\n", f.What, ms, f.GoalMs, ms <= f.GoalMs ? "met" : "NOT met",
                        f.Details().c_str());
        else
            std::printf("%s: %.2f ms; %s\n", f.What, ms, f.Details().c_str());
    }
    if (reporter.Counters.count("BM_DateViewCost/open_ms")) {
        const double open = reporter.Counters["BM_DateViewCost/open_ms"], dated = reporter.Counters["BM_DateViewCost/dated_ms"];
        const double added = (dated / open - 1) * 100;
        const TOpenedDocument doc = Get().OlderLibrary->Open(*Get().OlderLibrary->Resolve("Kodeks cywilny"));
        const TDatedWordings wordings(doc.Plik, doc.FootnoteLines);
        std::size_t undated = 0;
        for (const TWordingChange& c : wordings.Changes()) undated += c.Dated() ? 0 : 1;
        std::printf("the date view of Kodeks cywilny, opened as the command line opens it: %.3f ms, with the text of %s "
                    "%.3f ms, %+.1f %%; reading the changes %.1f us, the day's lines %.1f us; changes %zu, undated %zu\n",
                    open, DateViewDay.Iso().c_str(), dated, added, reporter.Time["BM_ReadChanges"],
                    reporter.Time["BM_BuildDateView"], wordings.Changes().size(), undated);
    }
    if (reporter.Counters.count("BM_DateViewCostInATab/open_ms")) {
        const double open = reporter.Counters["BM_DateViewCostInATab/open_ms"];
        const double dated = reporter.Counters["BM_DateViewCostInATab/dated_ms"];
        const double added = (dated / open - 1) * 100;
        std::printf("the date view of Kodeks cywilny, opened in a tab: %.2f ms, with the text of %s %.2f ms, %+.1f %%, "
                    "goal <= +10 %%: %s\n",
                    open, DateViewDay.Iso().c_str(), dated, added, added <= 10 ? "met" : "NOT met");
    }
    benchmark::Shutdown();
    return 0;
}
