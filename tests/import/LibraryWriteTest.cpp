// Writing the user's library as lexoria-cli does it, in processes of their own: killed at each
// step of an install, two at once, a folder that is not the library's, folders that cannot be
// written. What a reader sees afterwards is exactly the old library or the new one.
#include "ChildProcess.h"
#include "DrawnCodes.h"
#include "Fixtures.h"
#include "FaultPoint.h"
#include "Bookmarks.h"
#include "Generations.h"

#include <QGuiApplication>
#include <QLockFile>
#include <QSysInfo>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace lexoria;
using namespace lexoria::test;
namespace fs = std::filesystem;

namespace {

// A sentence of the drawn Kodeks pracy that the sample's text lacks.
const std::string LabourCodesOwn = "Pracownikiem jest osoba zatrudniona na podstawie umowy o pracę.";

std::string ReadAll(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A user whose XDG folders are the test's own: the library is $XDG_DATA_HOME/lexoria.
class UserLibrary : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        Pdfs = new TempDir;
        DrawCivilCode(*Pdfs / "kc.pdf");
        DrawCivilCode(*Pdfs / "kc-2024.pdf", "2024-02-01");
        DrawLabourCode(*Pdfs / "kp.pdf");
    }
    static void TearDownTestSuite()
    {
        delete Pdfs;
        Pdfs = nullptr;
    }

    fs::path Home(const std::string& user) const { return Dir / user; }
    fs::path Library(const std::string& user) const { return Home(user) / "data" / "lexoria"; }
    std::vector<std::string> Environment(const std::string& user) const
    {
        return {"XDG_DATA_HOME=" + (Home(user) / "data").string(), "XDG_CACHE_HOME=" + (Home(user) / "cache").string(),
                "XDG_CONFIG_HOME=" + (Home(user) / "config").string(), "LEXORIA_FAULT_POINT="};
    }
    TChildResult Cli(const std::string& user, std::vector<std::string> arguments, const std::string& faultPoint = {}) const
    {
        arguments.insert(arguments.begin(), LEXORIA_CLI);
        std::vector<std::string> environment = Environment(user);
        if (!faultPoint.empty()) environment.push_back("LEXORIA_FAULT_POINT=" + faultPoint);
        return RunChild(arguments, environment);
    }
    TChildResult Import(const std::string& user, const std::string& pdf, const std::string& faultPoint = {}) const
    {
        return Cli(user, {"import", (*Pdfs / pdf).string()}, faultPoint);
    }

    static TempDir* Pdfs;
    TempDir Dir;
};
TempDir* UserLibrary::Pdfs = nullptr;

// A copy of a library, its links kept.
void CopyLibrary(const fs::path& from, const fs::path& to)
{
    fs::create_directories(to.parent_path());
    fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
}

// The id of a process that has ended.
std::string DeadPid()
{
    const pid_t pid = fork();
    if (pid == 0) _exit(0);
    waitpid(pid, nullptr, 0);
    return std::to_string(pid);
}

// A library as the layout before generations left it: the same entries as plain folders.
void CopyAsPlainFolders(const fs::path& from, const fs::path& to)
{
    fs::create_directories(to);
    for (const char* entry : {"Lexoria", "Zuvadaruv.sko", "sources"}) fs::copy(from / entry, to / entry, fs::copy_options::recursive);
    // The versions kept beside the sources, where there are any.
    if (!fs::is_empty(from / "versions")) fs::copy(from / "versions", to / "versions", fs::copy_options::recursive);
}

// What a finished install leaves: the four places linked through the pointer to the one
// generation, which holds those four and its mark; nothing else but the user's bookmarks.
void ExpectOneGeneration(const fs::path& library)
{
    const fs::path generation = CurrentGeneration(library);
    ASSERT_FALSE(generation.empty()) << "no pointer in " << library;
    const std::string gen = generation.filename().string();
    std::vector<std::string> names = NamesIn(library);
    std::erase(names, "bookmarks.json"); // the user's, beside the library
    EXPECT_EQ(names, (std::vector<std::string>{"Lexoria", "Zuvadaruv.sko", "current", gen, "sources", "versions"}));
    EXPECT_EQ(NamesIn(generation),
              (std::vector<std::string>{".lexoria-generation", "Lexoria", "Zuvadaruv.sko", "sources", "versions"}));
    for (const char* entry : {"Lexoria", "Zuvadaruv.sko", "sources", "versions"})
        EXPECT_EQ(fs::read_symlink(library / entry), fs::path("current") / entry);
}

