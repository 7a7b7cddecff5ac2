// The code list with other acts beside the codes, offscreen: the window's start with a library
// of 300 documents (the sample's fifteen codes and 285 other acts) against its start with the
// fifteen codes, and one keystroke in the list's filter box with 300 titles. Goals: the start
// at most 1.5 times the fifteen codes', a keystroke under 16 ms.
#include "Fixtures.h"
#include "NoDialogs.h"
#include "Okienko.h"
#include "Packer.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <string>

#include <benchmark/benchmark.h>

using namespace lexoria;
namespace fs = std::filesystem;

namespace {

// The benchmark functions receive no folder as an argument, so main stores both here, and fills
// both libraries, before it runs the benchmarks.
fs::path SmallLibrary, LargeLibrary;

// A library of the sample's codes and `acts` other acts of a few articles, each titled.
void WriteLibrary(const fs::path& dir, int acts)
{
    std::vector<TSourceFile> sources = ReadSources(fs::path(LEXORIA_SOURCE_DIR) / "data" / "sample");
    // Windows-1250 bytes. Two literals are split after their escape because a hex escape takes in
    // every hex digit that follows: the d of "dzie" and the c of "ci" would otherwise become part
    // of the number.
    static const char* const subjects[] = {"o gospodarce", "o ochronie", "o systemie", "o samorz\xB9" "dzie", "o drogach",
                                           "o podatku", "o zawodzie", "o funduszu", "o rachunkowo\x9C" "ci", "o transporcie"};
    for (int a = 0; a < acts; ++a) {
        // Subjects come round every ten acts, and the number keeps the titles distinct: a = 12
        // gives "Ustawa o systemie numer 13".
        const std::string title = std::string("Ustawa ") + subjects[a % 10] + " numer " + std::to_string(a + 1);
        // The quotient and remainder by 100 give each act a reference of its own: a = 284 becomes
        // Dz.U.2000.3.85. The title appears twice, in its directive and as the one title line of
        // the text.
        TSourceFile f{"act" + std::to_string(a) + ".txt",
                      {"@name Dz.U.2000." + std::to_string(1 + a / 100) + "." + std::to_string(1 + a % 100), "@title " + title,
                       "@title-lines 1", title}};
        for (int art = 1; art <= 5; ++art)
            f.Lines.push_back("Art. " + std::to_string(art) + ". Przepis numer " + std::to_string(art) + " ustawy.");
        sources.push_back(std::move(f));
    }
    const TPackedLibrary lib = Pack(sources);
    // Creates the parent folders as well, so it has to come before the files are written.
    fs::create_directories(dir / "Lexoria" / "Dzienniki Ustaw");
    test::WriteFile(dir / "Zuvadaruv.sko", lib.Dictionary);
    for (const auto& [name, bytes] : lib.Volumes) test::WriteFile(dir / "Lexoria" / name, bytes);
    for (const auto& name : lib.Availability) test::WriteFile(dir / "Lexoria" / "Dzienniki Ustaw" / name, AvailabilityBytes(lib, name));
}

QListWidget* CodeList(TfLexoria& window) { return window.findChild<QListWidget*>("clbSpisKodeksow"); }

// Times a whole start: building the window, showing it, handling the pending events and painting
// it into an image. The window is local to the loop body, so its destruction is timed too.
void StartIn(benchmark::State& state, const fs::path& library, int rows)
{
    auto dialogs = std::make_shared<bench::NoDialogs>();
    for (auto _ : state) {
        TfLexoria window(library, dialogs);
        window.show();
        QApplication::processEvents();
        // Keeps a window whose list came out short or empty from passing as a fast start.
        if (CodeList(window)->count() != rows) state.SkipWithError("the code list is not filled");
        QImage screen(window.size(), QImage::Format_RGB32);
        window.render(&screen);
    }
}

void BM_StartWithTheFifteenCodes(benchmark::State& state) { StartIn(state, SmallLibrary, 15); }
BENCHMARK(BM_StartWithTheFifteenCodes)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_StartWith300Documents(benchmark::State& state) { StartIn(state, LargeLibrary, 301); }
BENCHMARK(BM_StartWith300Documents)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// A letter typed into the filter, the list redrawn, then taken back.
void BM_FilterKeystroke(benchmark::State& state)
{
    // Built outside the loop, so that the start does not count towards the keystrokes.
    TfLexoria window(LargeLibrary, std::make_shared<bench::NoDialogs>());
    window.show();
    QApplication::processEvents();
    QLineEdit* filter = window.CodeFilter();
    filter->setFocus();
    QTest::keyClicks(filter, "ustawa o");
    for (auto _ : state) {
        QTest::keyClick(filter, Qt::Key_G);
        // repaint() paints at once, where update() would leave the drawing to a later event and
        // out of the measured time.
        CodeList(window)->viewport()->repaint();
        // Restores the filter to "ustawa o", so each iteration starts from the same list.
        QTest::keyClick(filter, Qt::Key_Backspace);
        CodeList(window)->viewport()->repaint();
    }
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_FilterKeystroke)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// The figures and their goals, from the runs above.
class Summary final : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            const double ms = r.GetAdjustedRealTime();
            // The library appends the minimum time to the name, so these strings must follow the
            // MinTime values at the registrations. If they differ, the figure stays 0 and main
            // leaves out its summary line.
            if (r.benchmark_name() == "BM_StartWithTheFifteenCodes/min_time:2.000") Small = ms;
            if (r.benchmark_name() == "BM_StartWith300Documents/min_time:2.000") Large = ms;
            // One iteration holds two keystrokes, the letter and the backspace.
            if (r.benchmark_name() == "BM_FilterKeystroke/min_time:1.000") Keystroke = ms / 2;
        }
    }
    // Zero means that the benchmark did not run, for instance because a filter on the command line
    // left it out.
    double Small = 0, Large = 0, Keystroke = 0;
};

} // namespace

int main(int argc, char** argv)
{
    // Must precede the QApplication, whose constructor picks the platform plugin.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    test::TempDir small, large;
    SmallLibrary = small.Path();
    LargeLibrary = large.Path();
    WriteLibrary(SmallLibrary, 0);
    WriteLibrary(LargeLibrary, 285);
    Summary summary;
    benchmark::RunSpecifiedBenchmarks(&summary);
    // Both starts are needed for the ratio: 90 ms against 60 ms is 1.50 and still meets the goal.
    // A missed goal is only printed; the exit code stays 0.
    if (summary.Small > 0 && summary.Large > 0)
        std::printf("\nstart with 300 documents: %.1f ms, %.2f x the fifteen codes' %.1f ms (goal <= 1.5 x): %s\n", summary.Large,
                    summary.Large / summary.Small, summary.Small, summary.Large <= 1.5 * summary.Small ? "met" : "NOT met");
    if (summary.Keystroke > 0)
        std::printf("filter keystroke with 300 titles: %.2f ms (goal < 16 ms): %s\n", summary.Keystroke,
                    summary.Keystroke < 16 ? "met" : "NOT met");
    benchmark::Shutdown();
    return 0;
}
