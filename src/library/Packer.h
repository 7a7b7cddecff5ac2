#pragma once
// The library builder: turns documents written as text into a library (a dictionary, the
// codes volume, one volume per journal year, availability files). It inverts the line
// decoding and proves it: every block it writes is decoded again and compared with the
// source, so a line the format cannot hold exactly is an error, never a silent change.
//
// Source markup (the CLI reads it from UTF-8 files; here it arrives as Windows-1250 lines):
//   # comment                 ignored, as are blank lines
//   @name NAME                first: a code title or a journal reference (Dz.U.2005.12.345)
//   @title-lines N            optional: the first N lines are the document's title
//   @title TITLE              optional, journal entries only: the act's title ("Prawo
//                             upadłościowe"), which its availability file then holds and the
//                             list of other acts shows
//   line ...                  the document's lines, exactly as they read; a line that starts
//                             with "Art.", "ART.", "§" or a heading word (Rozdział, ROZDZIAŁ,
//                             ...) gets that line prefix; "\" at the start takes the rest
//                             literally; "[*]" is a footnote marker, at the line end right
//                             after the text or between two words with a space on each side
//   @footnotes                the footnotes, in marker order:
//   * first line              a footnote's first line
//     further line            (two spaces) a further line of the same footnote

#include "LibraryWriter.h"
#include "Pliki.h"

#include <filesystem>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace lexoria {

struct TSourceFile {
    std::string Path;               // as reported in errors
    std::vector<std::string> Lines; // Windows-1250, without line ends
};

// An error in a source: file:line: message, all of it Windows-1250 (the message is Polish and
// may quote the source's text).
class PackError : public std::runtime_error {
public:
    PackError(const std::string& path, std::size_t line, const std::string& message)
        : std::runtime_error(path + ":" + std::to_string(line) + ": " + message) {}
};

struct TPackedLibrary {
    Bytes Dictionary;
    std::map<std::string, Bytes> Volumes;  // file name ("Lexoria.rdu", "2005.rdu") -> bytes
    std::vector<std::string> Availability; // file names in "Dzienniki Ustaw"
    std::map<std::string, std::string> Titles; // an availability file's name -> its entry's title (Windows-1250)
    std::map<std::string, std::string> ListTitles; // an other act's availability file -> the title it is listed by
    std::map<std::string, Bytes> Blocks;   // document name -> its block, as in its volume
    std::size_t Documents = 0;
    std::size_t Lines = 0;
    std::size_t Words = 0;
};

TPackedLibrary Pack(const std::vector<TSourceFile>& sources);

// A journal entry's title as it is cited, from its title lines (Windows-1250, as the source
// writes them): one line, the act's kind in capitals written with capital initials,
// footnote markers and carets left out: "USTAWA" / "z dnia 15 grudnia 2016 r." / "o zmianie
// ustawy[*]" is "Ustawa z dnia 15 grudnia 2016 r. o zmianie ustawy".
std::string CitedTitle(const std::vector<std::string>& titleLines);
// What an availability file holds (Windows-1250): the title the entry is cited by, or
// nothing; for an other act, a line end and the title it is listed by, on a line of its own.
Bytes AvailabilityBytes(const TPackedLibrary& library, const std::string& name);

// The sources of a library: every ".txt" file under folder, in path order, read as UTF-8 and
// held in Windows-1250. A line that is not UTF-8, or holds a character the code page lacks,
// is a PackError naming its file and line.
std::vector<TSourceFile> ReadSources(const std::filesystem::path& folder);
// One source file, read so.
TSourceFile ReadSourceFile(const std::filesystem::path& file);

// Puts a packed library into outputDir as the program lays it out: the dictionary
// Zuvadaruv.sko beside the data folder Lexoria/ (volumes and "Dzienniki Ustaw"), as a new
// generation of the folder (Generations.h) that alsoStage may add entries of its own to (the
// sources; its files written with WriteNewFileSynced), swapped in whole by one rename. When
// any step fails, outputDir is left as it was and the error goes on. Nothing else in
// outputDir is touched. The caller holds the folder's writer lock.
void InstallPackedLibrary(const TPackedLibrary& library, const std::filesystem::path& outputDir,
                          const std::function<void(const std::filesystem::path& staging)>& alsoStage = {});

inline constexpr const char* MarkerText = "[*]";

} // namespace lexoria
