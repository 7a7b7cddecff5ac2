// Find in a code (the official Kodeks cywilny, imported, when its PDF is at hand: RealCode.h;
// else the 3 MB generated code), every match of a frequent word and of a rare one, beside
// QTextDocument::find looping over the same text (what a Qt program would reach for); and a
// keystroke in the find bar: the search, the highlights, and the paint of one screen. The
// summary holds each find to its goal: at most 0.02 of the peer's time.
#include "RealCode.h"
#include "Cp1250.h"
#include "DocumentText.h"
#include "Find.h"
#include "Folding.h"
#include "FindRanges.h"
#include "Pliki.h"
#include "Renderer.h"
#include "TRichView.h"

#include "ScratchXdg.h"

#include <QApplication>
#include <QImage>
#include <QTextCursor>
#include <QTextDocument>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <utility>

using namespace lexoria;

namespace {

struct Fixture {
    std::string Described;
    std::unique_ptr<SilentSink> Sink;
    std::unique_ptr<TPliki> Pliki;
    TPlik Plik;
    std::unique_ptr<TFoldedDocument> Folded;
    std::unique_ptr<QTextDocument> Peer;
    std::string Frequent, Rare; // Windows-1250

    Fixture()
    {
        const bench::TBenchCode code = bench::BenchCode();
        Described = code.Description;
        bench::Corpus corpus = bench::PackCode(code.Source);
        Sink = std::make_unique<SilentSink>();
        Pliki = std::make_unique<TPliki>(*Sink);
        Pliki->LoadDictionaryFrom(corpus.Dictionary);
        TStringList main, footnotes;
        Pliki->SetWorkBuffer(corpus.Block);
        Pliki->DecodeBlock(main, footnotes, LineMode::Collect, Plik);
        Folded = std::make_unique<TFoldedDocument>(Plik);
        std::string plain;
        for (const TWiersz line : Plik) plain += LineText(line) + "\n";
        Peer = std::make_unique<QTextDocument>();
        Peer->setPlainText(Cp1250::ToQString(plain));
        // The commonest word of five letters or more, and one that occurs three times; words
        // of ASCII letters alone, so that the peer, which does not fold diacritics, finds
        // what we find.
        std::map<std::string, int> counts;
        const std::string_view text = Folded->Text();
        for (std::size_t i = 0; i < plain.size();) {
            std::size_t j = i;
            bool ascii = true;
            for (; j < plain.size() && IsWordByte(std::uint8_t(plain[j])); ++j)
                if (std::uint8_t(plain[j]) >= 0x80) ascii = false;
            if (ascii && j - i >= 5) ++counts[Fold(std::string_view(plain).substr(i, j - i))];
            i = j + 1;
        }
        int best = 0;
        for (const auto& [word, n] : counts) {
            if (n > best) best = n, Frequent = word;
            if (n == 3 && Rare.empty()) Rare = word;
        }
        std::fprintf(stderr, "%s: text %zu bytes, %zu lines; frequent \"%s\" (%d), rare \"%s\" (3)\n", Described.c_str(), text.size(),
                     Folded->LineCount(), Frequent.c_str(), best, Rare.c_str());
    }
};

Fixture& Get()
{
    static Fixture f;
    return f;
}

void Ours(benchmark::State& state, const std::string& word)
{
    std::size_t found = 0;
    for (auto _ : state) {
        const auto matches = FindMatches(*Get().Folded, word, false);
        found = matches.size();
        benchmark::DoNotOptimize(matches.data());
    }
    state.counters["matches"] = double(found);
}

void Peer(benchmark::State& state, const std::string& word)
{
    const QString query = Cp1250::ToQString(word);
    std::size_t found = 0;
    for (auto _ : state) {
        found = 0;
        QTextCursor at(Get().Peer.get());
        for (;;) {
            at = Get().Peer->find(query, at);
            if (at.isNull()) break;
            ++found;
        }
    }
    state.counters["matches"] = double(found);
}

void BM_FindFrequent(benchmark::State& state) { Ours(state, Get().Frequent); }
void BM_FindRare(benchmark::State& state) { Ours(state, Get().Rare); }
void BM_QTextDocumentFindFrequent(benchmark::State& state) { Peer(state, Get().Frequent); }
void BM_QTextDocumentFindRare(benchmark::State& state) { Peer(state, Get().Rare); }

// One keystroke in the find bar with the code open: search, the highlights put in the
// viewer, and the screen painted.
void BM_KeystrokeFrequent(benchmark::State& state)
{
    TRichView view;
    view.resize(900, 700);
    view.Document().FirstJumpNo = FirstMarkerJump;
    TStringList contents;
    TAktywne aktywne;
    TRenderMap map;
    RenderLines(Get().Plik, view.Document(), contents, aktywne, {}, &map);
    view.FormatDocument();
    QImage screen(900, 700, QImage::Format_RGB32);
    view.render(&screen);
    for (auto _ : state) {
        const auto matches = FindMatches(*Get().Folded, Get().Frequent, false);
        view.SetHighlights(MatchRanges(view.Document(), map, matches), 0);
        view.ScrollIntoView(view.Highlights()[0].Start);
        view.render(&screen);
    }
}

BENCHMARK(BM_FindFrequent)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QTextDocumentFindFrequent)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindRare)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QTextDocumentFindRare)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeystrokeFrequent)->Unit(benchmark::kMillisecond);

// Each benchmark's time (with repetitions, the median) for the summary.
class Collect : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& r : runs) {
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name != "median") continue;
            Time[r.run_name.function_name] = r.GetAdjustedRealTime();
            auto it = r.counters.find("matches");
            if (it != r.counters.end()) Matches[r.run_name.function_name] = it->second.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> Time, Matches;
};

} // namespace

int main(int argc, char** argv)
{
    lexoria::bench::PinXdgFolders();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    Get();
    Collect reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\non %s:\n", Get().Described.c_str());
    for (const auto& [kind, word] : {std::pair{"Frequent", Get().Frequent}, std::pair{"Rare", Get().Rare}}) {
        const std::string ours = std::string("BM_Find") + kind, peer = std::string("BM_QTextDocumentFind") + kind;
        if (!reporter.Time.count(ours) || !reporter.Time.count(peer)) continue;
        const double ratio = reporter.Time[ours] / reporter.Time[peer];
        std::printf("find \"%s\" (%.0f matches, the peer %.0f): %.3f ms, QTextDocument::find %.2f ms, ratio %.4f; "
                    "goal <= 0.02: %s\n",
                    word.c_str(), reporter.Matches[ours], reporter.Matches[peer], reporter.Time[ours],
                    reporter.Time[peer], ratio, ratio <= 0.02 ? "met" : "NOT met");
    }
    if (reporter.Time.count("BM_KeystrokeFrequent"))
        std::printf("a keystroke in the find bar (the frequent word): %.2f ms\n", reporter.Time["BM_KeystrokeFrequent"]);
    benchmark::Shutdown();
    return 0;
}
