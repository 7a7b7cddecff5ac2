// The library search on a generated library of over 100 MB of text (fifteen 3.2 MB codes and
// about 2,000 journal entries, the codes' footnotes citing them in both written forms), in
// one run:
//   build:    the index built from the data files (decoding included), in MB of text a second;
//   size:     the index file against the text;
//   queries:  240 drawn with a fixed seed (80 words among all distinct words, 40 among the 100
//             most frequent, 40 phrases of two or three words from the lines, 40 prefixes of 4
//             to 6 letters, 40 pairs of words from one line), the first 20 results, median and
//             99th percentile by kind; beside them, in turns, the same ranking done by SQL
//             alone (ORDER BY bm25(), as the search did before it ranked in one pass), which
//             must give the same results, and a brute-force scan of the whole library's
//             folded text held in memory (a memmem scan for each term, hits mapped to
//             provisions and intersected);
//   snippets: the 20 snippets of each query, against the search's own time;
//   CLI:      `lexoria-cli search --limit 20` end to end (process start, index open, search,
//             snippets) for 40 of the queries, and with --limit 0, beside `rg -c -i -w` over
//             the folded text in a file and in a folder of files, one per document, when
//             ripgrep is installed; several rounds
//             (LEXORIA_BENCH_ROUNDS, 5 unless told), the median round reported.
// `bench_search --keep DIR` builds the library and its index in DIR (the index as
// DIR/cache/lexoria/index.sqlite) and keeps them, for bench_search_window, with the
// provisions' folded words and the queries for bench/xapian_compare.py.
// Nothing generated is kept otherwise.
#include "CorpusGenerator.h"
#include "Fixtures.h"
#include "Folding.h"
#include "Index.h"
#include "Packer.h"
#include "RankedBySql.h"
#include "Snippets.h"
#include "Spawn.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <unistd.h>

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
    std::vector<std::size_t> Documents; // each document's start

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

