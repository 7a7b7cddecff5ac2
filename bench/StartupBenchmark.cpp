// Start-up to a shown main window with the code list filled, and opening the largest code of
// its library in it, offscreen. The library is the sample's with the official Kodeks cywilny
// imported into the scratch XDG folders when its PDF is at hand (RealCode.h), so that the
// code opened is real law of real size; the sample alone otherwise.
#include "Library.h"
#include "Navigator.h"
#include "NoDialogs.h"
#include "Okienko.h"

#include "RealCode.h"
#include "ScratchXdg.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QListWidget>
#include <QTest>

#include <cstdio>

#include <benchmark/benchmark.h>

using namespace lexoria;

namespace {

// The catalogue row of the code with the most lines, its title and its line count.
struct TLargest {
    int Row = 0;
    std::string Title;
    std::size_t Lines = 0;
} largest;

TLargest FindLargest()
{
    SilentSink sink;
    TLibrary library(std::filesystem::path(LEXORIA_PROGRAM_DIR) / DictionaryFileName, sink);
    library.Locate(LEXORIA_PROGRAM_DIR);
    TLargest best;
    for (int row = 0; std::size_t(row) < library.Catalogue().size(); ++row) {
        const auto id = library.CodeAt(row);
        if (!id) continue;
        const std::size_t lines = library.Open(*id).Plik.size();
        if (lines > best.Lines) best = {row, library.Title(*id), lines};
    }
    return best;
}


// Opening the library as the window does at start: the program's dictionary, then the library
// found by the program's rule, its own dictionary and its catalogue; what the library's files
// are checked against is counted too.
void BM_OpenLibrary(benchmark::State& state)
{
    SilentSink sink;
    for (auto _ : state) {
        TLibrary library(std::filesystem::path(LEXORIA_PROGRAM_DIR) / DictionaryFileName, sink);
        library.Locate(LEXORIA_PROGRAM_DIR);
        if (library.Catalogue().size() != 15) state.SkipWithError("the catalogue is not read");
    }
}
BENCHMARK(BM_OpenLibrary)->Unit(benchmark::kMillisecond)->MinTime(2.0);

QListWidget* CodeList(TfLexoria& window) { return window.findChild<QListWidget*>("clbSpisKodeksow"); }

void BM_StartUp(benchmark::State& state)
{
    auto dialogs = std::make_shared<bench::NoDialogs>();
    for (auto _ : state) {
        TfLexoria window(LEXORIA_PROGRAM_DIR, dialogs);
        window.show();
        QApplication::processEvents();
        if (CodeList(window)->count() != 15) state.SkipWithError("the code list is not filled");
        QImage screen(window.size(), QImage::Format_RGB32);
        window.render(&screen);
    }
}
BENCHMARK(BM_StartUp)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_OpenLargestCode(benchmark::State& state)
{
    auto dialogs = std::make_shared<bench::NoDialogs>();
    TfLexoria window(LEXORIA_PROGRAM_DIR, dialogs);
    window.show();
    QApplication::processEvents();
    QImage screen(window.size(), QImage::Format_RGB32);
    for (auto _ : state) {
        CodeList(window)->setCurrentRow(largest.Row); // as a click on the code
        window.render(&screen);
        state.PauseTiming();
        window.CloseActiveDocument();
        QTest::qWait(20);
        CodeList(window)->setCurrentRow(-1);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenLargestCode)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// A link's preview, from its timer to the preview painted: the link in Kodeks pracy that leads
// into Kodeks cywilny, whose text the first preview reads (first_ms), later ones have.
void BM_LinkPreview(benchmark::State& state)
{
    auto dialogs = std::make_shared<bench::NoDialogs>();
    TfLexoria window(LEXORIA_PROGRAM_DIR, dialogs);
    window.show();
    QApplication::processEvents();
    CodeList(window)->setCurrentRow(9); // Kodeks pracy
    QApplication::processEvents();
    TDocumentTab* tab = window.ActiveTab();
    auto* navigator = window.findChild<TNavigator*>();
    if (!tab || !navigator || tab->TextLinks().empty()) {
        state.SkipWithError("no link in Kodeks pracy");
        return;
    }
    QImage picture(600, 300, QImage::Format_RGB32);
    const auto show = [&] {
        navigator->ShowPreview(tab, 0);
        navigator->Preview()->render(&picture);
    };
    QElapsedTimer first;
    first.start();
    show();
    const double firstMs = double(first.nsecsElapsed()) / 1e6;
    for (auto _ : state) {
        show();
        state.PauseTiming();
        navigator->HidePreview();
        state.ResumeTiming();
    }
    state.counters["first_ms"] = firstMs;
}
BENCHMARK(BM_LinkPreview)->Unit(benchmark::kMillisecond)->MinTime(1.0);

} // namespace

int main(int argc, char** argv)
{
    const bool official = lexoria::bench::ImportOfficialCode(lexoria::bench::PinXdgFolders());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    largest = FindLargest();
    std::fprintf(stderr, "library: the sample's%s; the largest code %s, %zu lines\n",
                 official ? ", with the official Kodeks cywilny imported" : "", largest.Title.c_str(), largest.Lines);
    benchmark::RunSpecifiedBenchmarks();
    std::printf("\nopened: %s, %zu lines, the largest code of the library (the sample's%s)\n", largest.Title.c_str(),
                largest.Lines, official ? ", with the official Kodeks cywilny imported" : " alone");
    benchmark::Shutdown();
    return 0;
}
