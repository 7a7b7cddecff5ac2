// Importing the official text of Kodeks cywilny as a user does, `lexoria-cli import FILE`
// (reading the PDF through pdftotext, conversion, packing and the swap into the library), in
// turns with `pdftotext -bbox` alone on the same file: the import can be no faster than that
// reading, so its time is given as a multiple of it, with the largest process's peak memory.
//
// The file is ../shared/isap/kodeks-cywilny-2025.pdf from the project's root, or the file
// named by LEXORIA_IMPORT_PDF; without it the benchmark says so and skips. Every run has XDG
// folders of its own, so that nothing of the user's is read or written.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

struct Run {
    double Seconds = 0;
    double PeakMegabytes = 0; // the largest process of the run (the program or one it started)
    int Status = -1;
};

// Runs a program with its output thrown away and the XDG folders pinned under scratch.
Run Spawn(const std::vector<std::string>& args, const fs::path& scratch)
{
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry(*e);
        if (!entry.starts_with("XDG_DATA_HOME=") && !entry.starts_with("XDG_CONFIG_HOME=") &&
            !entry.starts_with("XDG_CACHE_HOME="))
            env.push_back(entry);
    }
    for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
        env.push_back(std::string(name) + "=" + (scratch / name).string());
    std::vector<char*> argv, envp;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    Run run;
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0) {
        int status = 0;
        rusage usage{};
        if (wait4(pid, &status, 0, &usage) == pid) {
            run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            run.PeakMegabytes = double(usage.ru_maxrss) / 1024.0;
        }
    }
    run.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    posix_spawn_file_actions_destroy(&actions);
    return run;
}

fs::path OfficialFile()
{
    if (const char* named = std::getenv("LEXORIA_IMPORT_PDF")) return named;
    return fs::path(LEXORIA_SOURCE_DIR) / ".." / "shared" / "isap" / "kodeks-cywilny-2025.pdf";
}

double Median(std::vector<double> v)
{
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

struct Figures {
    std::vector<double> Import, Pdftotext, Ratio, Peak;
} figures;

void BM_ImportBesidePdftotext(benchmark::State& state)
{
    const fs::path pdf = OfficialFile();
    if (!fs::exists(pdf)) {
        state.SkipWithError(("no official file at " + pdf.string()).c_str());
        return;
    }
    const fs::path scratch = fs::temp_directory_path() / ("lexoria-bench-import-" + std::to_string(getpid()));
    for (auto _ : state) {
        fs::remove_all(scratch);
        fs::create_directories(scratch);
        const Run reading = Spawn({"pdftotext", "-bbox", "--", pdf.string(), "-"}, scratch);
        const Run import = Spawn({LEXORIA_CLI, "import", "--library", (scratch / "library").string(), pdf.string()}, scratch);
        if (reading.Status != 0 || import.Status != 0) {
            state.SkipWithError("pdftotext or lexoria-cli import failed");
            break;
        }
        state.SetIterationTime(import.Seconds);
        figures.Import.push_back(import.Seconds * 1000);
        figures.Pdftotext.push_back(reading.Seconds * 1000);
        figures.Ratio.push_back(import.Seconds / reading.Seconds);
        figures.Peak.push_back(import.PeakMegabytes);
    }
    fs::remove_all(scratch);
    state.counters["pdftotext_ms"] = Median(figures.Pdftotext);
    state.counters["import_over_pdftotext"] = Median(figures.Ratio);
    state.counters["peak_MB"] = figures.Peak.empty() ? 0 : *std::max_element(figures.Peak.begin(), figures.Peak.end());
}
BENCHMARK(BM_ImportBesidePdftotext)->UseManualTime()->Iterations(7)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    if (!figures.Ratio.empty())
        std::printf("\nimport %.0f ms, pdftotext -bbox %.0f ms (medians of %zu turns); import/pdftotext %.2f (goal <= 1.5); "
                    "peak memory %.0f MB (goal <= 100)\n",
                    Median(figures.Import), Median(figures.Pdftotext), figures.Ratio.size(), Median(figures.Ratio),
                    *std::max_element(figures.Peak.begin(), figures.Peak.end()));
    benchmark::Shutdown();
    return 0;
}
