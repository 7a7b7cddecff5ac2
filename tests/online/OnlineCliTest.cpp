// lexoria-cli online: what it asks the database and what it makes of the answers, the
// database being a local server with recorded answers and failures on request.

#include "EliServer.h"
#include "RunCli.h"
#include "Versions.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSslSocket>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>

using namespace lexoria::test;

namespace {

// Fixture for the tests of the online commands. Each test gets a new fixture and so a server of
// its own, with an empty script and an empty request log. A test scripts the answers it needs,
// runs the command line program as a separate process pointed at that server, then compares exit
// code, stdout, stderr and the logged requests. Tests that loop over cases usually start a further
// server per case, so that one case's requests are not counted in the next.
class OnlineCli : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A skip in SetUp also keeps the test body from running, so without the recordings a test
        // is reported as skipped and not as failed.
        if (IsapFolder().empty()) GTEST_SKIP() << "no ../shared/isap with the recorded answers in this clone";
    }
    // Short pauses between retries: what is tested is that they happen, not how long they are.
    Answer Run(const std::string& args, const std::string& env = {})
    {
        // The variables stand before the command as NAME=value pairs separated by spaces, so env
        // must have the same form and quote its own paths. The server's address is read at each
        // call because the port belongs to this fixture's server.
        return RunCliWithErrors("online " + args, "LEXORIA_ELI_URL=" + FServer.Url() + " LEXORIA_ELI_PAUSE_MS=20 " + env);
    }
    static QJsonObject Json(const std::string& out)
    {
        // Text that is not a JSON object gives an empty object here, not an error; the checks on
        // its fields then fail on missing values.
        return QJsonDocument::fromJson(QByteArray::fromStdString(out)).object();
    }
    TEliServer FServer;
};

TEST_F(OnlineCli, SearchAsksWithTheFiltersAndPrintsThePageInTheDatabasesOrder)
{
    // The unquoted words at the end are two arguments. The expected request shows them joined by
    // one space (%20), with ę as the UTF-8 bytes C4 99, and the lower-case type turned into the
    // database's own spelling, Ustawa.
    const Answer a = Run("search --type ustawa --in-force --year 2021 --limit 3 --offset 6 kodeks postępowania");
    ASSERT_EQ(a.Exit, 0) << a.Err;
    // ASSERT and not EXPECT, since the next check reads element 0 and must not run on an empty
    // log.
    ASSERT_EQ(FServer.Requests().size(), 1u);
    EXPECT_EQ(FServer.Requests()[0], "/acts/search?publisher=DU&title=kodeks%20post%C4%99powania&type=Ustawa&inForce=1"
                                     "&year=2021&limit=3&offset=6");
    // The total is the database's totalCount (32), not the count of the items given.
    EXPECT_EQ(a.Out.rfind("{\"total\": 32, \"results\": [{\"address\": \"WDU20250001691\", \"eli\": \"DU/2025/1691\", "
                          "\"title\": \"Obwieszczenie Marszałka Sejmu Rzeczypospolitej Polskiej z dnia 7 listopada",
                          0),
              0u)
        << a.Out;
    // The raw text above fixes the order in which fields are printed; from here on the output is
    // parsed, where only values and the order of the array count.
    const QJsonArray results = Json(a.Out)["results"].toArray();
    // Must stop the test on a wrong count, because results[1] is read below.
    ASSERT_EQ(results.size(), 3);
    QStringList elis;
    for (const auto& r : results) elis << r.toObject()["eli"].toString();
    // The years 2025, 2024, 2021 do not follow the positions 1691, 572, 1491; the list is compared
    // in order, so sorting the results in the program would show up here if it changed that order.
    EXPECT_EQ(elis, (QStringList{"DU/2025/1691", "DU/2024/572", "DU/2021/1491"}));
    const QJsonObject expired = results[1].toObject();
    EXPECT_EQ(expired["status"].toString(), "wygaśnięcie aktu");
    EXPECT_EQ(expired["date"].toString(), "2024-04-15");
    EXPECT_EQ(expired["type"].toString(), "Obwieszczenie");
    // No library folder is named in this run, and the act is reported as not held.
    EXPECT_EQ(expired["held"], false);
    // QJsonObject returns its keys sorted by name, so this compares the set of fields: an added or
    // dropped field fails, a different print order does not.
    EXPECT_EQ(expired.keys(), (QStringList{"address", "date", "eli", "held", "status", "title", "type"}));
}

