#include "Manifest.h"

#include "Generations.h"
#include "Sha256.h"
#include "SystemReason.h"

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <map>
#include <optional>
#include <vector>

namespace fs = std::filesystem;

namespace lexoria {

namespace {

constexpr const char* Header = "lexoria-manifest 1";
constexpr const char* JournalFolder = "Dzienniki Ustaw";
// Far above a library of every code and thousands of journal entries (a line is under 120
// bytes): a larger file is not a list of ours.
constexpr std::uintmax_t MaxManifestBytes = 16u << 20;

std::string Quoted(const fs::path& p) { return "„" + DisplayPath(p) + "”"; }

bool Digits(std::string_view s)
{
    return !s.empty() && s.size() <= 19 && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool Hex(std::string_view s)
{
    return s.size() == 64 && std::all_of(s.begin(), s.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// A path inside the data folder, as pack names its files: no absolute path, no empty, "." or
// ".." part, no control character. The list never sends the check anywhere else.
bool InsideFolder(std::string_view path)
{
    if (path.empty() || path.front() == '/' || path.back() == '/') return false;
    if (std::any_of(path.begin(), path.end(), [](char c) { return std::uint8_t(c) < 0x20 || c == '\\'; })) return false;
    for (std::size_t start = 0; start <= path.size();) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        const std::string_view part = path.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = end + 1;
    }
    return true;
}

// The list read from its file, or nothing when it is not one.
std::optional<std::map<std::string, TManifestEntry>> ReadManifest(const fs::path& file)
{
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(file, ec);
    if (ec || !fs::is_regular_file(file, ec) || size > MaxManifestBytes) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    std::string text(std::size_t(size), '\0');
    if (!in.read(text.data(), std::streamsize(text.size()))) return std::nullopt;
    return ParseManifest(text);
}

// The SHA-256 of a file, or the reason it cannot be read.
std::string FileDigest(const fs::path& file, std::string& reason)
{
    errno = 0;
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        reason = SystemReason(errno ? errno : EIO);
        return {};
    }
    TSha256 sha;
    std::vector<char> buffer(1 << 16);
    while (in) {
        in.read(buffer.data(), std::streamsize(buffer.size()));
        sha.Add(buffer.data(), std::size_t(in.gcount()));
    }
    if (in.bad()) {
        reason = SystemReason(EIO);
        return {};
    }
    return sha.HexDigest();
}

// Names in a folder (its files and whatever else is there).
std::vector<std::string> Names(const fs::path& folder)
{
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) names.push_back(it->path().filename().string());
    return names;
}

bool EndsWith(const std::string& s, std::string_view tail) { return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0; }

} // namespace

std::optional<std::map<std::string, TManifestEntry>> ParseManifest(std::string_view text)
{
    if (text.empty() || text.back() != '\n') return std::nullopt;
    std::map<std::string, TManifestEntry> entries;
    bool first = true;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = text.find('\n', start);
        const std::string_view line = text.substr(start, end - start);
        start = end + 1;
        if (first) {
            if (line != Header) return std::nullopt;
            first = false;
            continue;
        }
        const std::size_t a = line.find(' '), b = a == line.npos ? a : line.find(' ', a + 1);
        if (b == line.npos) return std::nullopt;
        const std::string_view size = line.substr(0, a), digest = line.substr(a + 1, b - a - 1), path = line.substr(b + 1);
        if (!Digits(size) || !Hex(digest) || (path != ManifestDictionary && !InsideFolder(path))) return std::nullopt;
        TManifestEntry entry{std::stoull(std::string(size)), std::string(digest)};
        if (!entries.emplace(std::string(path), std::move(entry)).second) return std::nullopt;
    }
    // A list that a writer finished names the dictionary and the codes volume at least.
    if (!entries.count(ManifestDictionary) || !entries.count("Lexoria.rdu")) return std::nullopt;
    return entries;
}

void TManifestWriter::Add(const std::string& path, const void* data, std::size_t size)
{
    TSha256 sha;
    sha.Add(data, size);
    FText += std::to_string(size) + " " + sha.HexDigest() + " " + path + "\n";
}

std::string CheckLibraryFiles(const fs::path& dataFolder, const fs::path& dictionary, const fs::path& shownFolder,
                              const fs::path& shownDictionary)
{
    const fs::path manifest = dataFolder / ManifestFileName;
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(manifest, ec))) return {};
    const fs::path folderShown = shownFolder.empty() ? dataFolder : shownFolder;
    const fs::path dictionaryShown = shownDictionary.empty() ? dictionary : shownDictionary;
    const auto refuse = [&](const std::string& why) {
        return "Biblioteka " + Quoted(folderShown) + " jest uszkodzona: " + why + "; nie zostanie otwarta.";
    };
    const std::optional<std::map<std::string, TManifestEntry>> entries = ReadManifest(manifest);
    if (!entries) return refuse("spis jej plików " + Quoted(folderShown / ManifestFileName) + " jest nieczytelny");

    // Every file the list names, as it was written. The sizes first: they cost nothing and
    // tell most damage apart.
    struct TFile {
        fs::path Read, Shown;
        const TManifestEntry* Entry;
        bool Dictionary;
    };
    std::vector<TFile> files;
    const auto dictionaryEntry = entries->find(ManifestDictionary);
    files.push_back({dictionary, dictionaryShown, &dictionaryEntry->second, true});
    for (const auto& [path, entry] : *entries)
        if (path != ManifestDictionary) files.push_back({dataFolder / fs::path(path), folderShown / fs::path(path), &entry, false});
    for (const TFile& f : files) {
        const std::string what = (f.Dictionary ? "słownik " : "plik ") + Quoted(f.Shown);
        if (!fs::exists(f.Read, ec)) return refuse("nie ma pliku " + Quoted(f.Shown));
        const std::uintmax_t size = fs::is_regular_file(f.Read, ec) ? fs::file_size(f.Read, ec) : std::uintmax_t(-1);
        if (size == std::uintmax_t(-1)) return refuse(what + " nie jest plikiem");
        if (size != f.Entry->Size)
            return refuse(what + " ma " + std::to_string(size) + " B zamiast " + std::to_string(f.Entry->Size) + " B");
    }
    const std::string empty = TSha256().HexDigest();
    for (const TFile& f : files) {
        const std::string what = (f.Dictionary ? "słownik " : "plik ") + Quoted(f.Shown);
        std::string reason;
        // The journal entry files are empty, and may be thousands: an empty file's digest is
        // known without opening it.
        const std::string digest = f.Entry->Size == 0 ? empty : FileDigest(f.Read, reason);
        if (digest.empty()) return refuse("nie można odczytać pliku " + Quoted(f.Shown) + ": " + reason);
        if (digest != f.Entry->Sha256)
            return refuse(what + " ma inną treść, niż zapisano w spisie plików biblioteki" +
                          (f.Dictionary ? " (to słownik innej biblioteki albo uszkodzony)" : ""));
    }
    // Nothing the program would read that the list does not know: a volume or a journal
    // entry put beside the library later does not belong to it.
    for (const std::string& name : Names(dataFolder))
        if (EndsWith(name, ".rdu") && !entries->count(name)) return refuse("plik " + Quoted(folderShown / name) + " nie należy do niej");
    for (const std::string& name : Names(dataFolder / JournalFolder))
        if (EndsWith(name, ".txt") && !entries->count(std::string(JournalFolder) + "/" + name))
            return refuse("plik " + Quoted(folderShown / JournalFolder / name) + " nie należy do niej");
    return {};
}

} // namespace lexoria
