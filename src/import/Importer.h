#pragma once
// Importing official consolidated texts into the user's own library: each PDF read and
// converted into source markup, its code's source replaced, the whole library packed anew and
// swapped in. The user's library is a folder holding "sources/" (one source file per
// document), the data folder "Lexoria/" and the dictionary "Zuvadaruv.sko"; nothing else in
// it is touched. The first import starts the sources as a copy of the sample's, so that the
// code list keeps all fifteen codes. Anything that fails leaves the library as it was.

#include "ActConverter.h"
#include "PdfReader.h"
#include "Versions.h"

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace lexoria {

// Why a file could not be imported, its text naming the file: "kc.pdf: plik jest chroniony hasłem".
class ImportError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// An import that would leave a code with clearly fewer articles than the text it replaces
// (a few pages of the code, say): not done unless asked for again with replace.
class FewerArticlesError : public ImportError {
public:
    FewerArticlesError(std::filesystem::path file, std::string document, int articles, int before);
    std::filesystem::path File;
    std::string Document; // UTF-8: the catalogue's title
    int Articles = 0, Before = 0;
};

struct TImportedAct {
    std::filesystem::path File;
    // UTF-8: the catalogue's title of a code; a journal entry's reference ("Dz.U.2017.0.5"),
    // which is also what any other act is kept as: the address it was first published under
    // ("Dz.U.2003.60.535").
    std::string Document;
    // UTF-8: the act's title as it is cited (for a code, its catalogue title; for an other
    // act, the title it is listed by: "Prawo upadłościowe").
    std::string Title;
    int Pages = 0, Articles = 0, Footnotes = 0, MarginNotes = 0;
    std::vector<TImportWarning> Warnings;
    std::string Layout;      // UTF-8: the layout the file was read as ("tekst jednolity")
    std::string TextAddress; // the text's own Journal address where it gives one ("Dz.U.2026.0.795")
    // It replaced the same version of the act imported before (not the sample's, and not
    // another version: that stays beside it).
    bool Replaced = false;
    TVersionInfo Version; // which version of the act it is; Shown: the act's newest, the one shown
};

struct TImportProgress {
    std::function<void(std::size_t file, int page, int pages)> Pages; // while a file is read
    std::function<bool()> Cancelled;                                  // asked between steps
    std::function<void(const std::string&)> Waiting;                  // told why the import waits (another writer)
    // Asked of each file once it is read, before anything is written: a reason (UTF-8) refuses
    // the import as ImportError (a download that is another act than the one asked for).
    std::function<std::string(const TImportedAct&)> Refuse;
    TPdfTimeLimit TimeLimit = PdfTimeLimitFromEnvironment();          // for each PDF tool
};

// A PDF read and converted, not yet in any library; ImportError when it cannot be.
struct TConvertedFile {
    TImportedAct Act;
    std::string Markup; // UTF-8, its @name the catalogue's title
};
TConvertedFile ConvertPdf(const std::filesystem::path& file, WordList& words, const TImportProgress& progress = {},
                          std::size_t index = 0);

// Imports files into the library in folder; sampleSources: where the first import copies the
// sample's sources from. ImportError for a file that cannot be imported, a folder that holds
// a library of another kind or a sources folder that is not a library's, a folder that
// cannot be written (the reason in Polish), or another writer that holds the folder's lock
// past its time (LibraryLock.h: the import waits for it, telling progress.Waiting);
// FewerArticlesError for a file that would leave its code with clearly fewer articles than the
// same version imported before, which it replaces, unless replace (a version of another
// source replaces nothing: it is kept beside the others, the newest by legal state shown); a cancelled import returns nothing imported. In
// all these cases the folder is as it was.
std::vector<TImportedAct> ImportActs(const std::filesystem::path& folder, const std::vector<std::filesystem::path>& files,
                                     const std::filesystem::path& sampleSources, WordList& words,
                                     const TImportProgress& progress = {}, bool replace = false);

// What a removal did (UTF-8).
struct TRemovedVersions {
    std::string Document;             // the act's name in the library: a code's title, an entry's reference
    std::vector<std::string> Removed; // the ids of the versions removed, newest first
    std::string Shown;                // the version shown now; empty when none is (the two below)
    bool Sample = false;              // a code back to the sample's text
    bool Gone = false;                // an act that is no code left the library
};

// Removes one version of an imported act from the library in folder (version: its id), or
// every version of it (version empty), and nothing else: the newest version left is then
// shown; a code left with none falls back to the sample's text (from sampleSources), any
// other act leaves the library. document: the act's name as its source gives it (a code's
// catalogue title, a journal entry's reference, UTF-8). The same lock and the same install as
// an import; the search index brings itself up to date as after one. ImportError for an act
// the library holds no imported text of, a code whose sample text is nowhere, or what an
// import refuses of the folder; NoVersionError for a version the act does not have. The
// folder is as it was then, and also when the wait for another writer is cancelled (the
// result's Removed is empty then).
TRemovedVersions RemoveVersions(const std::filesystem::path& folder, const std::string& document, const std::string& version,
                                const std::filesystem::path& sampleSources, const TImportProgress& progress = {});

// An imported source opens with comments that the packer passes over: the file it came from,
// when that file gives one the date of its text, and which version of the act it is
// (ImportedFromNote, TextDateNote and the version notes of Versions.h).

// A text imported into a library, as its source tells (UTF-8).
struct TImportedText {
    std::string Document; // its @name: a code's title or a journal entry's reference
    std::string File;     // the PDF's name
    std::string Date;     // "2025-11-13"; empty when the file gave none
};
// The imported texts among the sources in a library's sources folder, in the order of their
// paths; a source that is not one is passed over, and so is anything unreadable.
std::vector<TImportedText> ImportedTexts(const std::filesystem::path& sourcesFolder);

// Whether an import of `articles` articles clearly shrinks a text of `before`: by more than a
// tenth (a new consolidated text keeps a repealed article's label: "(uchylony)").
bool ClearlyFewerArticles(int articles, int before);

// The code a title names, compared without regard to case and diacritics ("KONSTYTUCJA
// RZECZYPOSPOLITEJ POLSKIEJ"): its index in the code table, or -1.
int CodeOfActTitle(std::string_view utf8Title);

} // namespace lexoria
