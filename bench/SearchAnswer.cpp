// The library search answering one query a line, for a script that times another engine
// beside it in turns (bench/xapian_compare.py):
//   bench_search_answer DIR     (a library kept by bench_search --keep DIR)
// Each line in: "exact" or "forms", a tab, the query as a user types it (UTF-8). Each line
// out: the number of provisions found, a tab, the milliseconds the search took in this
// process (with "forms", giving the query its words' forms included), the first 20 ranked
// as the window asks. The process start and the pipe are outside the time.
#include "Index.h"
#include "Query.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>

using namespace lexoria;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

int main(int argc, char** argv)
{
    const fs::path indexPath = argc == 2 ? fs::path(argv[1]) / "cache" / "lexoria" / "index.sqlite" : fs::path();
    if (indexPath.empty() || !fs::exists(indexPath)) {
        std::fprintf(stderr, "usage: bench_search_answer DIR (a library kept by bench_search --keep DIR)\n");
        return 2;
    }
    TSearchIndex index(indexPath);
    std::fprintf(stderr, "forms indexed: %s\n", index.HasForms() ? "yes" : "no");
    std::string line;
    while (std::getline(std::cin, line)) {
        const std::size_t tab = line.find('\t');
        if (tab == std::string::npos) {
            std::printf("-1\t0\n");
            std::fflush(stdout);
            continue;
        }
        const bool forms = line.compare(0, tab, "forms") == 0;
        const auto t = Clock::now();
        TQuery query = ParseQuery(std::string_view(line).substr(tab + 1));
        if (forms)
            index.AddForms(query);
        else
            query.Exact = true;
        const TSearchResults r =
            query.Error.empty() ? index.Search(query, SearchScope::Library, {}, 20) : TSearchResults{-1, {}};
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t).count();
        std::printf("%lld\t%.4f\n", (long long)r.Total, ms);
        std::fflush(stdout);
    }
    return 0;
}
