#pragma once
// The list of a library's files that its writer (pack, import) leaves in the data folder,
// after every other file is written: each file's size and SHA-256. A library read with it is
// read whole or not at all: a file cut short, emptied, damaged or taken from another library
// (a dictionary above all, which decodes every word) is named and the library refused,
// instead of showing wrong text without a word. A library without the list (the layout the
// program always read, a folder put together by hand) is read as it always was.
//
//   lexoria-manifest 1
//   37201 3f0c…e1 ../Zuvadaruv.sko        size, SHA-256 in hexadecimal, the path from the
//   27109 9a41…07 Lexoria.rdu             data folder with "/"; the dictionary is the one
//   0 e3b0…55 Dzienniki Ustaw/Dz.U.2005.12.345.txt   the library is read with, wherever it is
//
// The digests are those sha256sum prints. Every volume (*.rdu) and every journal entry file
// of the folder must be on the list: one that is not was not written with the library.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace lexoria {

inline constexpr const char* ManifestFileName = "Lexoria.spis";
// The dictionary's name on the list.
inline constexpr const char* ManifestDictionary = "../Zuvadaruv.sko";

class TManifestWriter {
public:
    // path as on the list: from the data folder, "/" between folders.
    void Add(const std::string& path, const void* data, std::size_t size);
    std::string Text() const { return FText; }

private:
    std::string FText = "lexoria-manifest 1\n";
};

struct TManifestEntry {
    std::uint64_t Size = 0;
    std::string Sha256; // 64 lower-case hexadecimal digits
};
// The list's text read: each path (the dictionary's as ManifestDictionary, every other inside
// the data folder: no absolute path, no empty, "." or ".." part) with its size and digest;
// nothing when it is not a whole list of ours (the header, each line, the dictionary and the
// codes volume named, no path twice, the last line ended).
std::optional<std::map<std::string, TManifestEntry>> ParseManifest(std::string_view text);

// Why the library in dataFolder, read with dictionary, may not be read (Polish, UTF-8, naming
// the file), or empty when it may: it matches its list or has none. The names shown are
// shownFolder and shownDictionary when given (the places the user knows, for a library read
// from its generation folder).
std::string CheckLibraryFiles(const std::filesystem::path& dataFolder, const std::filesystem::path& dictionary,
                              const std::filesystem::path& shownFolder = {},
                              const std::filesystem::path& shownDictionary = {});

} // namespace lexoria
