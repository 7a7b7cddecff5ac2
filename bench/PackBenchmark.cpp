// Packing a generated code of growing size: the builder encodes, writes and decodes again
// every line, and its time should grow linearly with the text (the reported complexity).
#include "CorpusGenerator.h"
#include "Packer.h"

#include <benchmark/benchmark.h>

#include <map>

using namespace lexoria;

namespace {

const TSourceFile& Source(std::size_t megabytes)
{
    static std::map<std::size_t, TSourceFile> cache;
    auto it = cache.find(megabytes);
    if (it == cache.end()) {
        bench::CorpusOptions o;
        o.TargetTextBytes = megabytes * 1'000'000;
        it = cache.emplace(megabytes, bench::GenerateCodeSource(o)).first;
    }
    return it->second;
}

void BM_Pack(benchmark::State& state)
{
    const std::vector<TSourceFile> sources{Source(std::size_t(state.range(0)))};
    std::size_t bytes = 0;
    for (const auto& line : sources[0].Lines) bytes += line.size() + 1;
    for (auto _ : state) {
        TPackedLibrary library = Pack(sources);
        benchmark::DoNotOptimize(library.Dictionary.data());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes));
    state.SetComplexityN(std::int64_t(bytes));
}
BENCHMARK(BM_Pack)->Arg(1)->Arg(2)->Arg(3)->Arg(6)->Unit(benchmark::kMillisecond)->MinTime(2.0)->Complexity(benchmark::oN);

} // namespace

BENCHMARK_MAIN();
