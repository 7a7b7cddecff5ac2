#pragma once
// The library's search index: every code and every journal entry the library holds, cut
// into provisions and indexed with SQLite's FTS5 (a table without stored content: the text
// stays in the data files, and snippets come from the decoded documents).
//
// The index file lives in the user's cache folder, never in the data folder. It records the
// files it was built from (path, size, modification time); when one of them changes it is
// built anew into a temporary file beside it, which then replaces it in one rename, so a
// reader never sees half an index.

#include "Pliki.h"
#include "Provisions.h"
#include "Query.h"
#include "Sqlite.h"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace lexoria {

struct TLibraryDocument {
    std::string Name;  // what it loads under (Windows-1250): a code title or "Dz.U.2005.12.345"
    std::string Title; // how results name it (UTF-8)
    int Code = -1;     // the code's index, -1 for a journal entry
    int Year = 0, Number = 0, Position = 0;
    std::string Source; // the volume it lives in
    // A version of the act that is not the one shown (Versions.h): read from this source, not
    // from its volume. Empty for every document a library describes.
    std::filesystem::path VersionFile;
};

struct TIndexedFile {
    std::string Path;
    std::int64_t Size = 0, Modified = 0;
    bool operator==(const TIndexedFile&) const = default;
};

struct TLibraryContents {
    std::vector<TLibraryDocument> Documents;
    std::vector<TIndexedFile> Files; // volumes, the dictionary, the list of held entries
};

// Every code of the codes volume and every journal entry whose availability file exists.
TLibraryContents DescribeLibrary(TPliki& pliki, const std::filesystem::path& dataFolder,
                                 const std::filesystem::path& dictionary);

// The application id of every index file this program writes ("LXIX").
inline constexpr std::int32_t IndexApplicationId = 0x4C58'4958;

// $XDG_CACHE_HOME/lexoria/index.sqlite, or ~/.cache/lexoria/index.sqlite.
std::filesystem::path DefaultIndexPath();

enum class IndexState { Current, Missing, Stale, Damaged };

// What the index file holds against the library now; stale receives the volumes that
// changed (all of them when the dictionary or the list of entries did).
// A file that is not exactly what a build makes (its application id, its tables) is Damaged.
// stop, when given, is asked while a statement runs (see sql::Watch).
IndexState InspectIndex(const std::filesystem::path& index, const TLibraryContents& library,
                        std::set<std::string>* stale = nullptr, const std::function<bool()>& stop = {});

// Builds the index of the library into db (an empty database). progress gets whole
// percentages of the documents done; cancelled, when given, is asked between documents.
void BuildIndexInto(sql::Database& db, TPliki& pliki, const std::filesystem::path& dataFolder,
                    const TLibraryContents& library, const std::function<void(int)>& progress = {},
                    const std::function<bool()>& cancelled = {});

// Builds the index into a temporary file beside path and moves it into place when complete.
// The folder must exist. False when cancelled (nothing is left behind then).
bool BuildIndexFile(const std::filesystem::path& path, TPliki& pliki, const std::filesystem::path& dataFolder,
                    const TLibraryContents& library, const std::function<void(int)>& progress = {},
                    const std::function<bool()>& cancelled = {});

// Moves a damaged index file out of the way, so that it can be built anew: to
// index.sqlite.damaged, or .damaged.1, .damaged.2 ... when that name is taken, never over a
// file set aside before. False when it could not be moved.
bool SetAsideIndex(const std::filesystem::path& path);

// OtherActs: the acts held beside the codes (journal entries named by a title of their own).
enum class SearchScope { Library, Codes, Journals, Document, OtherActs };

struct TSearchHit {
    std::int64_t Document = 0; // the index's document id
    std::string DocumentName;  // Windows-1250, what it loads under
    std::string DocumentTitle; // UTF-8
    ProvisionKind Kind = ProvisionKind::Provision;
    std::string Label;
    std::int32_t Line = -1;
    std::int32_t Footnote = 0;
    std::string Snippet; // UTF-8, matched words in [ and ]
    std::string Version; // a hit in a version that is not the one shown: its id; else empty
};

struct TSearchResults {
    std::int64_t Total = 0;
    std::vector<TSearchHit> Hits;
};

class TSearchIndex {
public:
    // An index file, opened for reading; throws sql::Error when it cannot be read or is not
    // exactly what a build makes. Its statements stop after ten seconds, or when stop says so.
    explicit TSearchIndex(const std::filesystem::path& path, std::function<bool()> stop = {});
    // An index held in memory, built now.
    TSearchIndex(TPliki& pliki, const std::filesystem::path& dataFolder, const TLibraryContents& library);
    // An index file's bytes, read in memory as the file would be read (fuzzing the reader
    // needs no file); throws sql::Error as the file's constructor does.
    struct TImage {
        std::string_view Bytes;
    };
    explicit TSearchIndex(TImage image);
    ~TSearchIndex();

    // documentName (Windows-1250) only with SearchScope::Document. Documents of the volumes
    // in `skip` give no hits (their text changed since the index was built).
    TSearchResults Search(const TQuery& query, SearchScope scope, const std::string& documentName, std::size_t limit,
                          const std::set<std::string>& skip = {});

    // The provisions that a journal entry changed: those whose footnotes cite it, in
    // document order, each once.
    struct TChange {
        std::string DocumentName; // Windows-1250
        std::string DocumentTitle, Label; // UTF-8
        std::int32_t Line = -1;
    };
    std::vector<TChange> ChangedBy(const TJournalRef& entry);

    // Whether its words' dictionary forms are indexed (a query's forms are used only then).
    bool HasForms() const { return FForms; }
    // Gives each word of the query its dictionary forms and their written words, as the index
    // keeps them (see AddForms of Forms.h); a word the library does not hold is asked of the
    // dictionary. Nothing for an index without forms.
    void AddForms(TQuery& query);

private:
    // What ranking needs of the index, read at the first search: row lengths, documents.
    struct TTables;
    TTables& Tables();
    TSearchResults SearchWords(const TQuery& query, SearchScope scope, const std::string& documentName,
                               std::size_t limit, const std::set<std::string>& skip);

    // A statement kept prepared between questions (SQLite would parse it again each time),
    // reset when this use of it ends.
    class TPrepared {
    public:
        explicit TPrepared(sql::Statement& s) : F(s) {}
        TPrepared(const TPrepared&) = delete;
        TPrepared& operator=(const TPrepared&) = delete;
        ~TPrepared() { F.Reset(); }
        sql::Statement& operator*() const { return F; }

    private:
        sql::Statement& F;
    };
    TPrepared Prepared(const std::string& sql);

    sql::Database FDb;
    std::unique_ptr<TTables> FTables;
    std::map<std::string, std::unique_ptr<sql::Statement>> FPrepared; // by their SQL
    bool FForms = false; // the index keeps its words' dictionary forms
};

// Fills in the snippets of hits: each hit's document is decoded (once) through load, which
// gives its main lines and footnote lines.
using DocumentLoader = std::function<void(const std::string& name, TPlik& plik, TStringList& footnoteLines)>;
void MakeSnippets(TSearchResults& results, const TQuery& query, const DocumentLoader& load);

} // namespace lexoria
