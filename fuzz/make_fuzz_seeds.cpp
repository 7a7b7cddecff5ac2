// Writes starting inputs for the fuzz targets: real dictionaries, volumes and names, so
// that fuzzing begins from files that reach deep into the readers.
#include "LibraryWriter.h"

#include <filesystem>
#include <fstream>
#include <string>

using namespace lexoria;
namespace fs = std::filesystem;

namespace {

void Put(const fs::path& p, const Bytes& b)
{
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
}

void Put(const fs::path& p, const std::string& s)
{
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << s;
}

Bytes Block(int variant)
{
    BlockBuilder b(variant % 3);
    b.BeginLine(19);
    b.Word(40);
    b.Word(3);
    b.EndLine();
    b.BeginLine(2);
    b.Word(1);
    b.Mark(13);
    b.Word(2);
    b.Mark(7);
    b.Word(3);
    b.Marker();
    b.Word(4);
    b.Mark(8);
    b.Mark(11);
    b.Word(5);
    b.Mark(13);
    b.Marker();
    b.EndLine();
    if (variant > 0) {
        b.BeginLine(3);
        b.Word(6);
        b.Mark(7);
        b.EndLine();
        b.BeginLine();
        b.Word(7);
        b.Mark(39);
        b.EndLine();
    }
    for (int f = 0; f < 2; ++f) {
        b.BeginFootnote();
        b.Word(8);
        b.Mark(13);
        b.Word(9);
        b.EndLine();
        b.BeginFootnoteLine();
        b.Word(10);
        b.Mark(11);
        b.EndLine();
    }
    return WriteBlock(b.Finish());
}

} // namespace

int main(int argc, char** argv)
{
    const fs::path out = argc > 1 ? argv[1] : "seeds";
    Put(out / "fuzz_dictionary" / "small", WriteDictionary({"Art", "Rozdzia\xB3", "", "ROZDZIA\xA3", "kodeks"}));
    Put(out / "fuzz_dictionary" / "empty", WriteDictionary(std::vector<std::string>{}));
    Put(out / "fuzz_volume" / "one", WriteVolume({{0, 0, 0, Block(0)}}));
    Put(out / "fuzz_volume" / "three", WriteVolume({{0, 0, 0, Block(1)}, {1, 2, 1, Block(2)}, {3, 4, 0, Block(1)}}));
    const char* names[] = {"Dz.U.2005.12.345", "Dz. U. z 1997 r. Nr 88, poz. 553", "Kodeks cywilny",
                           "KODEKS POST\xCAPOWANIA CYWILNEGO", "Dz.U.2005..345", "2005.12.345."};
    Put(out / "fuzz_rtf" / "licence", std::string("{\\rtf1\\ansi\\ansicpg1250{\\fonttbl{\\f0 Arial;}}"
                                                  "{\\b Licencja}\\par Tekst z \\'b3 i \\u321? www.brakmor.pl\\par}"));
    int i = 0;
    for (const char* n : names) Put(out / "fuzz_reference" / std::to_string(i++), std::string(n));
    const char* addresses[] = {"art. 415 kc", "417\u00B9 \u00A7 2 k.c.", "10a ust. 3 kodeksu pracy", "8 pkt 2",
                               "art 1 konstytucji", "Art. 3 \u00A7 1 kpk", "415 kx"};
    i = 0;
    for (const char* a : addresses) Put(out / "fuzz_address" / std::to_string(i++), std::string(a));
    const char* queries[] = {"zasiedzenie nieruchomo\u015Bci", "\"dobrej wiary\"", "przedawn*", "a b OR c -d",
                             "Dz. U. z 2005 r. Nr 12, poz. 345", "spo\u0142eczno-gospodarczym", "'); DROP TABLE x; --"};
    i = 0;
    for (const char* q : queries) Put(out / "fuzz_query" / std::to_string(i++), std::string(q));
    for (int d = 0; d < 3; ++d) {
        Bytes block = Block(d);
        block.insert(block.begin(), std::byte(d));
        Put(out / "fuzz_block" / std::to_string(d), block);
    }
    Put(out / "fuzz_pack" / "codes", std::string("@name Kodeks pracy\n@title-lines 1\nKODEKS PRACY\nRozdzia\u0142 I\n"
                                                 "Art. 1. [*] Kodeks pracy okre\u015bla prawa.\n\u00a7 1. Pracownikiem jest osoba.[*]\n"
                                                 "@footnotes\n* Zmieniony (Dz.U.2005.12.345).\n* Drugi.\n  dalszy wiersz\n") +
                                     std::string(1, '\0') + "@name Dz.U.2005.12.345\nUSTAWA\nArt. 1. Tekst.");
    Put(out / "fuzz_index" / "none", std::string());
    Put(out / "fuzz_index" / "header", std::string("\x10\0\0\0\x01\x60\0\0\0\xFF", 10));
    return 0;
}
