#pragma once
// Versions of an act: the texts of one act the user imported, each from its own source (the
// Chancellery's consolidated text of a date, an official consolidated text of the Journal, an
// entry as the Journal announced it). A user's library keeps the newest of an act by legal
// state as the act's source, the one packed and shown:
//
//   sources/codes/00-kodeks-cywilny.txt                       the version shown
//   versions/codes/00-kodeks-cywilny/U-2025-11-13.txt         every other version, by its id
//
// both in the same generation (Generations.h). Every imported source says which version it
// is in comments at its top, which the packer passes over:
//
//   # Zaimportowano z pliku: D20260795L.pdf
//   # Data tekstu: 2026-06-17
//   # Wersja: T-2026-795
//   # Układ: T
//   # Źródło: t.j. Dz. U. 2026 poz. 795
//   # Stan prawny: 2026-05-19
//
// A text imported before versions were kept has only the first two: its facts are read from
// its text, so that it is one version like the others. The sample's sources are no versions.
// All text here is UTF-8, as the sources are written.

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace lexoria {

inline constexpr const char* VersionsFolderName = "versions";

// A version asked for that the act does not have: "Nie ma wersji: U-2024-01-01" (UTF-8).
class NoVersionError : public std::runtime_error {
public:
    explicit NoVersionError(const std::string& id) : std::runtime_error("Nie ma wersji: " + id), Id(id) {}
    std::string Id;
};

// The comments an imported source opens with: the file it came from and, when that file
// gives one, the date of its text; then the version's facts.
inline constexpr const char* ImportedFromNote = "# Zaimportowano z pliku: ";
inline constexpr const char* TextDateNote = "# Data tekstu: ";
inline constexpr const char* VersionNote = "# Wersja: ";
inline constexpr const char* LayoutNote = "# Układ: ";
inline constexpr const char* SourceNote = "# Źródło: ";
inline constexpr const char* LegalStateNote = "# Stan prawny: ";

struct TVersionInfo {
    // "U-2025-11-13" (the date at the page foot), "T-2026-795" (the notice's own address),
    // "O-2017-5" (the entry): the same text imported again has the same id.
    std::string Id;
    char Layout = 'U'; // 'U', 'T' or 'O'
    // U: "tekst ujednolicony z 13 listopada 2025 r." and the list it was made from as the file
    // prints it ("Opracowano na podstawie: t.j. Dz. U. z 2025 r. poz. 1071, 1172, 1508.");
    // T: "t.j. Dz. U. 2026 poz. 795"; O: the entry's address as cited ("Dz. U. 2017 poz. 5").
    std::string Source;
    // "2026-05-19": U the date it prints, T the legal state its notice states; empty for O.
    std::string LegalState;
    int Articles = 0;
    bool Shown = false; // the version in sources/, which the library packs
};

// The facts of a text just converted: layout 'U', 'T' or 'O'; date the date the file gives its
// text ("2025-11-13"); textAddress the text's own Journal address ("Dz.U.2026.0.795"), journal
// the entry's reference ("Dz.U.2017.0.5"), each empty where the file gives none; markup the
// source markup.
TVersionInfo VersionFacts(char layout, const std::string& date, const std::string& textAddress, const std::string& journal,
                          std::string_view markup);

// The version an imported source is: its notes, else (a text imported before versions were
// kept) what its text and its date note give. None for a source that is no imported text
// (the sample's).
std::optional<TVersionInfo> VersionOfSource(std::string_view source);

// The version notes a source opens with, after the import notes: one comment a line.
std::string VersionNotes(const TVersionInfo& version);

// Newest first: by legal state descending, one without a legal state last, then by id.
bool NewerVersion(const TVersionInfo& a, const TVersionInfo& b);

// What a tab says it shows: "t.j. Dz. U. 2026 poz. 795, stan prawny 19 maja 2026 r.",
// "tekst ujednolicony z 13 listopada 2025 r.", an entry's address as cited.
std::string VersionCaption(const TVersionInfo& version);

// "19 maja 2026 r." for "2026-05-19"; the text as it is when it is no such date.
std::string DateInWords(const std::string& isoDate);

// The articles of a source: its lines before "@footnotes" that open with an article's prefix.
int SourceArticles(std::string_view source);
// The "@name" of a source: its first line that is not a comment or blank; empty when that is
// no "@name" line.
std::string SourceName(std::string_view source);

// Where a source's other versions are kept, relative to the versions folder: the source's
// path under sources/ without ".txt" ("codes/00-kodeks-cywilny").
std::filesystem::path VersionsPlace(const std::filesystem::path& sourcePath);

// An act's versions in a library folder that holds sources/ and versions/ (a generation):
// the path under sources/ of the source whose @name is name (empty when none), and its
// versions, newest first (none when its source is no imported text).
struct TActVersions {
    std::filesystem::path SourcePath; // relative to sources/
    std::vector<TVersionInfo> Versions;
    std::vector<std::filesystem::path> Files; // each version's file, absolute, in the same order
};
TActVersions ActVersions(const std::filesystem::path& libraryFolder, const std::string& name);

} // namespace lexoria
