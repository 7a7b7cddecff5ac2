// "Pliki → Pobierz z bazy aktów prawnych…" driven as a user drives it, against a local server
// that answers as the database does: the search with its filters and pages, the download with
// its progress and cancel, the import that opens the act, and the failures that import nothing.
#include "EliServer.h"
#include "Fixtures.h"
#include "MainWindowFixture.h"
#include "OnlineDialog.h"
#include "CheckDialog.h"
#include "RunCli.h"
#include "Versions.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressDialog>
#include <QPushButton>
#include <QStatusBar>
#include <QTreeWidget>

#include <fstream>
#include <functional>

#include <gtest/gtest.h>

using namespace lexoria;
using namespace lexoria::test;
namespace fs = std::filesystem;

namespace {

// Two acts on a page of many: the civil code, which the sample library holds, and a
// regulation it does not.
const std::string Page = R"({"count": 2, "offset": 0, "totalCount": 45, "items": [
    {"ELI": "DU/1964/93", "address": "WDU19640160093", "displayAddress": "Dz.U. 1964 nr 16 poz. 93", "publisher": "DU",
     "year": 1964, "volume": 16, "pos": 93, "title": "Ustawa z dnia 23 kwietnia 1964 r. - Kodeks cywilny.",
     "type": "Ustawa", "status": "akt posiada tekst jednolity", "promulgation": "1964-05-18"},
    {"ELI": "DU/2017/1", "address": "WDU20170000001", "displayAddress": "Dz.U. 2017 poz. 1", "publisher": "DU",
     "year": 2017, "volume": 0, "pos": 1, "title": "Rozporządzenie Ministra Zdrowia z dnia 23 grudnia 2016 r.",
     "type": "Rozporządzenie", "status": "obowiązujący", "promulgation": "2017-01-02"}]})";
const std::string Regulation = R"({"ELI": "DU/2017/1", "texts": [{"type": "O", "fileName": "D20170001.pdf"}]})";

class OnlineWindow : public MainWindowFixture {
protected:
    void SetUp() override
    {
        if (IsapFolder().empty()) GTEST_SKIP() << "no ../shared/isap with the recorded answers in this clone";
        Server = std::make_unique<TEliServer>();
        Keep("XDG_DATA_HOME", Data.Path().string());
        Keep("XDG_CACHE_HOME", Cache.Path().string());
        Keep("LEXORIA_ELI_URL", Url());
        Keep("LEXORIA_ELI_PAUSE_MS", "20");
        BeforeWindow();
        MainWindowFixture::SetUp();
        Window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Window.get()));
    }
    void TearDown() override
    {
        MainWindowFixture::TearDown();
        for (const auto& [name, value] : FOld) qputenv(name.c_str(), value);
    }
    virtual std::string Url() const { return Server->Url(); }
    virtual void BeforeWindow() {}
    void Keep(const char* name, const std::string& value)
    {
        FOld.emplace_back(name, qgetenv(name));
        qputenv(name, QByteArray::fromStdString(value));
    }

    // The menu opened by its letter, the item clicked.
    template <class Dialog = TOnlineDialog>
    Dialog* OpenDialog(const char* name = "PobierzZBazy1", const char* caption = "Pobierz z bazy aktów prawnych…")
    {
        QTest::keyClick(Window.get(), Qt::Key_P, Qt::AltModifier);
        auto* files = Part<QMenu>("Pliki1");
        EXPECT_TRUE(files && QTest::qWaitForWindowExposed(files));
        QAction* item = Part<QAction>(name);
        EXPECT_EQ(Caption(item), caption);
        QTest::mouseClick(files, Qt::LeftButton, {}, files->actionGeometry(item).center());
        auto* dialog = Window->findChild<Dialog*>();
        EXPECT_TRUE(dialog && QTest::qWaitForWindowExposed(dialog));
        return dialog;
    }
    template <class T>
    static T* In(QWidget* dialog, const char* name)
    {
        T* w = dialog->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    static void Click(QWidget* dialog, const char* button) { QTest::mouseClick(In<QPushButton>(dialog, button), Qt::LeftButton); }
    static void Search(QWidget* dialog, const char* words)
    {
        auto* edit = In<QLineEdit>(dialog, "eSlowa");
        QTest::mouseClick(edit, Qt::LeftButton);
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, QString::fromUtf8(words));
        QTest::keyClick(edit, Qt::Key_Return);
    }
    static void ClickRow(QWidget* dialog, int row)
    {
        auto* results = In<QTreeWidget>(dialog, "twWyniki");
        QTest::mouseClick(results->viewport(), Qt::LeftButton, {}, results->visualItemRect(results->topLevelItem(row)).center());
    }
    // A combo box's item chosen as a user does: the list opened by a click, the item by keys.
    static void Choose(QComboBox* box, int index)
    {
        QTest::mouseClick(box, Qt::LeftButton);
        QWidget* list = box->view();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(list->window()));
        for (int i = box->currentIndex(); i < index; ++i) QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Return);
        ASSERT_EQ(box->currentIndex(), index);
    }
    static bool WaitFor(const std::function<bool()>& done, int ms = 30000)
    {
        for (int waited = 0; waited < ms && !done(); waited += 20) QTest::qWait(20);
        return done();
    }
    static QString State(QWidget* dialog) { return In<QLabel>(dialog, "lStan")->text(); }
    static bool Idle(QWidget* dialog) { return In<QPushButton>(dialog, "bSzukaj")->isEnabled(); }
    void WaitForImport()
    {
        QTest::qWait(50);
        auto* progress = Window->findChild<QProgressDialog*>("dImport");
        WaitFor([&] { return !progress || !progress->isVisible(); }, 60000);
        QTest::qWait(50);
    }
    std::vector<std::string> Asked() const { return Server->Requests(); }
    fs::path Library() const { return Data / "lexoria"; }

    std::unique_ptr<TEliServer> Server;
    TempDir Data, Cache;
    std::vector<std::pair<std::string, QByteArray>> FOld;
};

