/*
 * Answers searches from one of three indexes: the index file on disk, a copy built in memory when
 * the file can't serve, and a separate in-memory index of act versions that are not the ones
 * shown. Refresh describes the library, rebuilds the file when needed and leaves its description
 * for the next call, which uses it up. Search picks the index, lets that index supply the word
 * forms, appends hits from older versions, cuts out the requested page and only then makes
 * snippets. Files that are not indexes are refused before any of this touches them, unless the
 * path is the default one.
 */
#include "LibrarySearch.h"

#include "JournalAddress.h"

#include "SafeWrite.h"
#include "Snippets.h"
#include "Forms.h"
#include "Folding.h"

#include <algorithm>
#include <map>
#include <chrono>
#include <fstream>

namespace fs = std::filesystem;

namespace lexoria {

NotAnIndexError::NotAnIndexError(const fs::path& path)
    : std::runtime_error("To nie jest indeks Lexorii: " + path.string())
{
}

bool IsLexoriaIndex(const fs::path& path)
{
    // The SQLite header: its 16-byte magic, and the application id big-endian at offset 68.
    std::ifstream f(path, std::ios::binary);
    // 72 bytes are just enough, since the application id occupies bytes 68 to 71; a shorter file
    // fails the read and is no index.
    char header[72] = {};
    if (!f.read(header, sizeof header)) return false;
    // The length is given explicitly because the magic's sixteenth byte is a NUL, which a
    // string_view made from the bare literal would leave out.
    if (std::string_view(header, 16) != std::string_view("SQLite format 3\0", 16)) return false;
    // Going through uint8_t keeps a byte of 0x80 or more from being sign-extended where char is
    // signed, which would spill ones into the higher bytes of the id.
    const auto byte = [&](int i) { return std::uint32_t(std::uint8_t(header[i])); };
    const std::uint32_t id = byte(68) << 24 | byte(69) << 16 | byte(70) << 8 | byte(71);
    return id == std::uint32_t(IndexApplicationId);
}

// An empty indexPath selects the cache's index and sets FDefault, which exempts the path from the
// ownership check and lets Refresh create its folder.
LibrarySearch::LibrarySearch(TLibrary& library, fs::path indexPath, std::function<bool()> stop)
    : FLibrary(library), FPath(indexPath.empty() ? DefaultIndexPath() : indexPath), FDefault(indexPath.empty()),
      FStop(std::move(stop))
{
}

LibrarySearch::~LibrarySearch() = default;

// Throws NotAnIndexError when a path named by the caller holds something other than an index, so
// that a rebuild can't replace a foreign file. A path where nothing exists yet passes.
void LibrarySearch::CheckOwnership() const
{
    if (FDefault) return;
    // A link is the file it leads to (nothing yet, when it leads nowhere).
    const fs::path file = FollowLinks(FPath);
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(file, ec);
    if (!fs::exists(status)) return;
    if (!fs::is_regular_file(status) || !IsLexoriaIndex(file)) throw NotAnIndexError(FPath);
}

TLibraryContents LibrarySearch::Contents()
{
    // What a refresh has just described serves the search that follows it (the command
    // line's way: describing two thousand entries twice costs more than its search).
    if (FJustDescribed) {
        // The description is handed out once: it is moved out and both flags are cleared, so a
        // later call describes the library afresh and notices files changed since.
        TLibraryContents contents = std::move(*FJustDescribed);
        FJustDescribed.reset();
        FJustCurrent = false;
        return contents;
    }
    return DescribeLibrary(FLibrary.Pliki(), FLibrary.DataFolder(), FLibrary.DictionaryPath());
}

IndexState LibrarySearch::Inspect(std::set<std::string>* stale)
{
    CheckOwnership();
    return InspectIndex(FPath, Contents(), stale, FStop);
}

// Builds the file unless it is current and force is off. On cancellation Built stays false and the
// indexes already open are kept.
TIndexReport LibrarySearch::Refresh(bool force, const std::function<void(int)>& progress,
                                    const std::function<bool()>& cancelled)
{
    CheckOwnership();
    FJustDescribed.reset();
    FJustCurrent = false;
    const TLibraryContents contents = DescribeLibrary(FLibrary.Pliki(), FLibrary.DataFolder(), FLibrary.DictionaryPath());
    TIndexReport report;
    report.Before = InspectIndex(FPath, contents, nullptr, FStop);
    report.Documents = contents.Documents.size();
    if (report.Before == IndexState::Current && !force) {
        // Both are set together: the next Search may then skip InspectIndex as well as the
        // description.
        FJustDescribed = contents;
        FJustCurrent = true;
        return report;
    }
    std::error_code ec;
    // Only the cache's own folder is made; a folder named for the index must be there.
    if (FDefault) fs::create_directories(FPath.parent_path(), ec);
    // A bare file name has an empty parent path, which stands for the current folder. This test
    // also catches a failed create_directories above, whose error code is not read.
    if (!fs::is_directory(FPath.parent_path().empty() ? fs::path(".") : FPath.parent_path(), ec))
        throw std::runtime_error("Nie ma folderu: " + FPath.parent_path().string());
    // Links are followed so that the damaged file itself is moved, not the link leading to it.
    if (report.Before == IndexState::Damaged && !SetAsideIndex(FollowLinks(FPath)))
        throw std::runtime_error("Nie można odsunąć uszkodzonego indeksu: " + FPath.string());
    const auto start = std::chrono::steady_clock::now();
    report.Built = BuildIndexFile(FPath, FLibrary.Pliki(), FLibrary.DataFolder(), contents, progress, cancelled);
    report.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (report.Built) {
        // Search prefers an existing memory index to the file, so it has to go before the new file
        // can answer; the open file index still reads the replaced one.
        FMemory.reset();
        FFile.reset();
    }
    // FJustCurrent stays false here, so the next search reuses the description but still inspects
    // the file.
    FJustDescribed = contents;
    return report;
}

// Describes the versions not shown, as a library of their own. ids is filled in step with
// Documents, one id for each, and Search relies on that to name a hit's version.
TLibraryContents LibrarySearch::OlderVersions(std::vector<std::string>& ids)
{
    TLibraryContents older;
    ids.clear();
    for (const TLibraryDocument& d : Contents().Documents) {
        // A code's name is converted from Windows-1250 to UTF-8 for the lookup; a journal entry's
        // name is passed as it is.
        const TActVersions act = ActVersions(FLibrary.LibraryFolder(), d.Code >= 0 ? Cp1250ToUtf8(d.Name) : d.Name);
        for (std::size_t i = 0; i < act.Versions.size(); ++i) {
            if (act.Versions[i].Shown) continue;
            TLibraryDocument version = d;
            version.Source = act.Files[i].string();
            version.VersionFile = act.Files[i];
            older.Documents.push_back(std::move(version));
            ids.push_back(act.Versions[i].Id);
            std::error_code ec;
            const auto size = std::filesystem::file_size(act.Files[i], ec);
            const auto time = std::filesystem::last_write_time(act.Files[i], ec);
            // Size and time go into Files so that Search can tell by comparison whether its index
            // of older versions still holds.
            older.Files.push_back({act.Files[i].string(), std::int64_t(size), std::int64_t(time.time_since_epoch().count())});
        }
    }
    return older;
}

TSearchAnswer LibrarySearch::Search(const TQuery& asked, SearchScope scope, const std::string& documentName,
                                    std::size_t first, std::size_t limit, bool olderVersions)
{
    TSearchAnswer answer;
    TQuery query = asked;
    // An entry named without its issue ("DU/1964/93"): the one of that year and position the
    // library holds.
    if (query.Reference && query.Reference->Number < 0)
        if (const std::optional<TDocumentId> id =
                FLibrary.ResolveAddress(TJournalAddress{query.Reference->Year, -1, query.Reference->Position});
            id && id->IsJournal())
            query.Reference->Number = id->Number;
    // Every form of each word, where the system has the dictionary of forms: as the index
    // that answers keeps them.
    query = WithoutForms(std::move(query));
    answer.WithoutForms = !asked.Exact && !TPolishForms::Available();
    // Paging happens after the merge, so each index is asked for everything up to the page's end:
    // first 20 and limit 10 ask for 30.
    const std::size_t wanted = first + limit;
    const auto fromMemory = [&](const char* note) {
        if (!FMemory) FMemory = std::make_unique<TSearchIndex>(FLibrary.Pliki(), FLibrary.DataFolder(), Contents());
        // The file's index may have added its own forms before it failed; they are dropped so that
        // the memory index supplies its own.
        query = WithoutForms(std::move(query));
        FMemory->AddForms(query);
        answer.Results = FMemory->Search(query, scope, documentName, wanted);
        answer.Note = note;
    };
    try {
        std::set<std::string> stale;
        TLibraryContents contents;
        IndexState state = IndexState::Missing;
        // Once a memory index exists it answers every search, and the file is not inspected, until
        // Refresh builds a new one. A NotAnIndexError thrown below is not an sql::Error and
        // reaches the caller.
        if (!FMemory) {
            CheckOwnership();
            // What the refresh before found current is so for this question too.
            const bool current = FJustDescribed && FJustCurrent;
            // Contents clears the flags that current was read from, so the two lines can't be
            // swapped.
            contents = Contents();
            state = current ? IndexState::Current : InspectIndex(FPath, contents, &stale, FStop);
        }
        if (state == IndexState::Current || state == IndexState::Stale) {
            IndexFile().AddForms(query);
            answer.Results = IndexFile().Search(query, scope, documentName, wanted,
                                                        state == IndexState::Stale ? stale : std::set<std::string>{});
            // A stale index's unchanged volumes are compared with the library only here: a hit
            // in a document the library does not hold could be neither shown nor opened.
            std::set<std::string_view> held;
            // The views point into contents.Documents, which must stay unchanged while held is in
            // use.
            for (const TLibraryDocument& d : contents.Documents) held.insert(d.Name);
            const auto& hits = answer.Results.Hits;
            if (std::any_of(hits.begin(), hits.end(), [&](const TSearchHit& h) { return !held.count(h.DocumentName); }))
                fromMemory("Indeks jest uszkodzony: wyniki z pamięci.");
            else if (state == IndexState::Stale)
                answer.Note = "Indeks jest odświeżany: bez wyników ze zmienionych tomów.";
        } else {
            fromMemory(state == IndexState::Damaged ? "Indeks jest uszkodzony: wyniki z pamięci."
                                                    : "Nie ma indeksu: wyniki z pamięci.");
        }
    } catch (const sql::Error&) {
        // Stopped by its owner, it answers nothing (the answer would come from a library
        // read in memory, for nobody).
        if (FStop && FStop()) throw;
        fromMemory("Indeks jest niedostępny: wyniki z pamięci.");
    }
    TSearchResults older;
    std::map<std::int64_t, std::filesystem::path> olderFiles; // by the older index's document id
    if (olderVersions) {
        std::vector<std::string> ids;
        const TLibraryContents versions = OlderVersions(ids);
        // The older index is kept between searches and rebuilt only when the list of version
        // files, their sizes or times differ.
        if (!FOlder || versions.Files != FOlderFiles) {
            FOlder = std::make_unique<TSearchIndex>(FLibrary.Pliki(), FLibrary.DataFolder(), versions);
            FOlderFiles = versions.Files;
            FOlderIds = ids;
        }
        TQuery own = WithoutForms(TQuery(query));
        FOlder->AddForms(own);
        older = FOlder->Search(own, scope, documentName, wanted);
        for (TSearchHit& h : older.Hits) {
            // Document ids in the index start at 1 and follow the order of versions.Documents, so
            // id 3 is element 2 there and in FOlderIds.
            const std::size_t at = std::size_t(h.Document - 1);
            if (at < FOlderIds.size()) h.Version = FOlderIds[at];
            if (at < versions.Documents.size()) olderFiles[h.Document] = versions.Documents[at].VersionFile;
        }
    }
    auto& hits = answer.Results.Hits;
    answer.Results.Total += older.Total;
    // The versions shown first, then the others; then the page asked for.
    const std::size_t shown = hits.size();
    hits.insert(hits.end(), older.Hits.begin(), older.Hits.end());
    if (hits.size() > wanted) hits.resize(wanted);
    const std::size_t skipped = std::min(first, hits.size());
    hits.erase(hits.begin(), hits.begin() + std::ptrdiff_t(skipped));
    // With 3 shown hits, 6 older ones, first 2 and limit 5, wanted is 7: the 9 hits are cut to 7,
    // 2 are skipped, and of the 5 left 1 is a shown version and 4 go to others. A page past the
    // shown hits gives 0.
    const std::size_t ownHits = shown > skipped ? shown - skipped : 0;
    TSearchResults others;
    others.Hits.assign(hits.begin() + std::ptrdiff_t(ownHits), hits.end());
    hits.resize(ownHits);
    // Snippets need decoded documents, so they are made after the cut, for the page's hits alone.
    // The two groups are kept apart because this call reads the versions shown.
    MakeSnippets(answer.Results, query, FLibrary.Pliki(), FLibrary.DataFolder());
    if (!others.Hits.empty()) {
        // Each older version decoded from its source, once for all its hits.
        std::map<std::int64_t, std::vector<std::size_t>> byVersion;
        for (std::size_t i = 0; i < others.Hits.size(); ++i) byVersion[others.Hits[i].Document].push_back(i);
        for (const auto& [document, at] : byVersion) {
            TSearchResults run;
            for (std::size_t i : at) run.Hits.push_back(others.Hits[i]);
            const auto file = olderFiles.find(document);
            MakeSnippets(run, query, [&](const std::string&, TPlik& plik, TStringList& footnoteLines) {
                if (file == olderFiles.end()) return;
                SilentSink silent;
                TStringList mainLines;
                DecodeSourceFile(file->second, silent, LineMode::Collect, mainLines, footnoteLines, plik);
            });
            // Written back to the positions they came from, so grouping by version doesn't disturb
            // the ranking.
            for (std::size_t k = 0; k < at.size(); ++k) others.Hits[at[k]] = std::move(run.Hits[k]);
        }
        hits.insert(hits.end(), others.Hits.begin(), others.Hits.end());
    }
    answer.Query = std::move(query);
    return answer;
}

// Returns the open index, reopening it when the file's time or size has changed, as after a
// rebuild by another process. The reference is valid until the next reopening or Refresh.
TSearchIndex& LibrarySearch::IndexFile()
{
    std::error_code ec;
    const std::filesystem::file_time_type time = std::filesystem::last_write_time(FPath, ec);
    const std::uintmax_t size = ec ? 0 : std::filesystem::file_size(FPath, ec);
    if (ec || !FFile || time != FFileTime || size != FFileSize) {
        // Released before the new one is opened: if the constructor throws, FFile is empty and the
        // next call tries again.
        FFile.reset();
        FFile = std::make_unique<TSearchIndex>(FPath, FStop);
        FFileTime = time;
        FFileSize = size;
    }
    return *FFile;
}

// Answers only from a current index file; a stale, missing or damaged one gives an empty list,
// with no fallback to memory. An empty result therefore doesn't prove that the entry changed
// nothing.
std::vector<TSearchIndex::TChange> LibrarySearch::ChangedBy(const TJournalRef& entry)
{
    try {
        if (Inspect() != IndexState::Current) return {};
        return IndexFile().ChangedBy(entry);
    } catch (const sql::Error&) {
        return {};
    }
}

} // namespace lexoria
