#pragma once
// The user's bookmarks and their file, $XDG_DATA_HOME/lexoria/bookmarks.json:
//
//   {
//     "version": 1,
//     "bookmarks": [
//       {"name": "Kodeks cywilny, art. 415", "document": "Kodeks cywilny", "label": "art. 415", "line": 923},
//       {"name": "Początek", "document": "Dz.U.2005.12.345", "label": "", "line": 0},
//       {"name": "Kodeks cywilny, art. 415 (wersja: …)", "document": "Kodeks cywilny", "label": "art. 415",
//        "line": 901, "act_version": "U-2025-11-13"}
//     ]
//   }
//
// One bookmark a line, so that the file reads and diffs well. A bookmark names its provision
// by the document's title or journal reference and the provision's label, the line being only
// a fallback: a code imported again, whose lines moved, keeps its bookmarks on the same
// articles. A bookmark made in an older version of an act than its newest names that version
// ("act_version", only then written: a reader that does not know it reads the rest as before);
// it still opens the act's newest version at its label.
//
// The file is the user's, and may come back edited by hand, cut short by a crash or replaced
// with something else entirely. Reading it never throws and never loses it: an entry of the
// wrong shape is skipped with a note and the others kept; a file that is unusable as a whole
// is moved aside as bookmarks.json.damaged (never over one moved aside before), so that the
// next save cannot overwrite it. Saving writes a new file beside the old one and renames it
// into place, so that the old file stays whole until the new one is.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace lexoria {

struct TBookmark {
    std::string Name;       // the user's name for it; UTF-8, not empty
    std::string Document;   // a code's title or a journal reference; UTF-8, not empty
    std::string Label;      // the provision's label ("art. 415"); empty for the document's start
    std::int32_t Line = -1; // the line it was made at, for when the label is gone; -1: none
    std::string Version;    // the act's version it was made in when not the newest ("U-2025-11-13"); UTF-8
    bool operator==(const TBookmark&) const = default;
};

struct TBookmarksRead {
    std::vector<TBookmark> Bookmarks;
    std::vector<std::string> Notes; // UTF-8, Polish, for the status bar: what was skipped and why
    bool Damaged = false;           // the file as a whole was unusable (the note says where it went)
};

// Larger files are refused unread: a bookmark takes about a hundred bytes.
inline constexpr std::size_t MaxBookmarksFileBytes = 4 * 1024 * 1024;
// Longer fields are skipped on reading and refused on saving; counted in characters.
inline constexpr std::size_t MaxBookmarkNameChars = 500;
inline constexpr std::size_t MaxBookmarkDocumentChars = 200;
inline constexpr std::size_t MaxBookmarkLabelChars = 200;
inline constexpr std::size_t MaxBookmarkVersionChars = 100;
// Skipped entries beyond this many are summed up in one note.
inline constexpr std::size_t MaxBookmarkNotes = 10;

// The file's bookmarks. A missing file is no bookmarks and no note. A file that cannot be
// read, is larger than MaxBookmarksFileBytes (never read whole), is not JSON, is cut short or
// is not a bookmarks file is moved aside to "<file>.damaged" (or .damaged.1, .damaged.2 ...
// when that name is taken) and gives no bookmarks, a note and Damaged. Something other than
// a file in its place (a folder) is left where it is, with a note and Damaged.
TBookmarksRead LoadBookmarks(const std::filesystem::path& file);

// Writes the bookmarks to a new file beside file, flushed to the disk, and renames it over
// file, so that a failed save leaves the old file as it was; makes the folder when missing.
// When file is a symbolic link, the file it leads to is replaced and the link kept.
// Throws std::runtime_error with a reason in Polish, the old file untouched, when it cannot
// save, or when a bookmark could not be read back (see BookmarkProblem).
void SaveBookmarks(const std::filesystem::path& file, const std::vector<TBookmark>& bookmarks);

// The same on text, for tests and fuzzing: nothing is moved, a damaged text gives Damaged
// and one note.
TBookmarksRead ParseBookmarks(std::string_view json);
// The file's text. Throws std::runtime_error like SaveBookmarks for a bookmark it cannot hold.
std::string BookmarksJson(const std::vector<TBookmark>& bookmarks);

// Why the file cannot hold this bookmark, in Polish ("pusta nazwa"); empty when it can. The
// same rules skip an entry on reading and refuse it on saving, so that what is saved is what
// is read back.
std::string BookmarkProblem(const TBookmark& bookmark);

} // namespace lexoria