// An item's missing or mistyped field is that act's gap; the acts the library holds are marked.
TEST_F(OnlineCli, SearchMarksHeldActsAndLeavesGapsWhereFieldsAreMissing)
{
    // The three items go from complete to useless. The second has no ELI, yet its publisher, year
    // and position are enough to build DU/2031/7, while its numeric title, null type and array
    // status become null. The third is no object and gives no result at all. The total of 2 is
    // taken from totalCount, although count says 1.
    FServer.Script("/acts/search",
                   {{200, R"({"count": 1, "offset": 0, "totalCount": 2, "items": [
                        {"ELI": "DU/1960/168", "address": "WDU19600300168", "publisher": "DU", "year": 1960,
                         "volume": 30, "pos": 168, "title": "Kodeks postępowania administracyjnego", "type": "Ustawa",
                         "status": "obowiązujący", "promulgation": "1960-06-21"},
                        {"publisher": "DU", "year": 2031, "pos": 7, "title": 5, "type": null, "status": ["x"]},
                        "not an act"]})"}});
    // The sample library holds DU/1960/168 and not DU/2031/7, which is what separates held true
    // from held false in the expected output.
    const Answer a = Run("search --data " + Quote(std::filesystem::path(LEXORIA_SAMPLE_DIR) / "Lexoria") + " kodeks");
    ASSERT_EQ(a.Exit, 0) << a.Err;
    // The whole output is compared, final line break included, so a further entry for the string
    // item would fail the test.
    EXPECT_EQ(a.Out, "{\"total\": 2, \"results\": [{\"address\": \"WDU19600300168\", \"eli\": \"DU/1960/168\", \"title\": "
                     "\"Kodeks postępowania administracyjnego\", \"type\": \"Ustawa\", \"status\": \"obowiązujący\", "
                     "\"date\": \"1960-06-21\", \"held\": true}, {\"address\": null, \"eli\": \"DU/2031/7\", \"title\": null, "
                     "\"type\": null, \"status\": null, \"date\": null, \"held\": false}]}\n");
}

// One case of a failing or recovering search: the answers the server gives in turn and what the
// run must make of them.
struct Failure {
    const char* Name;
    std::vector<TCanned> Answers;
    int Exit;
    const char* Says; // on stderr, or on stdout when it succeeds
    // Counts the first attempt and the retries together: answers 500, 503 and 200 make 3 requests,
    // and four times 500 makes 4.
    std::size_t Requests;
};

TEST_F(OnlineCli, SearchRetriesWhatIsWorthRetryingAndRefusesWrongAnswers)
{
    // A valid page without results, used where a retry succeeds. In the case of the cut body it is
    // followed by 400 spaces, which JSON ignores: if the cut falls among them, what arrives still
    // parses, and only the broken transfer tells that something is missing.
    const std::string page = R"({"count": 0, "items": [], "offset": 0, "totalCount": 0})";
    // Retry-After is given in seconds, so this case takes about a second, unlike the 20 ms pauses
    // set for the other retries.
    TCanned busy{429, "", "text/plain", {{"Retry-After", "1"}}};
    // Server errors and 429 are worth another attempt; the other answers here are final after one
    // request. In the case of four 500s a good page waits as the fifth answer: one retry too many
    // would reach it and turn the expected exit 1 into 0.
    const std::vector<Failure> cases = {
        {"500 twice, then an answer", {{500, "x", "text/plain"}, {503, "x", "text/plain"}, {200, page}}, 0, "\"total\": 0", 3},
        {"500 each time: three retries", {{500}, {500}, {500}, {500}, {200, page}}, 1, "HTTP 500 po 4 próbach", 4},
        {"429 waits as Retry-After says", {busy, {200, page}}, 0, "\"total\": 0", 2},
        {"404 is not retried", {{404, "<html/>", "text/html"}}, 1, "Nie ma tego w bazie aktów prawnych (HTTP 404", 1},
        {"400 is not retried", {{400, "", "text/plain"}}, 1, "błędem HTTP 400", 1},
        {"not JSON", {{200, "<html><body>Przerwa techniczna</body></html>", "text/html"}}, 1,
         "odpowiedziała niezgodnie z oczekiwaniem: odpowiedź nie jest w formacie JSON", 1},
        {"JSON, but no object", {{200, "[1, 2]"}}, 1, "odpowiedź nie jest obiektem JSON", 1},
        {"no items", {{200, R"({"count": 0, "totalCount": 0})"}}, 1, "brak listy aktów (\"items\")", 1},
        {"a total of another type", {{200, R"({"items": [], "totalCount": "32"})"}}, 1, "(\"totalCount\")", 1},
        {"a body cut short", {{200, page + std::string(400, ' '), "application/json", {}, 0, true}}, 1,
         "Odpowiedź bazy aktów prawnych urwała się", 1},
        {"a redirect to another host", {{302, "", "text/plain", {{"Location", "https://example.org/eli/acts/search"}}}}, 1,
         "przekierowania są dozwolone tylko do https na tym samym serwerze", 1},
        {"a redirect to http on the same host", {{301, "", "text/plain", {{"Location", "http://127.0.0.1:1/eli/x"}}}}, 1,
         "przekierowała zapytanie pod inny adres (http://127.0.0.1:1/eli/x)", 1},
    };
    for (const Failure& c : cases) {
        SCOPED_TRACE(c.Name);
        // A server for each case, so that the script holds no leftover answers from the case
        // before and the request count is this case's alone.
        TEliServer server;
        server.Script("/acts/search", c.Answers);
        const Answer a = RunCliWithErrors("online search kodeks",
                                          "LEXORIA_ELI_URL=" + server.Url() + " LEXORIA_ELI_PAUSE_MS=20");
        EXPECT_EQ(a.Exit, c.Exit) << a.Err;
        // The message is sought on stderr after a failure and on stdout after a success; both
        // streams are shown if it is not found.
        EXPECT_NE((c.Exit ? a.Err : a.Out).find(c.Says), std::string::npos) << a.Err << a.Out;
        // A failed search must leave stdout empty, so that a program reading the JSON never gets
        // half a result.
        if (c.Exit) {
            EXPECT_EQ(a.Out, "");
        }
        EXPECT_EQ(server.Requests().size(), c.Requests);
    }
}

