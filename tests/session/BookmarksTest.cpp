// The bookmarks file: strict JSON only, files damaged or edited by hand, the save and
// load round trip, and saves that fail without harming what was there.
#include "Bookmarks.h"

#include "FaultPoint.h"
#include "Fixtures.h"

#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#ifndef _WIN32
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

using namespace lexoria;
namespace fs = std::filesystem;

namespace {

// Opened in binary, so line endings and zero bytes come back as they lie on the disk. A file that
// can't be opened gives an empty string rather than an error, the same as an empty file, so tests
// that care whether a file is there ask fs::exists separately.
std::string ReadText(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteText(const fs::path& p, std::string_view text)
{
    // The stream is a temporary, destroyed at the end of this statement, which flushes and closes
    // it before the caller goes on to load the file. Opening truncates what was there. The folder
    // must already exist, as a failed open or write is not reported.
    std::ofstream(p, std::ios::binary).write(text.data(), std::streamsize(text.size()));
}

// Every path under root with the bytes of a file or the kind of anything else, to see that
// nothing changed.
std::map<std::string, std::string> Snapshot(const fs::path& root)
{
    // Keys are paths relative to root and kept sorted, so two snapshots compare equal whatever
    // order the directory was walked in. Only regular files are opened: a named pipe is recorded
    // by its kind, since reading it would block. Permissions and times are not recorded, so a test
    // that cares about them must check them itself.
    std::map<std::string, std::string> tree;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        tree[fs::relative(entry.path(), root).string()] =
            entry.is_regular_file() ? ReadText(entry.path()) : "kind " + std::to_string(int(entry.status().type()));
    return tree;
}

std::vector<std::string> Names(const std::vector<TBookmark>& bookmarks)
{
    std::vector<std::string> names;
    for (const auto& b : bookmarks) names.push_back(b.Name);
    return names;
}

// A file of the given entries, as a hand-edited one might look.
std::string FileOf(const std::vector<std::string>& entries, std::string_view version = "1")
{
    std::string text = "{\"version\": " + std::string(version) + ", \"bookmarks\": [\n";
    for (std::size_t i = 0; i < entries.size(); ++i) text += (i ? ",\n" : "") + entries[i];
    return text + "\n]}\n";
}

std::string Entry(std::string_view name, std::string_view document = "Kodeks cywilny")
{
    // Name and document are pasted in without escaping, which lets a case pass ready-made escapes,
    // raw control characters or broken UTF-8. The ten characters before the name put its first
    // byte in column 11, the column that the messages about bad bytes expect.
    return "{\"name\": \"" + std::string(name) + "\", \"document\": \"" + std::string(document) +
           "\", \"label\": \"art. 415\", \"line\": 923}";
}

// --- strict JSON ------------------------------------------------------------------------

// Only JSON as its standard has it is a bookmarks file: what a reader might repair or guess
// (comments, trailing commas, bytes that are not UTF-8, a lone half of a surrogate pair) is
// refused with the kind of fault and where reading stopped, so that a save never writes back
// something other than what the user wrote.
TEST(Bookmarks, RefusesWhatIsNotStrictJsonAndSaysWhy)
{
    struct Case {
        std::string text, says;
    };
    const auto in = [](std::string_view name) { return FileOf({Entry(name)}); };
    // The outer object counts as one level, hence depth - 1 lists inside it: nested(65) is the
    // object and 64 lists, one past the limit, and nested(64) has 63 lists and just fits. The
    // lists sit in a member "x" under version 2, so the depth is the one thing that can make the
    // text damaged.
    const auto nested = [](std::size_t depth) {
        return "{\"version\": 2, \"x\": " + std::string(depth - 1, '[') + std::string(depth - 1, ']') + ", \"bookmarks\": []}";
    };
    // Positions count from 1 and point at the character that could not be accepted: in the first
    // case the comma is in column 31 and the brace after it, where a member should start, in
    // column 32. Text that ends too early is reported one past its end, so 29 characters give
    // column 30. Cases without a position check the kind of fault alone.
    const std::vector<Case> cases = {
        {"{\"version\": 1, \"bookmarks\": [],}", "nieoczekiwany znak (wiersz 1, kolumna 32)"},
        {"{\"version\": 1, // komentarz\n\"bookmarks\": []}", "nieoczekiwany znak (wiersz 1, kolumna 16)"},
        {"{\"version\": 01, \"bookmarks\": []}", "nieoczekiwany znak"},
        {"{\"version\": NaN, \"bookmarks\": []}", "nieoczekiwany znak"},
        {"{'version': 1, 'bookmarks': []}", "nieoczekiwany znak"},
        {"{\"version\": 1., \"bookmarks\": []}", "niepoprawna liczba"},
        {"{\"version\": -x, \"bookmarks\": []}", "niepoprawna liczba"},
        // Past what a double holds, in a member no version reads: refused, never a crash.
        {"{\"version\": 2, \"x\": 111111111e1111111111111000061711787379, \"bookmarks\": []}", "liczba poza zakresem"},
        {"{\"version\": 1, \"bookmarks\": [{\"line\": -1e400}]}", "liczba poza zakresem"},
        {in("a\tb"), "znak sterujący wewnątrz tekstu (wiersz 2"},
        {in("\\x41"), "niepoprawny znak po „\\”"},
        {in("\\u12G4"), "niepoprawny znak po „\\”"},
        {in("\\ud800"), "niesparowany surogat w „\\u”"},
        {in("\\udc00\\ud800"), "niesparowany surogat"},
        {in("\\ud800\\u0041"), "niesparowany surogat"},
        {in("\xC0\x80"), "bajty, które nie są tekstem UTF-8 (wiersz 2, kolumna 11)"},         // an overlong NUL
        {in("\xED\xA0\x80"), "bajty, które nie są tekstem UTF-8"},     // a surrogate written out
        {in("\xF4\x90\x80\x80"), "bajty, które nie są tekstem UTF-8"}, // past U+10FFFF
        {in("\xC5"), "bajty, które nie są tekstem UTF-8"},             // a sequence cut short
        {FileOf({}) + "{}", "dodatkowe dane po końcu (wiersz 4, kolumna 1)"},
        {"{\"version\": 1, \"bookmarks\": [", "plik się urywa (wiersz 1, kolumna 30)"},
        {"{\"version\": 1, \"bookmarks\": [{\"name\": \"Kodeks", "plik się urywa"},
        {"{\"version\": 1, \"bookmarks\": [{\"name\": \"\\u00", "plik się urywa"},
        {"{\"version\": 1, \"bookmarks\": tr", "plik się urywa"},
        {"{\"version\": -", "plik się urywa"},
        // Deeper than 64 is refused where the limit is passed, not after a tree of a million
        // lists has been built.
        {nested(65), "zbyt głęboko zagnieżdżone listy lub obiekty"},
        {std::string(1000000, '['), "zbyt głęboko zagnieżdżone listy lub obiekty"},
    };
    for (const Case& c : cases) {
        // Cut to 80 bytes because one case is a million brackets, which would otherwise be printed
        // whole with each failure.
        SCOPED_TRACE(c.text.substr(0, 80));
        const TBookmarksRead read = ParseBookmarks(c.text);
        EXPECT_TRUE(read.Damaged);
        EXPECT_TRUE(read.Bookmarks.empty());
        // ASSERT rather than EXPECT, since the next line indexes Notes[0]. It leaves the whole
        // test when it fails, so the cases after it are not run.
        ASSERT_EQ(read.Notes.size(), 1u);
        EXPECT_NE(read.Notes[0].find(c.says), std::string::npos) << read.Notes[0];
    }
    // Nesting to the limit is still JSON, a newer version's business.
    EXPECT_FALSE(ParseBookmarks(nested(64)).Damaged);
}

// A line is a number written as an integer that fits 32 bits; a name given twice counts as
// the last one written.
TEST(Bookmarks, ReadsLineNumbersAsWrittenAndTheLastOfARepeatedName)
{
    // The number is taken as text so that its spelling reaches the parser: 1.0 and 1e2 have whole
    // values but are not written as integers, and are refused for that.
    const auto line = [](std::string_view number) {
        return "{\"name\": \"A\", \"document\": \"Kodeks karny\", \"label\": \"\", \"line\": " + std::string(number) + "}";
    };
    const TBookmarksRead read =
        ParseBookmarks(FileOf({line("2147483647"), line("-1"), line("-0"), line("1.0"), line("1e2"), line("99999999999999999999"),
                               R"({"name": "pierwsza", "document": "Kodeks karny", "label": "", "line": 1, "name": "druga"})"}));
    // Of seven entries, numbers 4 to 6 are skipped, so the seventh ends up at index 3. Notes count
    // positions in the file from 1, skipped entries included, and so don't match indexes into
    // Bookmarks.
    ASSERT_EQ(read.Bookmarks.size(), 4u);
    EXPECT_EQ(read.Bookmarks[0].Line, INT32_MAX);
    EXPECT_EQ(read.Bookmarks[1].Line, -1);
    EXPECT_EQ(read.Bookmarks[2].Line, 0);
    EXPECT_EQ(read.Bookmarks[3].Name, "druga");
    EXPECT_EQ(read.Notes, (std::vector<std::string>{"Pominięto zakładkę nr 4 „A”: pole „line” nie jest numerem wiersza.",
                                                    "Pominięto zakładkę nr 5 „A”: pole „line” nie jest numerem wiersza.",
                                                    "Pominięto zakładkę nr 6 „A”: pole „line” nie jest numerem wiersza."}));
}

// --- files damaged or edited by hand ------------------------------------------------------

TEST(Bookmarks, LoadsWhatItCanOfDamagedAndHandEditedFiles)
{
    struct Case {
        std::string what;
        std::string text;
        std::vector<std::string> kept;  // names
        std::vector<std::string> notes; // a part of each note, in order
        bool setAside;
    };
    const std::string good = Entry("Kodeks cywilny, art. 415");
    const std::string valid = FileOf({good, Entry("Zasiedzenie", "Dz.U.2005.12.345")});
    // Fifteen bad entries exceed the ten that get a note each. The expected list is therefore
    // eleven long: notes for 1 to 10, then one that counts the remaining 5.
    std::vector<std::string> manyBad(15, "{\"name\": \"x\"}");
    std::vector<std::string> manyNotes;
    for (int i = 1; i <= 10; ++i) manyNotes.push_back("nr " + std::to_string(i) + " „x”: brak pola „document”");
    manyNotes.push_back("Pominięto jeszcze 5 zakładek");
    std::string huge = valid;
    // The text ends in "]}" and a newline, so size - 3 is the place just before "]". Spaces are
    // allowed there, which keeps the JSON valid and leaves the size as the one reason to refuse
    // it. The padding alone equals the limit, so the total is over it.
    huge.insert(huge.size() - 3, MaxBookmarksFileBytes, ' ');

    // Two groups. In the first the file is readable as a whole: a bad entry costs just itself, its
    // neighbours are kept, and the file stays in place. In the second the fault lies in the file
    // itself, so nothing is loaded and the file is set aside. Limits are tried on both sides: a
    // name of MaxBookmarkNameChars is kept and one longer is skipped. The binary case gives its
    // length, 16, because a plain C string would stop at the first zero byte.
    const std::vector<Case> cases = {
        {"valid", valid, {"Kodeks cywilny, art. 415", "Zasiedzenie"}, {}, false},
        {"a byte order mark", "\xEF\xBB\xBF" + valid, {"Kodeks cywilny, art. 415", "Zasiedzenie"}, {}, false},
        {"escapes", FileOf({Entry(R"(\u017b\u00f3\u0142w \"cytat\" \ud83d\udcd6\t)")}), {"Żółw \"cytat\" 📖\t"}, {}, false},
        {"a newer version with fields of its own",
         "{\"version\": 2, \"colours\": {\"a\": [1]}, \"bookmarks\": [{\"name\": \"A\", \"document\": \"Kodeks pracy\","
         " \"label\": \"\", \"line\": 0, \"colour\": \"red\", \"tags\": [\"x\"]}]}",
         {"A"},
         {"nowsza wersja programu (wersja 2)"},
         false},
        {"an empty list", FileOf({}), {}, {}, false},
        {"a missing document field",
         FileOf({good, R"({"name": "Bez dokumentu", "label": "art. 1", "line": 1})", Entry("Ostatnia")}),
         {"Kodeks cywilny, art. 415", "Ostatnia"},
         {"Pominięto zakładkę nr 2 „Bez dokumentu”: brak pola „document”."},
         false},
        {"an empty name", FileOf({Entry(""), good}), {"Kodeks cywilny, art. 415"}, {"nr 1: pusta nazwa"}, false},
        {"wrong types",
         FileOf({R"({"name": 7, "document": "Kodeks karny", "label": "", "line": 1})",
                 R"({"name": "A", "document": "Kodeks karny", "label": null, "line": 1})",
                 R"({"name": "B", "document": "Kodeks karny", "label": "", "line": "12"})",
                 R"({"name": "C", "document": "Kodeks karny", "label": "", "line": 1.5})",
                 R"({"name": "D", "document": "Kodeks karny", "label": "", "line": 2147483648})",
                 R"({"name": "E", "document": "Kodeks karny", "label": "", "line": -2})", R"("F")", good}),
         {"Kodeks cywilny, art. 415"},
         {"nr 1: pole „name” nie jest tekstem", "nr 2 „A”: pole „label” nie jest tekstem",
          "nr 3 „B”: pole „line” nie jest numerem wiersza", "nr 4 „C”: pole „line” nie jest numerem wiersza",
          "nr 5 „D”: pole „line” nie jest numerem wiersza", "nr 6 „E”: ujemny numer wiersza", "nr 7: to nie jest obiekt"},
         false},
        {"fields too long",
         FileOf({Entry(std::string(MaxBookmarkNameChars, 'a')), Entry(std::string(MaxBookmarkNameChars + 1, 'b')),
                 Entry("Ż", std::string(MaxBookmarkDocumentChars + 1, 'c'))}),
         {std::string(MaxBookmarkNameChars, 'a')},
         {"nr 2 „bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb…”: nazwa dłuższa niż 500 znaków",
          "nr 3 „Ż”: nazwa dokumentu dłuższa niż 200 znaków"},
         false},
        {"many entries skipped", FileOf(manyBad), {}, manyNotes, false},

        {"bad JSON", "{\"version\": 1,\n \"bookmarks\": [{\"name\": \"a\",}]}", {},
         {"uszkodzony: to nie jest poprawny JSON: nieoczekiwany znak (wiersz 2, kolumna 29)"}, true},
        {"cut short", valid.substr(0, valid.size() / 2), {}, {"uszkodzony: plik się urywa (wiersz 2"}, true},
        {"empty", "", {}, {"plik jest pusty"}, true},
        {"binary bytes", std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16), {}, {"nie jest poprawny JSON"}, true},
        {"Windows-1250 letters", FileOf({Entry("\xAF\xF3\xB3w")}), {}, {"nie są tekstem UTF-8 (wiersz 2, kolumna 11)"},
         true},
        {"not a bookmarks file", "[1, 2, 3]", {}, {"to nie jest plik zakładek"}, true},
        {"no version", "{\"bookmarks\": []}", {}, {"to nie jest plik zakładek (brak numeru wersji)"}, true},
        {"a version that is no number", FileOf({good}, "\"1\""), {}, {"brak numeru wersji"}, true},
        {"bookmarks that are no list", "{\"version\": 1, \"bookmarks\": {}}", {}, {"brak listy „bookmarks”"}, true},
        {"huge", huge, {}, {"plik jest za duży"}, true},
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir dir;
        const fs::path file = dir / "bookmarks.json";
        WriteText(file, c.text);
        // The first name for a damaged file is already taken, so setting aside must move on to
        // ".1" and leave this one's contents alone. It is written for the good cases too, where it
        // must likewise survive.
        WriteText(dir / "bookmarks.json.damaged", "set aside before");

        const TBookmarksRead read = LoadBookmarks(file);
        EXPECT_EQ(Names(read.Bookmarks), c.kept);
        EXPECT_EQ(read.Damaged, c.setAside);
        // The counts must match before the loop pairs the notes by index; a surplus note would
        // otherwise go unnoticed.
        ASSERT_EQ(read.Notes.size(), c.notes.size());
        for (std::size_t i = 0; i < c.notes.size(); ++i) EXPECT_NE(read.Notes[i].find(c.notes[i]), std::string::npos) << read.Notes[i];

        EXPECT_EQ(ReadText(dir / "bookmarks.json.damaged"), "set aside before");
        // A file set aside must keep its exact bytes under the new name, since that is the user's
        // remaining copy, and the note must give the full path where it went. Notes[0] exists here
        // because each set-aside case expects one note.
        if (c.setAside) {
            EXPECT_FALSE(fs::exists(file));
            EXPECT_EQ(ReadText(dir / "bookmarks.json.damaged.1"), c.text);
            EXPECT_NE(read.Notes[0].find("Odłożono go jako „" + (dir / "bookmarks.json.damaged.1").string() + "”"),
                      std::string::npos);
        } else {
            // Loading doesn't tidy the file, even when entries were skipped or a byte order mark
            // was passed over: the bytes stay as the user left them.
            EXPECT_EQ(ReadText(file), c.text);
            EXPECT_FALSE(fs::exists(dir / "bookmarks.json.damaged.1"));
        }
    }
}

TEST(Bookmarks, SetsAsideUnderTheFirstFreeName)
{
    test::TempDir dir;
    const fs::path file = dir / "bookmarks.json";
    EXPECT_EQ(LoadBookmarks(file).Notes.size(), 0u); // missing: nothing to say

    // Each load moves the file away, so the next round writes a fresh one and finds one more name
    // taken. The contents say where each file is expected to land, so a file that overwrote
    // another or took the wrong name shows up in the checks after the loop.
    for (const std::string name : {"bookmarks.json.damaged", "bookmarks.json.damaged.1", "bookmarks.json.damaged.2"}) {
        WriteText(file, "garbage for " + name);
        EXPECT_TRUE(LoadBookmarks(file).Damaged);
        EXPECT_FALSE(fs::exists(file));
    }
    EXPECT_EQ(ReadText(dir / "bookmarks.json.damaged"), "garbage for bookmarks.json.damaged");
    EXPECT_EQ(ReadText(dir / "bookmarks.json.damaged.1"), "garbage for bookmarks.json.damaged.1");
    EXPECT_EQ(ReadText(dir / "bookmarks.json.damaged.2"), "garbage for bookmarks.json.damaged.2");
}

TEST(Bookmarks, LeavesSomethingOtherThanAFileWhereItIs)
{
    test::TempDir dir;
    const fs::path folder = dir / "folder.json";
    fs::create_directory(folder);
    WriteText(folder / "inside", "x");
    std::vector<fs::path> places = {folder};
#ifndef _WIN32
    const fs::path pipe = dir / "pipe.json"; // opened, it would block the read for ever
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    places.push_back(pipe);
#endif
    // Taken once before both loads and compared after them, so a folder or pipe that was renamed,
    // or a new file made beside it, shows as a difference. The file inside the folder proves that
    // its contents stayed too.
    const auto before = Snapshot(dir.Path());
    for (const fs::path& place : places) {
        const TBookmarksRead read = LoadBookmarks(place);
        EXPECT_TRUE(read.Damaged);
        EXPECT_TRUE(read.Bookmarks.empty());
        ASSERT_EQ(read.Notes.size(), 1u);
        EXPECT_NE(read.Notes[0].find("nie jest plikiem"), std::string::npos) << read.Notes[0];
    }
    EXPECT_EQ(Snapshot(dir.Path()), before);
}

// --- saving -------------------------------------------------------------------------------

TEST(Bookmarks, WritesOneBookmarkALine)
{
    // Compared byte for byte, layout included. The Polish quotation marks stay as they are while
    // the newline in the name becomes \n, so a bookmark can't spill onto a second line. An empty
    // list closes on the line where it opens.
    EXPECT_EQ(BookmarksJson({{"Kodeks cywilny, art. 415", "Kodeks cywilny", "art. 415", 923},
                             {"Zmiana „x”\n", "Dz.U.2005.12.345", "", -1}}),
              "{\n"
              "  \"version\": 1,\n"
              "  \"bookmarks\": [\n"
              "    {\"name\": \"Kodeks cywilny, art. 415\", \"document\": \"Kodeks cywilny\", \"label\": \"art. 415\", \"line\": 923},\n"
              "    {\"name\": \"Zmiana „x”\\n\", \"document\": \"Dz.U.2005.12.345\", \"label\": \"\", \"line\": -1}\n"
              "  ]\n"
              "}\n");
    EXPECT_EQ(BookmarksJson({}), "{\n  \"version\": 1,\n  \"bookmarks\": []\n}\n");
}

// A bookmark made in an older version of an act names it in one more member, written only
// then: the others are written byte for byte as before, and a reader that knows no versions
// passes over the member. One whose version is no text is skipped like any other bad field.
TEST(Bookmarks, AVersionIsWrittenOnlyForABookmarkThatHasOne)
{
    const std::vector<TBookmark> bookmarks = {{"Kodeks cywilny, art. 415", "Kodeks cywilny", "art. 415", 923},
                                              {"Kodeks cywilny, art. 416 (wersja: tekst ujednolicony z 13 listopada 2025 r.)",
                                               "Kodeks cywilny", "art. 416", 40, "U-2025-11-13"}};
    const std::string text = BookmarksJson(bookmarks);
    // The brace straight after 923 is what shows that no version member was written. The version
    // is the fifth field, which the first bookmark leaves out and which is then empty.
    EXPECT_NE(text.find("    {\"name\": \"Kodeks cywilny, art. 415\", \"document\": \"Kodeks cywilny\", \"label\": \"art. 415\", "
                        "\"line\": 923},\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("\"label\": \"art. 416\", \"line\": 40, \"act_version\": \"U-2025-11-13\"}\n"), std::string::npos) << text;
    const TBookmarksRead read = ParseBookmarks(text);
    EXPECT_EQ(read.Bookmarks, bookmarks);
    EXPECT_TRUE(read.Notes.empty());

    const TBookmarksRead wrong = ParseBookmarks(
        R"({"version": 1, "bookmarks": [{"name": "a", "document": "Kodeks cywilny", "label": "", "line": 0, "act_version": 5}]})");
    EXPECT_TRUE(wrong.Bookmarks.empty());
    ASSERT_EQ(wrong.Notes.size(), 1u);
    EXPECT_EQ(wrong.Notes.front(), "Pominięto zakładkę nr 1 „a”: pole „act_version” nie jest tekstem.");
}

TEST(Bookmarks, SavesIntoAMissingFolderAndLoadsTheSame)
{
    test::TempDir dir;
    // Two folder levels are missing, so the save has to create both and not just the last one.
    const fs::path file = dir / "data" / "lexoria" / "bookmarks.json";
    const std::vector<TBookmark> bookmarks = {
        {"Kodeks cywilny, art. 415", "Kodeks cywilny", "art. 415", 923},
        {"Źródło „szkody” — ąćęłńóśźż ĄĆĘŁŃÓŚŹŻ", "Kodeks postępowania w sprawach o wykroczenia", "art. 22^1 § 2", 0},
        {"\"cudzysłów\" \\ ukośnik\ttab\nnowy wiersz \x01\x1F 📖", "Dz.U.2005.12.345", "", -1},
        {"Ostatni", "Kodeks pracy", "art. 1", INT32_MAX},
    };
    SaveBookmarks(file, bookmarks);
    const std::string text = ReadText(file);
    EXPECT_NE(text.find("ąćęłńóśźż"), std::string::npos); // Polish letters as they are
    EXPECT_NE(text.find("\\u0001\\u001f"), std::string::npos);

    const TBookmarksRead read = LoadBookmarks(file);
    EXPECT_EQ(read.Bookmarks, bookmarks);
    EXPECT_TRUE(read.Notes.empty());
    EXPECT_FALSE(read.Damaged);

    // Saved again over it, with nothing left beside it.
    SaveBookmarks(file, {bookmarks[1]});
    EXPECT_EQ(LoadBookmarks(file).Bookmarks, std::vector<TBookmark>{bookmarks[1]});
    // The snapshot covers the folder and holds a single entry, the bookmarks file itself, so the
    // second save left no temporary file behind.
    EXPECT_EQ(Snapshot(file.parent_path()).size(), 1u);
}

#ifndef _WIN32
TEST(Bookmarks, ReplacesTheFileALinkLeadsToAndKeepsItsPermissions)
{
    test::TempDir dir;
    const fs::path real = dir / "dotfiles" / "bookmarks.json";
    const fs::path link = dir / "bookmarks.json";
    fs::create_directory(dir / "dotfiles");
    SaveBookmarks(real, {{"A", "Kodeks pracy", "", 1}});
    // Set after the first save and narrower than a new file commonly gets, so a save that put a
    // fresh file in place without carrying the permissions over would be caught.
    fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write);
    fs::create_symlink(real, link);

