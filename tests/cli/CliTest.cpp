// lexoria-cli as a script sees it: the exact JSON of dump, the catalogue, and exit codes.
#include "Fixtures.h"
#include "LexoriaVersion.h"
#include "RunCli.h"

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <map>
#include <cstdio>
#include <sys/stat.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <vector>

using namespace lexoria;
using namespace lexoria::test;

namespace {

// Gives each test a small library of its own, built from example words and blocks, so the expected
// output can be spelled out in full and does not depend on the sample library that the later tests
// use.
class Cli : public ::testing::Test {
protected:
    Cli()
    {
        std::filesystem::create_directories(FDir / "Lexoria");
        WriteFile(FDir / "Zuvadaruv.sko", FromBytes(ExampleWords()));
        // Three entries, which the tests see as three titles in the catalogue: two codes and an
        // empty one.
        WriteFile(FDir.Path() / "Lexoria" / "Lexoria.rdu",
                  WriteVolume({{0, 0, 0, ExampleBlock()}, {6, 6, 0, ExampleBlock()}, {13, 12, 0, ExampleBlock()}}));
        // The year comes from the file name and the other two parts from the entry: 2005.rdu with
        // {12, 345, ...} is what the tests ask for as Dz.U.2005.12.345.
        WriteFile(FDir.Path() / "Lexoria" / "2005.rdu", WriteVolume({{12, 345, 0, ExampleBlock()}}));
        FOptions = "--data " + Quote(FDir / "Lexoria") + " --dictionary " + Quote(FDir / "Zuvadaruv.sko");
    }
    // Takes words, not bytes: what it returns are the bytes of a dictionary file holding them.
    static Bytes FromBytes(const std::vector<std::string>& words) { return WriteDictionary(words); }

