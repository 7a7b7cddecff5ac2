// Any bytes as a volume file: the catalogue is read, and every entry is opened and decoded
// in both modes. Only messages and errors of the platform may come out; reads outside the
// file or the tables are caught by the sanitizers. The volume is read from a file, as the
// program reads it, in memory-backed /dev/shm where there is one; one library object serves
// every input.
#include "Errors.h"
#include "LibraryWriter.h"
#include "Pliki.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace lexoria;

namespace {

std::filesystem::path Folder()
{
    static const std::filesystem::path folder = [] {
        std::error_code ec;
        const auto base = std::filesystem::is_directory("/dev/shm", ec) ? std::filesystem::path("/dev/shm")
                                                                        : std::filesystem::temp_directory_path();
        auto f = base / ("lexoria-fuzz-vol-" + std::to_string(getpid()));
        std::filesystem::create_directories(f);
        // Gone when the fuzzer ends: one a run would pile up in memory-backed /dev/shm.
        static std::filesystem::path made = f;
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(made, ec);
        });
        // A small dictionary, so that word numbers both hit and miss it.
        std::vector<std::string> words;
        for (int i = 0; i < 40; ++i) words.push_back(std::string(std::size_t(i % 7), char('a' + i % 26)));
        words.push_back("Rozdzia\xB3");
        const Bytes d = WriteDictionary(words);
        std::ofstream(f / "Zuvadaruv.sko", std::ios::binary)
            .write(reinterpret_cast<const char*>(d.data()), std::streamsize(d.size()));
        return f;
    }();
    return folder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto folder = Folder();
    {
        std::ofstream f(folder / "2005.rdu", std::ios::binary | std::ios::trunc);
        f.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    static SilentSink sink;
    static TPliki& pliki = *[&] {
        auto* p = new TPliki(sink);
        p->LoadDictionary(folder / "Zuvadaruv.sko");
        return p;
    }();
    TStringList mainLines, footnoteLines, catalogue;
    TPlik plik;
    try {
        pliki.LoadDocument(folder, "Dz.U.2005.0.0", mainLines, footnoteLines, plik, LineMode::Collect, BlockRead::CatalogueOnly, catalogue);
    } catch (const PlatformError&) {
        return 0;
    }
    const TTabDaneDZU directory = pliki.Directory();
    for (std::size_t i = 0; i < directory.size() && i < 8; ++i) {
        const std::string name = "Dz.U.2005." + std::to_string(directory[i].Number) + "." +
                                 std::to_string(directory[i].Position);
        for (bool collect : {true, false}) {
            try {
                pliki.LoadDocument(folder, name, mainLines, footnoteLines, plik, collect ? LineMode::Collect : LineMode::Text, BlockRead::Block, catalogue);
            } catch (const PlatformError&) {
            }
            if (!pliki.WorkBufferEmpty()) __builtin_trap();
            // Touch every run, so a view outside the text is caught.
            std::size_t sum = 0;
            for (const TWiersz line : plik)
                for (const TTekst run : line)
                    for (char c : run.Text) sum += static_cast<unsigned char>(c);
            (void)sum;
        }
    }
    return 0;
}
