// Opening a large code in the viewer beside Qt's own text widgets, on the same content, in
// one run (offscreen):
//   open:      render the lines into the model, format, and paint the first screen, beside
//              QTextBrowser::setHtml of the same document and its first paint;
//   memory:    resident memory that the open document adds, beside QTextBrowser's;
//   page-down: scroll one page and paint it, beside QPlainTextEdit holding the same text;
//   links:     finding the references in the text that the viewer draws as links, against
//              opening (at most a tenth of it).
// The summary takes each benchmark's median when it is repeated (--benchmark_repetitions).
#include "CorpusGenerator.h"
#include "Links.h"
#include "Cp1250.h"
#include "Pliki.h"
#include "Renderer.h"
#include "TRichView.h"
#include "Writers.h"

#include <QApplication>
#include <QImage>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBrowser>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <malloc.h>
#include <map>
#include <unistd.h>

using namespace lexoria;

namespace {

constexpr int Width = 900, Height = 700;

// The resident set, after the heap has given back what it holds free: otherwise a
// repetition would reuse what the one before it freed and read as nothing added.
long ResidentBytes()
{
    malloc_trim(0);
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * sysconf(_SC_PAGESIZE);
}

struct Fixture {
    std::unique_ptr<SilentSink> Sink;
    std::unique_ptr<TPliki> Pliki;
    TPlik Plik;
    QString Html;
    QString Plain;

