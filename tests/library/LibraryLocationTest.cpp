// Where the library is found: the program's own rule first, then the XDG data folders.
#include "DataFolder.h"
#include "Fixtures.h"

#include <gtest/gtest.h>

#include <map>

using namespace lexoria;
namespace fs = std::filesystem;

namespace {

// A library of two codes in folder (its "Lexoria" data folder and dictionary).
void PutLibrary(const fs::path& folder)
{
    fs::create_directories(folder / "Lexoria");
    test::WriteFile(folder / "Zuvadaruv.sko", WriteDictionary(test::ExampleWords()));
    test::WriteFile(folder / "Lexoria" / "Lexoria.rdu", WriteVolume({{0, 0, 0, test::ExampleBlock()}, {6, 6, 0, test::ExampleBlock()}}));
}

TEST(LibraryLocation, TheProgramsFolderFirstThenTheXdgFoldersInOrder)
{
    struct Case {
        const char* Name;
        std::vector<const char*> Libraries; // folders under the test's root that hold one
        const char* Expected;               // the folder found, under the root; null: none
    };
    // The program lives in root/app/bin; the XDG folders are root/home, root/dirs1, root/dirs2.
    const Case cases[] = {
        {"build tree", {"app/bin", "home/lexoria", "dirs1/lexoria"}, "app/bin"},
        {"parent folder", {"app", "home/lexoria"}, "app"},
        {"XDG_DATA_HOME", {"home/lexoria", "dirs1/lexoria"}, "home/lexoria"},
        {"first of XDG_DATA_DIRS", {"dirs1/lexoria", "dirs2/lexoria"}, "dirs1/lexoria"},
        {"second of XDG_DATA_DIRS", {"dirs2/lexoria"}, "dirs2/lexoria"},
        {"none found", {}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        test::TempDir root;
        fs::create_directories(root / "app" / "bin");
        for (const char* l : c.Libraries) PutLibrary(root / l);
        const std::string home = (root / "home").string();
        const std::string dirs = (root / "dirs1").string() + ":relative/ignored:" + (root / "dirs2").string();
        const Environment env = [&](const char* name) -> const char* {
            if (std::string(name) == "XDG_DATA_HOME") return home.c_str();
            if (std::string(name) == "XDG_DATA_DIRS") return dirs.c_str();
            return nullptr;
        };
        SilentSink sink;
        TPliki pliki(sink);
        TStringList catalogue;
        const TLibraryLocation where = LocateLibrary(pliki, root / "app" / "bin", catalogue, env);
        EXPECT_EQ(where.Found, c.Expected != nullptr);
        if (c.Expected) {
            EXPECT_EQ(where.DataFolder, root / c.Expected / "Lexoria" / "");
            // The program's own rule keeps the dictionary beside the program.
            const bool own = std::string(c.Expected).rfind("app", 0) == 0;
            EXPECT_EQ(where.Dictionary, own ? root / "app" / "bin" / "Zuvadaruv.sko" : root / c.Expected / "Zuvadaruv.sko");
            EXPECT_EQ(catalogue.size(), 2u);
        } else {
            EXPECT_TRUE(catalogue.empty());
            EXPECT_EQ(where.Searched, (std::vector<fs::path>{root / "app" / "bin" / "Lexoria" / "", root / "app" / "Lexoria" / "",
                                                             root / "home" / "lexoria" / "", root / "dirs1" / "lexoria" / "",
                                                             root / "dirs2" / "lexoria" / ""}));
        }
    }
}

TEST(LibraryLocation, DefaultsWhenTheVariablesAreUnset)
{
    test::TempDir root;
    PutLibrary(root / "user" / ".local" / "share" / "lexoria");
    const std::string home = (root / "user").string();
    const Environment env = [&](const char* name) -> const char* {
        return std::string(name) == "HOME" ? home.c_str() : nullptr;
    };
    SilentSink sink;
    TPliki pliki(sink);
    TStringList catalogue;
    const TLibraryLocation where = LocateLibrary(pliki, root / "bin", catalogue, env);
    EXPECT_TRUE(where.Found);
    EXPECT_EQ(where.DataFolder, root / "user" / ".local" / "share" / "lexoria" / "Lexoria" / "");
    // Without a library of the user's, the default system folders come next.
    const std::string empty = (root / "nobody").string();
    const Environment bare = [&](const char* name) -> const char* {
        return std::string(name) == "HOME" ? empty.c_str() : nullptr;
    };
    const TLibraryLocation none = LocateLibrary(pliki, root / "bin", catalogue, bare);
    if (!none.Found) { // (unless this machine has one installed)
        EXPECT_EQ(std::vector<fs::path>(none.Searched.end() - 3, none.Searched.end()),
                  (std::vector<fs::path>{root / "nobody" / ".local" / "share" / "lexoria" / "", "/usr/local/share/lexoria/",
                                         "/usr/share/lexoria/"}));
    }
    // The licence: beside the program first, else in the same folders.
    test::WriteFile(root / "user" / ".local" / "share" / "lexoria" / "Licencja.rtf", Bytes{});
    EXPECT_EQ(LocateProgramFile(root / "bin", "Licencja.rtf", env), root / "user" / ".local" / "share" / "lexoria" / "Licencja.rtf");
    fs::create_directories(root / "bin");
    test::WriteFile(root / "bin" / "Licencja.rtf", Bytes{});
    EXPECT_EQ(LocateProgramFile(root / "bin", "Licencja.rtf", env), root / "bin" / "Licencja.rtf");
}

// A library the user imported official texts into (its sources beside it) comes before
// everything else, the one beside the program included; without its sources it is an
// ordinary XDG library and comes after the program's own.
TEST(LibraryLocation, TheUsersImportedLibraryComesFirst)
{
    test::TempDir root;
    PutLibrary(root / "app" / "bin");
    PutLibrary(root / "home" / "lexoria");
    const std::string home = (root / "home").string();
    const Environment env = [&](const char* name) -> const char* {
        return std::string(name) == "XDG_DATA_HOME" ? home.c_str() : nullptr;
    };
    SilentSink sink;
    TPliki pliki(sink);
    TStringList catalogue;
    EXPECT_EQ(LocateLibrary(pliki, root / "app" / "bin", catalogue, env).DataFolder, root / "app" / "bin" / "Lexoria" / "");
    fs::create_directories(root / "home" / "lexoria" / "sources");
    const TLibraryLocation where = LocateLibrary(pliki, root / "app" / "bin", catalogue, env);
    EXPECT_EQ(where.DataFolder, root / "home" / "lexoria" / "Lexoria" / "");
    EXPECT_EQ(where.Dictionary, root / "home" / "lexoria" / "Zuvadaruv.sko");
    EXPECT_EQ(catalogue.size(), 2u);
    EXPECT_EQ(UserLibraryFolder(env), root / "home" / "lexoria" / "");
    // The sample's sources, for a first import: beside the program, never the user's own.
    EXPECT_TRUE(LocateSampleSources(root / "app" / "bin", env).empty());
    fs::create_directories(root / "app" / "bin" / "sources");
    EXPECT_EQ(LocateSampleSources(root / "app" / "bin", env), root / "app" / "bin" / "sources");
}

} // namespace
