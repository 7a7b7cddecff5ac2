// Decoding a code beside general-purpose decompressors on the same text.
//
// The block is the official Kodeks cywilny's, imported, when its PDF is at hand (RealCode.h),
// else a generated code's (about 3 MB of text, 20,000+ lines). The text it decodes to is then
// compressed with zstd and zlib, and each benchmark produces that text again: our decoder
// from the block (collect mode, as the browser uses it), zstd and zlib from their compressed
// forms, memcpy from a copy. Every heap allocation is counted, so the figures show whether
// decoding allocates per run. The ratios are printed at the end of the run.
//
// Two copies stand for memory's speed: the text itself (3.4 MB, which stays in the cache:
// BM_MemcpyCached) and a buffer far larger than any cache (BM_MemcpyMemory), what the
// machine's memory moves.
//
// This machine's speed drifts from second to second, so separate benchmarks can disagree by
// a third. BM_PairedRatio times decoding and zstd in turns and gives the median ratio of the
// pairs: that is the figure the summary holds to its goal (decoding at least 1.5 times as
// fast as zstd); the separate runs' ratio is printed beside it for reference.

#include "RealCode.h"
#include "Pliki.h"

#include <benchmark/benchmark.h>
#include <zlib.h>
#include <zstd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <unistd.h>

// ---- Allocation counting: every malloc-family call of the process goes through here. ----
extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* __libc_memalign(std::size_t, std::size_t);
void __libc_free(void*);
}

namespace {
std::atomic<std::uint64_t> g_allocations{0};
}

extern "C" {
void* malloc(std::size_t n)
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(n);
}
void* calloc(std::size_t n, std::size_t m)
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_calloc(n, m);
}
void* realloc(void* p, std::size_t n)
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_realloc(p, n);
}
void* memalign(std::size_t a, std::size_t n)
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_memalign(a, n);
}
int posix_memalign(void** out, std::size_t a, std::size_t n)
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    *out = __libc_memalign(a, n);
    return *out ? 0 : 12;
}
void* aligned_alloc(std::size_t a, std::size_t n)
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_memalign(a, n);
}
void free(void* p) { __libc_free(p); }
}

using namespace lexoria;

namespace {

struct Fixture {
    std::string Described;
    bench::Corpus Corpus;
    std::filesystem::path Dir;
    std::unique_ptr<SilentSink> Sink;
    std::unique_ptr<TPliki> Pliki;
    std::string Text; // what the block decodes to, lines joined by newlines
    std::size_t Runs = 0;
    std::size_t Lines = 0;
    double MemoryRatio = 0;
    std::string Zstd, Zlib;

    Fixture()
    {
        const bench::TBenchCode code = bench::BenchCode();
        Described = code.Description;
        Corpus = bench::PackCode(code.Source);
        Dir = std::filesystem::temp_directory_path() / ("lexoria-bench-" + std::to_string(getpid()));
        std::filesystem::create_directories(Dir);
        const Bytes& dict = Corpus.Dictionary;
        std::ofstream(Dir / "Zuvadaruv.sko", std::ios::binary)
            .write(reinterpret_cast<const char*>(dict.data()), std::streamsize(dict.size()));
        Sink = std::make_unique<SilentSink>();
        Pliki = std::make_unique<TPliki>(*Sink);
        Pliki->LoadDictionary(Dir / "Zuvadaruv.sko");
        std::filesystem::remove_all(Dir);

        TStringList main, footnotes;
        TPlik plik;
        Pliki->SetWorkBuffer(Corpus.Block);
        Pliki->DecodeBlock(main, footnotes, LineMode::Collect, plik);
        for (TWiersz line : plik) {
            for (TTekst run : line) {
                Text.append(run.Text);
                ++Runs;
            }
            Text.push_back('\n');
        }
        for (const auto& f : footnotes) {
            Text.append(f);
            Text.push_back('\n');
        }
        Lines = plik.size();
        const TDecodedDocument* doc = plik.Document();
        MemoryRatio = double(doc->MemoryBytes()) / double(doc->Text.Size());

        Zstd.resize(ZSTD_compressBound(Text.size()));
        Zstd.resize(ZSTD_compress(Zstd.data(), Zstd.size(), Text.data(), Text.size(), 3));
        uLongf zlen = compressBound(uLong(Text.size()));
        Zlib.resize(zlen);
        compress2(reinterpret_cast<Bytef*>(Zlib.data()), &zlen,
                  reinterpret_cast<const Bytef*>(Text.data()), uLong(Text.size()), 6);
        Zlib.resize(zlen);
        std::fprintf(stderr,
                     "%s: %zu main lines, %zu footnotes, %zu runs, %.2f MB text; block %.2f MB, "
                     "zstd-3 %.2f MB, zlib-6 %.2f MB; decoded lines take %.2f x the text's bytes\n",
                     Described.c_str(), Lines, Corpus.Footnotes, Runs, double(Text.size()) / 1e6,
                     double(Corpus.Block.size()) / 1e6, double(Zstd.size()) / 1e6,
                     double(Zlib.size()) / 1e6, MemoryRatio);
    }
};

Fixture& Get()
{
    static Fixture f;
    return f;
}

void Report(benchmark::State& state, std::uint64_t allocations)
{
    Fixture& f = Get();
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(f.Text.size()));
    state.counters["allocs_per_op"] =
        benchmark::Counter(double(allocations) / double(state.iterations()));
}

