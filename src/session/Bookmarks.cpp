#include "Bookmarks.h"

#include "Json.h"
#include "SafeWrite.h"
#include "SetAside.h"
#include "Utf8.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cerrno>
#include <cstdint>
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
    // u8string gives UTF-8 on every platform, where string() on Windows would use the active code
    // page; the char8_t units are then copied one for one.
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
    // Bytes of the form 10xxxxxx continue a character and are not counted: "żak" is four bytes but
    // three characters. The count is only meaningful for valid UTF-8.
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
        // The cut falls on the lead byte of character 41, before any of it is copied, so no
        // character is split and a name of exactly 40 gets no ellipsis.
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
    // For "{\n  x" and offset 4 the line starts at byte 2 and two characters precede the offset,
    // which gives "wiersz 2, kolumna 3".
    const std::size_t column = CharCount(text.substr(lineStart, offset - lineStart)) + 1;
    return "wiersz " + std::to_string(line) + ", kolumna " + std::to_string(column);
}

using Json = nlohmann::json;

// Arrays and objects nested deeper than this are no bookmarks file: the reading stops there
// rather than building a tree of a million empty lists out of a few megabytes of brackets.
constexpr int MaxDepth = 64;
struct TTooDeep {};

// Why the text is no JSON, in Polish, from the reader's refusal: the kind of fault, and where
// reading stopped. A refusal at the end of the text is a file cut short, whatever the reader
// expected there.
std::string JsonProblem(std::string_view json, const Json::parse_error& error)
{
    const std::size_t offset = error.byte ? error.byte - 1 : 0;
    const std::string where = " (" + Position(json, offset) + ")";
    if (offset >= json.size()) return "plik się urywa" + where;
    const std::string_view what = error.what();
    const auto says = [what](std::string_view words) { return what.find(words) != std::string_view::npos; };
    const char* fault = "nieoczekiwany znak";
    if (says("ill-formed UTF-8")) fault = "bajty, które nie są tekstem UTF-8";
    else if (says("control character")) fault = "znak sterujący wewnątrz tekstu";
    else if (says("surrogate")) fault = "niesparowany surogat w „\\u”";
    else if (says("after backslash") || says("4 hex digits")) fault = "niepoprawny znak po „\\”";
    else if (says("invalid number")) fault = "niepoprawna liczba";
    else if (says("expected end of input")) fault = "dodatkowe dane po końcu";
    return "to nie jest poprawny JSON: " + std::string(fault) + where;
}

// A number written as an integer (no fraction, no exponent) that fits 32 bits.
std::optional<std::int32_t> Int32(const Json& value)
{
    if (value.is_number_unsigned()) {
        const auto v = value.get<std::uint64_t>();
        if (v <= std::uint64_t(INT32_MAX)) return std::int32_t(v);
    } else if (value.is_number_integer()) {
        const auto v = value.get<std::int64_t>();
        if (v >= INT32_MIN && v <= INT32_MAX) return std::int32_t(v);
    }
    return std::nullopt;
}

