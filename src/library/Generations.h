#pragma once
// Writing a library so that neither a reader nor a crash ever meets it half-done. A library
// folder written by pack or import holds its files in a generation folder, and one pointer
// names the generation that is the library:
//
//   DIR/current        -> gen-7            (a relative link; one rename replaces it)
//   DIR/Lexoria        -> current/Lexoria  (the places every reader knows, through current)
//   DIR/Zuvadaruv.sko  -> current/Zuvadaruv.sko
//   DIR/sources        -> current/sources  (an import's)
//   DIR/gen-7/         the generation: Lexoria/, Zuvadaruv.sko, sources/
//
// A new generation is written whole and flushed beside the current one, then the pointer is
// swapped by one rename: a reader sees either the old library or the new one, never a mix,
// and a copy of DIR (links kept) is a library too. A folder of the old layout (the entries as
// plain files and folders) becomes this layout at its next install.
//
// Only one writer at a time may install or recover a folder: the callers hold the writer's
// lock (LibraryLock.h) around these.
//
// On Windows a link needs a right that users seldom have; there the pointer would be a small
// file naming the generation, read by the library's locator. Not built: the program ships for
// Linux, and std::filesystem reports the missing right as an error, so an install there fails
// whole and changes nothing.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <system_error>

namespace lexoria {

inline constexpr const char* CurrentGenerationLink = "current";
inline constexpr const char* SourcesFolderName = "sources";

// A name in a message: the path as UTF-8, a byte that is not UTF-8 shown as "?", so that a
// message never carries bytes a terminal or a message box cannot show.
std::string DisplayPath(const std::filesystem::path& p);

// A write that failed: where (the user's folder or file) and why, in Polish:
// "nie można zapisać „/home/ala/.local/share/lexoria”: Brak miejsca na dysku".
class WriteError : public std::runtime_error {
public:
    WriteError(const std::filesystem::path& place, const std::error_code& ec);
    const std::error_code& Code() const { return FCode; }

private:
    std::error_code FCode;
};

// Creates a new file (never over an existing name, never through a link), writes it and waits
// until its bytes are on the disk (inside InstallGeneration's fill: before the generation is
// published, together with the others). std::system_error with the platform's reason otherwise.
void WriteNewFileSynced(const std::filesystem::path& file, const void* data, std::size_t size);
// Waits until a folder's entries (the names in it, a rename into it) are on the disk.
void SyncFolder(const std::filesystem::path& folder);

// The generation folder the pointer names, empty when the folder has none (an old layout, or
// no library at all).
std::filesystem::path CurrentGeneration(const std::filesystem::path& folder);

// Installs a new generation into folder (made when missing): fill writes its entries into the
// generation folder it is given, with WriteNewFileSynced; what the current generation holds
// and fill did not write (the sources, for a pack) is carried over. Then everything is
// flushed (the files at once, by a few threads), the pointer swapped, the places linked through it, and the old generation removed.
// An entry of the old layout is replaced by its link only once the pointer names the new
// generation. On a failure before the swap the folder is left as it was and the error goes
// on, a failure to write as WriteError naming folder.
void InstallGeneration(const std::filesystem::path& folder, const std::function<void(const std::filesystem::path&)>& fill);

// Finishes an install that a crash interrupted after its pointer was swapped, or rolls back
// one interrupted before, and removes what killed writers left behind (staging folders, old
// generations, temporary links; the aside folders of the old layout's installs, putting back
// an entry only they still held). A folder that holds none of these is not touched.
void RecoverLibraryFolder(const std::filesystem::path& folder);

// Whether a process of this id runs (true where that cannot be told).
bool ProcessAlive(long pid);

// Removes the temporaries a killed process left in folder: files named prefix + PID (and any
// suffix after the digits) whose process no longer runs, and files named prefix + anything
// else that are older than a day. Errors are ignored: a temporary that stays is harmless.
void RemoveStaleTemporaries(const std::filesystem::path& folder, const std::string& prefix);

} // namespace lexoria