// An import killed at each step that publishes: the next start (any run of the CLI) shows the
// old library or the new one whole, leaves only what a finished install leaves, and the next
// import works. Into a library of generations, and into one of plain folders, which becomes
// one of generations once the pointer names the new one.
TEST_F(UserLibrary, AnImportKilledAtAnyStepLeavesTheOldOrTheNewLibrary)
{
    ASSERT_EQ(Import("base", "kc.pdf").Exit, 0);
    // An older version of the code, kept beside the sources, must come through each kill too.
    ASSERT_EQ(Import("base", "kc-2024.pdf").Exit, 0);
    const fs::path base = Library("base");
    ExpectOneGeneration(base);
    const auto before = SeenThroughLinks(base);
    ASSERT_EQ(before.count("versions/codes/00-kodeks-cywilny/U-2024-02-01.txt"), 1u);
    CopyLibrary(base, Library("finished"));
    ASSERT_EQ(Import("finished", "kp.pdf").Exit, 0);
    const auto after = SeenThroughLinks(Library("finished"));
    ASSERT_NE(before, after);
    EXPECT_NE(after.at("sources/codes/09-kodeks-pracy.txt").find(LabourCodesOwn), std::string::npos);

    struct TKill {
        const char* Point;
        bool Plain;    // the library in plain folders before
        bool NewAfter; // the new library is the one seen afterwards
    };
    const TKill kills[] = {
        {"install-generation-written", false, false}, {"install-pointer-made", false, false},
        {"install-switched", false, true},            {"install-generation-written", true, false},
        {"install-pointer-made", true, false},        {"install-switched", true, true},
        {"install-moved-aside", true, true},          {"install-link-made", true, true},
    };
    int n = 0;
    for (const TKill& k : kills) {
        SCOPED_TRACE(std::string(k.Point) + (k.Plain ? " into plain folders" : " into generations"));
        const std::string user = "user" + std::to_string(n++);
        if (k.Plain)
            CopyAsPlainFolders(base, Library(user));
        else
            CopyLibrary(base, Library(user));
        const std::vector<std::string> copied = NamesIn(Library(user));
        EXPECT_EQ(Import(user, "kp.pdf", k.Point).Exit, FaultPointExitCode);

        // The next start.
        const TChildResult dump = Cli(user, {"dump", "--text-mode", "Kodeks pracy"});
        EXPECT_EQ(dump.Exit, 0) << dump.Err;
        EXPECT_EQ(dump.Out.find(LabourCodesOwn) != std::string::npos, k.NewAfter) << dump.Out;
        EXPECT_TRUE(SeenThroughLinks(Library(user)) == (k.NewAfter ? after : before));
        if (k.Plain && !k.NewAfter)
            EXPECT_EQ(NamesIn(Library(user)), copied);
        else
            ExpectOneGeneration(Library(user));

        // And the next import.
        EXPECT_EQ(Import(user, "kp.pdf").Exit, 0);
        EXPECT_TRUE(SeenThroughLinks(Library(user)) == after);
        ExpectOneGeneration(Library(user));
    }
}

// A removal of a version killed at each step that publishes: the old library or the new one,
// as after an import.
TEST_F(UserLibrary, ARemovalKilledAtAnyStepLeavesTheOldOrTheNewLibrary)
{
    ASSERT_EQ(Import("base", "kc.pdf").Exit, 0);
    ASSERT_EQ(Import("base", "kc-2024.pdf").Exit, 0);
    const auto before = SeenThroughLinks(Library("base"));
    CopyLibrary(Library("base"), Library("finished"));
    const std::vector<std::string> remove = {"remove", "Kodeks cywilny", "--version", "U-2025-11-13"};
    ASSERT_EQ(Cli("finished", remove).Exit, 0);
    const auto after = SeenThroughLinks(Library("finished"));
    ASSERT_EQ(after.count("versions/codes/00-kodeks-cywilny/U-2024-02-01.txt"), 0u);
    ASSERT_NE(after.at("sources/codes/00-kodeks-cywilny.txt").find("# Wersja: U-2024-02-01"), std::string::npos);
    for (const auto& [point, newAfter] : {std::pair{"install-generation-written", false}, std::pair{"install-pointer-made", false},
                                          std::pair{"install-switched", true}}) {
        SCOPED_TRACE(point);
        const std::string user = std::string("r-") + point;
        CopyLibrary(Library("base"), Library(user));
        EXPECT_EQ(Cli(user, remove, point).Exit, FaultPointExitCode);
        EXPECT_EQ(Cli(user, {"catalogue"}).Exit, 0);
        EXPECT_TRUE(SeenThroughLinks(Library(user)) == (newAfter ? after : before));
        ExpectOneGeneration(Library(user));
    }
}

