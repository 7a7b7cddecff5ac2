#include "Bookmarks.h"

#include "Json.h"
#include "SafeWrite.h"
#include "SetAside.h"

#include "JsonReader.h"

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <unistd.h>


namespace lexoria {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view Bom = "\xEF\xBB\xBF";

std::string Utf8Path(const fs::path& path)
{
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

std::string Quoted(std::string_view text)
{
    return "„" + std::string(text) + "”";
}

std::size_t CharCount(std::string_view utf8)
{
    std::size_t count = 0;
    for (const char c : utf8)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
    return count;
}

// A bookmark's name as a message shows it: on one line and at most 40 characters.
std::string ShortName(std::string_view utf8)
{
    constexpr std::size_t Shown = 40;
    std::string out;
    std::size_t chars = 0;
    for (const char c : utf8) {
        const bool lead = (static_cast<unsigned char>(c) & 0xC0) != 0x80;
        if (lead && ++chars > Shown) return out + "…";
        out.push_back(static_cast<unsigned char>(c) < 0x20 ? ' ' : c);
    }
    return out;
}

// "1 zakładkę", "3 zakładki", "5 zakładek", as the object of "pominięto".
std::string BookmarkCount(std::size_t n)
{
    const char* form = "zakładek";
    if (n == 1) form = "zakładkę";
    else if (n % 10 >= 2 && n % 10 <= 4 && (n % 100 < 12 || n % 100 > 14)) form = "zakładki";
    return std::to_string(n) + " " + form;
}

// "wiersz 3, kolumna 7" for a byte of the text, counting characters rather than bytes.
std::string Position(std::string_view text, std::size_t offset)
{
    offset = std::min(offset, text.size());
    std::size_t line = 1, lineStart = 0;
    for (std::size_t i = 0; i < offset; ++i)
        if (text[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    const std::size_t column = CharCount(text.substr(lineStart, offset - lineStart)) + 1;
    return "wiersz " + std::to_string(line) + ", kolumna " + std::to_string(column);
}

// Why an entry of the file cannot be taken; empty when it can, with the bookmark filled in.
std::string EntryProblem(TJsonValue entry, TBookmark& bookmark)
{
    if (!entry.IsObject()) return "to nie jest obiekt";
    std::optional<TJsonValue> name, document, label, line;
    // Other members are a newer version's; a repeated one counts as its last value.
    for (TJsonValue member : entry.Children()) {
        const std::string_view key = member.Key();
        if (key == "name") name = member;
        else if (key == "document") document = member;
        else if (key == "label") label = member;
        else if (key == "line") line = member;
    }
    const auto text = [](const std::optional<TJsonValue>& value, std::string_view field,
                         std::string& out) -> std::string {
        if (!value) return "brak pola " + Quoted(field);
        if (!value->IsString()) return "pole " + Quoted(field) + " nie jest tekstem";
        out = value->Text();
        return {};
    };
    for (std::string problem : {text(name, "name", bookmark.Name), text(document, "document", bookmark.Document),
                                text(label, "label", bookmark.Label)})
        if (!problem.empty()) return problem;
    if (!line) return "brak pola „line”";
    const std::optional<std::int32_t> number = line->Int32();
    if (!number) return "pole „line” nie jest numerem wiersza";
    bookmark.Line = *number;
    return BookmarkProblem(bookmark);
}

// Reads the text into read; returns why the text as a whole is unusable, or nothing.
std::string ReadBookmarks(std::string_view json, TBookmarksRead& read)
{
    if (json.size() > MaxBookmarksFileBytes) return "plik jest za duży (ponad 4 MB)";
    // Notepad and its like start a UTF-8 file with a byte order mark.
    if (json.starts_with(Bom)) json.remove_prefix(Bom.size());
    if (json.find_first_not_of(" \t\r\n") == std::string_view::npos) return "plik jest pusty";

    TJsonDocument document;
    JsonReader reader(json);
    if (const JsonError error = reader.Read(document); error != JsonError::None) {
        const std::string where = " (" + Position(json, reader.ErrorOffset()) + ")";
        if (error == JsonError::UnexpectedEnd) return "plik się urywa" + where;
        return "to nie jest poprawny JSON: " + JsonErrorText(error) + where;
    }
    const TJsonValue root = document.Root();
    if (!root.IsObject()) return "to nie jest plik zakładek";
    const std::optional<TJsonValue> version = root.Member("version");
    const std::optional<std::int32_t> versionNumber = version ? version->Int32() : std::nullopt;
    if (!versionNumber || *versionNumber < 1) return "to nie jest plik zakładek (brak numeru wersji)";
    const std::optional<TJsonValue> list = root.Member("bookmarks");
    if (!list || !list->IsArray()) return "to nie jest plik zakładek (brak listy „bookmarks”)";

    if (*versionNumber > 1)
        read.Notes.push_back("Plik zakładek zapisała nowsza wersja programu (wersja " + std::to_string(*versionNumber) +
                             "); odczytano z niego to, co ta wersja rozumie.");
    std::size_t number = 0, skipped = 0;
    for (TJsonValue entry : list->Children()) {
        ++number;
        TBookmark bookmark;
        const std::string problem = EntryProblem(entry, bookmark);
        if (problem.empty()) {
            read.Bookmarks.push_back(std::move(bookmark));
            continue;
        }
        if (++skipped > MaxBookmarkNotes) continue;
        std::string note = "Pominięto zakładkę nr " + std::to_string(number);
        if (!bookmark.Name.empty()) note += " " + Quoted(ShortName(bookmark.Name));
        read.Notes.push_back(note + ": " + problem + ".");
    }
    if (skipped > MaxBookmarkNotes)
        read.Notes.push_back("Pominięto jeszcze " + BookmarkCount(skipped - MaxBookmarkNotes) + " o złej postaci.");
    return {};
}

// At most limit bytes of the file, however large it has grown since its size was taken.
bool ReadFilePrefix(const fs::path& file, std::size_t limit, std::string& text)
{
    constexpr std::size_t Chunk = 65536;
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    while (text.size() < limit && in) {
        const std::size_t had = text.size();
        text.resize(had + std::min(Chunk, limit - had));
        in.read(text.data() + had, std::streamsize(text.size() - had));
        text.resize(had + std::size_t(in.gcount()));
    }
    return !in.bad();
}

// A failure of the system in words for the user.
std::string Reason(std::error_code ec)
{
    if (ec == std::errc::no_space_on_device) return "brak miejsca na dysku";
    if (ec == std::errc::permission_denied || ec == std::errc::operation_not_permitted) return "brak uprawnień";
    if (ec == std::errc::read_only_file_system) return "dysk tylko do odczytu";
    if (ec == std::errc::is_a_directory) return "w miejscu pliku jest folder";
    if (ec == std::errc::not_a_directory || ec == std::errc::file_exists) return "w miejscu folderu jest plik";
    return ec.message();
}

} // namespace

std::string BookmarkProblem(const TBookmark& bookmark)
{
    if (!IsValidUtf8(bookmark.Name) || !IsValidUtf8(bookmark.Document) || !IsValidUtf8(bookmark.Label))
        return "tekst, który nie jest w UTF-8";
    if (bookmark.Name.empty()) return "pusta nazwa";
    if (CharCount(bookmark.Name) > MaxBookmarkNameChars)
        return "nazwa dłuższa niż " + std::to_string(MaxBookmarkNameChars) + " znaków";
    if (bookmark.Document.empty()) return "pusta nazwa dokumentu";
    if (CharCount(bookmark.Document) > MaxBookmarkDocumentChars)
        return "nazwa dokumentu dłuższa niż " + std::to_string(MaxBookmarkDocumentChars) + " znaków";
    if (CharCount(bookmark.Label) > MaxBookmarkLabelChars)
        return "oznaczenie przepisu dłuższe niż " + std::to_string(MaxBookmarkLabelChars) + " znaków";
    if (bookmark.Line < -1) return "ujemny numer wiersza";
    return {};
}

TBookmarksRead ParseBookmarks(std::string_view json)
{
    TBookmarksRead read;
    const std::string reason = ReadBookmarks(json, read);
    if (!reason.empty()) {
        read = TBookmarksRead{};
        read.Damaged = true;
        read.Notes.push_back("Plik zakładek jest uszkodzony: " + reason + ".");
    }
    return read;
}

std::string BookmarksJson(const std::vector<TBookmark>& bookmarks)
{
    std::string out = "{\n  \"version\": 1,\n  \"bookmarks\": [";
    for (std::size_t i = 0; i < bookmarks.size(); ++i) {
        const TBookmark& b = bookmarks[i];
        if (const std::string problem = BookmarkProblem(b); !problem.empty())
            throw std::runtime_error("Nie można zapisać zakładki nr " + std::to_string(i + 1) + ": " + problem + ".");
        out += i ? ",\n    " : "\n    ";
        out += "{\"name\": ";
        json::AppendString(out, b.Name);
        out += ", \"document\": ";
        json::AppendString(out, b.Document);
        out += ", \"label\": ";
        json::AppendString(out, b.Label);
        out += ", \"line\": " + std::to_string(b.Line) + "}";
    }
    out += bookmarks.empty() ? "]\n}\n" : "\n  ]\n}\n";
    return out;
}

TBookmarksRead LoadBookmarks(const fs::path& file)
{
    TBookmarksRead read;
    std::error_code ec;
    const fs::file_status status = fs::status(file, ec);
    if (status.type() == fs::file_type::not_found) return read;
    if (status.type() != fs::file_type::regular) {
        // A folder, a pipe (which would block the read) or a device is not ours to move.
        read.Damaged = true;
        read.Notes.push_back("Nie wczytano zakładek: " + Quoted(Utf8Path(file)) +
                             (status.type() == fs::file_type::none ? " jest niedostępny (" + Reason(ec) + ")."
                                                                   : " nie jest plikiem."));
        return read;
    }

    std::string reason;
    const std::uintmax_t size = fs::file_size(file, ec);
    std::string text;
    if (!ec && size > MaxBookmarksFileBytes) reason = "plik jest za duży (ponad 4 MB)";
    else if (!ReadFilePrefix(file, MaxBookmarksFileBytes + 1, text)) reason = "nie można go odczytać";
    else reason = ReadBookmarks(text, read);
    if (reason.empty()) return read;

    read = TBookmarksRead{};
    read.Damaged = true;
    std::string note = "Plik zakładek " + Quoted(Utf8Path(file)) + " jest uszkodzony: " + reason + ". ";
    if (const std::optional<fs::path> aside = SetAsideDamaged(file))
        note += "Odłożono go jako " + Quoted(Utf8Path(*aside)) + ".";
    else
        note += "Nie udało się go odłożyć.";
    read.Notes.push_back(std::move(note));
    return read;
}

void SaveBookmarks(const fs::path& file, const std::vector<TBookmark>& bookmarks)
{
    const std::string text = BookmarksJson(bookmarks);
    // A bookmarks file kept as a link elsewhere stays a link: its target is written.
    const fs::path target = FollowLinks(file);
    const auto failure = [&target](const std::string& reason) {
        return std::runtime_error("Nie można zapisać zakładek w " + Quoted(Utf8Path(target)) + ": " + reason + ".");
    };

    std::error_code ec;
    const fs::path folder = target.parent_path();
    if (!folder.empty()) {
        fs::create_directories(folder, ec);
        if (ec) throw failure("nie można utworzyć folderu " + Quoted(Utf8Path(folder)) + " (" + Reason(ec) + ")");
    }
    // The temporary file carries the saving process's id, so that the next start can tell
    // one left by a save that was killed from one still being written, and remove it.
    TReplacement out(target, ec, ".tmp-" + std::to_string(getpid()) + "-");
    if (!ec) ec = out.Write(text);
    if (!ec) ec = out.Commit("bookmarks");
    if (ec) throw failure(Reason(ec));
}

} // namespace lexoria