TEST_F(OnlineCli, SearchWithoutAConnectionOrAnAnswerInTimeSaysSo)
{
    // A port nobody listens on: the server's own, after it closed.
    int closed = 0;
    {
        // The inner block ends the server's life before the port is used: the system had given it
        // that port, and with the server gone a connection to it is refused.
        TEliServer gone;
        closed = gone.Port();
    }
    // The address goes in as an option here and not through Run, which would point the program at
    // the fixture's running server.
    Answer a = RunCliWithErrors("online search --eli-url http://127.0.0.1:" + std::to_string(closed) + "/eli kodeks");
    EXPECT_EQ(a.Exit, 1);
    EXPECT_EQ(a.Out, "");
    EXPECT_EQ(a.Err.rfind("lexoria-cli: Brak połączenia z bazą aktów prawnych: serwer odmówił połączenia", 0), 0u) << a.Err;

    // The answer is held back for 4000 ms while the program is told to wait 1 s, a margin wide
    // enough for a slow machine.
    FServer.Script("/acts/search", {{200, "{}", "application/json", {}, 4000}});
    a = Run("search kodeks", "LEXORIA_ELI_TIMEOUT=1");
    EXPECT_EQ(a.Exit, 1);
    EXPECT_NE(a.Err.find("Baza aktów prawnych nie odpowiedziała w ciągu 1 s"), std::string::npos) << a.Err;
}

// Every file under a folder with its bytes: "byte for byte as it was".
std::map<std::string, std::string> Snapshot(const std::filesystem::path& folder)
{
    std::map<std::string, std::string> files;
    // A folder that cannot be opened gives an empty map and no exception, so a library that was
    // never created equals an empty one.
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, ec); !ec && it != std::filesystem::end(it); ++it) {
        // The entry is made before the check for a regular file, so folders are recorded too, with
        // empty bytes. A new empty folder therefore also counts as a change.
        std::string& bytes = files[std::filesystem::relative(it->path(), folder).string()];
        if (!it->is_regular_file()) continue;
        std::ifstream in(it->path(), std::ios::binary);
        bytes = std::string(std::istreambuf_iterator<char>(in), {});
    }
    return files;
}

