// What a crash, a planted link or a crafted file can do to the files the tools write: the
// search index (built, killed at each step of publishing it, kept as a link, crafted), the
// browser's self-check, and a PDF whose name looks like an option.
#include "Fixtures.h"
#include "FaultPoint.h"
#include "LibrarySearch.h"
#include "Manifest.h"
#include "Packer.h"
#include "RunCli.h"
#include "Sqlite.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>

using namespace lexoria;
using namespace lexoria::test;
namespace fs = std::filesystem;

namespace {

std::string Contents(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A copy of the sample library, which a test may change.
struct SampleCopy {
    TempDir Root;
    fs::path Data = Root / "Lexoria";
    fs::path Dictionary = Root / "Zuvadaruv.sko";
    SampleCopy()
    {
        fs::copy(fs::path(LEXORIA_SAMPLE_DIR) / "Lexoria", Data, fs::copy_options::recursive);
        fs::copy_file(fs::path(LEXORIA_SAMPLE_DIR) / "Zuvadaruv.sko", Dictionary);
    }
    std::string Options() const { return "--data " + Quote(Data) + " --dictionary " + Quote(Dictionary) + " "; }
};

const std::string DobrejWiary = "\"label\": \"art. 7\"";

} // namespace

// The index is killed at each step of publishing a new one (complete but not flushed, on
// the disk under its temporary name, renamed into place): the next run finds the old index
// or the new one, whole, and answers; what the killed run left is only its temporary file,
// by a name that says whose it was.
TEST(IndexKill, AtEachPublishingStepTheNextRunSeesTheOldOrTheNewIndex)
{
    for (const char* point : {"index-built", "index-written", "index-renamed"}) {
        SCOPED_TRACE(point);
        SampleCopy library;
        TempDir cache;
        const fs::path index = cache / "index.sqlite";
        const std::string options = library.Options() + "--index " + Quote(index) + " ";
        ASSERT_EQ(RunCli("index " + options).Exit, 0);
        const std::string old = Contents(index);
        // The library changes, so that the next index differs from the old one: by hand,
        // its list of files going with it (a library changed under its list is not read).
        fs::remove(library.Data / "Dzienniki Ustaw" / "Dz.U.1990.55.321.txt");
        fs::remove(library.Data / ManifestFileName);

        EXPECT_EQ(RunCli("index " + options, std::string("LEXORIA_FAULT_POINT=") + point).Exit, FaultPointExitCode);
        const bool renamed = std::string(point) == "index-renamed";
        EXPECT_EQ(Contents(index) == old, !renamed) << "the old index whole until the rename, the new one after it";
        for (const std::string& name : EntryNames(cache.Path()))
            EXPECT_TRUE(name == "index.sqlite" || std::regex_match(name, std::regex(R"(index\.sqlite\.new-\d+-[0-9a-f]{16}(-wal|-shm)?)")))
                << name;

        // A file of the user's beside it that only looks alike.
        std::ofstream(cache / "index.sqlite.new-1999-notes") << "x";

        const Answer next = RunCliWithErrors("index " + options);
        EXPECT_EQ(next.Exit, 0) << next.Err;
        // Nothing is left of the killed build after the next one, also for an index named on
        // the command line; the user's file stays.
        EXPECT_EQ(EntryNames(cache.Path()), (std::set<std::string>{"index.sqlite", "index.sqlite.new-1999-notes"}));
        // Built after the rename, the new index is the library's as it is now.
        EXPECT_EQ(next.Err.find("aktualny") != std::string::npos, renamed) << next.Err;
        const Result found = RunCli("search " + options + "'dobrej wiary'");
        EXPECT_EQ(found.Exit, 0);
        EXPECT_NE(found.Out.find(DobrejWiary), std::string::npos) << found.Out;
    }
}

// An index kept as a link (to a folder that is backed up, say) stays a link: the new index
// is built beside its target and replaces it.
TEST(IndexFile, ALinkAtTheIndexStaysALinkToTheNewIndex)
{
    SampleCopy library;
    TempDir dir;
    fs::create_directory(dir / "kept");
    const fs::path target = dir / "kept" / "lexoria.sqlite", link = dir / "index.sqlite";
    fs::create_symlink("kept/lexoria.sqlite", link); // relative, and dangling at first
    ASSERT_EQ(RunCli("index " + library.Options() + "--index " + Quote(link)).Exit, 0);
    ASSERT_EQ(RunCli("index --rebuild " + library.Options() + "--index " + Quote(link)).Exit, 0);
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(fs::read_symlink(link), "kept/lexoria.sqlite");
    EXPECT_TRUE(IsLexoriaIndex(target));
    EXPECT_EQ(EntryNames(dir / "kept"), std::set<std::string>{"lexoria.sqlite"});
    EXPECT_EQ(EntryNames(dir.Path()), (std::set<std::string>{"index.sqlite", "kept"}));
    const Result found = RunCli("search " + library.Options() + "--index " + Quote(link) + " 'dobrej wiary'");
    EXPECT_NE(found.Out.find(DobrejWiary), std::string::npos) << found.Out;
}

// Files crafted at the cache's index: a view in place of a table (its query never ends), a
// trigger, a table too many, another program's database. None of them is read as an index:
// each is set aside, the index built anew, and the search answers at once.
TEST(IndexFile, ACraftedIndexInTheCacheIsSetAsideAndTheSearchAnswers)
{
    SampleCopy library;
    TempDir built;
    ASSERT_EQ(RunCli("index " + library.Options() + "--index " + Quote(built / "ours.sqlite")).Exit, 0);
    struct Case {
        const char* What;
        const char* Sql;  // run over a copy of a real index
        bool Foreign;     // another program's file: no application id
    };
    const Case cases[] = {
        {"a view named meta with an endless recursive query",
         "ALTER TABLE meta RENAME TO meta_old; CREATE VIEW meta(key, value) AS WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL "
         "SELECT n + 1 FROM r) SELECT 'version', n FROM r;",
         false},
        {"a trigger", "CREATE TRIGGER t AFTER INSERT ON files BEGIN DELETE FROM documents; END;", false},
        {"an extra table", "CREATE TABLE extra(x);", false},
        {"another program's database", "PRAGMA application_id = 0;", true},
        // Our schema, with rows no build writes: a hit would name a document that cannot be
        // opened, or lead to another code.
        {"a document's name with a number no reference has", "UPDATE documents SET name = 'Dz.U.2005.99999999999.1' WHERE id = 1;",
         false},
        {"another code's name for a document", "UPDATE documents SET name = 'Kodeks karny' WHERE id = 1;", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        TempDir cache;
        const fs::path index = cache / "lexoria" / "index.sqlite";
        fs::create_directories(index.parent_path());
        fs::copy_file(built / "ours.sqlite", index);
        {
            sql::Database db(index.string(), SQLITE_OPEN_READWRITE);
            db.Exec(c.Sql);
        }
        EXPECT_EQ(IsLexoriaIndex(index), !c.Foreign);
        const Result found = RunCommand("timeout 60 env XDG_CACHE_HOME=" + Quote(cache.Path()) + " " + LEXORIA_CLI +
                                        " search " + library.Options() + "'dobrej wiary' 2>/dev/null");
        EXPECT_EQ(found.Exit, 0);
        EXPECT_NE(found.Out.find(DobrejWiary), std::string::npos) << found.Out;
        EXPECT_NE(found.Out.find("[dobrej] lub złej [wiary]"), std::string::npos) << found.Out;
        EXPECT_TRUE(fs::exists(index.string() + ".damaged"));
        EXPECT_TRUE(IsLexoriaIndex(index));
    }
}

// A stale index answers at once, as the window asks it while the new one is built: a hit in
// a document the library does not hold is no answer to show (it could not be opened), so
// the search answers from memory and says the index is damaged.
TEST(IndexFile, AStaleIndexNamingNoDocumentOfTheLibraryIsNotBelieved)
{
    SampleCopy library;
    TempDir cache;
    const fs::path index = cache / "index.sqlite";
    ASSERT_EQ(RunCli("index " + library.Options() + "--index " + Quote(index)).Exit, 0);
    {
        sql::Database db(index.string(), SQLITE_OPEN_READWRITE);
        db.Exec("UPDATE documents SET name = 'Dz.U.2005.99999999999.1' WHERE id = 1;");
    }
    // One journal volume changed since: the codes' volume still counts as indexed.
    const fs::path volume = library.Data / "1990.rdu";
    fs::last_write_time(volume, fs::last_write_time(volume) + std::chrono::hours(1));
    SilentSink sink;
    TLibrary data(library.Data / "", library.Dictionary, sink);
    LibrarySearch search(data, index);
    ASSERT_EQ(search.Inspect(), IndexState::Stale);
    const TSearchAnswer answer = search.Search(ParseQuery("dobrej wiary"), SearchScope::Library, {}, 0, 20);
    EXPECT_EQ(answer.Note, "Indeks jest uszkodzony: wyniki z pamięci.");
    ASSERT_EQ(answer.Results.Hits.size(), 1u);
    EXPECT_EQ(answer.Results.Hits[0].DocumentName, "Kodeks cywilny");
    EXPECT_NE(answer.Results.Hits[0].Snippet.find("[dobrej] lub złej [wiary]"), std::string::npos);
}

// The self-check runs where nobody answers a window: with an empty or a damaged dictionary
// it says why on stderr and fails, at once.
TEST(SelfCheck, NeverAsksAndFailsOnADamagedLibrary)
{
    struct Case {
        const char* What;
        std::function<void(SampleCopy&)> Damage;
        int Exit;
    };
    const Case cases[] = {
        {"the sample as it is", [](SampleCopy&) {}, 0},
        {"an empty dictionary", [](SampleCopy& s) { fs::resize_file(s.Dictionary, 0); }, 1},
        {"a dictionary cut short", [](SampleCopy& s) { fs::resize_file(s.Dictionary, fs::file_size(s.Dictionary) / 2); }, 1},
        {"an empty codes volume", [](SampleCopy& s) { fs::resize_file(s.Data / "Lexoria.rdu", 0); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        SampleCopy library;
        // The browser finds its library beside itself.
        fs::copy_file(LEXORIA_BROWSER, library.Root / "lexoria");
        c.Damage(library);
        TempDir home;
        const std::string env = "XDG_DATA_HOME=" + Quote(home.Path()) + " XDG_CONFIG_HOME=" + Quote(home.Path()) +
                                " XDG_CACHE_HOME=" + Quote(home.Path()) + " XDG_DATA_DIRS=" + Quote(home.Path());
        const fs::path err = home / "stderr";
        const Result r = RunCommand("timeout 60 env " + env + " " + Quote(library.Root / "lexoria") + " --self-check 2>" + Quote(err));
        EXPECT_EQ(r.Exit, c.Exit) << Contents(err);
        if (c.Exit != 0) {
            EXPECT_FALSE(Contents(err).empty());
        } else {
            EXPECT_NE(r.Out.find("Kodeks cywilny\n"), std::string::npos) << r.Out;
        }
    }
}

namespace {

// 200 bytes of a file turned over, spread through it: damage a disk or a copy could do.
void FlipBytes(const fs::path& file, int count)
{
    std::string bytes = Contents(file);
    for (int i = 0; i < count; ++i) bytes[bytes.size() / 4 + std::size_t(i) * (bytes.size() / 2) / std::size_t(count)] ^= 0x5A;
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

} // namespace

// The files of a packed library crafted as a crash, a bad copy or a mix-up leaves them: the
// tool and the browser's self-check refuse the library and name the file; the same damage in
// a library without its list is read as it always was.
TEST(LibraryFiles, AFileThatDoesNotMatchTheLibrarysListIsNamedAndTheLibraryRefused)
{
    struct Case {
        const char* What;
        std::function<void(SampleCopy&)> Damage;
        std::function<fs::path(const SampleCopy&)> File;
    };
    const auto dictionary = [](const SampleCopy& s) { return s.Dictionary; };
    const auto codes = [](const SampleCopy& s) { return s.Data / "Lexoria.rdu"; };
    const Case cases[] = {
        {"an emptied dictionary", [](SampleCopy& s) { fs::resize_file(s.Dictionary, 0); }, dictionary},
        {"a dictionary cut to 5,000 bytes", [](SampleCopy& s) { fs::resize_file(s.Dictionary, 5000); }, dictionary},
        {"another library's dictionary",
         [](SampleCopy& s) {
             const TPackedLibrary other = Pack({{"kc.txt", {"@name Kodeks cywilny", "Art. 1. Inna biblioteka, inne słowa."}}});
             fs::remove(s.Dictionary);
             WriteFile(s.Dictionary, other.Dictionary);
         },
         dictionary},
        {"200 bytes turned over in the codes volume", [](SampleCopy& s) { FlipBytes(s.Data / "Lexoria.rdu", 200); }, codes},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        SampleCopy library;
        fs::copy_file(LEXORIA_BROWSER, library.Root / "lexoria");
        c.Damage(library);
        const std::string named = c.File(library).string();

        // (An empty dictionary named on the command line is refused before the list is read.)
        const Answer dump = RunCliWithErrors("dump " + library.Options() + "'Kodeks cywilny'");
        EXPECT_EQ(dump.Exit, 1);
        EXPECT_EQ(dump.Out, "");
        EXPECT_NE(dump.Err.find(named), std::string::npos) << dump.Err;

        TempDir home;
        const std::string env = "XDG_DATA_HOME=" + Quote(home.Path()) + " XDG_CONFIG_HOME=" + Quote(home.Path()) +
                                " XDG_CACHE_HOME=" + Quote(home.Path()) + " XDG_DATA_DIRS=" + Quote(home.Path());
        const fs::path err = home / "stderr";
        const Result check = RunCommand("timeout 60 env " + env + " " + Quote(library.Root / "lexoria") + " --self-check 2>" + Quote(err));
        EXPECT_EQ(check.Exit, 1);
        EXPECT_EQ(check.Out.find("Kodeks cywilny"), std::string::npos) << check.Out;
        EXPECT_NE(Contents(err).find(named), std::string::npos) << Contents(err);
    }
    // Without its list the same damage is the reader's to find, as always: the turned-over
    // bytes give a shorter code, read with success.
    SampleCopy library;
    FlipBytes(library.Data / "Lexoria.rdu", 200);
    fs::remove(library.Data / ManifestFileName);
    const Answer dump = RunCliWithErrors("dump " + library.Options() + "'Kodeks cywilny'");
    EXPECT_EQ(dump.Exit, 0) << dump.Err;
    EXPECT_EQ(dump.Err.find("jest uszkodzona"), std::string::npos) << dump.Err;
}

// After "--" a name that starts with "--" is a file to import.
TEST(CliImport, AFileNamedLikeAnOptionAfterTheDoubleDash)
{
    const fs::path pdf = fs::path(LEXORIA_SOURCE_DIR) / ".." / "shared" / "isap" / "kodeks-karny-2026-U.pdf";
    if (!fs::exists(pdf)) GTEST_SKIP() << "no official text at " << pdf;
    TempDir dir;
    fs::copy_file(pdf, dir / "--kk.pdf");
    const std::string in = "cd " + Quote(dir.Path()) + " && " + LEXORIA_CLI + " ";
    EXPECT_EQ(RunCommand(in + "import --library lib --kk.pdf 2>/dev/null").Exit, 2) << "an unknown option before it";
    const Result r = RunCommand(in + "import --library lib -- --kk.pdf 2>/dev/null");
    EXPECT_EQ(r.Exit, 0);
    EXPECT_NE(r.Out.find("\"document\": \"Kodeks karny\""), std::string::npos) << r.Out;
}