// An index build and a bookmarks save killed at each step that publishes their file: the next
// start (any run of the CLI) leaves the old file or the new one and nothing else of the killed
// write, the library beside them as it was, and an import goes on as after a finished write.
TEST_F(UserLibrary, AnIndexBuildOrABookmarksSaveKilledAtAnyStepLeavesNothingAtTheNextStart)
{
    ASSERT_EQ(Import("base", "kc.pdf").Exit, 0);
    const std::vector<TBookmark> before = {{"A", "Kodeks cywilny", "art. 1", 1}};
    const std::vector<TBookmark> after = {{"A", "Kodeks cywilny", "art. 1", 1}, {"B", "Kodeks cywilny", "art. 7", 14}};
    const char* const points[] = {"index-built",  "index-written",     "index-renamed",
                                  "bookmarks-written", "bookmarks-renamed"};
    for (const std::string point : points) {
        SCOPED_TRACE(point);
        const std::string user = "u-" + point;
        CopyLibrary(Library("base"), Library(user));
        const fs::path cache = Home(user) / "cache" / "lexoria", index = cache / "index.sqlite";
        const fs::path bookmarks = Library(user) / "bookmarks.json";
        ASSERT_EQ(Cli(user, {"index"}).Exit, 0);
        SaveBookmarks(bookmarks, before);
        // The library changes, so that the next index differs from the old one.
        ASSERT_EQ(Import(user, "kp.pdf").Exit, 0);
        const std::string oldIndex = ReadAll(index);
        const auto library = SeenThroughLinks(Library(user), {"gen-", "current", "bookmarks.json"});
        const bool renamed = point.ends_with("-renamed");

        if (point.starts_with("index")) {
            EXPECT_EQ(Cli(user, {"index"}, point).Exit, FaultPointExitCode);
        } else {
            // The save in a child of its own, which the named moment ends as a crash would.
            const pid_t child = fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                setenv("LEXORIA_FAULT_POINT", point.c_str(), 1);
                SaveBookmarks(bookmarks, after);
                _exit(0);
            }
            int status = 0;
            ASSERT_EQ(waitpid(child, &status, 0), child);
            EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, FaultPointExitCode);
        }

        // The next start.
        EXPECT_EQ(Cli(user, {"catalogue"}).Exit, 0);
        EXPECT_EQ(NamesIn(cache), std::vector<std::string>{"index.sqlite"});
        const std::vector<std::string> names = NamesIn(Library(user));
        EXPECT_EQ(std::count(names.begin(), names.end(), "bookmarks.json"), 1);
        ExpectOneGeneration(Library(user));
        EXPECT_TRUE(SeenThroughLinks(Library(user), {"gen-", "current", "bookmarks.json"}) == library);
        if (point.starts_with("index")) {
            EXPECT_EQ(ReadAll(index) == oldIndex, !renamed);
        }
        EXPECT_EQ(LoadBookmarks(bookmarks).Bookmarks, point.starts_with("bookmarks") && renamed ? after : before);
        const TChildResult found = Cli(user, {"search", "konsumenta"});
        EXPECT_EQ(found.Exit, 0) << found.Err;
        EXPECT_NE(found.Out.find("Kodeks cywilny"), std::string::npos) << found.Out;

        // And the next import, which keeps the bookmarks.
        const TChildResult next = Import(user, "kc.pdf");
        EXPECT_EQ(next.Exit, 0) << next.Err;
        EXPECT_TRUE(SeenThroughLinks(Library(user), {"gen-", "current", "bookmarks.json"}) == library);
        ExpectOneGeneration(Library(user));
        EXPECT_FALSE(LoadBookmarks(bookmarks).Bookmarks.empty());
    }
}