std::string ReadRecorded(const std::string& name)
{
    // The name is relative to the eli folder, and a leading ../ reaches the PDFs beside it. A file
    // that cannot be read gives an empty string, not an error.
    std::ifstream in(IsapFolder() / "eli" / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The record of Kodeks cywilny as the database gives it, changed: a JSON edit of its fields.
std::string CivilCodeRecord(const std::function<void(QJsonObject&)>& change)
{
    // Starting from the real record keeps the fields a test does not care about as the database
    // sends them. The edit gets the whole object and may add, replace or remove fields.
    QJsonObject o = QJsonDocument::fromJson(QByteArray::fromStdString(ReadRecorded("DU_1964_93.json"))).object();
    change(o);
    return QJsonDocument(o).toJson().toStdString();
}

void DropText(QJsonObject& o, const QString& type)
{
    // Reading a field of a QJsonObject as an array gives a copy, so the kept texts are collected
    // in a new array and written back; removing them from the copy would leave the record as it
    // was.
    QJsonArray kept;
    for (const auto& t : o["texts"].toArray())
        if (t.toObject()["type"].toString() != type) kept.append(t);
    o["texts"] = kept;
}

// One way of asking for an act: the arguments, the requests expected in exactly this order, and
// what must be reported as fetched and imported.
struct Choice {
    const char* Name;
    std::string Args;
    std::string Record; // the base act's record; empty: the recorded one
    std::vector<std::string> Requests;
    const char* Text, *Layout; // Layout: as the importer names it; null: not checked
    const char* Document = "Kodeks cywilny";
};

// Which file is fetched: U of the base act, else the newest T however the record orders the
// consolidated texts, else O; --layout asks for one. Each is imported and printed.
TEST_F(OnlineCli, GetFetchesTheMostCurrentTextAndImportsIt)
{
    const std::string noU = CivilCodeRecord([](QJsonObject& o) {
        DropText(o, "U");
        // The newest consolidated text last: it is found by year and position, not by order.
        QJsonObject refs = o["references"].toObject();
        // The index runs down and is tested before it is lowered: with three entries the loop
        // appends 2, 1, 0, and with none it does not run.
        QJsonArray given = refs["Inf. o tekście jednolitym"].toArray(), reversed;
        for (qsizetype i = given.size(); i-- > 0;) reversed.append(given[i]);
        refs["Inf. o tekście jednolitym"] = reversed;
        // Nested objects are copies as well, so each level has to be put back: the array into
        // refs, then refs into the record.
        o["references"] = refs;
    });
    // Three ways of writing an address lead to the same kind of path: DU/1964/93 as it stands, the
    // journal form with Nr 16, whose number does not appear in the request, and Dz.U.2017.5, which
    // the importer reports as Dz.U.2017.0.5. With T asked for, the base record still offers a U,
    // and it must be passed over.
    const std::vector<Choice> cases = {
        {"U of the base act", "DU/1964/93", "", {"/acts/DU/1964/93", "/acts/DU/1964/93/text/U/D19640093Lj.pdf"}, "U",
         "tekst ujednolicony"},
        {"the newest T without a U", "'Dz. U. z 1964 r. Nr 16, poz. 93'", noU,
         {"/acts/DU/1964/93", "/acts/DU/2026/795", "/acts/DU/2026/795/text/T/D20260795L.pdf"}, "T", "tekst jednolity"},
        {"T asked for", "--layout T DU/1964/93", "",
         {"/acts/DU/1964/93", "/acts/DU/2026/795", "/acts/DU/2026/795/text/T/D20260795L.pdf"}, "T", "tekst jednolity"},
        {"O where the act has nothing else", "Dz.U.2017.5", R"({"ELI": "DU/2017/5", "texts": [{"type": "O", "fileName": "D20170005.pdf"}]})",
         {"/acts/DU/2017/5", "/acts/DU/2017/5/text/O/D20170005.pdf"}, "O", nullptr, "Dz.U.2017.0.5"},
    };
    for (const Choice& c : cases) {
        SCOPED_TRACE(c.Name);
        TEliServer server;
        // The first expected request is the one for the base act's record, so its path is also
        // where a changed record is scripted.
        if (!c.Record.empty()) server.Script(c.Requests[0], {{200, c.Record}});
        // A new library and a new download cache for each case: a file cached by an earlier case
        // could otherwise spare a request that is expected here.
        TempDir library, cache;
        const Answer a = RunCliWithErrors("online get --library " + Quote(library.Path()) + " " + c.Args,
                                          "LEXORIA_ELI_URL=" + server.Url() + " XDG_CACHE_HOME=" + Quote(cache.Path()));
        // Stops on failure, since the reads below take the first imported entry for granted.
        ASSERT_EQ(a.Exit, 0) << a.Err;
        EXPECT_EQ(server.Requests(), c.Requests);
        const QJsonObject out = Json(a.Out);
        EXPECT_EQ(out["text"].toString().toStdString(), c.Text);
        const QJsonObject imported = out["imported"].toArray()[0].toObject();
        EXPECT_EQ(imported["document"].toString().toStdString(), c.Document);
        if (c.Layout) {
            EXPECT_EQ(imported["layout"].toString().toStdString(), c.Layout);
        }
        // One file in the cache means that one text was downloaded and that no partial file was
        // left beside it.
        EXPECT_EQ(EntryNames(cache / "lexoria" / "downloads").size(), 1u);
    }
}

// One way for a get to fail: the path that answers differently, its answers, the arguments, and
// words that must appear on stderr.
struct Refusal {
    const char* Name;
    std::string Path;
    std::vector<TCanned> Answers;
    std::string Args, Says;
};

TEST_F(OnlineCli, GetRefusalsLeaveTheLibraryByteForByteAsItWas)
{
    TempDir library, cache;
    const std::string env = "LEXORIA_ELI_URL=" + FServer.Url() + " LEXORIA_ELI_PAUSE_MS=20 XDG_CACHE_HOME=" + Quote(cache.Path());
    // The library starts with another act in it, so the comparison also shows that existing
    // content is untouched, not just that nothing was added.
    ASSERT_EQ(RunCli("import --library " + Quote(library.Path()) + " " + Quote(IsapFolder() / "dz-u-2017-poz-1.pdf")).Exit, 0);
    const auto before = Snapshot(library.Path());
    const std::string pdf = "/acts/DU/1964/93/text/U/D19640093Lj.pdf";
    // A record with only an H text and no references: there is no U, T or O to take, and no
    // consolidated text of another address to turn to.
    const std::string onlyH = CivilCodeRecord([](QJsonObject& o) {
        o["texts"] = QJsonArray{QJsonObject{{"type", "H"}, {"fileName", "text.html"}}};
        o.remove("references");
    });
    // Used in two ways. Cut by the server, the transfer itself fails. Sent as its first half with
    // nothing wrong in the transfer, it can only be refused by looking at the content of the file.
    const std::string realPdf = ReadRecorded("../kodeks-cywilny-2025.pdf");
    const std::vector<Refusal> cases = {
        {"not in the database", "/acts/DU/1964/93", {{404, "", "text/html"}}, "DU/1964/93", "HTTP 404"},
        {"a record that is no JSON", "/acts/DU/1964/93", {{200, "<html/>", "text/html"}}, "DU/1964/93",
         "nie jest w formacie JSON"},
        {"no text to fetch", "/acts/DU/1964/93", {{200, onlyH}}, "DU/1964/93", "nie ma w bazie aktów prawnych tekstu do pobrania"},
        {"no T asked for", "/acts/DU/1964/93", {{200, onlyH}}, "--layout T DU/1964/93", "tekstu jednolitego (T)"},
        {"a page of an error for the PDF", pdf, {{200, "<html>Błąd</html>", "text/html"}}, "DU/1964/93",
         "nie jest pełnym plikiem PDF"},
        {"a PDF cut short", pdf, {{200, realPdf, "application/pdf", {}, 0, true}}, "DU/1964/93", "urwała się"},
        {"a PDF without its end", pdf, {{200, realPdf.substr(0, realPdf.size() / 2), "application/pdf"}}, "DU/1964/93",
         "nie jest pełnym plikiem PDF"},
        {"another act's PDF", pdf, {{200, ReadRecorded("../dz-u-2017-poz-1.pdf"), "application/pdf"}}, "DU/1964/93",
         "Pobrany plik D19640093Lj.pdf nie jest tekstem aktu DU/1964/93, lecz Dz.U.2017.0.1"},
        {"a PDF the importer refuses", pdf, {{200, "%PDF-1.4\n1 0 obj <<>> endobj\ntrailer <<>>\n%%EOF\n", "application/pdf"}},
         "DU/1964/93", "D19640093Lj.pdf"},
    };
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.Name);
        // Scripted answers are used up by the requests they serve, after which the recorded ones
        // return. The PDF cases depend on this: they need the real record of DU/1964/93 again
        // after earlier cases replaced it.
        FServer.Script(c.Path, c.Answers);
        const Answer a = RunCliWithErrors("online get --library " + Quote(library.Path()) + " " + c.Args, env);
        EXPECT_EQ(a.Exit, 1);
        EXPECT_EQ(a.Out, "");
        EXPECT_NE(a.Err.find(c.Says), std::string::npos) << a.Err;
        // Compared with the state before the first case, as the library is shared: a change made
        // by one case would fail this and the cases after it.
        EXPECT_TRUE(Snapshot(library.Path()) == before);
        // The cache may keep finished files between the cases, so only partial downloads, those
        // with .part in the name, are ruled out.
        for (const std::string& name : EntryNames(cache / "lexoria" / "downloads"))
            EXPECT_EQ(name.find(".part"), std::string::npos) << name;
    }
}

