#pragma once
// Where the data lives: the folder "Lexoria" beside the program, or beside the program's
// parent folder when the first holds no codes. The dictionary lies beside the program.

#include "Pliki.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace lexoria {

inline constexpr const char* DictionaryFileName = "Zuvadaruv.sko";
inline constexpr const char* DataFolderName = "Lexoria";

// The parent of a folder; a root has none and gives the empty path.
std::filesystem::path ParentFolder(const std::filesystem::path& folder);

// Reads the codes volume's catalogue into catalogue (cleared first) and returns the data
// folder that gave a non-empty one, or the second candidate when neither did.
std::filesystem::path ResolveDataFolder(TPliki& pliki, const std::filesystem::path& programFolder,
                                        TStringList& catalogue);

// Where the library is. The program's own rule first: "Lexoria" beside the program, then
// beside its parent folder, the dictionary beside the program. When neither holds codes,
// the XDG data folders in their order, each + "lexoria": $XDG_DATA_HOME (default
// ~/.local/share), then each of $XDG_DATA_DIRS (default /usr/local/share:/usr/share); the
// first whose "Lexoria/Lexoria.rdu" exists holds the data folder and "Zuvadaruv.sko". So a
// user's own library in ~/.local/share/lexoria wins over an installed one, and a build tree
// or a Windows-style folder works as it always did.
struct TLibraryLocation {
    std::filesystem::path DataFolder; // ends in a separator; the second candidate when none was found
    std::filesystem::path Dictionary;
    bool Found = false;
    std::vector<std::filesystem::path> Searched; // every folder looked at, in order
};

// environment: how a variable is read (tests give their own); catalogue receives the codes
// volume's catalogue of the folder found.
//
// Before all of these comes the library the user imported official texts into (Import.h):
// $XDG_DATA_HOME/lexoria holding both "sources/" and "Lexoria/Lexoria.rdu". Otherwise an
// import made from a build tree, or from a Windows-style folder, would never be seen.
using Environment = std::function<const char*(const char*)>;
TLibraryLocation LocateLibrary(TPliki& pliki, const std::filesystem::path& programFolder, TStringList& catalogue,
                               const Environment& environment = {});

// A user's folder of one kind under the XDG rules: $variable when it is an absolute path,
// else $HOME/fallback (XDG_CONFIG_HOME and ".config", XDG_CACHE_HOME and ".cache"); empty when
// neither says where.
std::filesystem::path XdgUserFolder(const char* variable, const char* fallback, const Environment& environment = {});

// The user's own library: $XDG_DATA_HOME/lexoria (~/.local/share/lexoria by default), ending
// in a separator; empty when neither variable says where.
std::filesystem::path UserLibraryFolder(const Environment& environment = {});

// Whether a data folder holds a library: its codes volume "Lexoria.rdu".
bool HoldsLibrary(const std::filesystem::path& dataFolder);

// The sources of the sample library, which the user's first import starts from: "sources"
// beside the program (a build tree), else in the XDG data folders after the user's own
// (share/lexoria/sources of an installed program); empty when nowhere.
std::filesystem::path LocateSampleSources(const std::filesystem::path& programFolder,
                                          const Environment& environment = {});

// A file of the program's (Licencja.rtf): beside the program, else in the XDG data folders
// + "lexoria" in the same order; empty when nowhere.
std::filesystem::path LocateProgramFile(const std::filesystem::path& programFolder, const std::string& name,
                                        const Environment& environment = {});

} // namespace lexoria
