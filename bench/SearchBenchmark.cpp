// The library search on a generated library of over 100 MB of text (fifteen 3.2 MB codes and
// about 2,000 journal entries, the codes' footnotes citing them in both written forms), in
// one run:
//   build:   the index built from the data files (decoding included), in MB of text a second;
//   size:    the index file against the text;
//   queries: 200 drawn with a fixed seed (80 words among all distinct words, 40 among the 100
//            most frequent, 40 phrases of two or three words from the lines, 40 prefixes of 4
//            to 6 letters), the first 20 results ranked, median and 99th percentile, beside a
//            brute-force scan of the whole library's folded text held in memory (a memmem
//            scan for each term, hits mapped to provisions and intersected).
// Nothing generated is kept.
#include "CorpusGenerator.h"
#include "Fixtures.h"
#include "Folding.h"
#include "Index.h"
#include "Packer.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <random>
#include <set>

using namespace lexoria;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double Percentile(std::vector<double> v, double p)
{
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, std::size_t(p * double(v.size() - 1) + 0.5))];
}

// The peer: every provision's folded text in one buffer, a scan for each term.
struct Scan {
    std::string Text;                 // folded, provisions separated by "\n"
    std::vector<std::uint32_t> Start; // each provision's start

    std::set<std::uint32_t> Provisions(const std::string& needle, bool wordStart) const
    {
        std::set<std::uint32_t> hits;
        const std::string_view text(Text);
        for (std::size_t at = text.find(needle); at != std::string_view::npos; at = text.find(needle, at + 1)) {
            if (wordStart && at > 0 && IsWordByte(std::uint8_t(text[at - 1]))) continue;
            hits.insert(std::uint32_t(std::upper_bound(Start.begin(), Start.end(), std::uint32_t(at)) - Start.begin() - 1));
        }
        return hits;
    }
    // Words: each a whole word; a phrase: its words with one space; a prefix: at a word's start.
    std::size_t Count(const std::vector<std::string>& words, bool phrase, bool prefix) const
    {
        std::vector<std::string> needles;
        if (phrase) {
            std::string p;
            for (const auto& w : words) p += (p.empty() ? "" : " ") + w;
            needles.push_back(p);
        } else {
            needles = words;
        }
        std::set<std::uint32_t> result;
        for (std::size_t i = 0; i < needles.size(); ++i) {
            std::set<std::uint32_t> hits = Provisions(needles[i], true);
            (void)prefix;
            if (i == 0) {
                result = std::move(hits);
            } else {
                std::set<std::uint32_t> both;
                std::set_intersection(result.begin(), result.end(), hits.begin(), hits.end(), std::inserter(both, both.end()));
                result = std::move(both);
            }
        }
        return result.size();
    }
};

} // namespace