// The certificates of tests/online/tls, none of which a client may accept.
TEliTls TestTls(const char* certificate)
{
    const std::filesystem::path dir = std::filesystem::path(LEXORIA_SOURCE_DIR) / "tests" / "online" / "tls";
    // The certificates share one private key, so a new certificate added to the folder must be
    // made with the same key.
    return {dir / certificate, dir / "key.pem"};
}

// A certificate file and the part of the message that explains what is wrong with it.
struct BadCertificate {
    const char* File;
    const char* Says;
};

// A certificate that does not check out ends the connection before anything is asked: the user
// reads what is wrong with it, and nothing is fetched or imported on its strength.
TEST_F(OnlineCli, AServerWhoseCertificateDoesNotCheckOutIsRefused)
{
    // Checked at run time because Qt loads its TLS support from what is installed; without it the
    // server side of the handshake cannot be set up.
    if (!QSslSocket::supportsSsl()) GTEST_SKIP() << "this Qt has no TLS backend: the local HTTPS server cannot run";
    const std::vector<BadCertificate> cases = {
        {"self-signed.pem", "certyfikat serwera jest podpisany przez niego samego, a nie przez zaufany urząd certyfikacji"},
        {"expired.pem", "certyfikat serwera wygasł"},
        {"other-name.pem", "certyfikat serwera wystawiono dla innej nazwy serwera"},
    };
    for (const BadCertificate& c : cases) {
        SCOPED_TRACE(c.File);
        TEliServer server(TestTls(c.File));
        TempDir library, cache;
        const std::string env = "LEXORIA_ELI_URL=" + server.Url() + " XDG_CACHE_HOME=" + Quote(cache.Path());
        Answer a = RunCliWithErrors("online search kodeks", env);
        EXPECT_EQ(a.Exit, 1);
        EXPECT_EQ(a.Out, "");
        // A search for text that may only begin at position 0 tests for a prefix: the general
        // message must come first, and the reason for this certificate after it.
        EXPECT_EQ(a.Err.rfind("lexoria-cli: Brak połączenia z bazą aktów prawnych: nie udało się potwierdzić tożsamości serwera: ", 0), 0u)
            << a.Err;
        EXPECT_NE(a.Err.find(c.Says), std::string::npos) << a.Err;

        // The same server is tried with get as well, as that command could write to the library
        // and to the download cache.
        const auto before = Snapshot(library.Path());
        a = RunCliWithErrors("online get --library " + Quote(library.Path()) + " DU/1964/93", env);
        EXPECT_EQ(a.Exit, 1);
        EXPECT_EQ(a.Out, "");
        EXPECT_NE(a.Err.find(c.Says), std::string::npos) << a.Err;
        EXPECT_TRUE(Snapshot(library.Path()) == before);
        EXPECT_TRUE(EntryNames(cache / "lexoria" / "downloads").empty());
        // Not one request got through the refused handshake.
        EXPECT_TRUE(server.Requests().empty());
    }
}

// An amending act's record, as the database gives one: what the check reads of it.
TCanned AmendingRecord(const std::string& eli, const std::string& promulgation, const std::string& inForce)
{
    // The address is built from the ELI: DU/2026/507 gives the year 2026 and a position of 3
    // digits, padded with 4 zeros to 7, so WDU20260000507. This needs a two-letter publisher, a
    // four-digit year and a position of at most 7 digits; with a longer one the count of zeros
    // would wrap round.
    QJsonObject o{{"ELI", QString::fromStdString(eli)},
                  {"address", QString::fromStdString("WDU" + eli.substr(3, 4) + std::string(7 - (eli.size() - 8), '0') + eli.substr(8))},
                  {"title", QString::fromStdString("Ustawa o zmianie ustawy – Kodeks cywilny, " + eli)},
                  {"promulgation", QString::fromStdString(promulgation)},
                  {"entryIntoForce", QString::fromStdString(inForce)}};
    return {200, QJsonDocument(o).toJson().toStdString()};
}