// Words, kind, in force only and year go into the question; the results come in the
// database's order with the total it gives, the held code marked; the pages move by the
// buttons; the civil code asked for as its consolidated text is downloaded, imported and
// opened.
TEST_F(OnlineWindow, FindsPagesDownloadsChosenLayoutAndOpensTheAct)
{
    Server->Script("/acts/search", {{200, Page}, {200, Page}, {200, Page}});
    TOnlineDialog* dialog = OpenDialog();
    ASSERT_NE(dialog, nullptr);
    Choose(In<QComboBox>(dialog, "cbRodzaj"), 1);
    auto* inForce = In<QCheckBox>(dialog, "chObowiazujace");
    QStyleOptionButton box;
    box.initFrom(inForce);
    QTest::mouseClick(inForce, Qt::LeftButton, {},
                      inForce->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &box, inForce).center());
    ASSERT_TRUE(inForce->isChecked());
    auto* year = In<QLineEdit>(dialog, "eRok");
    QTest::mouseClick(year, Qt::LeftButton);
    QTest::keyClicks(year, "1964");
    Search(dialog, "kodeks cywilny");
    ASSERT_TRUE(WaitFor([&] { return Idle(dialog); }));
    ASSERT_EQ(Asked().size(), 1u);
    EXPECT_EQ(Asked()[0], "/acts/search?publisher=DU&title=kodeks%20cywilny&type=Ustawa&inForce=1&year=1964&limit=20&offset=0");

    auto* results = In<QTreeWidget>(dialog, "twWyniki");
    ASSERT_EQ(results->topLevelItemCount(), 2);
    EXPECT_EQ(results->topLevelItem(0)->text(1), "Dz.U. 1964 nr 16 poz. 93");
    EXPECT_EQ(results->topLevelItem(0)->text(2), "akt posiada tekst jednolity");
    EXPECT_EQ(results->topLevelItem(0)->text(3), "1964-05-18");
    EXPECT_EQ(results->topLevelItem(0)->text(4), "✓ jest");
    EXPECT_EQ(results->topLevelItem(1)->text(0), "Rozporządzenie Ministra Zdrowia z dnia 23 grudnia 2016 r.");
    EXPECT_EQ(results->topLevelItem(1)->text(4), "");
    EXPECT_EQ(In<QLabel>(dialog, "lWyniki")->text(), "Wyniki 1–2 z 45");
    EXPECT_FALSE(In<QPushButton>(dialog, "bPoprzednie")->isEnabled());

    Click(dialog, "bNastepne");
    ASSERT_TRUE(WaitFor([&] { return Idle(dialog); }));
    EXPECT_EQ(In<QLabel>(dialog, "lWyniki")->text(), "Wyniki 21–22 z 45");
    EXPECT_TRUE(In<QPushButton>(dialog, "bPoprzednie")->isEnabled());
    Click(dialog, "bPoprzednie");
    ASSERT_TRUE(WaitFor([&] { return Idle(dialog); }));
    ASSERT_EQ(Asked().size(), 3u);
    EXPECT_NE(Asked()[1].find("&limit=20&offset=20"), std::string::npos) << Asked()[1];
    EXPECT_NE(Asked()[2].find("&limit=20&offset=0"), std::string::npos) << Asked()[2];

    ClickRow(dialog, 0);
    Choose(In<QComboBox>(dialog, "cbUklad"), 2);
    Click(dialog, "bPobierz");
    ASSERT_TRUE(WaitFor([&] { return !dialog->isVisible(); })) << State(dialog).toStdString();
    WaitForImport();
    EXPECT_TRUE(Dlg->Messages.empty()) << (Dlg->Messages.empty() ? "" : Dlg->Messages.front().toStdString());
    const std::vector<std::string> asked = Asked();
    ASSERT_GE(asked.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(asked.begin() + 3, asked.end()),
              (std::vector<std::string>{"/acts/DU/1964/93", "/acts/DU/2026/795", "/acts/DU/2026/795/text/T/D20260795L.pdf"}));
    ASSERT_NE(Window->ActiveTab(), nullptr);
    EXPECT_EQ(Window->ActiveTab()->Title(), "Kodeks cywilny");
    EXPECT_EQ(Window->statusBar()->currentMessage(), "Zaimportowano: Kodeks cywilny (tekst jednolity)");
    EXPECT_TRUE(fs::exists(Cache / "lexoria" / "downloads" / "D20260795L.pdf"));
    EXPECT_TRUE(fs::exists(Library() / "sources"));
}

