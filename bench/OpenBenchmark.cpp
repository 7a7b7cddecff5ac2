// Opening a code in the viewer beside Qt's own text widgets, on the same content, in one run
// (offscreen). The code is the official Kodeks cywilny, imported, when its PDF is at hand
// (RealCode.h), else a generated one with references among its articles.
//   open:      decode the block, render the lines into the model, format, and paint the first
//              screen, beside QTextBrowser::setHtml of the same document and its first paint;
//   memory:    resident memory that the open document adds (its decoded lines included),
//              beside QTextBrowser's, which holds its own copy; both measured after Qt's
//              one-time font and glyph setup has been paid, so that the order in which they
//              run changes nothing;
//   page-down: scroll one page and paint it, beside QPlainTextEdit holding the same text;
//   links:     finding the references in the text that the viewer draws as links, against
//              opening.
// The summary takes each benchmark's median when it is repeated (--benchmark_repetitions)
// and says of each figure whether it meets its goal.
#include "RealCode.h"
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
    bench::TBenchCode Code;
    bench::Corpus Packed;
    std::unique_ptr<SilentSink> Sink;
    std::unique_ptr<TPliki> Pliki;
    TPlik Plik; // decoded once, for the benchmarks that do not measure decoding
    QString Html;
    QString Plain;

    Fixture()
    {
        bench::CorpusOptions options;
        options.CrossReferences = true;
        Code = bench::BenchCode(options);
        Packed = bench::PackCode(Code.Source);
        Sink = std::make_unique<SilentSink>();
        Pliki = std::make_unique<TPliki>(*Sink);
        Pliki->LoadDictionaryFrom(Packed.Dictionary);
        Decode(Plik);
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
        std::fprintf(stderr, "code: %s, %zu lines, block %.2f MB, HTML %.2f MB\n", Code.Description.c_str(), Plik.size(),
                     double(Packed.Block.size()) / 1e6, double(html.size()) / 1e6);
    }

    // The block as reading it from its volume leaves it in the work buffer, decoded.
    void Decode(TPlik& plik)
    {
        TStringList main, footnotes;
        Pliki->SetWorkBuffer(Packed.Block);
        Pliki->DecodeBlock(main, footnotes, LineMode::Collect, plik);
    }
};

Fixture& Get()
{
    static Fixture f;
    return f;
}

QImage Screen() { return QImage(Width, Height, QImage::Format_RGB32); }

// An open document as a tab holds it: the decoded lines and the viewer over them.
struct TOpened {
    TPlik Plik;
    std::unique_ptr<TRichView> View;
};

TOpened OpenViewer(QImage& screen)
{
    TOpened opened;
    Get().Decode(opened.Plik);
    opened.View = std::make_unique<TRichView>();
    opened.View->resize(Width, Height);
    opened.View->Document().FirstJumpNo = FirstMarkerJump;
    TStringList contents;
    TAktywne aktywne;
    RenderLines(opened.Plik, opened.View->Document(), contents, aktywne);
    opened.View->FormatDocument();
    opened.View->render(&screen);
    return opened;
}

std::unique_ptr<QTextBrowser> OpenTextBrowser(QImage& screen)
{
    auto browser = std::make_unique<QTextBrowser>();
    browser->resize(Width, Height);
    browser->setHtml(Get().Html);
    browser->render(&screen);
    return browser;
}

// Qt's font database, the fonts' glyph caches and the widgets' styles are set up by the first
// widget that paints text, once for the process: paid here for both sides before either is
// measured.
void PayOneTimeSetup()
{
    QImage screen = Screen();
    OpenViewer(screen);
    OpenTextBrowser(screen);
    QPlainTextEdit edit;
    edit.resize(Width, Height);
    edit.setPlainText(Get().Plain.left(20000));
    edit.render(&screen);
}

void BM_MemoryViewer(benchmark::State& state)
{
    QImage screen = Screen();
    long added = 0;
    for (auto _ : state) {
        const long before = ResidentBytes();
        TOpened opened = OpenViewer(screen);
        added = ResidentBytes() - before;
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
        auto browser = OpenTextBrowser(screen);
        added = ResidentBytes() - before;
    }
    state.counters["resident_MB"] = double(added) / 1e6;
}
BENCHMARK(BM_MemoryTextBrowser)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_OpenViewer(benchmark::State& state)
{
    QImage screen = Screen();
    for (auto _ : state) {
        TOpened opened = OpenViewer(screen);
        benchmark::DoNotOptimize(opened.View.get());
        state.PauseTiming();
        opened = {};
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenViewer)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_OpenTextBrowser(benchmark::State& state)
{
    QImage screen = Screen();
    for (auto _ : state) {
        auto browser = OpenTextBrowser(screen);
        benchmark::DoNotOptimize(browser.get());
        state.PauseTiming();
        browser.reset();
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
    TOpened opened = OpenViewer(screen);
    QScrollBar* bar = opened.View->verticalScrollBar();
    for (auto _ : state) {
        int next = bar->value() + bar->pageStep();
        if (next >= bar->maximum()) next = 0;
        bar->setValue(next);
        opened.View->render(&screen);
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
            auto links = r.counters.find("links");
            if (links != r.counters.end()) Links = links->second.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> Time, Memory;
    double Links = 0;
};

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    Get();
    PayOneTimeSetup();
    Collect reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto& t = reporter.Time;
    auto& m = reporter.Memory;
    std::printf("\non %s:\n", Get().Code.Description.c_str());
    const auto goal = [](const char* what, double ours, double peer, const char* unit, const char* peerName,
                         double most) {
        const double ratio = ours / peer;
        std::printf("%s: viewer %.2f %s, %s %.2f %s, ratio %.4f; goal <= %g: %s\n", what, ours, unit, peerName, peer,
                    unit, ratio, most, ratio <= most ? "met" : "NOT met");
    };
    if (t.count("BM_OpenViewer") && t.count("BM_OpenTextBrowser"))
        goal("open (decoding counted)", t["BM_OpenViewer"], t["BM_OpenTextBrowser"], "ms", "QTextBrowser", 0.01);
    if (m.count("BM_MemoryViewer") && m.count("BM_MemoryTextBrowser"))
        goal("memory (the decoded document counted)", m["BM_MemoryViewer"], m["BM_MemoryTextBrowser"], "MB",
             "QTextBrowser", 0.2);
    if (t.count("BM_PageDownViewer") && t.count("BM_PageDownPlainTextEdit"))
        goal("page-down", t["BM_PageDownViewer"], t["BM_PageDownPlainTextEdit"], "us", "QPlainTextEdit",
             0.5);
    if (t.count("BM_FindLinks") && t.count("BM_OpenViewer"))
        std::printf("links: %.0f found in %.2f ms, %.1f %% of opening (found after the first screen, which does not "
                    "wait for them)\n",
                    reporter.Links, t["BM_FindLinks"], 100 * t["BM_FindLinks"] / t["BM_OpenViewer"]);
    benchmark::Shutdown();
    return 0;
}
