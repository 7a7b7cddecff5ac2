#include "LibrarySearch.h"

#include "JournalAddress.h"

#include "SafeWrite.h"
#include "Snippets.h"
#include "Forms.h"

#include <algorithm>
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
    char header[72] = {};
    if (!f.read(header, sizeof header)) return false;
    if (std::string_view(header, 16) != std::string_view("SQLite format 3\0", 16)) return false;
    const auto byte = [&](int i) { return std::uint32_t(std::uint8_t(header[i])); };
    const std::uint32_t id = byte(68) << 24 | byte(69) << 16 | byte(70) << 8 | byte(71);
    return id == std::uint32_t(IndexApplicationId);
}

LibrarySearch::LibrarySearch(TLibrary& library, fs::path indexPath, std::function<bool()> stop)
    : FLibrary(library), FPath(indexPath.empty() ? DefaultIndexPath() : indexPath), FDefault(indexPath.empty()),
      FStop(std::move(stop))
{
}

LibrarySearch::~LibrarySearch() = default;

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
        FJustDescribed = contents;
        FJustCurrent = true;
        return report;
    }
    std::error_code ec;
    // Only the cache's own folder is made; a folder named for the index must be there.
    if (FDefault) fs::create_directories(FPath.parent_path(), ec);
    if (!fs::is_directory(FPath.parent_path().empty() ? fs::path(".") : FPath.parent_path(), ec))
        throw std::runtime_error("Nie ma folderu: " + FPath.parent_path().string());
    if (report.Before == IndexState::Damaged && !SetAsideIndex(FollowLinks(FPath)))
        throw std::runtime_error("Nie można odsunąć uszkodzonego indeksu: " + FPath.string());
    const auto start = std::chrono::steady_clock::now();
    report.Built = BuildIndexFile(FPath, FLibrary.Pliki(), FLibrary.DataFolder(), contents, progress, cancelled);
    report.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (report.Built) {
        FMemory.reset();
        FFile.reset();
    }
    FJustDescribed = contents;
    return report;
}

TSearchAnswer LibrarySearch::Search(const TQuery& asked, SearchScope scope, const std::string& documentName,
                                    std::size_t first, std::size_t limit)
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
    const std::size_t wanted = first + limit;
    const auto fromMemory = [&](const char* note) {
        if (!FMemory) FMemory = std::make_unique<TSearchIndex>(FLibrary.Pliki(), FLibrary.DataFolder(), Contents());
        query = WithoutForms(std::move(query));
        FMemory->AddForms(query);
        answer.Results = FMemory->Search(query, scope, documentName, wanted);
        answer.Note = note;
    };
    try {
        std::set<std::string> stale;
        TLibraryContents contents;
        IndexState state = IndexState::Missing;
        if (!FMemory) {
            CheckOwnership();
            // What the refresh before found current is so for this question too.
            const bool current = FJustDescribed && FJustCurrent;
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
    auto& hits = answer.Results.Hits;
    hits.erase(hits.begin(), hits.begin() + std::ptrdiff_t(std::min(first, hits.size())));
    MakeSnippets(answer.Results, query, FLibrary.Pliki(), FLibrary.DataFolder());
    answer.Query = std::move(query);
    return answer;
}

TSearchIndex& LibrarySearch::IndexFile()
{
    std::error_code ec;
    const std::filesystem::file_time_type time = std::filesystem::last_write_time(FPath, ec);
    const std::uintmax_t size = ec ? 0 : std::filesystem::file_size(FPath, ec);
    if (ec || !FFile || time != FFileTime || size != FFileSize) {
        FFile.reset();
        FFile = std::make_unique<TSearchIndex>(FPath, FStop);
        FFileTime = time;
        FFileSize = size;
    }
    return *FFile;
}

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