// The layout before generations could die between its renames with the user's sources only
// in its aside folder: the next start puts them back; its staging folder goes.
TEST_F(UserLibrary, AnOldInstallsLeftoversAreUndoneAtTheNextStart)
{
    ASSERT_EQ(Import("base", "kc.pdf").Exit, 0);
    const fs::path library = Library("old");
    CopyAsPlainFolders(Library("base"), library);
    const auto before = SeenThroughLinks(library);
    const std::string dead = DeadPid();
    fs::create_directories(library / (".lexoria-old-" + dead));
    fs::rename(library / "sources", library / (".lexoria-old-" + dead) / "sources");
    fs::create_directories(library / (".lexoria-pack-" + dead) / "Lexoria");
    EXPECT_EQ(Cli("old", {"catalogue"}).Exit, 0);
    EXPECT_EQ(NamesIn(library), (std::vector<std::string>{"Lexoria", "Zuvadaruv.sko", "sources"}));
    EXPECT_TRUE(SeenThroughLinks(library) == before);
}

// The temporaries of an index build and a bookmarks save that were killed go at the next
// start; those of a process that still runs, and young ones without a process id, stay.
TEST_F(UserLibrary, TemporariesOfKilledSavesGoAtTheNextStart)
{
    const fs::path cache = Home("u") / "cache" / "lexoria", library = Library("u");
    fs::create_directories(cache);
    fs::create_directories(library);
    const std::string dead = DeadPid(), alive = std::to_string(getpid());
    const std::vector<fs::path> stale = {cache / ("index.sqlite.new-" + dead), cache / ("index.sqlite.new-" + dead + "-wal"),
                                         cache / ("index.sqlite.new-" + dead + "-shm"),
                                         library / ("bookmarks.json.tmp-" + dead)};
    const std::vector<fs::path> kept = {cache / ("index.sqlite.new-" + alive), library / "bookmarks.json.tmp-3fa9c0d2e1b4a5f6",
                                        cache / "index.sqlite", library / "bookmarks.json"};
    for (const fs::path& f : stale) std::ofstream(f) << "x";
    for (const fs::path& f : kept) std::ofstream(f) << "x";
    const fs::path old = library / "bookmarks.json.tmp-0123456789abcdef";
    std::ofstream(old) << "x";
    fs::last_write_time(old, fs::file_time_type::clock::now() - std::chrono::hours(25));
    Cli("u", {"catalogue"});
    for (const fs::path& f : stale) EXPECT_FALSE(fs::exists(f)) << f;
    EXPECT_FALSE(fs::exists(old));
    for (const fs::path& f : kept) EXPECT_TRUE(fs::exists(f)) << f;

    // An index kept as a link is built beside its target, and tidied there.
    const fs::path linked = Home("v") / "cache" / "lexoria", keptAt = Home("v") / "kept";
    fs::create_directories(linked);
    fs::create_directories(keptAt);
    std::ofstream(keptAt / "lexoria.sqlite") << "x";
    fs::create_symlink(keptAt / "lexoria.sqlite", linked / "index.sqlite");
    const fs::path beside = keptAt / ("lexoria.sqlite.new-" + dead + "-0123456789abcdef-wal");
    std::ofstream(beside) << "x";
    Cli("v", {"catalogue"});
    EXPECT_EQ(NamesIn(keptAt), std::vector<std::string>{"lexoria.sqlite"});
}

// Two imports at once: the second waits for the first, and both codes are in the library.
TEST_F(UserLibrary, TwoImportsAtOnceKeepBoth)
{
    for (int round = 0; round < 3; ++round) {
        const std::string user = "pair" + std::to_string(round);
        std::vector<std::string> kc = {LEXORIA_CLI, "import", (*Pdfs / "kc.pdf").string()};
        std::vector<std::string> kp = {LEXORIA_CLI, "import", (*Pdfs / "kp.pdf").string()};
        TChild first(kc, Environment(user)), second(kp, Environment(user));
        const TChildResult a = first.Wait(), b = second.Wait();
        EXPECT_EQ(a.Exit, 0) << a.Err;
        EXPECT_EQ(b.Exit, 0) << b.Err;
        const fs::path sources = Library(user) / "sources" / "codes";
        EXPECT_NE(ReadAll(sources / "00-kodeks-cywilny.txt").find("Za konsumenta"), std::string::npos);
        EXPECT_NE(ReadAll(sources / "09-kodeks-pracy.txt").find(LabourCodesOwn), std::string::npos);
        ExpectOneGeneration(Library(user));
    }
}