    TempDir FDir;
    // Has no space at either end, so each command line puts its own around it. Both paths are
    // quoted already.
    std::string FOptions;
};

// The output is compared as one string, which fixes the order of the keys, the spaces after colons
// and commas and the final line break. A script that reads the dump may rely on these, so a change
// here is a change of the format.
TEST_F(Cli, DumpPrintsTheListsAndLinesAsOneJsonObject)
{
    const Result r = RunCli("dump " + FOptions + " 'Kodeks cywilny'");
    EXPECT_EQ(r.Exit, 0);
    EXPECT_EQ(r.Out,
              "{\"catalogue\": [\"Kodeks cywilny\", \"Kodeks postępowania cywilnego\", \"\"], "
              "\"lines\": [[{\"kind\": 2, \"text\": \"Art\"}, "
              "{\"kind\": 0, \"text\": \" 5. Przepis stosuje się, odpowiednio (zob. uwagi).\"}, "
              "{\"kind\": 4, \"text\": \"\"}, {\"kind\": 0, \"text\": \"\"}]], "
              "\"main_lines\": [], "
              "\"footnote_lines\": [\"\", \"(1)  Dz.U. Nr 12, poz. 345.\"], "
              "\"messages\": []}\n");
}

// Text mode moves the content from "lines" to "main_lines". The pieces "Art" and " 5. Przepis ..."
// that the default mode lists apart, each with its kind, become one string here, and the footnote
// mark appears in it as "(1)". The title is given in lower case to show that case does not matter.
TEST_F(Cli, DumpInTextModeAndOfTheCatalogueOnly)
{
    Result r = RunCli("dump --text-mode " + FOptions + " 'kodeks postępowania cywilnego'");
    EXPECT_EQ(r.Exit, 0);
    EXPECT_NE(r.Out.find("\"lines\": [], \"main_lines\": [\"Art 5. Przepis stosuje się, odpowiednio "
                         "(zob. uwagi). (1)\"]"),
              std::string::npos)
        << r.Out;

    // The keys of the skipped parts are still printed, with empty lists, so a reader finds the
    // same five keys in each mode.
    r = RunCli("dump --catalogue-only " + FOptions + " Dz.U.2005.12.345");
    EXPECT_EQ(r.Out, "{\"catalogue\": [\"Dz.U.2005.12.345\"], \"lines\": [], \"main_lines\": [], "
                     "\"footnote_lines\": [], \"messages\": []}\n");
}

// The volume of 2005 exists but holds no such entry. That is reported inside the JSON, and the
// exit code stays 0, unlike the failures in the next test.
TEST_F(Cli, MessagesAreListedAndDoNotFailTheDump)
{
    // The single quotes carry the double quotes through the shell to the tool, which must escape
    // them in the JSON: "x" comes out as \"x\".
    const Result r = RunCli("dump " + FOptions + " 'Dz.U.2005.12.7 \"x\"'");
    EXPECT_EQ(r.Exit, 0);
    EXPECT_NE(r.Out.find("\"messages\": [\"Nie ma: Dz.U.2005.12.7 \\\"x\\\"\"]"), std::string::npos) << r.Out;
}

TEST_F(Cli, ErrorsOfThePlatformExitNonZero)
{
    EXPECT_NE(RunCli("dump " + FOptions + " Dz.U.2005..345").Exit, 0);
    std::filesystem::create_directory(FDir.Path() / "Lexoria" / "1999.rdu");
    const Answer a = RunCliWithErrors("dump " + FOptions + " Dz.U.1999.1.1");
    EXPECT_NE(a.Exit, 0);
    // In Polish, with the true reason: a folder where the volume should be.
    EXPECT_EQ(a.Err, "lexoria-cli: nie można otworzyć pliku \"" + (FDir / "Lexoria" / "1999.rdu").string() +
                         "\": to nie jest plik\n");
    EXPECT_EQ(RunCli("nonsense").Exit, 2);
}

// A dictionary that cannot be read would give every word blank, with success: each command
// that takes --dictionary refuses it, naming the file and why, and prints nothing on stdout.
TEST_F(Cli, ADictionaryThatCannotBeReadIsAnError)
{
    WriteFile(FDir / "empty.sko", Bytes{});
    std::ofstream(FDir / "other.sko") << "not a dictionary at all";
    std::filesystem::create_directory(FDir / "folder.sko");
    struct Bad {
        const char* File;
        const char* Reason;
    };
    const Bad bad[] = {{"missing.sko", "nie ma takiego pliku"},
                       {"empty.sko", "plik jest pusty"},
                       {"folder.sko", "to nie jest plik"},
                       {"other.sko", "to nie jest plik słownika"}};
    const std::string data = "--data " + Quote(FDir / "Lexoria");
    TempDir cache;
    const char* commands[] = {"dump 'Kodeks cywilny'", "export 'Kodeks cywilny' --txt " , "find 'Kodeks cywilny' Przepis",
                              "goto 'art. 5 kc'", "links 'Kodeks cywilny'", "index", "search Przepis"};
    for (const Bad& b : bad) {
        for (const char* command : commands) {
            std::string args = std::string(command);
            if (args.rfind("export", 0) == 0) args += Quote(FDir / "out.txt");
            const Answer a = RunCliWithErrors(args + " " + data + " --dictionary " + Quote(FDir / b.File),
                                              "XDG_CACHE_HOME=" + Quote(cache.Path()));
            EXPECT_EQ(a.Exit, 1) << command << " " << b.File;
            EXPECT_EQ(a.Out, "") << command << " " << b.File;
            EXPECT_EQ(a.Err, "lexoria-cli: nie można odczytać słownika \"" + (FDir / b.File).string() + "\": " + b.Reason + "\n")
                << command;
        }
    }
    EXPECT_FALSE(std::filesystem::exists(FDir / "out.txt"));
    EXPECT_FALSE(std::filesystem::exists(cache / "lexoria"));
    // The good one still serves.
    EXPECT_EQ(RunCli("find " + FOptions + " 'Kodeks cywilny' Przepis").Out, "{\"matches\": [[0, 7, 7]]}\n");
}

TEST_F(Cli, CatalogueListsTheTitles)
{
    Result r = RunCli("catalogue --data " + Quote(FDir / "Lexoria"));
    EXPECT_EQ(r.Exit, 0);
    // The third title is empty, so the list ends with an empty line.
    EXPECT_EQ(r.Out, "Kodeks cywilny\nKodeks postępowania cywilnego\n\n");
    // The reference only selects the volume of its year: 2005.1.1 is not in it, and the entries
    // listed are those that are.
    r = RunCli("catalogue --data " + Quote(FDir / "Lexoria") + " Dz.U.2005.1.1");
    EXPECT_EQ(r.Out, "Dz.U.2005.12.345\n");
}

// find and goto over the bundled sample library, beside the program.
TEST(CliFind, PrintsEveryMatchAsLineStartAndLength)
{
    struct Case {
        std::string Args;
        int Exit;
        std::string Out;
    };
    const Case cases[] = {
        {"find 'Kodeks cywilny' 'dobrej wiary'", 0, "{\"matches\": [[14, 97, 12]]}\n"},
        {"find 'KODEKS CYWILNY' '  DOBREJ   wiary '", 0, "{\"matches\": [[14, 97, 12]]}\n"},
        {"find --whole-words 'kodeks cywilny' 'dobre'", 0, "{\"matches\": []}\n"},
        {"find 'kodeks cywilny' '日本'", 0, "{\"matches\": []}\n"},
        {"find 'kodeks cywilny' ''", 0, "{\"matches\": []}\n"},
        {"find Dz.U.1990.55.321 'Art. 1. W ustawie'", 0, "{\"matches\": [[4, 0, 17]]}\n"},
        {"find 'Kodeks nieznany' kto", 1, ""},
        {"find Dz.U.2099.1.1 kto", 1, ""},
        {"find ../Lexoria kto", 1, ""},
        {"find 'kodeks cywilny'", 2, ""},
        {"find --nonsense 'kodeks cywilny' kto", 2, ""},
    };
    for (const Case& c : cases) {
        const Result r = RunCli(c.Args);
        EXPECT_EQ(r.Exit, c.Exit) << c.Args;
        // A refused command is judged by its exit code alone; the empty Out in those rows only
        // fills the field. Code 1 stands for a document that is not there, 2 for wrong arguments.
        if (c.Exit == 0) {
            EXPECT_EQ(r.Out, c.Out) << c.Args;
        }
    }
}

TEST(CliGoto, PrintsTheDocumentLineAndText)
{
    struct Case {
        std::string Args;
        int Exit;
        std::string Out;
    };
    const Case cases[] = {
        {"goto 'art. 415 kc'", 0,
         "{\"document\": \"Kodeks cywilny\", \"line\": 170, \"text\": \"Art. 415. Kto z winy swej wyrządził "
         "drugiemu szkodę, obowiązany jest do jej naprawienia.\"}\n"},
        {"goto '8 § 2 k.c.'", 0, "{\"document\": \"Kodeks cywilny\", \"line\": 23, \"text\": \"§ 2. (uchylony)\"}\n"},
        {"goto '§ 2 art. 8 kc'", 0, "{\"document\": \"Kodeks cywilny\", \"line\": 23, \"text\": \"§ 2. (uchylony)\"}\n"},
        {"goto --in 'kodeks karny' 'art. 1'", 0, "{\"document\": \"Kodeks karny\", \"line\": 7, \"text\": \"Art. 1.\"}\n"},
        // CODE wins over --in.
        {"goto --in 'kodeks karny' '8 § 2 kc'", 0,
         "{\"document\": \"Kodeks cywilny\", \"line\": 23, \"text\": \"§ 2. (uchylony)\"}\n"},
        {"goto 'art. 999 kc'", 1, ""},
        {"goto '1 kx'", 1, ""},
        {"goto 'art. 1'", 1, ""},
        {"goto --in 'Kodeks nieznany' 'art. 1'", 1, ""},
        {"goto 'abc'", 1, ""},
        {"goto", 2, ""},
    };
    for (const Case& c : cases) {
        const Result r = RunCli(c.Args);
        EXPECT_EQ(r.Exit, c.Exit) << c.Args;
        if (c.Exit == 0) {
            EXPECT_EQ(r.Out, c.Out) << c.Args;
        }
    }
}

// links prints the references that lead somewhere, where they lie and where they lead; a
// reference into another code names that code.
TEST(CliLinks, PrintsEachReferenceWithItsDocumentAndLine)
{
    struct Case {
        std::string Args;
        int Exit;
        std::string Out;
    };
    // The targets are the line numbers goto prints: 170 is where "art. 415 kc" leads. In the first
    // row the references lie at 226 with length 8 and at 237 with length 3, so three characters
    // stand between them and the second link covers just its own short text. A document without
    // references gives an empty list and exit code 0.
    const Case cases[] = {
        {"links 'Kodeks pracy'", 0,
         "{\"links\": [{\"line\": 20, \"start\": 226, \"length\": 8, \"document\": \"Kodeks cywilny\", \"target\": 170}, "
         "{\"line\": 20, \"start\": 237, \"length\": 3, \"document\": \"Kodeks cywilny\", \"target\": 171}]}\n"},
        {"links 'kodeks cywilny'", 0,
         "{\"links\": [{\"line\": 100, \"start\": 68, \"length\": 3, \"document\": \"Kodeks cywilny\", \"target\": 99}, "
         "{\"line\": 171, \"start\": 101, \"length\": 8, \"document\": \"Kodeks cywilny\", \"target\": 170}, "
         "{\"line\": 171, \"start\": 112, \"length\": 12, \"document\": \"Kodeks cywilny\", \"target\": 173}]}\n"},
        {"links Dz.U.1990.55.321", 0, "{\"links\": []}\n"},
        {"links 'Kodeks nieznany'", 1, ""},
        {"links", 2, ""},
        {"links 'Kodeks pracy' 'Kodeks cywilny'", 2, ""},
        {"links --whole-words 'Kodeks pracy'", 2, ""},
    };
    for (const Case& c : cases) {
        const Result r = RunCli(c.Args);
        EXPECT_EQ(r.Exit, c.Exit) << c.Args;
        if (c.Exit == 0) {
            EXPECT_EQ(r.Out, c.Out) << c.Args;
        }
    }
}

// The same on the official text of Kodeks cywilny, imported: lists, ranges, a bare number
// after a paragraph, raised labels and a bare paragraph, each checked against find (where
// the words lie) and go to (where the provision is).
TEST(CliLinks, OnTheImportedCivilCode)
{
    const std::filesystem::path pdf =
        std::filesystem::path(LEXORIA_SOURCE_DIR) / ".." / "shared" / "isap" / "kodeks-cywilny-2025.pdf";
    if (!std::filesystem::exists(pdf)) GTEST_SKIP() << "no official text at " << pdf;
    TempDir library;
    ASSERT_EQ(RunCli("import --library " + Quote(library.Path()) + " " + Quote(pdf)).Exit, 0);
    const std::string options =
        "--data " + Quote(library / "Lexoria") + " --dictionary " + Quote(library / "Zuvadaruv.sko") + " ";
    const std::string links = RunCli("links " + options + "'Kodeks cywilny'").Out;
    ASSERT_EQ(links.rfind("{\"links\": [", 0), 0u) << links.substr(0, 200);
    // Where a phrase lies: its line and first character.
    const auto at = [&](const std::string& phrase) {
        const std::string out = RunCli("find " + options + "'Kodeks cywilny' '" + phrase + "'").Out;
        long line = -1, start = -1, length = 0;
        EXPECT_EQ(std::sscanf(out.c_str(), "{\"matches\": [[%ld, %ld, %ld]", &line, &start, &length), 3) << phrase;
        return std::pair{line, start};
    };
    const auto lineOf = [&](const std::string& address) {
        const std::string out = RunCli("goto " + options + "'" + address + " kc'").Out;
        long line = -1;
        EXPECT_EQ(std::sscanf(out.c_str(), "{\"document\": \"Kodeks cywilny\", \"line\": %ld", &line), 1) << address;
        return line;
    };
    struct Link {
        long Offset, Length;
        std::string Address;
    };
    struct Case {
        std::string Phrase;
        std::vector<Link> Links;
    };
    const Case cases[] = {
        {"art. 417^1 i art. 417^2", {{0, 10, "art. 417^1"}, {13, 10, "art. 417^2"}}},
        {"art. 445 § 1 i 2 oraz art. 446^2", {{0, 12, "art. 445 § 1"}, {15, 1, "art. 445 § 2"}, {22, 10, "art. 446^2"}}},
        {"art. 444–448", {{0, 8, "art. 444"}, {9, 3, "art. 448"}}},
        {"mowa w § 1, odpowiedzialność", {{7, 3, "art. 33^1 § 1"}}},
    };
    for (const Case& c : cases) {
        const auto [line, start] = at(c.Phrase);
        for (const Link& l : c.Links) {
            const std::string expected = "{\"line\": " + std::to_string(line) + ", \"start\": " +
                                         std::to_string(start + l.Offset) + ", \"length\": " + std::to_string(l.Length) +
                                         ", \"document\": \"Kodeks cywilny\", \"target\": " +
                                         std::to_string(lineOf(l.Address)) + "}";
            EXPECT_NE(links.find(expected), std::string::npos) << c.Phrase << ": " << expected;
        }
    }
    // The official text names its consolidated text in its side box: that address, and the
    // code's own, lead to it.
    for (const std::string form : {"Dz. U. z 2025 r. poz. 1071", "DU/1964/93"})
        EXPECT_EQ(RunCli("goto " + options + "'art. 415 " + form + "'").Out.rfind("{\"document\": \"Kodeks cywilny\", \"line\": " +
                                                                               std::to_string(lineOf("art. 415")), 0),
                  0u)
            << form;
    // "art. 2 pkt 1 ustawy z dnia ...": another act, no link.
    const auto [other, start] = at("mowa w art. 2 pkt 1 ustawy");
    EXPECT_EQ(links.find("{\"line\": " + std::to_string(other) + ", \"start\": " + std::to_string(start + 7)),
              std::string::npos);
}

// Every file and its bytes under a folder.
std::map<std::string, std::string> Snapshot(const std::filesystem::path& folder)
{
    std::map<std::string, std::string> files;
    if (!std::filesystem::exists(folder)) return files;
    for (const auto& e : std::filesystem::recursive_directory_iterator(folder))
        if (e.is_regular_file()) {
            std::ifstream in(e.path(), std::ios::binary);
            files[e.path().lexically_relative(folder).generic_string()] = std::string(std::istreambuf_iterator<char>(in), {});
        }
    return files;
}

// The official Kodeks cywilny, whole, over the library: its pages five times over are refused
// as a misread text, naming the page where the labels start again; its first three pages
// would leave 19 of its 1,296 articles, which only --replace does. Neither touches the library.
TEST(CliImport, OfficialCivilCodeRepeatedOrCutShortDoesNotReplaceTheCode)
{
    const std::filesystem::path pdf =
        std::filesystem::path(LEXORIA_SOURCE_DIR) / ".." / "shared" / "isap" / "kodeks-cywilny-2025.pdf";
    if (!std::filesystem::exists(pdf)) GTEST_SKIP() << "no official text at " << pdf;
    TempDir dir;
    const std::filesystem::path library = dir / "biblioteka", five = dir / "kc5.pdf", three = dir / "kc3.pdf";
    const std::string f = Quote(pdf);
    ASSERT_EQ(std::system(("qpdf --empty --pages " + f + " " + f + " " + f + " " + f + " " + f + " -- " + Quote(five)).c_str()), 0)
        << "qpdf (Debian package qpdf) is needed";
    ASSERT_EQ(std::system(("qpdf " + f + " --pages " + f + " 1-3 -- " + Quote(three)).c_str()), 0);
    const std::string import = "import --library " + Quote(library) + " ";
    ASSERT_EQ(RunCli(import + f).Exit, 0);
    const auto before = Snapshot(library);

    const Answer repeated = RunCliWithErrors(import + Quote(five));
    EXPECT_EQ(repeated.Exit, 1);
    EXPECT_EQ(repeated.Out, "");
    EXPECT_NE(repeated.Err.find(five.string() + ": s. 243: art. 1 po art. 1088 ze s. 242 — artykuły powtarzają się albo "
                                                "cofają, więc tekst jest uszkodzony albo źle odczytany"),
              std::string::npos)
        << repeated.Err;
    EXPECT_TRUE(Snapshot(library) == before);

    const Answer part = RunCliWithErrors(import + Quote(three));
    EXPECT_EQ(part.Exit, 1);
    EXPECT_NE(part.Err.find(three.string() + ": ten plik zastąpiłby „Kodeks cywilny” w bibliotece, a liczba artykułów "
                                             "spadłaby z 1296 do 19 (czy to cały tekst?); aby mimo to zastąpić tekst, "
                                             "importuj z --replace"),
              std::string::npos)
        << part.Err;
    EXPECT_TRUE(Snapshot(library) == before);

    const Result replaced = RunCli("import --replace --library " + Quote(library) + " " + Quote(three));
    EXPECT_EQ(replaced.Exit, 0);
    EXPECT_NE(replaced.Out.find("\"articles\": 19,"), std::string::npos) << replaced.Out;
    EXPECT_FALSE(Snapshot(library) == before);
}

// The binding consolidated text of Kodeks cywilny announced in the Journal of Laws, imported
// after the Chancellery's text of it: the import says which layout it read, the text's own
// address and which version it is, a new one beside the earlier text, not a replacement; the
// code opens with its title and the Marshal's notice under it, go to finds a raised label,
// and the code answers to the text's own address and to that of the text the notice says it
// was made from.
TEST(CliImport, JournalTextIsAddedBesideTheChancelleryText)
{
    const std::filesystem::path isap = std::filesystem::path(LEXORIA_SOURCE_DIR) / ".." / "shared" / "isap";
    const std::filesystem::path u = isap / "kodeks-cywilny-2025.pdf", t = isap / "kodeks-cywilny-2026-tj.pdf";
    if (!std::filesystem::exists(u) || !std::filesystem::exists(t)) GTEST_SKIP() << "no official texts at " << isap;
    TempDir library;
    const std::string import = "import --library " + Quote(library.Path()) + " ";
    const Result first = RunCli(import + Quote(u));
    ASSERT_EQ(first.Exit, 0);
    EXPECT_NE(first.Out.find("\"warnings\": 0, \"layout\": \"tekst ujednolicony\", \"replaced\": false, "
                             "\"version\": \"U-2025-11-13\"}"),
              std::string::npos)
        << first.Out;
    const Result second = RunCli(import + Quote(t));
    ASSERT_EQ(second.Exit, 0);
    EXPECT_NE(second.Out.find("\"document\": \"Kodeks cywilny\", \"title\": \"Kodeks cywilny\", \"pages\": 119, "
                              "\"articles\": 1296, \"footnotes\": 18, "
                              "\"margin_notes\": 0, \"warnings\": 0, \"layout\": \"tekst jednolity\", "
                              "\"text_address\": \"Dz.U.2026.0.795\", \"replaced\": false, \"version\": \"T-2026-795\"}"),
              std::string::npos)
        << second.Out;
    const std::string options =
        "--data " + Quote(library / "Lexoria") + " --dictionary " + Quote(library / "Zuvadaruv.sko") + " ";
    const Result dump = RunCli("dump " + options + "'Kodeks cywilny'");
    ASSERT_EQ(dump.Exit, 0);
    EXPECT_NE(dump.Out.find("\"lines\": [[{\"kind\": 7, \"text\": \"USTAWA\"}"), std::string::npos) << dump.Out.substr(0, 300);
    EXPECT_NE(dump.Out.find("[{\"kind\": 0, \"text\": \"OBWIESZCZENIE\"}]"), std::string::npos);
    const Result go = RunCli("goto " + options + "'art. 22^1 kc'");
    EXPECT_NE(go.Out.find("\"text\": \"Art. 22^1. Za konsumenta uważa się"), std::string::npos) << go.Out;
    for (const char* address : {"Dz.U.2026.0.795", "Dz. U. z 2026 r. poz. 795", "Dz. U. z 2025 r. poz. 1071", "DU/2025/1071"}) {
        const Result named = RunCli("goto " + options + "'art. 5 " + address + "'");
        EXPECT_EQ(named.Out.rfind("{\"document\": \"Kodeks cywilny\", \"line\": ", 0), 0u) << address << ": " << named.Out;
    }
}

// The official Kodeks cywilny numbers its 9 footnotes 1 to 9 and prints 5 notes in the margin
// between them: dumped, each footnote keeps its number and each margin note is one, so that
// "w odnośniku 5" in footnotes 6 to 9 means the footnote shown as (5).
TEST(CliImport, OfficialCivilCodeKeepsItsFootnoteNumbers)
{
    const std::filesystem::path pdf =
        std::filesystem::path(LEXORIA_SOURCE_DIR) / ".." / "shared" / "isap" / "kodeks-cywilny-2025.pdf";
    if (!std::filesystem::exists(pdf)) GTEST_SKIP() << "no official text at " << pdf;
    TempDir library;
    ASSERT_EQ(RunCli("import --library " + Quote(library.Path()) + " " + Quote(pdf)).Exit, 0);
    const Result r = RunCli("dump --data " + Quote(library / "Lexoria") + " --dictionary " +
                            Quote(library / "Zuvadaruv.sko") + " 'Kodeks cywilny'");
    ASSERT_EQ(r.Exit, 0);
    const std::size_t from = r.Out.find("\"footnote_lines\": [");
    ASSERT_NE(from, std::string::npos);
    // Each footnote's first line as dumped, by its label.
    std::vector<std::string> labels;
    std::map<std::string, std::string> first;
    for (std::size_t at = r.Out.find("\"(", from); at != std::string::npos; at = r.Out.find("\"(", at + 2)) {
        const std::size_t close = r.Out.find(")  ", at);
        ASSERT_NE(close, std::string::npos) << r.Out.substr(at, 80);
        labels.push_back(r.Out.substr(at + 2, close - at - 2));
        first[labels.back()] = r.Out.substr(close + 3, r.Out.find('"', close) - close - 3);
    }
    const std::string m = "Uwaga na marginesie";
    EXPECT_EQ(labels, (std::vector<std::string>{"1", "2", m, "3", "4", m, m, m, m, "5", "6", "7", "8", "9"}));
    EXPECT_NE(first["5"].find("sygn. akt P. 4/99"), std::string::npos) << first["5"];
    for (const char* n : {"6", "7", "8", "9"})
        EXPECT_NE(first[n].find("o którym mowa w odnośniku 5."), std::string::npos) << n << ": " << first[n];
    EXPECT_EQ(first["3"].rfind("Z dniem 18 grudnia 2001 r.", 0), 0u) << first["3"];
}

// The official Prawo upadłościowe, an act that is none of the codes: kept under the address
// its journal line gives, named by its title block, and read by that title or its address
// as a code is read by its title.
TEST(CliImport, OfficialBankruptcyLawIsAnActOfItsOwn)
{
    const std::filesystem::path pdf =
        std::filesystem::path(LEXORIA_SOURCE_DIR) / ".." / "shared" / "isap" / "prawo-upadlosciowe-2016-U.pdf";
    if (!std::filesystem::exists(pdf)) GTEST_SKIP() << "no official text at " << pdf;
    TempDir library;
    const Result imported = RunCli("import --library " + Quote(library.Path()) + " " + Quote(pdf));
    ASSERT_EQ(imported.Exit, 0);
    EXPECT_NE(imported.Out.find("\"document\": \"Dz.U.2003.60.535\", \"title\": \"Prawo upadłościowe\", \"pages\": 184, "
                                "\"articles\": 559, \"footnotes\": 16, \"margin_notes\": 0, \"warnings\": 0, "),
              std::string::npos)
        << imported.Out;
    const std::string options =
        "--data " + Quote(library / "Lexoria") + " --dictionary " + Quote(library / "Zuvadaruv.sko") + " ";
    const Result byTitle = RunCli("dump " + options + "'Prawo upadłościowe'");
    const Result byAddress = RunCli("dump " + options + "Dz.U.2003.60.535");
    EXPECT_EQ(byTitle.Exit, 0);
    EXPECT_EQ(byTitle.Out, byAddress.Out);
    EXPECT_NE(byTitle.Out.find("{\"kind\": 0, \"text\": \"Prawo upadłościowe\"}"), std::string::npos);
    for (const char* named : {"'art. 5 prawo upadlosciowe'", "'art. 5 p.u.'", "'art. 5 Dz. U. 2003 Nr 60 poz. 535'"})
        EXPECT_NE(RunCli("goto " + options + named).Out.find("\"line\": 25, \"text\": \"Art. 5. 1. Przepisy ustawy"),
                  std::string::npos)
            << named;
    for (const char* in : {"'Prawo upadłościowe'", "Dz.U.2003.60.535"}) {
        const Result art = RunCli("goto " + options + "--in " + in + " 'art. 5'");
        EXPECT_EQ(art.Exit, 0) << in;
        EXPECT_NE(art.Out.find("\"text\": \"Art. 5. 1. Przepisy ustawy stosuje się do przedsiębiorców"), std::string::npos)
            << art.Out;
    }
    EXPECT_EQ(RunCli("dump " + options + "'Prawo naprawcze'").Exit, 1) << "no other name falls back to a code";
    // Go to names the act in every way: its address in any form, the consolidated text its side
    // box names ("t.j. Dz. U. z 2015 r. poz. 233, …"), its short form, its title.
    for (const char* act : {"Dz. U. 2003 Nr 60 poz. 535", "DU/2003/535", "Dz. U. z 2015 r. poz. 233", "p.u.",
                            "Prawo upadłościowe"}) {
        const Result art = RunCli("goto " + options + "'art. 5 " + act + "'");
        EXPECT_EQ(art.Out.rfind("{\"document\": \"Dz.U.2003.60.535\", \"line\": ", 0), 0u) << act << ": " << art.Out;
        EXPECT_NE(art.Out.find("\"text\": \"Art. 5. 1. Przepisy ustawy"), std::string::npos) << act;
    }
    EXPECT_EQ(RunCli("goto " + options + "'art. 5 Dz. U. z 2015 r. poz. 978'").Exit, 1) << "a change worked in is not the act";

    // A consolidated text announced in the Journal prints no journal line: the act is kept
    // as the entry of the text itself.
    const std::filesystem::path tj = pdf.parent_path() / "prawo-budowlane-2026-tj.pdf";
    if (!std::filesystem::exists(tj)) return;
    const Result building = RunCli("import --library " + Quote(library.Path()) + " " + Quote(tj));
    ASSERT_EQ(building.Exit, 0);
    EXPECT_NE(building.Out.find("\"document\": \"Dz.U.2026.0.524\", \"title\": \"Prawo budowlane\""), std::string::npos)
        << building.Out;
    for (const std::string go : {"--in 'Prawo budowlane' 'art. 1'", "'art. 1 pr. bud.'", "'art. 1 DU/2026/524'"}) {
        const Result art = RunCli("goto " + options + go);
        EXPECT_NE(art.Out.find("\"text\": \"Art. 1. Ustawa – Prawo budowlane, zwana dalej"), std::string::npos)
            << go << ": " << art.Out;
    }
    EXPECT_EQ(RunCli("dump " + options + "'Prawo upadłościowe'").Out, byAddress.Out) << "the first act stays";
}

// The official Kodeks postępowania cywilnego opens "Art. 1.¹⁾, ²⁾ Kodeks postępowania
// cywilnego normuje ...": imported, its article 1 is found by go to; beside the official Kodeks cywilny, its
// references to "art. 444 § 2 oraz art. 446 § 2 ustawy z dnia 23 kwietnia 1964 r. – Kodeks
// cywilny (Dz. U. …)" lead into that code, whatever address they cite.
TEST(CliImport, OfficialCodeOfCivilProcedureOpensWithArticleOne)
{
    const std::filesystem::path isap = std::filesystem::path(LEXORIA_SOURCE_DIR) / ".." / "shared" / "isap";
    const std::filesystem::path pdf = isap / "kodeks-postepowania-cywilnego-2024-U.pdf", civil = isap / "kodeks-cywilny-2025.pdf";
    if (!std::filesystem::exists(pdf) || !std::filesystem::exists(civil)) GTEST_SKIP() << "no official texts at " << isap;
    TempDir library;
    ASSERT_EQ(RunCli("import --library " + Quote(library.Path()) + " " + Quote(pdf) + " " + Quote(civil)).Exit, 0);
    const std::string options =
        "--data " + Quote(library / "Lexoria") + " --dictionary " + Quote(library / "Zuvadaruv.sko") + " ";
    const Result r = RunCli("goto " + options + "'art. 1 kpc'");
    EXPECT_EQ(r.Exit, 0);
    // (the marker after the label stands where the second space is)
    EXPECT_NE(r.Out.find("\"text\": \"Art. 1.  Kodeks postępowania cywilnego normuje postępowanie sądowe"),
              std::string::npos)
        << r.Out;
    long line = -1, start = -1, target = -1, other = -1;
    const std::string found =
        RunCli("find " + options + "'Kodeks postępowania cywilnego' 'art. 444 § 2 oraz art. 446 § 2 ustawy z dnia 23'").Out;
    ASSERT_EQ(std::sscanf(found.c_str(), "{\"matches\": [[%ld, %ld", &line, &start), 2) << found;
    ASSERT_EQ(std::sscanf(RunCli("goto " + options + "'art. 444 § 2 kc'").Out.c_str(), "{\"document\": \"Kodeks cywilny\", \"line\": %ld", &target), 1);
    ASSERT_EQ(std::sscanf(RunCli("goto " + options + "'art. 446 § 2 kc'").Out.c_str(), "{\"document\": \"Kodeks cywilny\", \"line\": %ld", &other), 1);
    const std::string links = RunCli("links " + options + "'Kodeks postępowania cywilnego'").Out;
    const auto link = [&](long offset, long to) {
        return "{\"line\": " + std::to_string(line) + ", \"start\": " + std::to_string(start + offset) +
               ", \"length\": 12, \"document\": \"Kodeks cywilny\", \"target\": " + std::to_string(to) + "}";
    };
    EXPECT_NE(links.find(link(0, target)), std::string::npos) << link(0, target);
    EXPECT_NE(links.find(link(18, other)), std::string::npos) << link(18, other);
}

// Every form of a word by default, with the system's dictionary (this test program runs
// without it: the tool is given it back); --exact and "=word" the written form alone, which
// is also all that the search finds without the dictionary. One index file throughout: made
// with forms or without, it is built anew in place when that changes.
TEST(CliSearch, EveryFormByDefaultTheWrittenFormWithExactOrWithoutTheDictionary)
{
    TempDir cache;
    const std::string with = "-u LEXORIA_HUNSPELL XDG_CACHE_HOME=" + Quote(cache.Path());
    const std::string without = "LEXORIA_HUNSPELL=none XDG_CACHE_HOME=" + Quote(cache.Path());
    const auto total = [](const Answer& a) {
        EXPECT_EQ(a.Exit, 0) << a.Err;
        return a.Out.substr(0, a.Out.find(','));
    };
    const Answer all = RunCliWithErrors("search --limit 0 szkoda", with);
    if (all.Err.find("bez odmiany") != std::string::npos) GTEST_SKIP() << "no Polish dictionary of forms on this system";
    for (const char* word : {"szkoda", "umowa", "kara"}) {
        const std::string q = std::string(" ") + word;
        const Answer plain = RunCliWithErrors("search --limit 0" + q, without);
        EXPECT_NE(plain.Err.find("lexoria-cli: Wyszukiwanie bez odmiany: brak słownika języka polskiego\n"), std::string::npos)
            << plain.Err;
        const Answer exact = RunCliWithErrors("search --exact --limit 0" + q, with);
        EXPECT_EQ(exact.Err.find("bez odmiany"), std::string::npos) << exact.Err;
        EXPECT_EQ(total(exact), total(plain)) << word;
        EXPECT_EQ(total(RunCliWithErrors("search --limit 0 =" + std::string(word), with)), total(plain)) << word;
        const std::string forms = total(RunCliWithErrors("search --limit 0" + q, with));
        EXPECT_GT(std::stoi(forms.substr(forms.find(':') + 1)), std::stoi(total(plain).substr(total(plain).find(':') + 1)))
            << word;
    }
    // A form the library does not hold, and the dictionary form itself, find the same
    // provisions as a form it holds.
    EXPECT_EQ(total(RunCliWithErrors("search --limit 0 szkodą", with)), total(all));
    EXPECT_EQ(total(RunCliWithErrors("search --limit 0 szkodę", with)), total(all));
    // The results: the written form first, every form marked.
    const Answer szkode = RunCliWithErrors("search --limit 3 --in 'kodeks cywilny' szkodę", with);
    EXPECT_NE(szkode.Out.find("[szkodę]"), std::string::npos) << szkode.Out;
    EXPECT_LT(szkode.Out.find("[szkodę]"), szkode.Out.find("\"snippet\"", szkode.Out.find("\"snippet\"") + 1)) << szkode.Out;
}

// index and search over the sample library, with the cache in a folder of the test's own.
TEST(CliSearch, PrintsTheTotalAndTheResultsInTheirOrder)
{
    TempDir cache;
    const std::string env = "XDG_CACHE_HOME=" + Quote(cache.Path());
    EXPECT_EQ(RunCli("index", env).Exit, 0);
    EXPECT_TRUE(std::filesystem::exists(cache / "lexoria" / "index.sqlite"));
    struct Case {
        std::string Args;
        int Exit;
        std::string Out;
    };
    const Case cases[] = {
        {"search 'dobrej wiary'", 0,
         "{\"total\": 1, \"results\": [{\"document\": \"Kodeks cywilny\", \"kind\": \"provision\", \"label\": \"art. 7\", "
         "\"line\": 14, \"footnote\": null, \"snippet\": \"Art. 7. Jeżeli ustawa uzależnia skutki prawne od [dobrej] lub złej "
         "[wiary], domniemywa się istnienie [dobrej] [wiary].\"}]}\n"},
        {"search --limit 0 'dobrej wiary'", 0, "{\"total\": 1, \"results\": []}\n"},
        {"search --in 'kodeks karny' 'dobrej wiary'", 0, "{\"total\": 0, \"results\": []}\n"},
        {"search --limit 1 Dz.U.1990.55.321", 0,
         "{\"total\": 7, \"results\": [{\"document\": \"Dz.U.1990.55.321\", \"kind\": \"provision\", \"label\": "
         "\"Dz.U.1990.55.321\", \"line\": 0, \"footnote\": null, \"snippet\": \"USTAWA\"}]}\n"},
        {"search --limit 1 DU/1990/321", 0,
         "{\"total\": 7, \"results\": [{\"document\": \"Dz.U.1990.55.321\", \"kind\": \"provision\", \"label\": "
         "\"Dz.U.1990.55.321\", \"line\": 0, \"footnote\": null, \"snippet\": \"USTAWA\"}]}\n"},
        {"search --limit 1 'Dz. U. 1990 Nr 55 poz. 321'", 0,
         "{\"total\": 7, \"results\": [{\"document\": \"Dz.U.1990.55.321\", \"kind\": \"provision\", \"label\": "
         "\"Dz.U.1990.55.321\", \"line\": 0, \"footnote\": null, \"snippet\": \"USTAWA\"}]}\n"},
        {"search -- '-kodeks'", 2, ""},
        {"search ' -kodeks'", 1, ""},
        {"search ''", 1, ""},
        {"search --limit x kara", 2, ""},
        {"search --in 'Kodeks nieznany' kara", 1, ""},
        {"search", 2, ""},
    };
    for (const Case& c : cases) {
        const Result r = RunCli(c.Args, env);
        EXPECT_EQ(r.Exit, c.Exit) << c.Args;
        if (c.Exit == 0) {
            EXPECT_EQ(r.Out, c.Out) << c.Args;
        }
    }
    // A bare OR is refused in the form of the other malformed queries, with its reason.
    for (const std::string query : {"kara OR", "OR"}) {
        const Answer a = RunCliWithErrors("search '" + query + "'", env);
        EXPECT_EQ(a.Exit, 1) << query;
        EXPECT_EQ(a.Out, "") << query;
        EXPECT_EQ(a.Err, "lexoria-cli: Nie rozumiem zapytania: " + query + "\nOR musi stać między dwoma słowami, np. kara OR grzywna.\n")
            << query;
    }
    // A damaged cache file is set aside and built again; the search still answers.
    std::ofstream(cache / "lexoria" / "index.sqlite", std::ios::binary | std::ios::trunc) << "not an index at all";
    EXPECT_EQ(RunCli("search 'dobrej wiary'", env).Out, cases[0].Out);
    EXPECT_TRUE(std::filesystem::exists(cache / "lexoria" / "index.sqlite.damaged"));
}

// The CLI finds its library by the browser's rule: a copy of the program in a folder of its
// own, the library beside it, beside its parent, or in the XDG data folders.
TEST(CliLibrary, FoundBesideTheProgramThenInTheXdgFolders)
{
    struct Case {
        const char* Name;
        std::vector<const char*> Libraries;
        int Exit;
        const char* FirstTitle; // of the catalogue found
    };
    // Folders are relative to the root of each case. The environment below makes "home" the XDG
    // data home and "dirs1" and "dirs2" the data folders, each searched in its "lexoria"
    // subfolder.
    const Case cases[] = {
        {"beside the program", {"app/bin", "home/lexoria"}, 0, "Kodeks cywilny"},
        {"parent folder", {"app", "dirs1/lexoria"}, 0, "Kodeks cywilny"},
        {"XDG_DATA_HOME", {"home/lexoria", "dirs1/lexoria"}, 0, "Kodeks cywilny"},
        {"XDG_DATA_DIRS", {"dirs2/lexoria"}, 0, "Kodeks cywilny"},
        {"none found", {}, 1, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TempDir root;
        std::filesystem::create_directories(root / "app" / "bin");
        // The program has to be copied: the original has the sample library beside it and would
        // find that one in each case. This is also why the command is run here and not through
        // RunCli, which starts the original.
        std::filesystem::copy_file(LEXORIA_CLI, root / "app" / "bin" / "lexoria-cli");
        for (const char* l : c.Libraries) {
            std::filesystem::create_directories(root / l / "Lexoria");
            WriteFile(root / l / "Zuvadaruv.sko", WriteDictionary(ExampleWords()));
            WriteFile(root / l / "Lexoria" / "Lexoria.rdu", WriteVolume({{0, 0, 0, ExampleBlock()}}));
        }
        // The whole search path is set, HOME included, so a library installed for the user who
        // runs the tests cannot be found by chance. The two quoted folders and the colon between
        // them reach env as one word.
        const std::string env = "XDG_DATA_HOME=" + Quote(root / "home") + " XDG_DATA_DIRS=" + Quote(root / "dirs1") + ":" +
                                Quote(root / "dirs2") + " HOME=" + Quote(root.Path());
        const std::string command = "env " + env + " " + Quote(root / "app" / "bin" / "lexoria-cli") + " catalogue 2>/dev/null";
        FILE* p = popen(command.c_str(), "r");
        ASSERT_NE(p, nullptr);
        std::string out;
        std::array<char, 4096> buf;
        std::size_t n;
        while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
        const int status = pclose(p);
        EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, c.Exit);
        // In the case without a library only the exit code counts, as there is no title to
        // compare.
        if (c.FirstTitle) {
            EXPECT_EQ(out.substr(0, out.find('\n')), c.FirstTitle);
        }
    }
    EXPECT_EQ(RunCli("--version").Out, std::string("lexoria-cli ") + LEXORIA_VERSION + "\n");
}

// The browser's self-check without a library anywhere: the places it looked, one a line,
// and exit 1; with one, where it is and its codes.
TEST(BrowserSelfCheck, NamesThePlacesItLookedWhenThereIsNoLibrary)
{
    TempDir root;
    std::filesystem::create_directories(root / "app" / "bin");
    std::filesystem::copy_file(LEXORIA_BROWSER, root / "app" / "bin" / "lexoria");
    const std::string env = "XDG_DATA_HOME=" + Quote(root / "home") + " XDG_DATA_DIRS=" + Quote(root / "dirs1") + ":" +
                            Quote(root / "dirs2") + " HOME=" + Quote(root.Path()) + " XDG_CONFIG_HOME=" +
                            Quote(root / "config") + " XDG_RUNTIME_DIR=" + Quote(root.Path()) + " QT_QPA_PLATFORM=offscreen";
    const std::string program = Quote(root / "app" / "bin" / "lexoria");
    const auto selfCheck = [&] { return RunCliWithErrors("--self-check", env, program); };
    const Answer none = selfCheck();
    EXPECT_EQ(none.Exit, 1);
    EXPECT_EQ(none.Out, "");
    const std::string r = root.Path().string();
    EXPECT_NE(none.Err.find("lexoria: nie znaleziono biblioteki; szukano w:\n  " + r + "/app/bin/Lexoria/\n  " + r +
                            "/app/Lexoria/\n  " + r + "/home/lexoria/\n  " + r + "/dirs1/lexoria/\n  " + r +
                            "/dirs2/lexoria/\n"),
              std::string::npos)
        << none.Err;

    std::filesystem::create_directories(root / "dirs2" / "lexoria" / "Lexoria");
    WriteFile(root / "dirs2" / "lexoria" / "Zuvadaruv.sko", WriteDictionary(ExampleWords()));
    WriteFile(root / "dirs2" / "lexoria" / "Lexoria" / "Lexoria.rdu", WriteVolume({{0, 0, 0, ExampleBlock()}}));
    const Answer found = selfCheck();
    EXPECT_EQ(found.Exit, 0) << found.Err;
    EXPECT_EQ(found.Out, "library: " + r + "/dirs2/lexoria/Lexoria/\nKodeks cywilny\n");
}

// A --data folder that holds no library is refused by every command that reads one, and
// nothing is written: not an index, not the cache's.
TEST(CliLibrary, ADataFolderWithoutALibraryIsRefused)
{
    TempDir root;
    std::filesystem::create_directories(root / "empty");
    WriteFile(root / "empty" / "1999.rdu", WriteVolume({{0, 0, 0, ExampleBlock()}})); // a volume, but no codes
    const std::string env = "XDG_CACHE_HOME=" + Quote(root / "cache");
    // The first folder is never created, the second exists but has only a volume of one year; both
    // must be refused alike.
    for (const char* folder : {"missing", "empty"}) {
        const std::string data = " --data " + Quote(root / folder) + " ";
        for (const std::string& command : {"catalogue" + data, "dump" + data + "'Kodeks cywilny'",
                                           "search" + data + "prawo", "index" + data + "--index " + Quote(root / "i.sqlite")}) {
            SCOPED_TRACE(command);
            // Sends the error text into Out. The " 2>" in it also keeps RunCli from discarding
            // stderr.
            const Result r = RunCli(command + " 2>&1", env);
            EXPECT_EQ(r.Exit, 1);
            EXPECT_NE(r.Out.find("nie znaleziono biblioteki; szukano w:"), std::string::npos) << r.Out;
        }
    }
    // Checked after all the commands have run: neither the index named with --index, nor a cache,
    // nor the missing data folder may have been made on the way.
    EXPECT_FALSE(std::filesystem::exists(root / "i.sqlite"));
    EXPECT_FALSE(std::filesystem::exists(root / "cache"));
    EXPECT_FALSE(std::filesystem::exists(root / "missing"));
}

// export --pdf writes what the browser saves as PDF, on A4.
TEST(CliExport, APdfOnA4PagesTitledWithTheDocument)
{
    TempDir dir;
    const std::filesystem::path pdf = dir / "kc.pdf";
    EXPECT_EQ(RunCli("export 'KODEKS CYWILNY' --pdf " + Quote(pdf)).Exit, 0);
    // Two programs write into one pipe, the document's properties first and its text after them.
    // The semicolon runs the second whatever the first returns. Their errors are discarded, so a
    // tool that is not installed shows up as text missing below.
    FILE* p = popen(("pdfinfo " + Quote(pdf) + " 2>/dev/null; pdftotext " + Quote(pdf) + " - 2>/dev/null").c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string out;
    char buf[4096];
    for (std::size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    pclose(p);
    // The title is expected as the library spells it, though the command gave it in capitals. The
    // spaces are the column pdfinfo pads its names to.
    EXPECT_NE(out.find("Title:           Kodeks cywilny\n"), std::string::npos) << out.substr(0, 300);
    EXPECT_NE(out.find("(A4)"), std::string::npos);
    EXPECT_NE(out.find("Art. 415. Kto z winy swej"), std::string::npos);
    // Two output formats at once are an argument error, while a target folder that does not exist
    // fails only when the file is to be written.
    EXPECT_EQ(RunCli("export 'Kodeks cywilny' --pdf " + Quote(pdf) + " --txt x").Exit, 2);
    EXPECT_NE(RunCli("export 'Kodeks cywilny' --pdf " + Quote(dir / "missing" / "x.pdf")).Exit, 0);
}

// The PDF sets each marker's footnote at the foot of the page that holds the marker, as the
// official texts do; a footnote too long for one foot goes on at the foot of the next page.
TEST(CliExport, APdfSetsEachFootnoteAtTheFootOfItsMarkersPage)
{
    TempDir dir;
    std::filesystem::create_directories(dir / "src");
    {
        std::ofstream src(dir / "src" / "kp.txt");
        src << "@name Kodeks pracy\n";
        for (int n = 1; n <= 200; ++n)
            src << "Art. " << n << ". Tekst artykułu numer " << n << ", który ma dość słów, by zająć więcej niż pół wiersza."
                << (n == 50 || n == 120 ? "[*]" : "") << "\n";
        src << "@footnotes\n* Zmiana pierwsza, krótka.\n* Zmiana druga, wiersz 1.\n";
        for (int k = 2; k <= 90; ++k) src << "  wiersz " << k << " przypisu drugiego.\n";
    }
    ASSERT_EQ(RunCli("pack " + Quote(dir / "src") + " " + Quote(dir / "lib")).Exit, 0);
    const std::filesystem::path pdf = dir / "kp.pdf";
    ASSERT_EQ(RunCli("export --data " + Quote(dir / "lib" / "Lexoria") + " --dictionary " +
                     Quote(dir / "lib" / "Zuvadaruv.sko") + " 'Kodeks pracy' --pdf " + Quote(pdf))
                  .Exit,
              0);
    FILE* p = popen(("pdftotext -enc UTF-8 " + Quote(pdf) + " - 2>/dev/null").c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string text;
    char buf[4096];
    for (std::size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) text.append(buf, n);
    pclose(p);
    std::vector<std::string> pages;
    for (std::size_t at = 0, next; at < text.size(); at = next + 1) {
        next = text.find('\f', at);
        if (next == std::string::npos) next = text.size();
        pages.push_back(text.substr(at, next - at));
    }
    const auto pageOf = [&](const std::string& words) {
        int found = -1, count = 0;
        for (std::size_t i = 0; i < pages.size(); ++i)
            for (std::size_t at = pages[i].find(words); at != std::string::npos; at = pages[i].find(words, at + 1)) {
                found = int(i);
                ++count;
            }
        EXPECT_EQ(count, 1) << words;
        return found;
    };
    ASSERT_GT(pages.size(), 6u);
    EXPECT_EQ(pageOf("(1) Zmiana pierwsza, krótka."), pageOf("numer 50,"));
    const int marker = pageOf("numer 120,");
    EXPECT_EQ(pageOf("(2) Zmiana druga, wiersz 1."), marker);
    // The rest in order, at the feet of the pages after it.
    int last = marker;
    for (int k = 2; k <= 90; ++k) {
        const int page = pageOf("wiersz " + std::to_string(k) + " przypisu");
        EXPECT_GE(page, last) << k;
        last = page;
    }
    EXPECT_GT(last, marker);
    EXPECT_GE(pageOf("numer 200,"), last - 1) << "the text goes on";
}

// A library packed elsewhere, named by --data alone, is read with the dictionary beside it
// that its list of files names, not refused for the program's own (the sample's); a folder
// whose neighbour is no match either is still refused.
TEST(CliData, APackedLibraryNamedByItsDataFolderReadsWithItsOwnDictionary)
{
    TempDir dir;
    std::filesystem::create_directories(dir / "src");
    std::ofstream(dir / "src" / "kp.txt") << "@name Kodeks pracy\nArt. 1. Pracownik ma prawo do wypoczynku.\n";
    ASSERT_EQ(RunCli("pack " + Quote(dir / "src") + " " + Quote(dir / "lib")).Exit, 0);
    const std::string data = " --data " + Quote(dir / "lib" / "Lexoria") + " ";
    const Result catalogue = RunCli("catalogue" + data);
    EXPECT_EQ(catalogue.Exit, 0);
    EXPECT_NE(catalogue.Out.find("Kodeks pracy"), std::string::npos) << catalogue.Out;
    const Result dump = RunCli("dump" + data + "'Kodeks pracy'");
    EXPECT_EQ(dump.Exit, 0);
    EXPECT_NE(dump.Out.find("Pracownik ma prawo do wypoczynku"), std::string::npos) << dump.Out;

    std::filesystem::resize_file(dir / "lib" / "Zuvadaruv.sko", 100);
    EXPECT_EQ(RunCli("dump" + data + "'Kodeks pracy' 2>/dev/null").Exit, 1);
}

// A name the library does not hold is refused before anything is written: the name rule
// would read an unknown title as the last code, and a missing journal entry as nothing.
TEST(CliNames, UnknownNamesAreRefusedAndLongJournalReferencesTaken)
{
    TempDir dir;
    const std::filesystem::path out = dir / "out";
    struct Case {
        std::string Args;
        int Exit;
        const char* Error; // on stderr, when refused
    };
    // Case is ignored in a title but a space at its end is not: "KODEKS CYWILNY" is taken and
    // "Kodeks cywilny " refused. The long form of a journal reference must work with each command
    // that takes a document, so one row stands for each.
    const Case cases[] = {
        {"export 'Kodeks rodzinny' --pdf " + Quote(out), 1, "Nie ma w bibliotece: Kodeks rodzinny"},
        {"export 'Kodeks xyz' --txt " + Quote(out), 1, "Nie ma w bibliotece: Kodeks xyz"},
        {"export 'Kodeks cywilny ' --html " + Quote(out), 1, "Nie ma w bibliotece: Kodeks cywilny "},
        {"export Dz.U.2099.1.1 --txt " + Quote(out), 1, "Nie ma w bibliotece: Dz.U.2099.1.1"},
        {"dump 'Kodeks xyz'", 1, "Nie ma w bibliotece: Kodeks xyz"},
        {"catalogue 'Kodeks xyz'", 1, "Nie ma w bibliotece: Kodeks xyz"},
        {"dump 'KODEKS CYWILNY'", 0, nullptr},
        {"catalogue 'kodeks pracy'", 0, nullptr},
        {"export 'Dz. U. z 1990 r. Nr 55, poz. 321' --txt " + Quote(out), 0, nullptr},
        {"find 'Dz. U. z 1990 r. Nr 55, poz. 321' 'W ustawie'", 0, nullptr},
        {"goto --in 'Dz. U. z 1990 r. Nr 55, poz. 321' 'art. 1'", 0, nullptr},
        {"search --in 'Dz. U. z 1990 r. Nr 55, poz. 321' ustawie", 0, nullptr},
    };
    for (const Case& c : cases) {
        // Clears what an earlier row exported, so that a file found after a refusal could only
        // come from that row. Removing a file that is not there is no error.
        std::filesystem::remove(out);
        TempDir cache;
        const Answer a = RunCliWithErrors(c.Args, "XDG_CACHE_HOME=" + Quote(cache.Path()));
        EXPECT_EQ(a.Exit, c.Exit) << c.Args << "\n" << a.Err;
        if (c.Error) {
            EXPECT_NE(a.Err.find(c.Error), std::string::npos) << c.Args << "\n" << a.Err;
            EXPECT_FALSE(std::filesystem::exists(out)) << c.Args;
        }
    }
    // The row above shows only that the reference is accepted; this shows that it leads to the
    // entry holding the words.
    EXPECT_NE(RunCli("find 'Dz. U. z 1990 r. Nr 55, poz. 321' 'Art. 1. W ustawie'").Out, "{\"matches\": []}\n");
    // The loop removed the file again after its last export, so it is written anew here to look at
    // its size.
    EXPECT_EQ(RunCli("export Dz.U.1990.55.321 --txt " + Quote(out)).Exit, 0);
    EXPECT_GT(std::filesystem::file_size(out), 100u);
}

// A Journal address names one document in every form it is written in: the entry the library
// holds, the code first published there, or the act whose text names it as its consolidated
// text; dump, goto (with --in and in the address), links and search --in all read it so.
TEST(CliNames, EveryFormOfAnAddressNamesTheSameDocument)
{
    TempDir dir;
    const auto source = [&](const char* file, const std::string& text) {
        std::ofstream(dir / "sources" / file, std::ios::binary) << text;
    };
    std::filesystem::create_directories(dir / "sources");
    source("kc.txt", "@name Kodeks cywilny\nUSTAWA\nOpracowano na podstawie: t.j. Dz. U. z 2024 r. poz. 1061, 1172.\n"
                     "Art. 1. Kodeks reguluje zmiany stosunków.[*]\n"
                     "Art. 2. Zob. art. 1 ustawy z dnia 5 sierpnia 2025 r. o zmianie ustawy – Kodeks cywilny "
                     "(Dz. U. poz. 1172) i Dz. U. z 2025 r. poz. 1172.\n@footnotes\n"
                     "* Zmieniony przez ustawę (Dz. U. z 2025 r. poz. 1172).\n");
    source("dz1.txt", "@name Dz.U.2025.0.1172\n@title-lines 3\nUSTAWA\nz dnia 5 sierpnia 2025 r.\no zmianie ustawy – "
                      "Kodeks cywilny\nArt. 1. W Kodeksie cywilnym wprowadza się zmiany.\n");
    source("dz2.txt", "@name Dz.U.1990.55.321\nUSTAWA\nArt. 1. Zmiany w Kodeksie cywilnym.\n");
    ASSERT_EQ(RunCli("pack " + Quote(dir / "sources") + " " + Quote(dir / "out")).Exit, 0);
    const std::string options =
        "--data " + Quote(dir / "out" / "Lexoria") + " --dictionary " + Quote(dir / "out" / "Zuvadaruv.sko") + " ";
    TempDir cache;
    const std::string env = "XDG_CACHE_HOME=" + Quote(cache.Path());
    const struct {
        std::vector<std::string> Forms;
        std::string Document; // as goto and search name it
        std::string Dumped;   // what its dump holds
    } cases[] = {
        {{"Dz.U.2025.0.1172", "Dz.U.2025.1172", "Dz. U. z 2025 r. poz. 1172", "Dz.U. 2025 poz. 1172", "DU/2025/1172"},
         "Dz.U.2025.0.1172",
         "\"catalogue\": [\"Dz.U.2025.0.1172\"]"},
        {{"Dz. U. z 1990 r. Nr 55, poz. 321", "Dz. U. 1990 Nr 55 poz. 321", "DU/1990/321", "Dz.U.1990.321"},
         "Dz.U.1990.55.321",
         "\"catalogue\": [\"Dz.U.1990.55.321\"]"},
        {{"Dz. U. z 1964 r. Nr 16, poz. 93", "Dz. U. 1964 Nr 16 poz. 93", "DU/1964/93", "Dz.U.1964.16.93",
          "Dz. U. z 2024 r. poz. 1061", "DU/2024/1061"},
         "Kodeks cywilny",
         "Kodeks reguluje"},
    };
    for (const auto& c : cases)
        for (const std::string& form : c.Forms) {
            const Answer dump = RunCliWithErrors("dump " + options + "'" + form + "'", env);
            EXPECT_EQ(dump.Exit, 0) << form << ": " << dump.Err;
            EXPECT_NE(dump.Out.find(c.Dumped), std::string::npos) << form << ": " << dump.Out.substr(0, 200);
            const std::string at = "{\"document\": \"" + c.Document + "\", \"line\": ";
            EXPECT_EQ(RunCli("goto " + options + "--in '" + form + "' 'art. 1'", env).Out.rfind(at, 0), 0u) << form;
            EXPECT_EQ(RunCli("goto " + options + "'art. 1 " + form + "'", env).Out.rfind(at, 0), 0u) << form;
            EXPECT_EQ(RunCli("links " + options + "'" + form + "'", env).Exit, 0) << form;
            const std::string found = RunCli("search " + options + "--in '" + form + "' zmiany", env).Out;
            EXPECT_NE(found.find("{\"total\": 1, \"results\": [{\"document\": \"" + c.Document + "\""), std::string::npos)
                << form << ": " << found;
        }
    // A reference naming the entry by its kind, date and title leads into it; a Journal
    // address by year in the text leads to the entry itself.
    const std::string links = RunCli("links " + options + "'Kodeks cywilny'", env).Out;
    EXPECT_EQ(links, "{\"links\": [{\"line\": 3, \"start\": 13, \"length\": 6, \"document\": \"Dz.U.2025.0.1172\", "
                     "\"target\": 3}, {\"line\": 3, \"start\": 108, \"length\": 26, \"document\": \"Dz.U.2025.0.1172\", "
                     "\"target\": 0}]}\n");
    // The search finds the citation by year in any form of the address.
    for (const std::string form : {"Dz. U. z 2025 r. poz. 1172", "DU/2025/1172"}) {
        const std::string found = RunCli("search " + options + "'" + form + "'", env).Out;
        EXPECT_NE(found.find("\"kind\": \"footnote\""), std::string::npos) << form << ": " << found;
        EXPECT_NE(found.find("[Dz. U. z 2025 r. poz. 1172]"), std::string::npos) << form << ": " << found;
    }
    // An entry the library lacks: the library says so, as of any missing entry; without its
    // issue (before 2012) it cannot be asked for and is refused.
    // A later position of the side box is a change worked in, not the consolidated text.
    for (const std::string form : {"Dz. U. z 2025 r. poz. 9999", "Dz. U. z 2024 r. poz. 1172"}) {
        const Answer missing = RunCliWithErrors("dump " + options + "'" + form + "'", env);
        EXPECT_EQ(missing.Exit, 0) << missing.Err;
        EXPECT_NE(missing.Out.find("\"lines\": [], \"main_lines\": [], \"footnote_lines\": []"), std::string::npos)
            << form << ": " << missing.Out;
    }
    const Answer unknown = RunCliWithErrors("dump " + options + "'DU/1990/9999'", env);
    EXPECT_EQ(unknown.Exit, 1);
    EXPECT_EQ(unknown.Err, "lexoria-cli: Nie ma w bibliotece: DU/1990/9999\n");
}

// --index names a file of the user's: only an index of ours is ever replaced or set aside,
// and a damaged one never over one set aside before.
TEST(CliIndexPath, OnlyAnIndexOfOursIsTouched)
{
    TempDir dir;
    const std::string env = "XDG_CACHE_HOME=" + Quote(dir / "cache");
    const std::filesystem::path thesis = dir / "thesis.txt";
    std::ofstream(thesis) << "Rozdział 1. Wstęp";
    std::filesystem::create_directory(dir / "d");
    std::ofstream(dir / "d" / "keep") << "x";
    // Another program's SQLite file: the magic of its header, the application id not ours.
    const std::filesystem::path other = dir / "other.sqlite";
    // The length 16 is needed to keep the zero byte after the 15 letters, where a plain literal
    // would end. With 4080 zero bytes the file has 4096, and its application id reads as 0.
    std::ofstream(other, std::ios::binary) << std::string("SQLite format 3\0", 16) << std::string(4080, '\0');
    // A file that cannot be opened gives an empty string, so a lost file fails the comparisons
    // too.
    const auto contents = [](const std::filesystem::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    // Three kinds of foreign target, a text file, a folder and a database, each tried with both
    // commands that accept --index.
    for (const std::string& args : {"index --index " + Quote(thesis), "search --index " + Quote(thesis) + " kodeks",
                                    "search --index " + Quote(dir / "d") + " kodeks", "index --index " + Quote(dir / "d"),
                                    "index --index " + Quote(other), "search --index " + Quote(other) + " kodeks"}) {
        const Answer a = RunCliWithErrors(args, env);
        EXPECT_EQ(a.Exit, 1) << args;
        EXPECT_NE(a.Err.find("To nie jest indeks Lexorii: "), std::string::npos) << a.Err;
    }
    EXPECT_EQ(contents(thesis), "Rozdział 1. Wstęp");
    EXPECT_TRUE(std::filesystem::is_directory(dir / "d"));
    EXPECT_EQ(contents(dir / "d" / "keep"), "x");
    EXPECT_EQ(std::filesystem::file_size(other), 4096u);
    // The three are thesis.txt, d and other.sqlite. A cache folder or a file set aside would make
    // a fourth.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 3) << "nothing set aside";

    // A folder that is not there is not made.
    EXPECT_EQ(RunCli("index --index " + Quote(dir / "new" / "x.sqlite"), env).Exit, 1);
    EXPECT_FALSE(std::filesystem::exists(dir / "new"));

    // An index of ours at a path of the user's: built, then damaged twice.
    const std::filesystem::path index = dir / "mine.sqlite";
    ASSERT_EQ(RunCli("index --index " + Quote(index), env).Exit, 0);
    // Each search has to build the index again at the same path, which gives the second round a
    // whole one to damage. The first damaged file takes the plain name; in the second round that
    // name is taken, so a number is added.
    for (const char* aside : {".damaged", ".damaged.1"}) {
        // Read before the file is opened for writing, which empties it. The size check makes sure
        // that cutting at 4096 really loses more than half of the index.
        const std::string whole = contents(index);
        ASSERT_GT(whole.size(), 8192u);
        // With its header left the file is still known as an index of ours and may be set aside;
        // the files above had no such header and were refused.
        std::ofstream(index, std::ios::binary | std::ios::trunc) << whole.substr(0, 4096); // the header kept, the rest lost
        const Answer a = RunCliWithErrors("search --index " + Quote(index) + " 'dobrej wiary'", env);
        EXPECT_EQ(a.Exit, 0) << a.Err;
        EXPECT_NE(a.Out.find("\"total\": 1"), std::string::npos) << a.Out;
        // The size of exactly 4096 shows that the cut file itself was moved, not the rebuilt
        // index.
        EXPECT_EQ(contents(index.string() + aside).size(), 4096u) << aside;
    }
    EXPECT_EQ(contents(index.string() + ".damaged").size(), 4096u) << "the first one set aside is kept";
    EXPECT_FALSE(std::filesystem::exists(dir / "cache")) << "the cache is not touched when --index is given";
}

// The tool speaks Polish, help included.
TEST(CliHelp, UsageAndArgumentErrorsInPolish)
{
    for (const char* args : {"--help", "search --help", "-h"}) {
        const Answer a = RunCliWithErrors(args);
        EXPECT_EQ(a.Exit, 0) << args;
        // Help that was asked for goes to stdout with exit code 0. Errors in the arguments, below,
        // go to stderr with 2, so a script reading stdout never takes them for results.
        EXPECT_EQ(a.Out.rfind("użycie:\n", 0), 0u) << a.Out;
    }
    struct Case {
        const char* Args;
        const char* Error;
    };
    // With no command at all the usage is printed too, but as an error. Naming Case in each
    // element lets the compiler deduce the type of the list, which bare braces would not allow in
    // a range-based for.
    for (const Case& c : {Case{"", "użycie:"}, Case{"nonsense", "nieznane polecenie nonsense"},
                          Case{"find --nonsense a b", "nieznana opcja --nonsense"},
                          Case{"search --limit x kara", "--limit wymaga liczby"}, Case{"goto", "goto przyjmuje"},
                          Case{"pack a", "pack przyjmuje"}}) {
        const Answer a = RunCliWithErrors(c.Args);
        EXPECT_EQ(a.Exit, 2) << c.Args;
        EXPECT_NE(a.Err.find(c.Error), std::string::npos) << c.Args << "\n" << a.Err;
    }
}

// What the tool says when a file or folder is not what it needs: Polish, with the true reason,
// pack's errors still as file:line: message.
TEST(CliMessages, FilesAndFoldersThatWillNotDoSaySoInPolish)
{
    TempDir dir;
    std::filesystem::create_directories(dir / "bad");
    std::ofstream(dir / "bad" / "a.txt") << "@name Kodeks pracy\nDwie  spacje.\n";
    std::filesystem::create_directories(dir / "none" / "sub");
    std::ofstream(dir / "none" / "README") << "nic\n";
    std::ofstream(dir / "file") << "x";
    std::filesystem::create_directories(dir / "folder.pdf");
    ASSERT_EQ(mkfifo((dir / "fifo.pdf").c_str(), 0600), 0);
    const std::string sample = Quote(std::filesystem::path(LEXORIA_SOURCE_DIR) / "data" / "sample");
    struct Case {
        std::string Args;
        std::string Error;
    };
    const Case cases[] = {
        {"pack " + Quote(dir / "bad") + " " + Quote(dir / "out"),
         (dir / "bad" / "a.txt").string() + ":2: dwóch spacji z rzędu nie da się zapisać; napisz jedną"},
        {"pack " + Quote(dir / "none") + " " + Quote(dir / "out"),
         (dir / "none").string() + ": nie ma tu żadnego pliku .txt, więc nie ma czego spakować"},
        {"pack " + sample + " " + Quote(dir / "file" / "out"),
         "nie można utworzyć folderu \"" + (dir / "file" / "out").string() + "\": część ścieżki nie jest folderem"},
        {"pack " + sample + " " + Quote(dir / "file"),
         "nie można zapisać biblioteki w \"" + (dir / "file").string() + "\": to nie jest folder"},
        {"convert " + Quote(dir / "folder.pdf"), (dir / "folder.pdf").string() + ": to nie jest plik"},
        {"convert " + Quote(dir / "fifo.pdf"), (dir / "fifo.pdf").string() + ": to nie jest plik"},
        {"convert " + Quote(dir / "missing.pdf"), (dir / "missing.pdf").string() + ": nie ma takiego pliku"},
        {"import --library " + Quote(dir / "lib") + " " + Quote(dir / "folder.pdf"), (dir / "folder.pdf").string() + ": to nie jest plik"},
        {"import --library " + Quote(dir / "lib") + " " + Quote(dir / "fifo.pdf"), (dir / "fifo.pdf").string() + ": to nie jest plik"},
    };
    for (const Case& c : cases) {
        const Answer a = RunCliWithErrors(c.Args);
        EXPECT_EQ(a.Exit, 1) << c.Args;
        EXPECT_EQ(a.Err, "lexoria-cli: " + c.Error + "\n") << c.Args;
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "out"));
    EXPECT_FALSE(std::filesystem::exists(dir / "lib" / "Lexoria"));
}

// ------------------------------------------------------------------------------------------
// Reading PDFs: the readers' limits as the tool's user meets them.

// The tool run with its stderr to a file, its peak memory (with its children's) measured.
struct Measured {
    int Exit = -1;
    std::string Err;
    double PeakMegabytes = 0;
};
Measured RunCliMeasured(const std::vector<std::string>& args, const std::vector<std::string>& env = {})
{
    TempDir dir;
    const std::filesystem::path err = dir / "stderr";
    const pid_t child = fork();
    if (child == 0) {
        for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
        freopen(err.c_str(), "w", stderr);
        freopen("/dev/null", "w", stdout);
        std::vector<char*> argv{const_cast<char*>(LEXORIA_CLI)};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(LEXORIA_CLI, argv.data());
        _exit(127);
    }
    Measured m;
    int status = 0;
    struct rusage usage {};
    if (child < 0 || wait4(child, &status, 0, &usage) != child) return m;
    m.Exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    m.PeakMegabytes = double(usage.ru_maxrss) / 1024.0;
    std::ifstream in(err);
    m.Err.assign(std::istreambuf_iterator<char>(in), {});
    return m;
}

// A small PDF of many pages that all draw one content stream of words ("w", a hundred a row).
void WriteRepeatedPages(const std::filesystem::path& file, int pages, int words)
{
    std::string content = "BT /F1 4 Tf 10 830 Td 5 TL\n";
    for (int row = 0; row * 100 < words; ++row) {
        content += "(";
        for (int i = 0; i < 100 && row * 100 + i < words; ++i) content += i ? " w" : "w";
        content += ") Tj T*\n";
    }
    content += "ET\n";
    std::string pdf = "%PDF-1.4\n";
    std::vector<std::size_t> offsets;
    const auto object = [&](const std::string& body) {
        offsets.push_back(pdf.size());
        pdf += std::to_string(offsets.size()) + " 0 obj\n" + body + "\nendobj\n";
    };
    object("<< /Type /Catalog /Pages 2 0 R >>");
    std::string kids;
    for (int page = 0; page < pages; ++page) kids += std::to_string(page + 5) + " 0 R ";
    object("<< /Type /Pages /Count " + std::to_string(pages) + " /Kids [" + kids + "] >>");
    object("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
    object("<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "endstream");
    for (int page = 0; page < pages; ++page)
        object("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R /Resources << /Font << /F1 3 0 R >> >> >>");
    const std::size_t xref = pdf.size();
    pdf += "xref\n0 " + std::to_string(offsets.size() + 1) + "\n0000000000 65535 f \n";
    for (std::size_t offset : offsets) {
        char entry[32];
        std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
        pdf += entry;
    }
    pdf += "trailer\n<< /Size " + std::to_string(offsets.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
           std::to_string(xref) + "\n%%EOF\n";
    std::ofstream(file, std::ios::binary) << pdf;
}

// 2,000 pages of 4,000 words each, from a file of a few hundred kilobytes: refused once the
// words pass what any act holds, without the memory such a text would take.
TEST(CliImportLimits, ASmallPdfOfEndlessWordsIsRefusedInLittleMemory)
{
    TempDir dir;
    const std::filesystem::path pdf = dir / "slowa.pdf";
    WriteRepeatedPages(pdf, 2000, 4000);
    ASSERT_LT(std::filesystem::file_size(pdf), 400u * 1024);
    const Measured m = RunCliMeasured({"import", "--library", (dir / "biblioteka").string(), pdf.string()});
    EXPECT_EQ(m.Exit, 1);
    EXPECT_EQ(m.Err, "lexoria-cli: " + pdf.string() + ": plik ma ponad 2 000 000 słów\n");
    EXPECT_LT(m.PeakMegabytes, 1024) << "the peak memory of the import, in MB";
    EXPECT_FALSE(std::filesystem::exists(dir / "biblioteka"));
}

bool Alive(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return false;
    const std::size_t paren = line.rfind(')');
    return paren != std::string::npos && paren + 2 < line.size() && line[paren + 2] != 'Z';
}

// A reader that hangs dies with the tool when the tool is killed; and a time limit that
// cannot be read is a usage error.
TEST(CliImportLimits, AHangingReaderDiesWithTheTool)
{
    TempDir dir;
    std::filesystem::create_directories(dir / "bin");
    const std::filesystem::path pidFile = dir / "pid";
    {
        std::ofstream script(dir / "bin" / "pdftotext");
        script << "#!/bin/sh\necho $$ > '" << pidFile.string() << ".part'\nmv '" << pidFile.string() << ".part' '"
               << pidFile.string() << "'\nexec sleep 60\n";
    }
    std::filesystem::permissions(dir / "bin" / "pdftotext", std::filesystem::perms::owner_all);
    const std::filesystem::path pdf = dir / "kc.pdf";
    WriteRepeatedPages(pdf, 1, 10);
    const std::string path = "PATH=" + (dir / "bin").string() + ":" + getenv("PATH");
    const pid_t cli = fork();
    if (cli == 0) {
        putenv(const_cast<char*>(path.c_str()));
        freopen("/dev/null", "w", stderr);
        execl(LEXORIA_CLI, LEXORIA_CLI, "import", "--library", (dir / "biblioteka").c_str(), pdf.c_str(), nullptr);
        _exit(127);
    }
    ASSERT_GT(cli, 0);
    pid_t tool = 0;
    for (int i = 0; i < 200 && !tool; ++i) {
        std::ifstream in(pidFile);
        if (!(in >> tool)) {
            tool = 0;
            usleep(50000);
        }
    }
    kill(cli, SIGKILL);
    int status = 0;
    waitpid(cli, &status, 0);
    ASSERT_GT(tool, 0) << "the fake pdftotext did not start";
    bool alive = true;
    for (int i = 0; i < 200 && alive; ++i) {
        alive = Alive(tool);
        if (alive) usleep(50000);
    }
    EXPECT_FALSE(alive) << "pdftotext " << tool << " outlived the tool";
    if (alive) kill(tool, SIGKILL);

    const Measured m = RunCliMeasured({"convert", pdf.string()}, {"LEXORIA_PDF_TIME_LIMIT=soon"});
    EXPECT_EQ(m.Exit, 2);
    EXPECT_NE(m.Err.find("LEXORIA_PDF_TIME_LIMIT=soon: to nie jest limit czasu"), std::string::npos) << m.Err;
}

} // namespace