    SaveBookmarks(link, {{"B", "Kodeks pracy", "", 2}});
    // is_symlink looks at the link itself and does not follow it. Renaming a new file over the
    // link's own path would turn it into a plain file and leave the real one with the old
    // bookmark, which this check and the next would show.
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(Names(LoadBookmarks(real).Bookmarks), std::vector<std::string>{"B"});
    EXPECT_EQ(fs::status(real).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
}
#endif

TEST(Bookmarks, AFailedSaveLeavesEverythingAsItWas)
{
    struct Case {
        std::string what;
        std::function<fs::path(const fs::path&)> prepare; // makes the place, gives the file
        std::vector<TBookmark> bookmarks;
        std::string reason;
    };
    const std::vector<TBookmark> one = {{"A", "Kodeks cywilny", "art. 1", 1}};
    // The first two cases fail on the place, the last two on the bookmarks. One bad bookmark
    // refuses the whole list, even when a good one comes before it: the faulty one is at index 1
    // and is reported as number 2. Those two cases save an older file first, so there is something
    // to lose.
    const std::vector<Case> cases = {
        {"a folder in the file's place",
         [](const fs::path& d) {
             fs::create_directory(d / "bookmarks.json");
             WriteText(d / "bookmarks.json" / "inside", "kept");
             return d / "bookmarks.json";
         },
         one, "w miejscu pliku jest folder"},
        {"a file in the folder's place",
         [](const fs::path& d) {
             WriteText(d / "lexoria", "kept");
             return d / "lexoria" / "bookmarks.json";
         },
         one, "nie można utworzyć folderu"},
        {"a bookmark it could not read back",
         [](const fs::path& d) {
             SaveBookmarks(d / "bookmarks.json", {{"Stara", "Kodeks karny", "", 5}});
             return d / "bookmarks.json";
         },
         {{"A", "Kodeks cywilny", "", 1}, {"", "Kodeks cywilny", "", 1}}, "zakładki nr 2: pusta nazwa"},
        {"text that is not UTF-8",
         [](const fs::path& d) {
             SaveBookmarks(d / "bookmarks.json", {{"Stara", "Kodeks karny", "", 5}});
             return d / "bookmarks.json";
         },
         {{"\xAF\xF3\xB3w", "Kodeks cywilny", "", 1}}, "nie jest w UTF-8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir dir;
        const fs::path file = c.prepare(dir.Path());
        // Taken after prepare has run, so that its own files count as the state to be preserved.
        const auto before = Snapshot(dir.Path());
        try {
            SaveBookmarks(file, c.bookmarks);
            // Records the failure and goes on, so the comparison below still runs. An exception
            // that is not a runtime_error is not caught here and fails the test.
            ADD_FAILURE() << "saved";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
        }
        EXPECT_EQ(Snapshot(dir.Path()), before);
    }
}

} // namespace

// A save killed at each step of publishing the new file (on the disk under its temporary
// name; renamed into place): the next start reads the old bookmarks or the new ones, whole,
// and the killed save left at most its temporary file, by a name that says what it was.
TEST(Bookmarks, ASaveKilledAtEachStepLeavesTheOldOrTheNewFile)
{
    const std::vector<TBookmark> before = {{"A", "Kodeks pracy", "art. 1", 1}};
    const std::vector<TBookmark> after = {{"A", "Kodeks pracy", "art. 1", 1}, {"B", "Kodeks cywilny", "art. 7", 14}};
    for (const char* point : {"bookmarks-written", "bookmarks-renamed"}) {
        SCOPED_TRACE(point);
        test::TempDir dir;
        const fs::path file = dir / "bookmarks.json";
        // Saved by the parent before the fork and before the fault point is set, so this save runs
        // to its end and gives the child an old file to replace.
        SaveBookmarks(file, before);
        // The save in a child of its own, which the named moment ends as a crash would.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Set in the child alone: its environment is a copy, so the parent's own loads and the
            // next round's first save are not affected.
            setenv("LEXORIA_FAULT_POINT", point, 1);
            SaveBookmarks(file, after);
            // Reached only if the save got past the named point, and then the exit code check
            // below tells. _exit ends the child at once, without running destructors or exit
            // handlers and without letting it carry on as a second copy of the test run.
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // WEXITSTATUS has a meaning only for a process that exited by itself, so a child ended by
        // a signal must stop the test here.
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), FaultPointExitCode);

        const TBookmarksRead read = LoadBookmarks(file);
        EXPECT_FALSE(read.Damaged);
        // The rename is the moment of change: stopped at "bookmarks-written" the real name still
        // holds the one old bookmark, stopped at "bookmarks-renamed" it holds both new ones.
        EXPECT_EQ(read.Bookmarks, std::string(point) == "bookmarks-renamed" ? after : before);
        for (const std::string& name : test::EntryNames(dir.Path()))
            EXPECT_TRUE(name == "bookmarks.json" || name.rfind("bookmarks.json.tmp-", 0) == 0) << name;
    }
}