// Another writer holds the lock: an import says that it waits, and goes on when the lock is
// let go; past its time limit it refuses and changes nothing. A lock left by a process that
// is gone is broken.
TEST_F(UserLibrary, AnImportWaitsForAnotherWriterOrRefusesInTime)
{
    ASSERT_EQ(Import("u", "kc.pdf").Exit, 0);
    const auto before = SeenThroughLinks(Library("u"), {"gen-", "current", ".lexoria-lock"});
    const QString lockPath = QString::fromStdString((Library("u") / ".lexoria-lock").string());
    {
        QLockFile other(lockPath);
        ASSERT_TRUE(other.tryLock(0));
        std::vector<std::string> environment = Environment("u");
        environment.push_back("LEXORIA_LOCK_WAIT=0.5");
        const TChildResult refused = RunChild({LEXORIA_CLI, "import", (*Pdfs / "kp.pdf").string()}, environment);
        EXPECT_EQ(refused.Exit, 1);
        EXPECT_NE(refused.Err.find("Czekam, aż inny program (proces " + std::to_string(getpid()) + ") skończy zapisywać"),
                  std::string::npos)
            << refused.Err;
        EXPECT_NE(refused.Err.find("bibliotekę wciąż zapisuje inny program"), std::string::npos) << refused.Err;
        EXPECT_TRUE(SeenThroughLinks(Library("u"), {"gen-", "current", ".lexoria-lock"}) == before);

        TChild waiting({LEXORIA_CLI, "import", (*Pdfs / "kp.pdf").string()}, Environment("u"));
        for (int i = 0; i < 200 && waiting.ErrSoFar().find("Czekam") == std::string::npos; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_NE(waiting.ErrSoFar().find("Czekam"), std::string::npos);
        EXPECT_TRUE(SeenThroughLinks(Library("u"), {"gen-", "current", ".lexoria-lock"}) == before) << "nothing is written while it waits";
        other.unlock();
        const TChildResult done = waiting.Wait();
        EXPECT_EQ(done.Exit, 0) << done.Err;
    }
    EXPECT_NE(ReadAll(Library("u") / "sources" / "codes" / "09-kodeks-pracy.txt").find(LabourCodesOwn), std::string::npos);

    // A lock file of a process that no longer runs.
    std::ofstream(Library("u") / ".lexoria-lock") << DeadPid() << "\nlexoria-cli\n"
                                                 << QSysInfo::machineHostName().toStdString() << "\n";
    const TChildResult stale = Import("u", "kc.pdf");
    EXPECT_EQ(stale.Exit, 0) << stale.Err;
    EXPECT_FALSE(fs::exists(Library("u") / ".lexoria-lock"));
}

// A folder given as the library whose sources/ the library did not write is the user's own:
// refused, never replaced.
TEST_F(UserLibrary, ASourcesFolderThatIsNotALibrarysIsRefused)
{
    const fs::path project = Dir / "projekt";
    fs::create_directories(project / "sources" / "src");
    std::ofstream(project / "sources" / "src" / "main.cpp") << "int main() {}\n";
    const TChildResult r = Cli("u", {"import", "--library", project.string(), (*Pdfs / "kc.pdf").string()});
    EXPECT_EQ(r.Exit, 1);
    EXPECT_NE(r.Err.find("folder sources/, który nie jest źródłami biblioteki"), std::string::npos) << r.Err;
    EXPECT_EQ(NamesIn(project), (std::vector<std::string>{"sources"}));
    EXPECT_EQ(ReadAll(project / "sources" / "src" / "main.cpp"), "int main() {}\n");

    // Beside a library too, when it holds files an import never writes.
    ASSERT_EQ(Import("u", "kc.pdf").Exit, 0);
    std::ofstream(Library("u") / "sources" / "notatki.odt") << "moje";
    const auto before = SeenThroughLinks(Library("u"));
    EXPECT_EQ(Import("u", "kp.pdf").Exit, 1);
    EXPECT_TRUE(SeenThroughLinks(Library("u")) == before);
}

// Run in a mount namespace of its own: a small or read-only file system mounted at the
// library for one run of the CLI. False (the test skips) where mounting is not allowed.
bool MountsWork()
{
    return std::system("unshare -m sh -c 'mount -t tmpfs -o size=64k tmpfs /mnt' >/dev/null 2>&1") == 0;
}

// A full disk and a read-only folder: the import names the user's folder and the reason in
// Polish, and leaves the folder as it was.
TEST_F(UserLibrary, UnwritableFoldersAreNamedWithTheReason)
{
    if (!MountsWork()) GTEST_SKIP() << "no mount namespaces here";
    struct TCase {
        const char* Name;
        std::string Mount; // mounted at the library folder
        const char* Reason;
    };
    const TCase cases[] = {
        {"a full disk", "mount -t tmpfs -o size=40k tmpfs \"$L\"", "Brak miejsca na dysku"},
        {"a read-only folder", "mount -t tmpfs -o ro,size=1m tmpfs \"$L\"", "Folder jest tylko do odczytu"},
        {"a read-only library", "mount --bind \"$L\" \"$L\" && mount -o remount,bind,ro \"$L\"", "Folder jest tylko do odczytu"},
    };
    ASSERT_EQ(Import("base", "kc.pdf").Exit, 0);
    int n = 0;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const fs::path library = Dir / ("biblioteka" + std::to_string(n++));
        if (std::string(c.Name) == "a read-only library")
            CopyLibrary(Library("base"), library);
        else
            fs::create_directories(library);
        const auto before = SeenThroughLinks(library);
        const fs::path err = Dir / "stderr";
        const std::string script = "L='" + library.string() + "'; " + c.Mount + " && XDG_DATA_HOME='" +
                                   (Dir / "xdg").string() + "' '" + LEXORIA_CLI + "' import --library \"$L\" '" +
                                   (*Pdfs / "kp.pdf").string() + "' 2>'" + err.string() +
                                   "'; code=$?; ls -A \"$L\" > '" + (Dir / "left").string() + "'; exit $code";
        const int status = std::system(("unshare -m sh -c " + std::string("\"") + [&] {
                                           std::string quoted;
                                           for (char ch : script) {
                                               if (ch == '"' || ch == '$' || ch == '\\' || ch == '`') quoted.push_back('\\');
                                               quoted.push_back(ch);
                                           }
                                           return quoted;
                                       }() + "\"")
                                          .c_str());
        EXPECT_EQ(WEXITSTATUS(status), 1);
        const std::string message = ReadAll(err);
        EXPECT_NE(message.find("„" + library.string() + "”: " + c.Reason), std::string::npos) << message;
        EXPECT_EQ(message.find("filesystem error"), std::string::npos) << message;
        EXPECT_EQ(message.find("Nie ma folderu"), std::string::npos) << message;
        EXPECT_TRUE(SeenThroughLinks(library) == before);
        // Inside the mount, nothing of the failed import stayed.
        const std::string left = ReadAll(Dir / "left");
        EXPECT_EQ(left.find("gen-2"), std::string::npos) << left;
        EXPECT_EQ(left.find(".lexoria"), std::string::npos) << left;
    }
}

// Names that are not UTF-8, of the folder or of the file: a Polish message, not the
// conversion's English.
TEST_F(UserLibrary, NamesThatAreNotUtf8AreSaidSo)
{
    const fs::path strange = Dir / "z\xB3y";
    fs::create_directories(strange);
    fs::copy_file(*Pdfs / "kc.pdf", strange / "kc\xB3.pdf");
    TChildResult r = Cli("u", {"import", "--library", (strange / "lib").string(), (*Pdfs / "kc.pdf").string()});
    EXPECT_EQ(r.Exit, 1);
    EXPECT_NE(r.Err.find("z?y/lib: nazwa folderu nie jest zapisana w UTF-8"), std::string::npos) << r.Err;
    r = Cli("u", {"import", (strange / "kc\xB3.pdf").string()});
    EXPECT_EQ(r.Exit, 1);
    EXPECT_NE(r.Err.find("kc?.pdf: nazwa pliku nie jest zapisana w UTF-8"), std::string::npos) << r.Err;
    EXPECT_EQ(r.Err.find("Cannot convert"), std::string::npos) << r.Err;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