const Json* Member(const Json& object, const char* key)
{
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

// Why an entry of the file cannot be taken; empty when it can, with the bookmark filled in.
// Other members are a newer version's; a repeated one counts as its last value.
std::string EntryProblem(const Json& entry, TBookmark& bookmark)
{
    if (!entry.is_object()) return "to nie jest obiekt";
    const auto text = [&entry](const char* field, std::string& out) -> std::string {
        const Json* value = Member(entry, field);
        if (!value) return "brak pola " + Quoted(field);
        if (!value->is_string()) return "pole " + Quoted(field) + " nie jest tekstem";
        out = value->get<std::string>();
        return {};
    };
    for (std::string problem : {text("name", bookmark.Name), text("document", bookmark.Document),
                                text("label", bookmark.Label)})
        if (!problem.empty()) return problem;
    const Json* line = Member(entry, "line");
    if (!line) return "brak pola „line”";
    const std::optional<std::int32_t> number = Int32(*line);
    if (!number) return "pole „line” nie jest numerem wiersza";
    bookmark.Line = *number;
    // Written only for a bookmark made in an older version of its act.
    if (const Json* version = Member(entry, "act_version")) {
        if (!version->is_string()) return "pole „act_version” nie jest tekstem";
        bookmark.Version = version->get<std::string>();
    }
    return BookmarkProblem(bookmark);
}

// Reads the text into read; returns why the text as a whole is unusable, or nothing.
std::string ReadBookmarks(std::string_view json, TBookmarksRead& read)
{
    if (json.size() > MaxBookmarksFileBytes) return "plik jest za duży (ponad 4 MB)";
    // Notepad and its like start a UTF-8 file with a byte order mark.
    if (json.starts_with(Bom)) json.remove_prefix(Bom.size());
    if (json.find_first_not_of(" \t\r\n") == std::string_view::npos) return "plik jest pusty";

    Json root;
    try {
        // Strict JSON: no comments, and strings of valid UTF-8 only, never repaired.
        root = Json::parse(
            json.begin(), json.end(),
            [](int depth, Json::parse_event_t, Json&) {
                if (depth >= MaxDepth) throw TTooDeep{};
                return true;
            },
            true, false);
    } catch (const Json::parse_error& error) {
        return JsonProblem(json, error);
    } catch (const TTooDeep&) {
        return "to nie jest poprawny JSON: zbyt głęboko zagnieżdżone listy lub obiekty";
    } catch (const Json::out_of_range&) {
        // A number past what a double holds ("1e999"): the reader refuses it as no other fault,
        // and without a place in the text.
        return "to nie jest poprawny JSON: liczba poza zakresem";
    } catch (const Json::exception&) {
        return "to nie jest poprawny JSON";
    }
    if (!root.is_object()) return "to nie jest plik zakładek";
    const Json* version = Member(root, "version");
    const std::optional<std::int32_t> versionNumber = version ? Int32(*version) : std::nullopt;
    if (!versionNumber || *versionNumber < 1) return "to nie jest plik zakładek (brak numeru wersji)";
    const Json* list = Member(root, "bookmarks");
    if (!list || !list->is_array()) return "to nie jest plik zakładek (brak listy „bookmarks”)";

    if (*versionNumber > 1)
        read.Notes.push_back("Plik zakładek zapisała nowsza wersja programu (wersja " + std::to_string(*versionNumber) +
                             "); odczytano z niego to, co ta wersja rozumie.");
    std::size_t number = 0, skipped = 0;
    for (const Json& entry : *list) {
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
        // The buffer grows by the next chunk and is then cut back to what arrived. A file of
        // 100000 bytes gives 65536, then 34464; that short read ends the loop.
        text.resize(had + std::min(Chunk, limit - had));
        in.read(text.data() + had, std::streamsize(text.size() - had));
        text.resize(had + std::size_t(in.gcount()));
    }
    // Reaching the end of the file sets eofbit and failbit but not badbit, so only a real read
    // error counts as failure.
    return !in.bad();
}

// A failure of the system in words for the user.
std::string Reason(std::error_code ec)
{
    // Comparing with std::errc goes by the meaning of the error, so the generic codes of
    // WriteNewFile and the system codes of std::filesystem are both recognised. The rest fall
    // through to the system's own text.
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
    if (!IsValidUtf8(bookmark.Name) || !IsValidUtf8(bookmark.Document) || !IsValidUtf8(bookmark.Label) ||
        !IsValidUtf8(bookmark.Version))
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
    if (CharCount(bookmark.Version) > MaxBookmarkVersionChars)
        return "oznaczenie wersji dłuższe niż " + std::to_string(MaxBookmarkVersionChars) + " znaków";
    return {};
}

TBookmarksRead ParseBookmarks(std::string_view json)
{
    TBookmarksRead read;
    const std::string reason = ReadBookmarks(json, read);
    if (!reason.empty()) {
        // A damaged text yields no bookmarks and exactly one note. Unlike LoadBookmarks, this
        // works on text alone and moves no file.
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
        out += ", \"line\": " + std::to_string(b.Line);
        if (!b.Version.empty()) {
            out += ", \"act_version\": ";
            json::AppendString(out, b.Version);
        }
        out += "}";
    }
    out += bookmarks.empty() ? "]\n}\n" : "\n  ]\n}\n";
    return out;
}

TBookmarksRead LoadBookmarks(const fs::path& file)
{
    TBookmarksRead read;
    std::error_code ec;
    const fs::file_status status = fs::status(file, ec);
    // A file that does not exist yet is no damage: the result is empty and has no note.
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
    // If the size cannot be had, the read below decides. It asks for one byte over the limit, so a
    // file that has grown since is refused by ReadBookmarks as too large instead of being parsed
    // as a truncated text.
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