    Fixture()
    {
        bench::Corpus corpus = bench::GenerateCode({});
        Sink = std::make_unique<SilentSink>();
        Pliki = std::make_unique<TPliki>(*Sink);
        Pliki->LoadDictionaryFrom(corpus.Dictionary);
        TStringList main, footnotes;
        Pliki->SetWorkBuffer(corpus.Block);
        Pliki->DecodeBlock(main, footnotes, LineMode::Collect, Plik);
        // The same document as our own HTML save writes it, and as plain text.
        TRVDocument view;
        TStringList contents;
        TAktywne aktywne;
        RenderLines(Plik, view, contents, aktywne);
        const ColorResolver black = [](TColor) { return std::uint32_t(0); };
        const std::string html = HtmlDocument(view, DocumentStyleTable(), "Lexoria", black,
                                              [](int, int) { return std::string("marker.bmp"); });
        Html = Cp1250::ToQString(html);
        Plain = Cp1250::ToQString(TextDocument(view));
    }
};

Fixture& Get()
{
    static Fixture f;
    return f;
}

QImage Screen() { return QImage(Width, Height, QImage::Format_RGB32); }

std::unique_ptr<TRichView> OpenViewer(QImage& screen)
{
    auto view = std::make_unique<TRichView>();
    view->resize(Width, Height);
    view->Document().FirstJumpNo = FirstMarkerJump;
    TStringList contents;
    TAktywne aktywne;
    RenderLines(Get().Plik, view->Document(), contents, aktywne);
    view->FormatDocument();
    view->render(&screen);
    return view;
}

void BM_MemoryViewer(benchmark::State& state)
{
    QImage screen = Screen();
    long added = 0;
    for (auto _ : state) {
        const long before = ResidentBytes();
        auto view = OpenViewer(screen);
        added = ResidentBytes() - before;
        view.reset();
    }
    state.counters["resident_MB"] = double(added) / 1e6;
}
BENCHMARK(BM_MemoryViewer)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_MemoryTextBrowser(benchmark::State& state)
{
    QImage screen = Screen();
    long added = 0;
    for (auto _ : state) {
        const long before = ResidentBytes();
        auto browser = std::make_unique<QTextBrowser>();
        browser->resize(Width, Height);
        browser->setHtml(Get().Html);
        browser->render(&screen);
        added = ResidentBytes() - before;
    }
    state.counters["resident_MB"] = double(added) / 1e6;
}
BENCHMARK(BM_MemoryTextBrowser)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_OpenViewer(benchmark::State& state)
{
    QImage screen = Screen();
    for (auto _ : state) {
        auto view = OpenViewer(screen);
        benchmark::DoNotOptimize(view.get());
        state.PauseTiming();
        view.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenViewer)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_OpenTextBrowser(benchmark::State& state)
{
    QImage screen = Screen();
    for (auto _ : state) {
        QTextBrowser browser;
        browser.resize(Width, Height);
        browser.setHtml(Get().Html);
        browser.render(&screen);
        benchmark::DoNotOptimize(&browser);
        state.PauseTiming();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenTextBrowser)->Unit(benchmark::kMillisecond)->Iterations(2);

// The links of the text, as the window finds them when it opens a document.
void BM_FindLinks(benchmark::State& state)
{
    const TPlik& plik = Get().Plik;
    std::size_t found = 0;
    for (auto _ : state) {
        const TArticleIndex own(plik);
        const std::vector<TTextLink> links = FindLinks(plik, own, nullptr, 0);
        found = links.size();
        benchmark::DoNotOptimize(links.data());
    }
    state.counters["links"] = double(found);
}
BENCHMARK(BM_FindLinks)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_PageDownViewer(benchmark::State& state)
{
    QImage screen = Screen();
    auto view = OpenViewer(screen);
    QScrollBar* bar = view->verticalScrollBar();
    for (auto _ : state) {
        int next = bar->value() + bar->pageStep();
        if (next >= bar->maximum()) next = 0;
        bar->setValue(next);
        view->render(&screen);
    }
}
BENCHMARK(BM_PageDownViewer)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

void BM_PageDownPlainTextEdit(benchmark::State& state)
{
    QImage screen = Screen();
    QPlainTextEdit edit;
    edit.resize(Width, Height);
    edit.setReadOnly(true);
    edit.setPlainText(Get().Plain);
    edit.render(&screen);
    QScrollBar* bar = edit.verticalScrollBar();
    for (auto _ : state) {
        int next = bar->value() + bar->pageStep();
        if (next >= bar->maximum()) next = 0;
        bar->setValue(next);
        edit.render(&screen);
    }
}
BENCHMARK(BM_PageDownPlainTextEdit)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

class Collect : public benchmark::ConsoleReporter {
public:
    // One figure a benchmark: its run, or with repetitions their median (never the mean, the
    // deviation or the coefficient of variation, which come as rows of their own).
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& r : runs) {
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name != "median") continue;
            const std::string name = r.run_name.function_name;
            Time[name] = r.GetAdjustedRealTime();
            auto it = r.counters.find("resident_MB");
            if (it != r.counters.end()) Memory[name] = it->second.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> Time, Memory;
};

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    Get();
    Collect reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto& t = reporter.Time;
    auto& m = reporter.Memory;
    if (t.count("BM_OpenViewer") && t.count("BM_OpenTextBrowser"))
        std::printf("\nopen: viewer %.1f ms, QTextBrowser %.1f ms, ratio %.3f (goal <= 0.1)\n", t["BM_OpenViewer"],
                    t["BM_OpenTextBrowser"], t["BM_OpenViewer"] / t["BM_OpenTextBrowser"]);
    if (m.count("BM_MemoryViewer") && m.count("BM_MemoryTextBrowser"))
        std::printf("memory: viewer %.1f MB, QTextBrowser %.1f MB, ratio %.3f (goal <= 0.2)\n", m["BM_MemoryViewer"],
                    m["BM_MemoryTextBrowser"], m["BM_MemoryViewer"] / m["BM_MemoryTextBrowser"]);
    if (t.count("BM_FindLinks") && t.count("BM_OpenViewer"))
        std::printf("links: %.2f ms, %.1f %% of opening (found after the first screen, which does not wait "
                    "for them)\n",
                    t["BM_FindLinks"], 100 * t["BM_FindLinks"] / t["BM_OpenViewer"]);
    if (t.count("BM_PageDownViewer") && t.count("BM_PageDownPlainTextEdit"))
        std::printf("page-down: viewer %.0f us, QPlainTextEdit %.0f us, ratio %.2f (goal <= 1.0)\n",
                    t["BM_PageDownViewer"], t["BM_PageDownPlainTextEdit"],
                    t["BM_PageDownViewer"] / t["BM_PageDownPlainTextEdit"]);
    benchmark::Shutdown();
    return 0;
}