struct Failure {
    const char* Name;
    std::string Path;
    std::vector<TCanned> Answers;
    const char* Says; // in the dialog, or in the import's message box when the dialog closed
};

// Each failure says why in Polish and imports nothing: the user's library is never made.
TEST_F(OnlineWindow, FailuresSayWhyAndImportNothing)
{
    const std::string pdf = "/acts/DU/2017/1/text/O/D20170001.pdf";
    std::ifstream in(IsapFolder() / "dz-u-2017-poz-5.pdf", std::ios::binary);
    const std::string otherAct(std::istreambuf_iterator<char>(in), {});
    const std::vector<Failure> cases = {
        {"a search answered with no JSON", "/acts/search", {{200, "<html>Przerwa</html>", "text/html"}},
         "Baza aktów prawnych odpowiedziała niezgodnie z oczekiwaniem: odpowiedź nie jest w formacie JSON"},
        {"the act not in the database", "/acts/DU/2017/1", {{404, "", "text/html"}}, "Nie ma tego w bazie aktów prawnych (HTTP 404"},
        {"a PDF cut short", pdf, {{200, otherAct, "application/pdf", {}, 0, true}}, "Odpowiedź bazy aktów prawnych urwała się"},
        {"a page of an error for the PDF", pdf, {{200, "<html/>", "text/html"}}, "nie jest pełnym plikiem PDF"},
        {"another act's PDF", pdf, {{200, otherAct, "application/pdf"}},
         "error: Nie można zaimportować: Pobrany plik D20170001.pdf nie jest tekstem aktu Dz.U. 2017 poz. 1, lecz Dz.U.2017.0.5"},
    };
    TOnlineDialog* dialog = OpenDialog();
    ASSERT_NE(dialog, nullptr);
    for (const Failure& c : cases) {
        SCOPED_TRACE(c.Name);
        Dlg->Messages.clear();
        if (!dialog->isVisible()) dialog = OpenDialog();
        // The failure where the case puts it; the recorded answers' stand-ins before it.
        Server->Script(c.Path, c.Answers);
        if (c.Path != "/acts/search") Server->Script("/acts/search", {{200, Page}});
        if (c.Path == pdf) Server->Script("/acts/DU/2017/1", {{200, Regulation}});
        Search(dialog, "ministra zdrowia");
        ASSERT_TRUE(WaitFor([&] { return Idle(dialog); }));
        if (c.Path != "/acts/search") {
            ClickRow(dialog, 1);
            Click(dialog, "bPobierz");
            ASSERT_TRUE(WaitFor([&] { return Idle(dialog) || !dialog->isVisible(); }));
            WaitForImport();
        }
        const QString said = dialog->isVisible() ? State(dialog) : (Dlg->Messages.empty() ? QString() : Dlg->Messages.front());
        EXPECT_TRUE(said.contains(QString::fromUtf8(c.Says))) << said.toStdString();
        EXPECT_FALSE(fs::exists(Library())) << "nothing imported";
        for (const std::string& name : EntryNames(Cache / "lexoria" / "downloads")) EXPECT_EQ(name.find(".part"), std::string::npos);
    }
}

