// A real search index with bytes flipped, as a damaged cache file would be: the input is a
// list of flips (a 4-byte offset and a byte to XOR there). Opening and searching it end in an
// answer or an error of SQLite's, never in a crash or a read out of bounds. The index is read
// from memory, as the file would be (the file's own checks have their tests).
#include "Index.h"
#include "Packer.h"

#include <cstring>
#include <fstream>
#include <unistd.h>

using namespace lexoria;
namespace fs = std::filesystem;

namespace {

struct Fixture {
    fs::path Dir;
    std::string Index;
    TLibraryContents Contents;
    SilentSink Sink;
    TPliki* Pliki = nullptr;

    Fixture()
    {
        std::error_code ec;
        Dir = (fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path()) /
              ("lexoria-fuzz-index-" + std::to_string(getpid()));
        fs::create_directories(Dir / "Lexoria" / "Dzienniki Ustaw");
        const TPackedLibrary lib = Pack({
            {"kc.txt", {"@name Kodeks cywilny", "USTAWA", "Art. 1. Kodeks reguluje stosunki.[*]",
                        "Art. 2. Zasiedzenie nieruchomo\x9C\x63i.", "@footnotes", "* Zmieniony (Dz.U.2005.12.345)."}},
            {"dz.txt", {"@name Dz.U.2005.12.345", "USTAWA", "Art. 1. W ustawie wprowadza si\xEA zmiany."}},
        });
        const auto write = [](const fs::path& p, const Bytes& b) {
            std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
        };
        write(Dir / "Zuvadaruv.sko", lib.Dictionary);
        for (const auto& [name, bytes] : lib.Volumes) write(Dir / "Lexoria" / name, bytes);
        for (const auto& name : lib.Availability) write(Dir / "Lexoria" / "Dzienniki Ustaw" / name, {});
        Pliki = new TPliki(Sink);
        Pliki->LoadDictionary(Dir / "Zuvadaruv.sko");
        Contents = DescribeLibrary(*Pliki, Dir / "Lexoria" / "", Dir / "Zuvadaruv.sko");
        BuildIndexFile(Dir / "good.sqlite", *Pliki, Dir / "Lexoria" / "", Contents);
        std::ifstream in(Dir / "good.sqlite", std::ios::binary);
        Index.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Fixture f;
    std::string bytes = f.Index;
    for (std::size_t i = 0; i + 5 <= size; i += 5) {
        std::uint32_t offset;
        std::memcpy(&offset, data + i, 4);
        bytes[offset % bytes.size()] ^= char(data[i + 4]);
    }
    try {
        TSearchIndex index(TSearchIndex::TImage{bytes});
        for (const char* q : {"ustawa", "\"kodeks reguluje\"", "zasiedz*", "Dz.U.2005.12.345"}) {
            TSearchResults r = index.Search(ParseQuery(q), SearchScope::Library, {}, 20);
            MakeSnippets(r, ParseQuery(q), [&](const std::string& name, TPlik& plik, TStringList& footnotes) {
                TStringList mainLines, catalogue;
                f.Pliki->LoadDocument(f.Dir / "Lexoria" / "", name, mainLines, footnotes, plik, LineMode::Collect,
                                      BlockRead::Block, catalogue);
            });
        }
        index.ChangedBy({2005, 12, 345});
    } catch (const sql::Error&) {
    }
    return 0;
}