void BM_Decode(benchmark::State& state)
{
    Fixture& f = Get();
    TStringList main, footnotes;
    TPlik plik;
    std::uint64_t allocations = 0;
    for (auto _ : state) {
        // The block is put in the work buffer as reading it from its volume would; that
        // copy is not decoding (zstd's input, too, is in memory before its clock starts).
        f.Pliki->SetWorkBuffer(f.Corpus.Block);
        const auto before = g_allocations.load(std::memory_order_relaxed);
        const auto start = std::chrono::steady_clock::now();
        f.Pliki->DecodeBlock(main, footnotes, LineMode::Collect, plik);
        benchmark::DoNotOptimize(plik.Document());
        const auto end = std::chrono::steady_clock::now();
        allocations += g_allocations.load(std::memory_order_relaxed) - before;
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        plik = TPlik(); // the document is freed, as a closed tab frees it
    }
    Report(state, allocations);
    state.counters["runs_per_op"] = benchmark::Counter(double(f.Runs));
    state.counters["memory_ratio"] = benchmark::Counter(f.MemoryRatio);
}
BENCHMARK(BM_Decode)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_Zstd(benchmark::State& state)
{
    Fixture& f = Get();
    std::string out(f.Text.size(), '\0');
    ZSTD_DCtx* ctx = ZSTD_createDCtx();
    std::uint64_t allocations = 0;
    for (auto _ : state) {
        const auto before = g_allocations.load(std::memory_order_relaxed);
        const std::size_t n = ZSTD_decompressDCtx(ctx, out.data(), out.size(), f.Zstd.data(), f.Zstd.size());
        if (n != f.Text.size()) state.SkipWithError("zstd failed");
        benchmark::DoNotOptimize(out.data());
        allocations += g_allocations.load(std::memory_order_relaxed) - before;
    }
    ZSTD_freeDCtx(ctx);
    Report(state, allocations);
}
BENCHMARK(BM_Zstd)->Unit(benchmark::kMillisecond);

void BM_Zlib(benchmark::State& state)
{
    Fixture& f = Get();
    std::string out(f.Text.size(), '\0');
    std::uint64_t allocations = 0;
    for (auto _ : state) {
        const auto before = g_allocations.load(std::memory_order_relaxed);
        uLongf n = uLongf(out.size());
        uncompress(reinterpret_cast<Bytef*>(out.data()), &n, reinterpret_cast<const Bytef*>(f.Zlib.data()),
                   uLong(f.Zlib.size()));
        benchmark::DoNotOptimize(out.data());
        allocations += g_allocations.load(std::memory_order_relaxed) - before;
    }
    Report(state, allocations);
}
BENCHMARK(BM_Zlib)->Unit(benchmark::kMillisecond);