int main(int argc, char** argv)
{
    const fs::path keep = argc == 3 && std::string(argv[1]) == "--keep" ? fs::path(argv[2]) : fs::path();
    static const char* Titles[] = {"Kodeks cywilny", "Kodeks karny skarbowy", "Kodeks karny wykonawczy", "Kodeks karny",
                                   "Kodeks morski", "Kodeks post\xEApowania administracyjnego", "Kodeks post\xEApowania cywilnego",
                                   "Kodeks post\xEApowania karnego", "Kodeks post\xEApowania w sprawach o wykroczenia",
                                   "Kodeks pracy", "Kodeks rodzinny i opieku\xF1\x63zy", "Kodeks sp\xF3\xB3\x65k handlowych",
                                   "Kodeks wykrocze\xF1", "Konstytucja Rzeczypospolitej Polskiej", "Ordynacja podatkowa"};
    bench::CorpusOptions options;
    options.BothReferenceForms = true;
    test::TempDir scratch;
    const fs::path dir = keep.empty() ? scratch.Path() : keep;
    const fs::path data = dir / "Lexoria" / "";
    const fs::path indexPath = dir / "cache" / "lexoria" / "index.sqlite";
    // A library kept by an earlier run is used again as it is (to look into the queries).
    const bool reuse = !keep.empty() && fs::exists(indexPath);
    if (!reuse) {
        auto t0 = Clock::now();
        const std::vector<TSourceFile> sources =
            bench::GenerateLibrarySources(options, std::vector<std::string>(std::begin(Titles), std::end(Titles)), 2000, 28'000);
        std::size_t textBytes = 0;
        for (const TSourceFile& s : sources)
            for (const std::string& l : s.Lines) textBytes += l.size() + 1;
        const TPackedLibrary library = Pack(sources);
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
        fs::create_directories(indexPath.parent_path());
        t0 = Clock::now();
        BuildIndexFile(indexPath, pliki, data, DescribeLibrary(pliki, data, dir / "Zuvadaruv.sko"));
        const double buildSeconds = Ms(Clock::now() - t0) / 1000;
        const double indexBytes = double(fs::file_size(indexPath));
        std::printf("build: %.1f s, %.1f MB/s of text (decoding included)\n", buildSeconds,
                    double(textBytes) / 1e6 / buildSeconds);
        std::printf("index: %.1f MB, %.2f x the text\n", indexBytes / 1e6, indexBytes / double(textBytes));
    } else {
        std::printf("library and index of an earlier run: %s\n", dir.c_str());
    }
    SilentSink sink;
    TPliki pliki(sink);
    pliki.LoadDictionary(dir / "Zuvadaruv.sko");
    const TLibraryContents contents = DescribeLibrary(pliki, data, dir / "Zuvadaruv.sko");
    // The peer's text, and the words and lines the queries are drawn from.
    Scan scan;
    std::map<std::string, std::size_t> frequency;
    std::vector<std::vector<std::string>> lines;
    for (const TLibraryDocument& d : contents.Documents) {
        TStringList mainLines, footnotes, catalogue;
        TPlik plik;
        pliki.LoadDocument(data, d.Name, mainLines, footnotes, plik, LineMode::Collect, BlockRead::Block, catalogue);
        scan.Documents.push_back(scan.Text.size());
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
        int Kind = 0;
    };
    static const char* Kinds[] = {"words", "frequent words", "phrases", "prefixes", "pairs of words"};
    std::vector<Q> queries;
    std::mt19937 random(2026);
    const auto pick = [&](std::size_t n) { return std::size_t(random() % n); };
    for (int i = 0; i < 80; ++i) {
        const std::string w = distinct[pick(distinct.size())];
        queries.push_back({w, {w}, false, false, 0});
    }
    for (int i = 0; i < 40; ++i) {
        const std::string w = byCount[pick(std::min<std::size_t>(100, byCount.size()))].second;
        queries.push_back({w, {w}, false, false, 1});
    }
    for (int i = 0; i < 40; ++i) {
        const auto& line = lines[pick(lines.size())];
        const std::size_t n = 2 + pick(2), at = pick(line.size() - n + 1);
        Q q{"\"", {}, true, false, 2};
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
        queries.push_back({p + "*", {p}, false, true, 3});
        ++i;
    }
    for (int i = 0; i < 40;) {
        const auto& line = lines[pick(lines.size())];
        const std::string a = line[pick(line.size())], b = line[pick(line.size())];
        if (a == b || !std::isalpha(std::uint8_t(a[0])) || !std::isalpha(std::uint8_t(b[0]))) continue;
        queries.push_back({a + " " + b, {a, b}, false, false, 4});
        ++i;
    }

    // What a peer engine needs to index the same provisions and ask the same questions
    // (bench/xapian_compare.py): each provision's folded words, one provision a line, and the
    // queries with their kind and words, all in UTF-8.
    if (!keep.empty() && !fs::exists(dir / "queries.tsv")) {
        std::ofstream words(dir / "provisions.txt", std::ios::binary);
        for (std::size_t p = 0; p < scan.Start.size(); ++p) {
            const std::size_t end = p + 1 < scan.Start.size() ? scan.Start[p + 1] : scan.Text.size();
            const std::string_view text = std::string_view(scan.Text).substr(scan.Start[p], end - scan.Start[p]);
            std::string line;
            for (const TToken& t : Tokenize(text))
                line += (line.empty() ? "" : " ") + Cp1250ToUtf8(text.substr(t.Start, t.Length));
            words << line << '\n';
        }
        std::ofstream out(dir / "queries.tsv.part", std::ios::binary);
        for (const Q& q : queries) {
            std::string list;
            for (const std::string& w : q.Words) list += (list.empty() ? "" : " ") + Cp1250ToUtf8(w);
            out << Kinds[q.Kind] << '\t' << Cp1250ToUtf8(q.Text) << '\t' << list << '\n';
        }
        out.close();
        fs::rename(dir / "queries.tsv.part", dir / "queries.tsv");
    }

    TSearchIndex index(indexPath);
    sql::Database before(indexPath.string(), SQLITE_OPEN_READONLY);
    std::vector<double> ours, sqlOnly, peer, snippets;
    std::vector<std::vector<double>> oursByKind(5), sqlByKind(5);
    std::size_t disagree = 0, differ = 0;
    for (const Q& q : queries) {
        const TQuery parsed = ParseQuery(Cp1250ToUtf8(q.Text));
        auto t = Clock::now();
        TSearchResults r = index.Search(parsed, SearchScope::Library, {}, 20);
        ours.push_back(Ms(Clock::now() - t));
        oursByKind[std::size_t(q.Kind)].push_back(ours.back());
        t = Clock::now();
        MakeSnippets(r, parsed, pliki, data);
        snippets.push_back(Ms(Clock::now() - t));
        t = Clock::now();
        const test::TRankedBySql bySql = test::RankedBySql(before, parsed, SearchScope::Library, {}, 20);
        sqlOnly.push_back(Ms(Clock::now() - t));
        sqlByKind[std::size_t(q.Kind)].push_back(sqlOnly.back());
        if (!(bySql == test::Ranked(r))) {
            ++differ;
            std::printf("differs from SQL's ranking: %s\n", Cp1250ToUtf8(q.Text).c_str());
        }
        t = Clock::now();
        const std::size_t count = scan.Count(q.Words, q.Phrase, q.Prefix);
        peer.push_back(Ms(Clock::now() - t));
        // The scan counts a word wherever it starts a word, so it may see more than whole words.
        if (!q.Prefix && std::size_t(r.Total) > count) ++disagree;
        if (std::getenv("LEXORIA_BENCH_VERBOSE"))
            std::printf("  %8.3f ms (SQL %8.3f ms) total %7lld  %s\n", ours.back(), sqlOnly.back(), (long long)r.Total,
                        Cp1250ToUtf8(q.Text).c_str());
    }
    const double ourMedian = Percentile(ours, 0.5), peerMedian = Percentile(peer, 0.5);
    std::printf("queries: %zu; ours median %.3f ms, 99th %.3f ms; SQL's ranking median %.3f ms, 99th %.3f ms; "
                "scan median %.2f ms, 99th %.2f ms\n",
                queries.size(), ourMedian, Percentile(ours, 0.99), Percentile(sqlOnly, 0.5), Percentile(sqlOnly, 0.99),
                peerMedian, Percentile(peer, 0.99));
    std::printf("  %.0f x faster than the scan at the median (goal 40), 99th percentile %.2f x the scan's (goal 0.2); "
                "%zu results differ from SQL's ranking\n",
                peerMedian / ourMedian, Percentile(ours, 0.99) / Percentile(peer, 0.99), differ);
    for (std::size_t k = 0; k < 5; ++k)
        std::printf("  %-15s median %7.3f ms, 99th %7.3f ms (SQL's ranking %7.3f / %7.3f ms)\n", Kinds[k],
                    Percentile(oursByKind[k], 0.5), Percentile(oursByKind[k], 0.99), Percentile(sqlByKind[k], 0.5),
                    Percentile(sqlByKind[k], 0.99));
    std::printf("snippets (20 a query): median %.3f ms, 99th %.3f ms; %.2f x the search's median (goal 2)\n",
                Percentile(snippets, 0.5), Percentile(snippets, 0.99), Percentile(snippets, 0.5) / ourMedian);
    // The scan takes a phrase literally: punctuation between its words hides it there.
    if (disagree) std::printf("%zu queries found more than the scan (phrases across punctuation)\n", disagree);

    // The command line end to end, and ripgrep over the same folded text, for every sixth query:
    // the text in one file, and in a folder of files, one per document (as a library's text
    // would be kept for a grep).
    const fs::path folded = dir / "folded.txt", foldedFolder = dir / "folded";
    {
        std::ofstream out(folded, std::ios::binary);
        out.write(scan.Text.data(), std::streamsize(scan.Text.size()));
        fs::create_directories(foldedFolder);
        for (std::size_t d = 0; d < scan.Documents.size(); ++d) {
            const std::size_t end = d + 1 < scan.Documents.size() ? scan.Documents[d + 1] : scan.Text.size();
            std::ofstream one(foldedFolder / (std::to_string(d) + ".txt"), std::ios::binary);
            one.write(scan.Text.data() + scan.Documents[d], std::streamsize(end - scan.Documents[d]));
        }
    }
    const bool rg = bench::Spawn({"rg", "--version"}, scratch.Path()).Status == 0;
    // Several rounds, each a median over the queries; the median round is reported (by the
    // CLI's ratio to ripgrep when there is ripgrep), so that one busy moment of the machine
    // does not make the figure.
    struct Round {
        double Cli = 0, Cli99 = 0, Count = 0, Grep = 0, Grep99 = 0, Folder = 0, Folder99 = 0;
    };
    const char* roundsAsked = std::getenv("LEXORIA_BENCH_ROUNDS");
    const int roundCount = std::max(1, roundsAsked ? std::atoi(roundsAsked) : 5);
    std::vector<Round> rounds;
    for (int round = 0; round < roundCount; ++round) {
        std::vector<double> cli, cliCount, grep, grepFolder;
        for (std::size_t i = 0; i < queries.size(); i += 6) {
            const Q& q = queries[i];
            const std::vector<std::string> common = {LEXORIA_CLI, "search", "--data", data.string(), "--dictionary",
                                                     (dir / "Zuvadaruv.sko").string(), "--index", indexPath.string()};
            std::vector<std::string> args = common;
            args.insert(args.end(), {"--limit", "20", Cp1250ToUtf8(q.Text)});
            cli.push_back(bench::Spawn(args, scratch.Path()).Seconds * 1000);
            args = common;
            args.insert(args.end(), {"--limit", "0", Cp1250ToUtf8(q.Text)});
            cliCount.push_back(bench::Spawn(args, scratch.Path()).Seconds * 1000);
            if (rg) {
                // One pattern: a word, the phrase's words with a space, a prefix at a word's start;
                // of a pair, its first word (ripgrep has no AND).
                std::string pattern = q.Words.front();
                if (q.Phrase) {
                    pattern.clear();
                    for (const std::string& w : q.Words) pattern += (pattern.empty() ? "" : " ") + w;
                }
                args = {"rg", "-c", "-i", "-w"};
                if (q.Prefix)
                    args.push_back(pattern + "\\w*");
                else
                    args.insert(args.end(), {"-F", pattern});
                args.push_back(folded.string());
                grep.push_back(bench::Spawn(args, scratch.Path()).Seconds * 1000);
                args.back() = foldedFolder.string();
                grepFolder.push_back(bench::Spawn(args, scratch.Path()).Seconds * 1000);
            }
        }
        rounds.push_back({Percentile(cli, 0.5), Percentile(cli, 0.99), Percentile(cliCount, 0.5),
                          rg ? Percentile(grep, 0.5) : 0, rg ? Percentile(grep, 0.99) : 0,
                          rg ? Percentile(grepFolder, 0.5) : 0, rg ? Percentile(grepFolder, 0.99) : 0});
    }
    std::sort(rounds.begin(), rounds.end(), [&](const Round& a, const Round& b) {
        return rg ? a.Cli / a.Grep < b.Cli / b.Grep : a.Cli < b.Cli;
    });
    const Round& median = rounds[rounds.size() / 2];
    std::printf("lexoria-cli search (%zu queries, median of %d rounds): median %.1f ms, 99th %.1f ms; with --limit 0: "
                "median %.1f ms\n",
                (queries.size() + 5) / 6, roundCount, median.Cli, median.Cli99, median.Count);
    if (rg) {
        std::printf("rg -c -i -w over the folded text in one file: median %.1f ms, 99th %.1f ms; the CLI's median %.2f x "
                    "ripgrep's, its 99th %.2f x ripgrep's median\n",
                    median.Grep, median.Grep99, median.Cli / median.Grep, median.Cli99 / median.Grep);
        std::printf("rg -c -i -w over a folder of the documents' folded texts: median %.1f ms, 99th %.1f ms; the CLI's "
                    "median %.2f x ripgrep's (goal 0.5), its 99th %.2f x ripgrep's median (goal below 1)\n",
                    median.Folder, median.Folder99, median.Cli / median.Folder, median.Cli99 / median.Folder);
    } else
        std::printf("ripgrep is not installed: no peer for the command line\n");
    fs::remove(folded);
    fs::remove_all(foldedFolder);
    return 0;
}