int main()
{
    static const char* Titles[] = {"Kodeks cywilny", "Kodeks karny skarbowy", "Kodeks karny wykonawczy", "Kodeks karny",
                                   "Kodeks morski", "Kodeks post\xEApowania administracyjnego", "Kodeks post\xEApowania cywilnego",
                                   "Kodeks post\xEApowania karnego", "Kodeks post\xEApowania w sprawach o wykroczenia",
                                   "Kodeks pracy", "Kodeks rodzinny i opieku\xF1\x63zy", "Kodeks sp\xF3\xB3\x65k handlowych",
                                   "Kodeks wykrocze\xF1", "Konstytucja Rzeczypospolitej Polskiej", "Ordynacja podatkowa"};
    bench::CorpusOptions options;
    options.BothReferenceForms = true;
    auto t0 = Clock::now();
    const std::vector<TSourceFile> sources =
        bench::GenerateLibrarySources(options, std::vector<std::string>(std::begin(Titles), std::end(Titles)), 2000, 28'000);
    std::size_t textBytes = 0;
    for (const TSourceFile& s : sources)
        for (const std::string& l : s.Lines) textBytes += l.size() + 1;
    const TPackedLibrary library = Pack(sources);
    test::TempDir dir;
    fs::create_directories(dir / "Lexoria" / "Dzienniki Ustaw");
    const auto write = [](const fs::path& p, const Bytes& b) {
        std::ofstream out(p, std::ios::binary);
        out.write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
    };
    write(dir / "Zuvadaruv.sko", library.Dictionary);
    for (const auto& [name, bytes] : library.Volumes) write(dir / "Lexoria" / name, bytes);
    for (const auto& name : library.Availability) write(dir / "Lexoria" / "Dzienniki Ustaw" / name, {});
    std::printf("library: %zu documents, %.1f MB of text (generated and packed in %.0f s)\n", library.Documents,
                double(textBytes) / 1e6, Ms(Clock::now() - t0) / 1000);

    SilentSink sink;
    TPliki pliki(sink);
    pliki.LoadDictionary(dir / "Zuvadaruv.sko");
    const fs::path data = dir / "Lexoria" / "";
    const TLibraryContents contents = DescribeLibrary(pliki, data, dir / "Zuvadaruv.sko");
    const fs::path indexPath = dir / "index.sqlite";
    t0 = Clock::now();
    BuildIndexFile(indexPath, pliki, data, contents);
    const double buildSeconds = Ms(Clock::now() - t0) / 1000;
    const double indexBytes = double(fs::file_size(indexPath));
    std::printf("build: %.1f s, %.1f MB/s of text (decoding included)\n", buildSeconds, double(textBytes) / 1e6 / buildSeconds);
    std::printf("index: %.1f MB, %.2f x the text\n", indexBytes / 1e6, indexBytes / double(textBytes));
    // A copy of the library and its index for looking into by hand.
    if (const char* keep = std::getenv("LEXORIA_BENCH_KEEP")) {
        fs::create_directories(keep);
        fs::copy(dir.Path(), keep, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    }

    // The peer's text, and the words and lines the queries are drawn from.
    Scan scan;
    std::map<std::string, std::size_t> frequency;
    std::vector<std::vector<std::string>> lines;
    for (const TLibraryDocument& d : contents.Documents) {
        TStringList mainLines, footnotes, catalogue;
        TPlik plik;
        pliki.LoadDocument(data, d.Name, mainLines, footnotes, plik, LineMode::Collect, BlockRead::Block, catalogue);
        for (const TProvision& p : SplitProvisions(plik, footnotes, d.Title)) {
            scan.Start.push_back(std::uint32_t(scan.Text.size()));
            for (const std::string& line : p.Lines) {
                const std::string folded = Fold(line);
                std::vector<std::string> words;
                for (const TToken& t : Tokenize(folded)) words.push_back(folded.substr(t.Start, t.Length));
                for (const auto& w : words) ++frequency[w];
                if (words.size() >= 3 && lines.size() < 200000) lines.push_back(std::move(words));
                scan.Text += folded;
                scan.Text.push_back(' ');
            }
            scan.Text.back() = '\n';
        }
    }
    std::vector<std::string> distinct;
    for (const auto& [w, n] : frequency)
        if (std::isalpha(std::uint8_t(w[0]))) distinct.push_back(w);
    std::vector<std::pair<std::size_t, std::string>> byCount;
    for (const auto& [w, n] : frequency)
        if (std::isalpha(std::uint8_t(w[0]))) byCount.emplace_back(n, w);
    std::sort(byCount.rbegin(), byCount.rend());

    struct Q {
        std::string Text;
        std::vector<std::string> Words;
        bool Phrase = false, Prefix = false;
    };
    std::vector<Q> queries;
    std::mt19937 random(2026);
    const auto pick = [&](std::size_t n) { return std::size_t(random() % n); };
    for (int i = 0; i < 80; ++i) {
        const std::string w = distinct[pick(distinct.size())];
        queries.push_back({w, {w}});
    }
    for (int i = 0; i < 40; ++i) {
        const std::string w = byCount[pick(std::min<std::size_t>(100, byCount.size()))].second;
        queries.push_back({w, {w}});
    }
    for (int i = 0; i < 40; ++i) {
        const auto& line = lines[pick(lines.size())];
        const std::size_t n = 2 + pick(2), at = pick(line.size() - n + 1);
        Q q{"\"", {}, true};
        for (std::size_t k = 0; k < n; ++k) {
            q.Words.push_back(line[at + k]);
            q.Text += (k ? " " : "") + line[at + k];
        }
        q.Text += "\"";
        queries.push_back(q);
    }
    for (int i = 0; i < 40;) {
        const std::string w = distinct[pick(distinct.size())];
        if (w.size() < 7) continue;
        const std::string p = w.substr(0, 4 + pick(3));
        queries.push_back({p + "*", {p}, false, true});
        ++i;
    }

    TSearchIndex index(indexPath);
    std::vector<double> ours, peer;
    std::size_t disagree = 0;
    for (const Q& q : queries) {
        const TQuery parsed = ParseQuery(Cp1250ToUtf8(q.Text));
        auto t = Clock::now();
        const TSearchResults r = index.Search(parsed, SearchScope::Library, {}, 20);
        ours.push_back(Ms(Clock::now() - t));
        t = Clock::now();
        const std::size_t count = scan.Count(q.Words, q.Phrase, q.Prefix);
        peer.push_back(Ms(Clock::now() - t));
        if (std::getenv("LEXORIA_BENCH_VERBOSE")) std::printf("Q %8.3f ms total %7lld  %s\n", ours.back(), (long long)r.Total, q.Text.c_str());
        // The scan counts a word wherever it starts a word, so it may see more than whole words.
        if (!q.Prefix && std::size_t(r.Total) > count) ++disagree;
    }
    const double ourMedian = Percentile(ours, 0.5), peerMedian = Percentile(peer, 0.5);
    std::printf("queries: %zu; ours median %.3f ms, 99th %.3f ms; scan median %.2f ms, 99th %.2f ms; %.0f x faster at the median\n",
                queries.size(), ourMedian, Percentile(ours, 0.99), peerMedian, Percentile(peer, 0.99), peerMedian / ourMedian);
    // The scan takes a phrase literally: punctuation between its words hides it there.
    if (disagree) std::printf("%zu queries found more than the scan (phrases across punctuation)\n", disagree);
    return 0;
}
