#pragma once
// Searching the library as a service: one object that knows the index file and the library,
// brings the index up to date, answers queries with their snippets and says how far the
// answer can be trusted. The browser runs it on threads of its own, the CLI in its one
// thread; both see the same sequence of inspect, set aside, rebuild and fall back.

#include "Index.h"
#include "Library.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace lexoria {

// A file named as the index that is not one of ours: it is never touched.
class NotAnIndexError : public std::runtime_error {
public:
    explicit NotAnIndexError(const std::filesystem::path& path);
};

// What Refresh found and did.
struct TIndexReport {
    IndexState Before = IndexState::Missing;
    bool Built = false;
    double Seconds = 0;
    std::size_t Documents = 0;
};

struct TSearchAnswer {
    TSearchResults Results;
    std::string Note; // UTF-8; empty when the index answered with the whole library
    bool WithoutForms = false; // every form was wanted, but the system has no dictionary of them
    TQuery Query;              // the query as it was searched, each word with its forms
};

class LibrarySearch {
public:
    // indexPath empty: the default file in the user's cache folder, which is always ours.
    // Any other path is ours only when it is an index this program wrote, or nothing yet.
    // stop, when given, is asked while a statement over the index file runs: true ends it (a
    // window that closes does not wait for a question).
    explicit LibrarySearch(TLibrary& library, std::filesystem::path indexPath = {}, std::function<bool()> stop = {});
    ~LibrarySearch();

    const std::filesystem::path& IndexPath() const { return FPath; }
    bool DefaultPath() const { return FDefault; }

    // What the index file holds against the library now; stale receives the changed volumes.
    // NotAnIndexError for a file that is not ours.
    IndexState Inspect(std::set<std::string>* stale = nullptr);

    // Builds the index when it is missing, damaged (set aside first) or stale, or whenever
    // force is set. progress gets whole percentages; cancelled is asked between documents
    // (a cancelled build leaves the index as it was and reports Built false).
    TIndexReport Refresh(bool force = false, const std::function<void(int)>& progress = {},
                         const std::function<bool()>& cancelled = {});

    // The hits from first on, at most limit of them, with their snippets (each document
    // decoded once). From the index when it is current; from a stale index without the
    // volumes that changed; from an index built in memory when no index file can answer.
    //
    // olderVersions: the versions of each act that are not shown too (those the user imported
    // besides the newest, Versions.h), from an index of them built in memory at the first such
    // question and again when they change: their hits, each with its Version, after those of
    // the versions shown, and counted in the total.
    TSearchAnswer Search(const TQuery& query, SearchScope scope, const std::string& documentName, std::size_t first,
                         std::size_t limit, bool olderVersions = false);

    // The provisions a journal entry changed, from a current index; none otherwise.
    std::vector<TSearchIndex::TChange> ChangedBy(const TJournalRef& entry);

private:
    void CheckOwnership() const;
    // The versions not shown, as documents of an index, and their ids in the same order.
    TLibraryContents OlderVersions(std::vector<std::string>& ids);
    TLibraryContents Contents();
    TSearchIndex& IndexFile();

    TLibrary& FLibrary;
    std::filesystem::path FPath;
    bool FDefault;
    std::function<bool()> FStop;
    std::unique_ptr<TSearchIndex> FMemory;
    // The index file kept open between questions (its row lengths and documents are read
    // once), opened again when the file on disk is another one: a build replaces it whole.
    std::unique_ptr<TSearchIndex> FFile;
    std::filesystem::file_time_type FFileTime;
    std::uintmax_t FFileSize = 0;
    std::optional<TLibraryContents> FJustDescribed; // by the last refresh, for the next question only
    bool FJustCurrent = false; // and the index file found current against it
    std::unique_ptr<TSearchIndex> FOlder;            // the versions not shown, indexed in memory
    std::vector<TIndexedFile> FOlderFiles;           // their files, as FOlder was built of them
    std::vector<std::string> FOlderIds;              // their ids, by document id - 1
};

// Whether a file is an index this program wrote (by the application id in its header).
bool IsLexoriaIndex(const std::filesystem::path& path);

} // namespace lexoria