// One held text and what a check must ask and print for it.
struct Check {
    const char* Name;
    const char* Pdf;                    // imported into the library first
    std::vector<std::string> Requests;  // what the check asks, in order
    std::string Acts;                   // the printed list
};

// For the civil code held as the consolidated text of 2026 (legal state 2026-05-19) and as the
// Chancellery's text of 2025 (printed 2025-11-13): a newer text, and the amending acts whose
// own promulgation is after our legal state, asked for only from our legal state's year on.
// DU/2026/507 takes effect on 2028-11-01 yet was published before 2026-05-19: the text of
// 2026 holds it, and it is not listed for it.
TEST_F(OnlineCli, CheckTellsNewerTextsAndAmendmentsPublishedAfterOurLegalState)
{
    const std::string record = CivilCodeRecord([](QJsonObject& o) {
        QJsonObject refs = o["references"].toObject();
        QJsonArray amending = refs["Akty zmieniające"].toArray();
        // Put first, and listed first in the expected output. Its record is not scripted below but
        // comes from the recordings; it was promulgated on 2026-10-19, after both legal states, so
        // both cases list it.
        amending.prepend(QJsonObject{{"id", "DU/2026/1353"}, {"date", "2027-09-27"}});
        refs["Akty zmieniające"] = amending;
        o["references"] = refs;
    });
    const std::string kc = "\"document\": \"Kodeks cywilny\", ";
    // The expected entry of DU/2026/1353, shared by both cases, with the fields in print order.
    const std::string la = R"({"address": "WDU20260001353", "title": "Ustawa z dnia 4 września 2026 r. o zmianie ustawy o przeciwdziałaniu nieuczciwym praktykom rynkowym oraz ustawy o prawach konsumenta", "promulgation": "2026-10-19", "in_force_from": "2027-09-27"})";
    // The held text decides how far back the check goes. From 2026-05-19 only acts of 2026 are
    // asked for, and 507 and 184, promulgated in April and February, drop out. From 2025-11-13 the
    // acts of 2025 are asked for as well; 1508 takes effect on 2025-12-04 but was promulgated on
    // 2025-11-04, so it is not listed, while 507 and 184 now are.
    const std::vector<Check> cases = {
        {"the consolidated text of 2026", "kodeks-cywilny-2026-tj.pdf",
         {"/acts/DU/1964/93", "/acts/DU/2026/1353", "/acts/DU/2026/507", "/acts/DU/2026/184"},
         "{" + kc + R"("ours": {"text": "T", "eli": "DU/2026/795", "legal_state": "2026-05-19"}, "newer": null, "amendments": [)" + la + "]}"},
        {"the Chancellery's text of 2025", "kodeks-cywilny-2025.pdf",
         {"/acts/DU/1964/93", "/acts/DU/2026/795", "/acts/DU/1964/93/text/U/D19640093Lj.pdf", "/acts/DU/2026/1353",
          "/acts/DU/2026/507", "/acts/DU/2026/184", "/acts/DU/2025/769", "/acts/DU/2025/1508", "/acts/DU/2025/1172"},
         "{" + kc + R"("ours": {"text": "U", "eli": "DU/1964/93", "legal_state": "2025-11-13"}, )" +
             R"("newer": {"text": "T", "eli": "DU/2026/795", "legal_state": "2026-05-19"}, "amendments": [)" + la +
             R"(, {"address": "WDU20260000507", "title": "Ustawa o zmianie ustawy – Kodeks cywilny, DU/2026/507", "promulgation": "2026-04-14", "in_force_from": "2028-11-01"})" +
             R"(, {"address": "WDU20260000184", "title": "Ustawa o zmianie ustawy – Kodeks cywilny, DU/2026/184", "promulgation": "2026-02-12", "in_force_from": "2026-05-19"}]})"},
    };
    for (const Check& c : cases) {
        SCOPED_TRACE(c.Name);
        TempDir library, cache;
        ASSERT_EQ(RunCli("import --library " + Quote(library.Path()) + " " + Quote(IsapFolder() / c.Pdf)).Exit, 0);
        const auto before = Snapshot(library.Path());
        // Twice: the U file fetched by the first check is not fetched again while the record
        // has not changed since, and tells the same.
        for (const bool again : {false, true}) {
            // The server is new for each round while library and cache live on, so a request
            // missing in the second round is due to what the first one left in the cache.
            TEliServer server;
            server.Script("/acts/DU/1964/93", {{200, record}});
            // Stand-ins for the records not recorded, published when the texts say.
            server.Script("/acts/DU/2026/507", {AmendingRecord("DU/2026/507", "2026-04-14", "2028-11-01")});
            // Takes effect on the very day of the consolidated text's legal state but was
            // promulgated in February, so it is no news for that text and is news for the one of
            // 2025.
            server.Script("/acts/DU/2026/184", {AmendingRecord("DU/2026/184", "2026-02-12", "2026-05-19")});
            server.Script("/acts/DU/2025/769", {AmendingRecord("DU/2025/769", "2025-06-13", "2025-07-13")});
            server.Script("/acts/DU/2025/1508", {AmendingRecord("DU/2025/1508", "2025-11-04", "2025-12-04")});
            server.Script("/acts/DU/2025/1172", {AmendingRecord("DU/2025/1172", "2025-08-27", "2025-11-27")});
            const Answer a = RunCliWithErrors("online check --library " + Quote(library.Path()),
                                              "LEXORIA_ELI_URL=" + server.Url() + " XDG_CACHE_HOME=" + Quote(cache.Path()));
            ASSERT_EQ(a.Exit, 0) << a.Err;
            EXPECT_EQ(a.Out, "{\"acts\": [" + c.Acts + "]}\n");
            std::vector<std::string> expected = c.Requests;
            // Only the PDF requests contain /text/. The records are asked for again in the second
            // round, and the order of the rest must stay the same.
            if (again) std::erase_if(expected, [](const std::string& r) { return r.find("/text/") != std::string::npos; });
            EXPECT_EQ(server.Requests(), expected);
            EXPECT_TRUE(Snapshot(library.Path()) == before) << "a check changes nothing";
        }
    }
}