void BM_MemcpyCached(benchmark::State& state)
{
    Fixture& f = Get();
    std::string out(f.Text.size(), '\0');
    for (auto _ : state) {
        std::memcpy(out.data(), f.Text.data(), f.Text.size());
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    Report(state, 0);
}
BENCHMARK(BM_MemcpyCached)->Unit(benchmark::kMillisecond);

void BM_MemcpyMemory(benchmark::State& state)
{
    // 256 MB each way: eight times more than the largest last-level cache in sight.
    constexpr std::size_t Size = 256u << 20;
    std::unique_ptr<char[]> from(new char[Size]), to(new char[Size]);
    std::memset(from.get(), 'x', Size);
    std::memset(to.get(), 0, Size);
    for (auto _ : state) {
        std::memcpy(to.get(), from.get(), Size);
        benchmark::DoNotOptimize(to.get());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(Size));
}
BENCHMARK(BM_MemcpyMemory)->Unit(benchmark::kMillisecond);


// Decode and zstd timed in turns, so that both see the same machine: a shared VM's speed
// drifts from second to second, which moves separate benchmarks' figures apart. Reports the
// median over the pairs of zstd's time divided by the decoder's (above 1: decoding is faster).
void BM_PairedRatio(benchmark::State& state)
{
    Fixture& f = Get();
    TStringList main, footnotes;
    TPlik plik;
    std::string out(f.Text.size(), '\0');
    ZSTD_DCtx* ctx = ZSTD_createDCtx();
    std::vector<double> ratios;
    for (auto _ : state) {
        f.Pliki->SetWorkBuffer(f.Corpus.Block);
        const auto t0 = std::chrono::steady_clock::now();
        f.Pliki->DecodeBlock(main, footnotes, LineMode::Collect, plik);
        benchmark::DoNotOptimize(plik.Document());
        const auto t1 = std::chrono::steady_clock::now();
        plik = TPlik();
        const auto t2 = std::chrono::steady_clock::now();
        ZSTD_decompressDCtx(ctx, out.data(), out.size(), f.Zstd.data(), f.Zstd.size());
        benchmark::DoNotOptimize(out.data());
        const auto t3 = std::chrono::steady_clock::now();
        ratios.push_back(std::chrono::duration<double>(t3 - t2).count() /
                         std::chrono::duration<double>(t1 - t0).count());
    }
    ZSTD_freeDCtx(ctx);
    std::sort(ratios.begin(), ratios.end());
    state.counters["zstd_time_over_decode_time"] = ratios.empty() ? 0 : ratios[ratios.size() / 2];
}
BENCHMARK(BM_PairedRatio)->Unit(benchmark::kMillisecond);

// Keeps each benchmark's throughput so that the ratios can be printed after the run.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& r : runs) {
            // With repetitions, the medians stand for the benchmark.
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name != "median") continue;
            auto it = r.counters.find("bytes_per_second");
            if (it != r.counters.end()) Throughput[r.run_name.function_name] = it->second.value;
            auto paired = r.counters.find("zstd_time_over_decode_time");
            if (paired != r.counters.end()) Paired = paired->second.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> Throughput;
    double Paired = 0;
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    Get();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto& t = reporter.Throughput;
    auto mbps = [&](const char* name) { return t.count(name) ? t[name] / 1e6 : 0.0; };
    const double decode = mbps("BM_Decode");
    const double zstd = mbps("BM_Zstd");
    const double zlib = mbps("BM_Zlib");
    const double cached = mbps("BM_MemcpyCached"), memory = mbps("BM_MemcpyMemory");
    std::printf("\non %s:\ndecode %.0f MB/s, zstd %.0f MB/s, zlib %.0f MB/s, memcpy in the cache %.0f MB/s, "
                "memcpy through memory %.0f MB/s\n",
                Get().Described.c_str(), decode, zstd, zlib, cached, memory);
    if (zstd > 0 && zlib > 0)
        std::printf("separate runs: ratio decode/zstd %.2f, decode/zlib %.2f\n", decode / zstd, decode / zlib);
    if (cached > 0 && memory > 0)
        std::printf("ratio decode/memcpy in the cache %.3f, decode/memcpy through memory %.3f\n", decode / cached,
                    decode / memory);
    if (reporter.Paired > 0)
        std::printf("decode/zstd, median of the paired turns (zstd's time / decoding's time): %.2f; goal >= 1.5: %s\n",
                    reporter.Paired, reporter.Paired >= 1.5 ? "met" : "NOT met");
    benchmark::Shutdown();
    return 0;
}
