// The list of a library's files: the digests it records, and a library told apart from its
// list by the file that does not match.
#include "Fixtures.h"
#include "Generations.h"
#include "Manifest.h"
#include "Packer.h"
#include "Sha256.h"

#include <gtest/gtest.h>

#include <functional>

using namespace lexoria;
using namespace lexoria::test;
namespace fs = std::filesystem;

namespace {

std::string Digest(std::string_view bytes)
{
    TSha256 sha;
    sha.Add(bytes);
    return sha.HexDigest();
}

void Write(const fs::path& p, std::string_view bytes)
{
    // Binary mode keeps the bytes as given, and trunc replaces the old content, which the cases
    // that damage a file rely on.
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::string Read(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A library as pack writes it: two codes and a journal entry, in a generation of DIR.
struct Written {
    TempDir Dir;
    // Both paths are built from Dir, so Dir must stay declared before them: members are
    // initialised in the order of declaration.
    fs::path Data = Dir / "Lexoria";
    fs::path Dictionary = Dir / "Zuvadaruv.sko";
    Written()
    {
        InstallPackedLibrary(Pack({{"kc.txt", {"@name Kodeks cywilny", "Art. 1. Kodeks reguluje stosunki cywilnoprawne."}},
                                   {"kk.txt", {"@name Kodeks karny", "Art. 1. Czyn zabroniony."}},
                                   {"dz.txt", {"@name Dz.U.2005.12.345", "Art. 1. Zmiany."}}}),
                             Dir.Path());
    }
    // Gives an empty string when the files match their list or there is no list, else the text of
    // the refusal.
    std::string Check() const { return CheckLibraryFiles(Data / "", Dictionary); }
};

} // namespace

// The digests of the standard's examples, and the same digest however the bytes arrive.
TEST(Sha256, GivesTheStandardsDigestsInAnyPieces)
{
    EXPECT_EQ(Digest(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(Digest("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // These 56 bytes leave no room in one 64-byte block for the padding byte and the 8-byte length
    // (56 + 1 + 8 = 65), so the digest needs a second block.
    EXPECT_EQ(Digest("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
              "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
    // A million bytes are exactly 15625 blocks of 64, so the padding gets a block of its own.
    EXPECT_EQ(Digest(std::string(1000000, 'a')), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
    std::string bytes(1000, '\0');
    // The fixed seed gives the same bytes on every run, so a failure can be repeated.
    std::mt19937 random(7);
    for (char& c : bytes) c = char(random());
    const std::string whole = Digest(bytes);
    // The sizes sit around the 64-byte block: 55 is the most that fits together with its padding,
    // 63, 64 and 65 end just before, on and after the edge, and 999 leaves one byte for a second
    // Add.
    for (std::size_t piece : {1u, 55u, 63u, 64u, 65u, 999u}) {
        TSha256 sha;
        for (std::size_t at = 0; at < bytes.size(); at += piece) sha.Add(std::string_view(bytes).substr(at, piece));
        EXPECT_EQ(sha.HexDigest(), whole) << piece;
    }
}

// pack's list names every file it wrote, the dictionary among them, with sha256sum's digests.
TEST(Manifest, PackListsEveryFileItWrote)
{
    Written lib;
    EXPECT_EQ(lib.Check(), "");
    const std::string list = Read(lib.Data / ManifestFileName);
    const std::string dictionary = Read(lib.Dictionary);
    // A line of the list holds size, digest and path, parted by spaces. The path is relative to
    // the data folder, and the dictionary lies one level above it, hence "../".
    EXPECT_NE(list.find(std::to_string(dictionary.size()) + " " + Digest(dictionary) + " ../Zuvadaruv.sko\n"), std::string::npos)
        << list;
    // The space before and the newline after pin down the whole path, so a longer name that merely
    // contains this one does not count.
    for (const char* file : {" Lexoria.rdu\n", " 2005.rdu\n", " Dzienniki Ustaw/Dz.U.2005.12.345.txt\n"})
        EXPECT_NE(list.find(file), std::string::npos) << file;
}

// Whatever does not match, the message names it; without the list nothing is checked.
TEST(Manifest, ALibraryThatDoesNotMatchItsListIsRefusedNamingTheFile)
{
    struct Case {
        const char* What;
        std::function<void(const Written&)> Change;
        std::string Named; // in the refusal; empty: no refusal
    };
    const auto codes = [](const Written& w) { return w.Data / "Lexoria.rdu"; };
    const Case cases[] = {
        {"a volume cut short", [&](const Written& w) { fs::resize_file(codes(w), fs::file_size(codes(w)) - 1); },
         "Lexoria/Lexoria.rdu” ma "},
        {"one byte of a volume changed",
         [&](const Written& w) {
             std::string bytes = Read(codes(w));
             // Flipping one bit keeps the size, so only the digest can show the change.
             bytes[bytes.size() / 2] ^= 1;
             Write(codes(w), bytes);
         },
         "Lexoria/Lexoria.rdu” ma inną treść"},
        {"a journal entry gone", [](const Written& w) { fs::remove(w.Data / "Dzienniki Ustaw" / "Dz.U.2005.12.345.txt"); },
         "Dzienniki Ustaw/Dz.U.2005.12.345.txt”"},
        {"a volume put beside it", [](const Written& w) { fs::copy_file(w.Data / "2005.rdu", w.Data / "2006.rdu"); },
         "2006.rdu” nie należy do niej"},
        {"a journal entry put beside it", [](const Written& w) { Write(w.Data / "Dzienniki Ustaw" / "Dz.U.2005.12.346.txt", ""); },
         "Dz.U.2005.12.346.txt” nie należy do niej"},
        {"the list itself garbage", [](const Written& w) { Write(w.Data / ManifestFileName, std::string("\x7F" "ELF\0\1", 6)); },
         "Lexoria.spis” jest nieczytelny"},
        {"the list cut in a line",
         [](const Written& w) {
             const std::string list = Read(w.Data / ManifestFileName);
             // Cutting three bytes takes the final newline and the end of the last name, so the
             // list stops inside a line.
             Write(w.Data / ManifestFileName, list.substr(0, list.size() - 3));
         },
         "Lexoria.spis” jest nieczytelny"},
        {"the list naming a file outside the folder",
         [](const Written& w) {
             // The added line has size, digest and path like the others, but its path climbs out
             // of the library. The list itself is then refused as unreadable, not the file it
             // names.
             Write(w.Data / ManifestFileName, Read(w.Data / ManifestFileName) + "0 " + Digest("") + " ../../etc/passwd\n");
         },
         "Lexoria.spis” jest nieczytelny"},
        {"no list, a damaged volume",
         [&](const Written& w) {
             fs::remove(w.Data / ManifestFileName);
             fs::resize_file(codes(w), 10);
         },
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        // Each case changes files on disk, so each needs a library of its own.
        Written lib;
        c.Change(lib);
        const std::string refusal = lib.Check();
        if (c.Named.empty()) {
            EXPECT_EQ(refusal, "");
        } else {
            EXPECT_NE(refusal.find(c.Named), std::string::npos) << refusal;
            // Searching backwards from position 0 can match only at the start, so this demands
            // that the message opens with the library's folder.
            EXPECT_EQ(refusal.rfind("Biblioteka „" + DisplayPath(lib.Data / ""), 0), 0u) << refusal;
        }
    }
}