TEST_F(OnlineCli, CheckRefusesWhatItCannotAskOrDoesNotHold)
{
    // The library holds the text with the legal state 2026-05-19, so of the amending acts in the
    // recorded record only the two of 2026 are looked up.
    TempDir library, cache;
    ASSERT_EQ(RunCli("import --library " + Quote(library.Path()) + " " + Quote(IsapFolder() / "kodeks-cywilny-2026-tj.pdf")).Exit, 0);
    const std::string args = "check --library " + Quote(library.Path());
    const std::string env = "XDG_CACHE_HOME=" + Quote(cache.Path());
    // Named: by its title or its address; one the library does not hold is refused unasked.
    Answer a = Run(args + " 'Kodeks pracy'", env);
    EXPECT_EQ(a.Exit, 1);
    EXPECT_NE(a.Err.find("nie ma zaimportowanego tekstu aktu Kodeks pracy"), std::string::npos) << a.Err;
    EXPECT_TRUE(FServer.Requests().empty());
    // An amending act's record that lacks its dates is listed: when it was published is not known.
    FServer.Script("/acts/DU/2026/507", {{200, R"({"ELI": "DU/2026/507", "promulgation": 20260414})"}});
    // One amending record that cannot be had does not fail the check: the act is still listed from
    // what the base act says of it, with nulls for the rest.
    FServer.Script("/acts/DU/2026/184", {{404, "", "text/html"}});
    a = Run(args + " DU/1964/93", env);
    ASSERT_EQ(a.Exit, 0) << a.Err;
    EXPECT_NE(a.Out.find(R"("amendments": [{"address": "DU/2026/507", "title": null, "promulgation": null, "in_force_from": "2028-11-01"}, )"
                         R"({"address": "DU/2026/184", "title": null, "promulgation": null, "in_force_from": "2026-05-19"}])"),
              std::string::npos)
        << a.Out;
    // The base act's record not to be had: exit 1, the reason on stderr, nothing printed.
    FServer.Script("/acts/DU/1964/93", {{500}, {500}, {500}, {500}});
    a = Run(args, env);
    EXPECT_EQ(a.Exit, 1);
    EXPECT_EQ(a.Out, "");
    EXPECT_NE(a.Err.find("HTTP 500 po 4 próbach"), std::string::npos) << a.Err;
}

