#pragma once
// Where the data lives: the folder "Lexoria" beside the program, or beside the program's
// parent folder when the first holds no codes. The dictionary lies beside the program.

#include "Pliki.h"

#include <filesystem>

namespace lexoria {

inline constexpr const char* DictionaryFileName = "Zuvadaruv.sko";
inline constexpr const char* DataFolderName = "Lexoria";

// The parent of a folder; a root has none and gives the empty path.
std::filesystem::path ParentFolder(const std::filesystem::path& folder);

// Reads the codes volume's catalogue into catalogue (cleared first) and returns the data
// folder that gave a non-empty one, or the second candidate when neither did.
std::filesystem::path ResolveDataFolder(TPliki& pliki, const std::filesystem::path& programFolder,
                                        TStringList& catalogue);

} // namespace lexoria
