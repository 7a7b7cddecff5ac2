// online check over a library of the official files against the local stand-in for the
// database, every answer 50 ms late: the time of one check and the requests it makes. The
// civil code's record is the real one recorded (its amending acts, its consolidated texts;
// the amending acts' own records, not recorded, answer 404, which costs a request all the
// same); the other codes' records are stand-ins that list their U file only. The client
// starts at most five requests a second, which sets the pace.
#include "EliCheck.h"
#include "EliServer.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

namespace {

namespace fs = std::filesystem;
using namespace lexoria;

struct TLibraryOfRealFiles {
    fs::path Folder;
    bool Ok = false;
};

const TLibraryOfRealFiles& Library()
{
    static const TLibraryOfRealFiles library = [] {
        TLibraryOfRealFiles l;
        const fs::path isap = test::IsapFolder();
        if (isap.empty()) return l;
        l.Folder = fs::temp_directory_path() / ("lexoria-bench-online-" + std::to_string(getpid()));
        fs::create_directories(l.Folder);
        std::string command = std::string("'") + LEXORIA_CLI + "' import --library '" + l.Folder.string() + "'";
        for (const char* f : {"kodeks-cywilny-2025.pdf", "kodeks-pracy-2026-U.pdf", "kodeks-karny-2026-U.pdf",
                              "kodeks-postepowania-cywilnego-2024-U.pdf", "prawo-upadlosciowe-2016-U.pdf"})
            command += " '" + (isap / f).string() + "'";
        l.Ok = std::system((command + " > /dev/null").c_str()) == 0;
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(Library().Folder, ec);
        });
        return l;
    }();
    return library;
}

void BM_OnlineCheck(benchmark::State& state)
{
    const TLibraryOfRealFiles& library = Library();
    if (!library.Ok) {
        state.SkipWithError("no ../shared/isap, or its files would not import");
        return;
    }
    const std::vector<THeldText> held = HeldTexts(library.Folder);
    std::size_t requests = 0, acts = 0;
    for (auto _ : state) {
        state.PauseTiming();
        test::TEliServer server;
        server.DelayEvery(50);
        for (const auto& [eli, file] : std::vector<std::pair<std::string, std::string>>{
                 {"DU/1974/141", "D19740141Lj.pdf"}, {"DU/1997/553", "D19970553Lj.pdf"},
                 {"DU/1964/296", "D19640296Lj.pdf"}, {"DU/2003/535", "D20030535Lj.pdf"}})
            server.Script("/acts/" + eli, {{200, R"({"ELI": ")" + eli + R"(", "changeDate": "2016-01-01T00:00:00", "texts": [{"type": "U", "fileName": ")" + file + R"("}]})"}});
        TEliSettings settings;
        settings.Base = QUrl(QString::fromStdString(server.Url()));
        TEliClient client(settings);
        const fs::path cache = library.Folder / "cache";
        TEliCheck check(client, cache);
        state.ResumeTiming();
        const TEliCheckResult result = check.StartAndWait(held);
        state.PauseTiming();
        if (!result.Ok) state.SkipWithError(result.Message.c_str());
        requests = server.Requests().size();
        acts = result.Acts.size();
        state.ResumeTiming();
    }
    state.counters["requests"] = double(requests);
    state.counters["acts"] = double(acts);
}
BENCHMARK(BM_OnlineCheck)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