// What a check finds, downloaded and imported: the civil code's newer consolidated text as a
// new version beside the Chancellery's text, which stays; an amending act of another act as
// a journal entry.
TEST_F(OnlineCli, UpdateAddsNewerTextsAsVersionsAndAmendingActsAsEntries)
{
    TempDir library, cache;
    ASSERT_EQ(RunCli("import --library " + Quote(library.Path()) + " " + Quote(IsapFolder() / "kodeks-cywilny-2025.pdf") + " " +
                     Quote(IsapFolder() / "prawo-upadlosciowe-2016-U.pdf"))
                  .Exit,
              0);
    // Without its amending acts the civil code can only yield the newer consolidated text, which
    // keeps the expected downloads down to one for each act.
    const TCanned unamended{200, CivilCodeRecord([](QJsonObject& o) {
                                QJsonObject refs = o["references"].toObject();
                                refs.remove("Akty zmieniające");
                                o["references"] = refs;
                            })};
    FServer.Script("/acts/DU/1964/93", {unamended});
    // A small record written by hand: its one amending act, DU/2017/5, is what the update has to
    // find for the second act in the library.
    FServer.Script("/acts/DU/2003/535", {{200, R"({"ELI": "DU/2003/535", "changeDate": "2016-01-01T00:00:00",
        "texts": [{"type": "U", "fileName": "D20030535Lj.pdf"}],
        "references": {"Akty zmieniające": [{"id": "DU/2017/5", "date": "2017-02-01"}]}})"}});
    const TCanned amending{200, R"({"ELI": "DU/2017/5", "address": "WDU20170000005", "title": "Ustawa z dnia 15 grudnia 2016 r.",
        "promulgation": "2017-01-02", "texts": [{"type": "O", "fileName": "D20170005.pdf"}]})"};
    // Given twice because one answer serves one request, and an update can need this record both
    // for the check and to find the file to download.
    FServer.Script("/acts/DU/2017/5", {amending, amending});
    const Answer a = Run("update --library " + Quote(library.Path()), "XDG_CACHE_HOME=" + Quote(cache.Path()));
    ASSERT_EQ(a.Exit, 0) << a.Err;
    const QJsonObject out = Json(a.Out);
    QStringList downloaded, imported;
    // Address and kind of text are joined into one string, so one comparison covers which act was
    // fetched, in which form and in which order.
    for (const auto& d : out["downloaded"].toArray()) downloaded << d.toObject()["eli"].toString() + " " + d.toObject()["text"].toString();
    for (const auto& i : out["imported"].toArray()) imported << i.toObject()["document"].toString();
    EXPECT_EQ(downloaded, (QStringList{"DU/2026/795 T", "DU/2017/5 O"}));
    EXPECT_EQ(imported, (QStringList{"Kodeks cywilny", "Dz.U.2017.0.5"}));
    std::vector<std::string> versions;
    for (const lexoria::TVersionInfo& v : lexoria::ActVersions(library.Path(), "Kodeks cywilny").Versions)
        versions.push_back(v.Id + (v.Shown ? " shown" : ""));
    // The version taken from a consolidated text is named by that text's year and position, the
    // one from the Chancellery's text by its date. The newer one becomes the version shown.
    EXPECT_EQ(versions, (std::vector<std::string>{"T-2026-795 shown", "U-2025-11-13"}));

    // Checked again: nothing newer, the entry held; an update then downloads nothing.
    const std::size_t asked = FServer.Requests().size();
    // The first run used up the scripted record; without a new one the recorded record would come
    // back with its amending acts, and the update would have something to download.
    FServer.Script("/acts/DU/1964/93", {unamended});
    const Answer again = Run("update --library " + Quote(library.Path()) + " 'Kodeks cywilny'", "XDG_CACHE_HOME=" + Quote(cache.Path()));
    ASSERT_EQ(again.Exit, 0) << again.Err;
    EXPECT_EQ(Json(again.Out)["downloaded"].toArray().size(), 0);
    EXPECT_EQ(Json(again.Out)["imported"].toArray().size(), 0);
    // Shows that the empty result was found by asking the database again, not by skipping the
    // check.
    EXPECT_GT(FServer.Requests().size(), asked);
}

// A download that fails imports nothing of the update, not even what was downloaded before it.
TEST_F(OnlineCli, UpdateImportsNothingWhenADownloadFails)
{
    TempDir library, cache;
    ASSERT_EQ(RunCli("import --library " + Quote(library.Path()) + " " + Quote(IsapFolder() / "kodeks-cywilny-2025.pdf")).Exit, 0);
    const auto before = Snapshot(library.Path());
    // The act DU/2026/9 is made up: its record will be scripted, its PDF will not. The newer
    // consolidated text can still be downloaded, so the update fails with part of its work done.
    FServer.Script("/acts/DU/1964/93", {{200, CivilCodeRecord([](QJsonObject& o) {
                                             QJsonObject refs = o["references"].toObject();
                                             refs["Akty zmieniające"] = QJsonArray{QJsonObject{{"id", "DU/2026/9"}}};
                                             o["references"] = refs;
                                         })}});
    // Promulgated on 2026-01-09, after the held text's 2025-11-13, so the check lists it and the
    // update tries to fetch D20260009.pdf, which the server answers with 404.
    const TCanned amending{200, R"({"ELI": "DU/2026/9", "promulgation": "2026-01-09", "texts": [{"type": "O", "fileName": "D20260009.pdf"}]})"};
    FServer.Script("/acts/DU/2026/9", {amending, amending});
    const Answer a = Run("update --library " + Quote(library.Path()), "XDG_CACHE_HOME=" + Quote(cache.Path()));
    EXPECT_EQ(a.Exit, 1);
    EXPECT_EQ(a.Out, "");
    EXPECT_NE(a.Err.find("HTTP 404"), std::string::npos) << a.Err;
    EXPECT_NE(a.Err.find("nic nie zaimportowano"), std::string::npos) << a.Err;
    EXPECT_TRUE(Snapshot(library.Path()) == before);
}

TEST_F(OnlineCli, SearchRefusesBadOptionsBeforeAskingAnything)
{
    // Exit code 2 stands for a command line that cannot be used, in contrast to 1 for a request
    // that failed. The list covers missing arguments, values of the wrong kind, an address that is
    // not http, an unknown command and an unknown layout.
    for (const char* args : {"search", "search --type ustawy kodeks", "search --limit -1 kodeks", "search --year x kodeks",
                             "search --eli-url ftp://x/eli kodeks", "fetch kodeks", "get", "get kodeks", "get --layout X DU/1964/93"}) {
        SCOPED_TRACE(args);
        EXPECT_EQ(Run(args).Exit, 2);
    }
    // Checked once after the loop, as the fixture's server collects the requests of all these
    // runs.
    EXPECT_TRUE(FServer.Requests().empty());
}

} // namespace

// The application object must exist before a test starts a server and must outlive the last one,
// so it is created first and lives until main returns. It keeps references to argc and argv, which
// therefore have to stay valid as well. The result of the test run becomes the exit code.
int main(int argc, char** argv)
{
    // The local server's thread runs Qt's event loop.
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