// A slow download shows its progress while the window goes on answering, and "Anuluj" ends
// it with nothing left behind.
TEST_F(OnlineWindow, ADownloadShowsProgressKeepsTheWindowAnsweringAndCancels)
{
    Server->Script("/acts/search", {{200, Page}});
    Server->Script("/acts/DU/2017/1", {{200, Regulation}});
    Server->Script("/acts/DU/2017/1/text/O/D20170001.pdf", {{200, "%PDF-1.4\n", "application/pdf", {}, 5000}});
    TOnlineDialog* dialog = OpenDialog();
    ASSERT_NE(dialog, nullptr);
    Search(dialog, "ministra zdrowia");
    ASSERT_TRUE(WaitFor([&] { return Idle(dialog); }));
    ClickRow(dialog, 1);
    Click(dialog, "bPobierz");
    ASSERT_TRUE(WaitFor([&] { return State(dialog).startsWith("Pobieranie: zapytania 1, pobrano"); }, 5000))
        << State(dialog).toStdString();
    // The window still answers the user: a code opens from the list while the file is on its way.
    QTest::mouseClick(CodeList()->viewport(), Qt::LeftButton, {}, CodeList()->CheckBoxRect(0).center());
    ASSERT_NE(Window->ActiveTab(), nullptr);
    EXPECT_FALSE(Idle(dialog));
    Click(dialog, "bAnuluj");
    EXPECT_TRUE(Idle(dialog));
    EXPECT_EQ(State(dialog), "Przerwano pobieranie; nic nie zaimportowano.");
    QTest::qWait(100);
    EXPECT_TRUE(EntryNames(Cache / "lexoria" / "downloads").empty());
    EXPECT_FALSE(fs::exists(Library()));
    EXPECT_TRUE(dialog->isVisible());
}

// The user's library holds the civil code as the Chancellery's text of 2025 and the
// bankruptcy law of 2016, imported before the window opens.
class CheckWindow : public OnlineWindow {
protected:
    void BeforeWindow() override
    {
        const Result imported = RunCli("import " + Quote(IsapFolder() / "kodeks-cywilny-2025.pdf") + " " +
                                       Quote(IsapFolder() / "prawo-upadlosciowe-2016-U.pdf"));
        ASSERT_EQ(imported.Exit, 0);
        // The civil code's record without its amending acts; the bankruptcy law's with one.
        Server->Script("/acts/DU/1964/93", {{200, R"({"ELI": "DU/1964/93", "changeDate": "2025-01-01T00:00:00",
            "texts": [{"type": "U", "fileName": "D19640093Lj.pdf"}],
            "references": {"Inf. o tekście jednolitym": [{"id": "DU/2025/1071"}, {"id": "DU/2026/795"}]}})"}});
        Server->Script("/acts/DU/2003/535", {{200, R"({"ELI": "DU/2003/535", "changeDate": "2016-01-01T00:00:00",
            "texts": [{"type": "U", "fileName": "D20030535Lj.pdf"}],
            "references": {"Akty zmieniające": [{"id": "DU/2017/5", "date": "2017-02-01"}]}})"}});
        const TCanned amending{200, R"({"ELI": "DU/2017/5", "address": "WDU20170000005",
            "title": "Ustawa z dnia 15 grudnia 2016 r. o zmianie ustawy o wspieraniu rozwoju obszarów wiejskich",
            "promulgation": "2017-01-02", "entryIntoForce": "2017-01-17", "texts": [{"type": "O", "fileName": "D20170005.pdf"}]})"};
        Server->Script("/acts/DU/2017/5", {amending, amending, amending});
    }
};

// The report: each act with our version, the newer text and the amending acts after our legal
// state with their dates; "Aktualizuj" whose download fails imports nothing, and once it
// succeeds the newer text is a version beside ours and the amending act an entry.
TEST_F(CheckWindow, TheReportListsNewerTextsAndAmendmentsAndAktualizujImportsThem)
{
    auto* dialog = OpenDialog<TCheckDialog>("SprawdzAktualnosc1", "Sprawdź aktualność…");
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(WaitFor([&] { return In<QPushButton>(dialog, "bSprawdz")->isEnabled(); })) << State(dialog).toStdString();
    auto* table = In<QTreeWidget>(dialog, "twAktualnosc");
    ASSERT_EQ(table->topLevelItemCount(), 2) << State(dialog).toStdString();
    QTreeWidgetItem* kc = table->topLevelItem(0);
    QTreeWidgetItem* pu = table->topLevelItem(1);
    EXPECT_EQ(kc->text(0), "Kodeks cywilny");
    EXPECT_EQ(kc->text(1), "tekst ujednolicony, stan prawny 13 listopada 2025 r.");
    EXPECT_EQ(kc->text(2), "t.j. DU/2026/795, stan prawny 19 maja 2026 r.");
    EXPECT_EQ(kc->childCount(), 0);
    EXPECT_EQ(pu->text(2), "—");
    ASSERT_EQ(pu->childCount(), 1);
    EXPECT_EQ(pu->child(0)->text(0), "DU/2017/5 Ustawa z dnia 15 grudnia 2016 r. o zmianie ustawy o wspieraniu rozwoju obszarów wiejskich");
    EXPECT_EQ(pu->child(0)->text(3), "2017-01-02");
    EXPECT_EQ(pu->child(0)->text(4), "2017-02-01");
    EXPECT_EQ(State(dialog), "Nowszych tekstów: 1; aktów zmieniających ogłoszonych po naszym stanie prawnym: 1.");

    Server->Script("/acts/DU/2017/5/text/O/D20170005.pdf", {{404, "", "text/html"}});
    Click(dialog, "bAktualizuj");
    ASSERT_TRUE(WaitFor([&] { return In<QPushButton>(dialog, "bSprawdz")->isEnabled(); }));
    EXPECT_TRUE(State(dialog).contains("HTTP 404")) << State(dialog).toStdString();
    EXPECT_TRUE(State(dialog).endsWith("; nic nie zaimportowano.")) << State(dialog).toStdString();
    EXPECT_EQ(ActVersions(Library(), "Kodeks cywilny").Versions.size(), 1u);

    Click(dialog, "bAktualizuj");
    ASSERT_TRUE(WaitFor([&] { return !dialog->isVisible(); })) << State(dialog).toStdString();
    WaitForImport();
    EXPECT_TRUE(Dlg->Messages.empty()) << (Dlg->Messages.empty() ? "" : Dlg->Messages.front().toStdString());
    std::vector<std::string> versions;
    for (const TVersionInfo& v : ActVersions(Library(), "Kodeks cywilny").Versions) versions.push_back(v.Id);
    EXPECT_EQ(versions, (std::vector<std::string>{"T-2026-795", "U-2025-11-13"}));
    EXPECT_TRUE(fs::is_regular_file(Library() / "sources" / "journals" / "Dz.U.2017.0.5.txt"));
}

// A check of a slow database stops at "Anuluj": nothing listed, nothing to update, and the
// answers that come later change nothing.
TEST_F(CheckWindow, AnulujStopsTheCheck)
{
    Server->DelayEvery(1500);
    auto* dialog = OpenDialog<TCheckDialog>("SprawdzAktualnosc1", "Sprawdź aktualność…");
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(In<QPushButton>(dialog, "bSprawdz")->isEnabled());
    Click(dialog, "bAnuluj");
    EXPECT_EQ(State(dialog), "Przerwano sprawdzanie.");
    QTest::qWait(2000);
    EXPECT_EQ(State(dialog), "Przerwano sprawdzanie.");
    EXPECT_EQ(In<QTreeWidget>(dialog, "twAktualnosc")->topLevelItemCount(), 0);
    EXPECT_FALSE(In<QPushButton>(dialog, "bAktualizuj")->isEnabled());
    EXPECT_TRUE(In<QPushButton>(dialog, "bSprawdz")->isEnabled());
}

// No server where the setting points: the message says there is no connection.
class OnlineWindowOffline : public OnlineWindow {
protected:
    std::string Url() const override
    {
        int closed = 0;
        {
            TEliServer gone;
            closed = gone.Port();
        }
        return "http://127.0.0.1:" + std::to_string(closed) + "/eli";
    }
};

TEST_F(OnlineWindowOffline, WithoutAConnectionTheDialogSaysSo)
{
    TOnlineDialog* dialog = OpenDialog();
    ASSERT_NE(dialog, nullptr);
    Search(dialog, "kodeks");
    ASSERT_TRUE(WaitFor([&] { return Idle(dialog); }));
    EXPECT_TRUE(State(dialog).startsWith("Brak połączenia z bazą aktów prawnych: serwer odmówił połączenia"))
        << State(dialog).toStdString();
    EXPECT_EQ(In<QTreeWidget>(dialog, "twWyniki")->topLevelItemCount(), 0);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
