// Reading like a browser, by clicks and keys: links in the text that go where they say and
// show a preview, the way back and forward, and the session kept between runs.
#include "Fixtures.h"
#include "Ink.h"
#include "FindRanges.h"
#include "MainWindowFixture.h"
#include "Navigator.h"
#include "BookmarksMenu.h"
#include "Session.h"
#include "FaultPoint.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>

#include <functional>
#include <QLabel>
#include <QScrollBar>
#include <QStatusBar>
#include <QTabBar>
#include <QToolBar>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <fstream>
#include <sys/wait.h>
#include <unistd.h>
#include <set>
#include <iostream>

using namespace lexoria;
namespace fs = std::filesystem;

namespace {

class Reading : public test::MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        Window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Window.get()));
    }
    int Row(const char* title) const
    {
        for (int i = 0; i < CodeList()->count(); ++i)
            if (CodeList()->item(i)->text() == QString::fromUtf8(title)) return i;
        return -1;
    }
    void ClickTitle(const char* title)
    {
        const QRect r = CodeList()->visualItemRect(CodeList()->item(Row(title)));
        QTest::mouseClick(CodeList()->viewport(), Qt::LeftButton, {}, QPoint(r.right() - 10, r.center().y()));
        QTest::qWait(1); // the links come a moment after the first screen
    }
    // The link of the active document that covers this text, scrolled into the middle of the
    // view (so the place of reading is not the line it leads to).
    int LinkTo(const char* text)
    {
        TDocumentTab* tab = Window->ActiveTab();
        for (std::size_t i = 0; i < tab->TextLinks().size(); ++i) {
            const TTextLink& l = tab->TextLinks()[i];
            if (LineText(tab->Plik()[l.Line]).substr(l.Start, l.Length) == text) {
                ActiveViewer()->ScrollToPixel(ActiveViewer()->LineRect(PositionInLine(ActiveViewer()->Document(), tab->Map(), l.Line, 0, false)).top() - ActiveViewer()->viewport()->height() / 2);
                return int(i);
            }
        }
        return -1;
    }
    QPoint Middle(int link) { return ActiveViewer()->TextLinkRect(link).center(); }
    int LineTop(std::size_t line) const
    {
        return ActiveViewer()->LineRect(PositionInLine(ActiveViewer()->Document(), Window->ActiveTab()->Map(), line, 0, false)).top();
    }
    TLinkPreview* Preview() const { return Window->findChild<TLinkPreview*>(); }
};

// A click on a reference goes to its article, the line at the top, and the contents mark its
// heading; Alt+Left comes back to the place of reading, Alt+Right goes there again.
TEST_F(Reading, ALinkGoesToItsArticleAndTheWayBackReturns)
{
    ClickTitle("Kodeks cywilny");
    const int link = LinkTo("art. 415");
    ASSERT_GE(link, 0);
    const std::int32_t before = Window->ActiveTab()->TopLine();
    const std::int32_t target = std::int32_t(Window->ActiveTab()->TextLinks()[std::size_t(link)].Target);
    ASSERT_NE(before, target);
    QTest::mouseClick(ActiveViewer()->viewport(), Qt::LeftButton, {}, Middle(link));
    EXPECT_EQ(Window->ActiveTab()->TopLine(), target);
    EXPECT_EQ(ActiveViewer()->ScrollY(), std::min(LineTop(std::size_t(target)), ActiveViewer()->verticalScrollBar()->maximum()));
    EXPECT_FALSE(ActiveViewer()->FlashedRange().Start == ActiveViewer()->FlashedRange().End) << "the line is flashed";
    ASSERT_GE(Window->ActiveTab()->ContentsRowOf(target), 0);
    EXPECT_EQ(ContentsList()->currentRow(), Window->ActiveTab()->ContentsRowOf(target));
    QTest::keyClick(ActiveViewer(), Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(Window->ActiveTab()->TopLine(), before);
    EXPECT_EQ(ContentsList()->currentRow(), Window->ActiveTab()->ContentsRowOf(before));
    auto* forward = Window->findChild<QAction*>("Dalej1");
    EXPECT_TRUE(forward->isEnabled());
    QTest::keyClick(ActiveViewer(), Qt::Key_Right, Qt::AltModifier);
    EXPECT_EQ(Window->ActiveTab()->TopLine(), target);
    EXPECT_FALSE(forward->isEnabled()) << "at the end of the trail";
    // A reference to an article the library lacks is no link.
    EXPECT_LT(LinkTo("art. 445 § 3"), 0);
    // Links are drawn over the text, never put into it: the document's own links are its markers.
    EXPECT_EQ(ActiveViewer()->Document().LinkCount(), Window->ActiveTab()->Markers().size());
}

// A reference into another code opens it as the code list does; the way back crosses the
// two codes, and reopens one that was closed meanwhile.
TEST_F(Reading, ALinkIntoAnotherCodeOpensItAndTheTrailCrossesCodes)
{
    ClickTitle("Kodeks pracy");
    const int link = LinkTo("art. 415");
    ASSERT_GE(link, 0);
    const std::int32_t pracy = Window->ActiveTab()->TopLine();
    QTest::mouseClick(ActiveViewer()->viewport(), Qt::LeftButton, {}, Middle(link));
    EXPECT_EQ(Tabs()->tabText(Tabs()->currentIndex()), "Kodeks cywilny");
    EXPECT_EQ(CodeList()->item(Row("Kodeks cywilny"))->checkState(), Qt::Checked);
    EXPECT_EQ(Window->ActiveTab()->TopLine(), 170);
    WaitForRefresh(); // the lists are refreshed a moment after a code opens
    EXPECT_EQ(ContentsList()->currentRow(), Window->ActiveTab()->ContentsRowOf(170));
    QTest::keyClick(ActiveViewer(), Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(Tabs()->tabText(Tabs()->currentIndex()), "Kodeks pracy");
    EXPECT_EQ(Window->ActiveTab()->TopLine(), pracy);
    Tabs()->setCurrentIndex(1);
    Window->CloseActiveDocument();
    WaitForRefresh();
    ASSERT_EQ(Tabs()->count(), 1);
    QTest::mouseClick(ActiveViewer()->viewport(), Qt::BackButton); // the mouse's forward is its back's twin
    QTest::keyClick(ActiveViewer(), Qt::Key_Right, Qt::AltModifier);
    EXPECT_EQ(Tabs()->tabText(Tabs()->currentIndex()), "Kodeks cywilny") << "reopened";
    EXPECT_EQ(Window->ActiveTab()->TopLine(), 170);
}

// The mouse resting on a link shows where it leads, after a moment; F2 shows it at once.
TEST_F(Reading, APreviewShowsWhereALinkLeads)
{
    ClickTitle("Kodeks pracy");
    const int link = LinkTo("art. 415");
    ASSERT_GE(link, 0);
    QTest::mouseMove(ActiveViewer()->viewport(), Middle(link));
    EXPECT_FALSE(Preview()->isVisible()) << "not at once";
    ASSERT_TRUE(QTest::qWaitFor([&] { return Preview()->isVisible(); }, 10000)) << "after a moment";
    EXPECT_EQ(Preview()->Label(), "Kodeks cywilny, art. 415");
    EXPECT_TRUE(Preview()->Text().startsWith("Art. 415. Kto z winy swej")) << Preview()->Text().toStdString();
    QTest::mouseMove(ActiveViewer()->viewport(), QPoint(2, 2));
    EXPECT_FALSE(Preview()->isVisible());
    // By the keyboard: the link at the text cursor (a click just after it puts the cursor there).
    const QRect next = ActiveViewer()->TextLinkRect(link + 1);
    QTest::mouseClick(ActiveViewer()->viewport(), Qt::LeftButton, {}, QPoint(next.right() + 1, next.center().y()));
    QTest::keyClick(ActiveViewer(), Qt::Key_F2);
    ASSERT_TRUE(Preview()->isVisible());
    EXPECT_EQ(Preview()->Label(), "Kodeks cywilny, art. 416");
    QTest::keyClick(ActiveViewer(), Qt::Key_Escape);
    EXPECT_FALSE(Preview()->isVisible());
}

// The session: the documents in their order, each where it was read, the active one, the
// colours and the toolbar come back after a restart; without it the window starts bare and
// the saved file stays as it was.
TEST(Session, TheWindowComesBackAsItWasLeft)
{
    test::TempDir dir;
    const fs::path file = dir / "lexoria.conf";
    auto dlg = std::make_shared<test::ScriptedDialogs>();
    std::int32_t pracyLine = 0;
    {
        TfLexoria window(std::filesystem::path(LEXORIA_PROGRAM_DIR), dlg);
        window.EnableSession(file);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        auto* codes = window.findChild<TUserListBox*>("clbSpisKodeksow");
        for (int row : {0, 9}) QTest::mouseClick(codes->viewport(), Qt::LeftButton, {}, codes->CheckBoxRect(row).center());
        window.Navigate({TDocumentId::ForCode(9), 14, 0, 0, -1, true});
        pracyLine = window.ActiveTab()->TopLine();
        window.Kolorta1Click(); // the scripted dialog answers (10, 20, 30)
        window.Ikony1Click();
        window.close();
    }
    ASSERT_TRUE(fs::exists(file));
    {
        TfLexoria window(std::filesystem::path(LEXORIA_PROGRAM_DIR), dlg);
        window.EnableSession(file);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        EXPECT_EQ(window.DocumentTitles(), (TStringList{"Kodeks cywilny", "Kodeks pracy"}));
        ASSERT_NE(window.ActiveTab(), nullptr);
        EXPECT_EQ(window.ActiveTab()->Title(), "Kodeks pracy");
        EXPECT_EQ(window.ActiveTab()->TopLine(), pracyLine);
        EXPECT_EQ(window.ActiveTab()->Viewer()->StyleTable()->Style.Color, TColor(10 | 20 << 8 | 30 << 16));
        EXPECT_EQ(window.findChild<QToolBar*>("tbNarzedzia")->toolButtonStyle(), Qt::ToolButtonIconOnly);
        window.close();
    }
    // Started without the session (as --no-restore starts): bare, and the file untouched.
    std::ifstream in(file);
    const std::string saved((std::istreambuf_iterator<char>(in)), {});
    {
        TfLexoria window(std::filesystem::path(LEXORIA_PROGRAM_DIR), dlg);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        EXPECT_TRUE(window.DocumentTabs().empty());
        window.close();
    }
    std::ifstream again(file);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(again)), {}), saved);
}

// Zoom as a reader uses it: Ctrl and plus (however the keyboard gives it), minus and 0, and
// Ctrl with the wheel, a step a notch, scale the text of every open document on the screen
// and keep the line being read at the top; the wheel without Ctrl still scrolls. A save
// keeps its bytes whatever the zoom, and the next start comes back at the same zoom.
TEST(Zoom, KeysAndTheWheelScaleTheTextOnTheScreenAndTheSessionKeepsIt)
{
    test::TempDir dir;
    const fs::path file = dir / "lexoria.conf";
    auto dlg = std::make_shared<test::ScriptedDialogs>();
    const auto saveAs = [&](TfLexoria& window, const char* name) {
        dlg->Save = TSaveChoice{QString::fromStdString((dir / name).string()), 1};
        QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier);
        std::ifstream in(dir / (std::string(name) + ".html"), std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), {});
    };
    int zoomedLines = 0;
    {
        TfLexoria window(std::filesystem::path(LEXORIA_PROGRAM_DIR), dlg);
        window.EnableSession(file);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        auto* codes = window.findChild<TUserListBox*>("clbSpisKodeksow");
        for (int row : {9, 0}) QTest::mouseClick(codes->viewport(), Qt::LeftButton, {}, codes->CheckBoxRect(row).center());
        TRichView* viewer = window.ActiveTab()->Viewer();
        QTest::mouseClick(viewer->viewport(), Qt::LeftButton, {}, QPoint(viewer->viewport()->width() - 5, 5));
        ASSERT_TRUE(viewer->hasFocus());
        for (int i = 0; i < 3; ++i) QTest::keyClick(viewer, Qt::Key_PageDown);
        const std::int32_t reading = window.ActiveTab()->TopLine();
        const auto lines = [&] {
            return test::InkLines(viewer->viewport()->grab().toImage(),
                                  ResolveStyleColor(viewer->palette(), viewer->StyleTable()->Style.Color));
        };
        const int normal = lines();
        const std::string before = saveAs(window, "before");
        ASSERT_FALSE(before.empty());

        struct TKey {
            Qt::Key Key;
            Qt::KeyboardModifiers Modifiers;
            const char* Shown; // the status bar after it
        };
        const TKey keys[] = {
            {Qt::Key_Plus, Qt::ControlModifier, "Powiększenie: 110%"},
            {Qt::Key_Equal, Qt::ControlModifier, "Powiększenie: 125%"}, // plus without Shift
            {Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier, "Powiększenie: 150%"},
            {Qt::Key_Plus, Qt::ControlModifier, "Powiększenie: 175%"},
            {Qt::Key_Minus, Qt::ControlModifier, "Powiększenie: 150%"},
            {Qt::Key_Minus, Qt::ControlModifier | Qt::KeypadModifier, "Powiększenie: 125%"},
            {Qt::Key_0, Qt::ControlModifier, "Powiększenie: 100%"},
        };
        for (const TKey& k : keys) {
            QTest::keyClick(viewer, k.Key, k.Modifiers);
            EXPECT_EQ(window.statusBar()->currentMessage().toStdString(), k.Shown);
            EXPECT_EQ(window.ActiveTab()->TopLine(), reading) << k.Shown;
        }
        EXPECT_EQ(lines(), normal) << "Ctrl+0: the text at its own size again";

        const auto wheel = [&](int delta, Qt::KeyboardModifiers modifiers) {
            const QPointF at(viewer->viewport()->rect().center());
            QWheelEvent event(at, viewer->viewport()->mapToGlobal(at), {}, QPoint(0, delta), Qt::NoButton, modifiers,
                              Qt::NoScrollPhase, false);
            QApplication::sendEvent(viewer->viewport(), &event);
        };
        wheel(120, Qt::ControlModifier);
        EXPECT_EQ(window.statusBar()->currentMessage().toStdString(), "Powiększenie: 110%");
        wheel(60, Qt::ControlModifier);
        EXPECT_EQ(window.statusBar()->currentMessage().toStdString(), "Powiększenie: 110%") << "half a notch is no step";
        wheel(60, Qt::ControlModifier);
        wheel(120, Qt::ControlModifier);
        EXPECT_EQ(window.statusBar()->currentMessage().toStdString(), "Powiększenie: 150%");
        zoomedLines = lines();
        EXPECT_LT(zoomedLines, normal * 3 / 4) << "the text is larger: fewer lines in view";
        EXPECT_EQ(window.ActiveTab()->TopLine(), reading);
        const int scrolled = viewer->verticalScrollBar()->value();
        wheel(-120, Qt::NoModifier);
        EXPECT_GT(viewer->verticalScrollBar()->value(), scrolled) << "the wheel alone scrolls";
        EXPECT_EQ(window.statusBar()->currentMessage().toStdString(), "Powiększenie: 150%");
        viewer->verticalScrollBar()->setValue(scrolled);

        EXPECT_EQ(saveAs(window, "zoomed"), before) << "a save keeps its bytes";
        // The other document, brought forward, is zoomed too.
        auto* tabs = window.findChild<QTabWidget*>("pcTablica");
        QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(0).center());
        ASSERT_EQ(window.ActiveTab()->Title(), "Kodeks pracy");
        EXPECT_EQ(window.ActiveTab()->Viewer()->StyleTable()->Zoom(), 150);
        QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(1).center());
        window.close();
    }
    {
        TfLexoria window(std::filesystem::path(LEXORIA_PROGRAM_DIR), dlg);
        window.EnableSession(file);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        ASSERT_NE(window.ActiveTab(), nullptr);
        TRichView* viewer = window.ActiveTab()->Viewer();
        EXPECT_EQ(viewer->StyleTable()->Zoom(), 150);
        window.close();
    }
}

// A settings file that is damaged or was edited by hand: the window starts with what it can
// use, says what it skipped, and sets aside what it cannot read (never over an earlier one).
TEST(Session, ADamagedSettingsFileGivesTheDefaults)
{
    struct Case {
        const char* Name;
        std::string Content;
        bool SetAside;
        int Tabs;
    };
    const Case cases[] = {
        {"huge", std::string(2 << 20, 'x'), true, 0},
        {"binary", std::string("\0\xFF\xFE[documents\x01=\x02\n\0", 16), true, 0},
        {"not a settings file", "\x1F\x8B\x08\x00 compressed\n", true, 0},
        {"wrong types", "[General]\nactive=abc\nbuttonStyle=9\ncodeList=maybe\n[documents]\nsize=1\n1\\document=Kodeks cywilny\n1\\line=xyz\n", false, 1},
        {"a document that is gone", "[documents]\nsize=2\n1\\document=Kodeks nieistniejący\n2\\document=Kodeks pracy\n1\\line=3\n", false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        test::TempDir dir;
        const fs::path file = dir / "lexoria.conf";
        std::ofstream(file, std::ios::binary) << c.Content;
        std::ofstream(dir / "lexoria.conf.damaged") << "an earlier one";
        auto dlg = std::make_shared<test::ScriptedDialogs>();
        TfLexoria window(std::filesystem::path(LEXORIA_PROGRAM_DIR), dlg);
        window.EnableSession(file);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        EXPECT_EQ(int(window.DocumentTabs().size()), c.Tabs);
        EXPECT_TRUE(dlg->Messages.empty());
        EXPECT_EQ(fs::exists(dir / "lexoria.conf.damaged.1"), c.SetAside);
        std::ifstream earlier(dir / "lexoria.conf.damaged");
        EXPECT_EQ(std::string((std::istreambuf_iterator<char>(earlier)), {}), "an earlier one");
        if (c.SetAside || c.Tabs) {
            EXPECT_FALSE(window.statusBar()->currentMessage().isEmpty());
        }
    }
}

// A settings file kept as a link to elsewhere stays a link: the session is written to the
// file it leads to.
TEST(Session, ALinkedSettingsFileStaysALinkAndItsTargetIsWritten)
{
    test::TempDir dir;
    fs::create_directory(dir / "dotfiles");
    const fs::path target = dir / "dotfiles" / "lexoria.conf", link = dir / "lexoria.conf";
    std::ofstream(target) << "[General]\nactive=-1\n";
    fs::create_symlink("dotfiles/lexoria.conf", link);
    auto dlg = std::make_shared<test::ScriptedDialogs>();
    {
        TfLexoria window(std::filesystem::path(LEXORIA_PROGRAM_DIR), dlg);
        window.EnableSession(link);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        auto* codes = window.findChild<TUserListBox*>("clbSpisKodeksow");
        QTest::mouseClick(codes->viewport(), Qt::LeftButton, {}, codes->CheckBoxRect(9).center());
        window.close();
    }
    EXPECT_TRUE(fs::is_symlink(link));
    std::ifstream in(target);
    EXPECT_NE(std::string(std::istreambuf_iterator<char>(in), {}).find("document=Kodeks pracy"), std::string::npos);
    EXPECT_EQ(test::EntryNames(dir / "dotfiles"), std::set<std::string>{"lexoria.conf"});
}

// A session save killed at each step of publishing the file (on the disk under its temporary
// name; renamed into place): the next start (any run of the tools) finds the old session or
// the new one, whole, and nothing else of the killed save; the next save goes on as ever.
TEST(Session, ASaveKilledAtEachStepLeavesTheOldOrTheNewFileAndNothingAfterTheNextStart)
{
    TSession before, after;
    before.Documents = {{"Kodeks cywilny", 10}};
    after.Documents = {{"Kodeks cywilny", 10}, {"Kodeks pracy", 42}};
    after.Active = 1;
    const auto documents = [](const TSession& s) {
        std::vector<std::pair<std::string, std::int32_t>> list;
        for (const TSession::TOpen& d : s.Documents) list.emplace_back(d.Document, d.Line);
        return list;
    };
    for (const char* point : {"session-written", "session-renamed"}) {
        SCOPED_TRACE(point);
        test::TempDir home;
        const fs::path folder = home / "config" / "lexoria", file = folder / "lexoria.conf";
        ASSERT_TRUE(SaveSession(file, before));
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            setenv("LEXORIA_FAULT_POINT", point, 1);
            SaveSession(file, after);
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, FaultPointExitCode);

        const std::string env = "env XDG_CONFIG_HOME='" + (home / "config").string() + "' XDG_DATA_HOME='" +
                                (home / "data").string() + "' XDG_CACHE_HOME='" + (home / "cache").string() + "' ";
        EXPECT_EQ(std::system((env + LEXORIA_PROGRAM_DIR "/lexoria-cli catalogue >/dev/null 2>&1").c_str()), 0);
        EXPECT_EQ(test::EntryNames(folder), std::set<std::string>{"lexoria.conf"});
        const TSessionRead read = LoadSession(file);
        EXPECT_TRUE(read.Notes.isEmpty()) << read.Notes.join(' ').toStdString();
        EXPECT_EQ(documents(read.Session), documents(std::string(point) == "session-renamed" ? after : before));

        ASSERT_TRUE(SaveSession(file, after));
        EXPECT_EQ(documents(LoadSession(file).Session), documents(after));
        EXPECT_EQ(test::EntryNames(folder), std::set<std::string>{"lexoria.conf"});
    }
}

// A window with the bookmarks kept in a file of the test's own.
class Bookmarks : public Reading {
protected:
    void Prepare(TfLexoria& window) override { window.EnableBookmarks(File()); }
    fs::path File() const { return Dir / "bookmarks.json"; }
    std::string Saved() const
    {
        std::ifstream in(File());
        return std::string((std::istreambuf_iterator<char>(in)), {});
    }
    // The menu "Zakładki" opened as a user opens it, by its letter.
    QMenu* OpenMenu()
    {
        QTest::keyClick(Window.get(), Qt::Key_Z, Qt::AltModifier);
        auto* menu = Window->findChild<QMenu*>("Zakladki1");
        EXPECT_TRUE(menu && QTest::qWaitForWindowExposed(menu));
        return menu;
    }
    QAction* Item(QMenu* menu, const char* text) const
    {
        for (QAction* a : menu->actions())
            if (a->text() == QString::fromUtf8(text)) return a;
        return nullptr;
    }
    void ScrollToLine(std::size_t line) { ActiveViewer()->ScrollToPixel(LineTop(line)); }
    // Acts in the bookmarks manager once it is open (it runs its own event loop) and in front:
    // a dialog shown but not yet activated gives its widgets no keyboard, so a user's keys
    // and the editor a click opens would go nowhere.
    static void WhenManagerOpens(std::function<void(TBookmarksDialog*)> act)
    {
        auto* poll = new QTimer;
        poll->setInterval(10);
        QObject::connect(poll, &QTimer::timeout, [poll, act] {
            if (auto* dialog = dynamic_cast<TBookmarksDialog*>(QApplication::activeModalWidget())) {
                poll->deleteLater();
                poll->stop();
                if (!QTest::qWaitForWindowActive(dialog)) {
                    ADD_FAILURE() << "the bookmarks manager never came to the front";
                    return dialog->reject();
                }
                act(dialog);
            }
        });
        poll->start();
    }

    static inline test::TempDir Dir;
};

// Ctrl+D keeps the provision at the top of the view, by its document and label; the menu
// lists it and a click goes there, also in the next run; the manager renames it.
TEST_F(Bookmarks, AddedRenamedAndUsedAfterARestart)
{
    fs::remove(File());
    ClickTitle("Kodeks cywilny");
    ScrollToLine(170);
    ASSERT_EQ(Window->ActiveTab()->TopLine(), 170);
    QTest::keyClick(ActiveViewer(), Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(Window->statusBar()->currentMessage(), "Dodano zakładkę: Kodeks cywilny, art. 415");
    EXPECT_NE(Saved().find("{\"name\": \"Kodeks cywilny, art. 415\", \"document\": \"Kodeks cywilny\", \"label\": \"art. 415\", \"line\": 170}"),
              std::string::npos)
        << Saved();
    // Again on the same provision: not twice. At the very start: the document itself.
    QTest::keyClick(ActiveViewer(), Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(Window->statusBar()->currentMessage(), "Zakładka już jest: Kodeks cywilny, art. 415");
    ScrollToLine(0);
    QTest::keyClick(ActiveViewer(), Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(Window->statusBar()->currentMessage(), "Dodano zakładkę: Kodeks cywilny");

    // The manager: the first renamed in place, the second moved up, then "OK".
    QMenu* menu = OpenMenu();
    QAction* manage = Item(menu, "&Zarządzaj zakładkami…");
    ASSERT_NE(manage, nullptr);
    WhenManagerOpens([](TBookmarksDialog* dialog) {
        QListWidget* list = dialog->List();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
        for (QPushButton* b : dialog->findChildren<QPushButton*>())
            if (b->text() == "Zmień &nazwę") QTest::mouseClick(b, Qt::LeftButton);
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        if (!editor) {
            ADD_FAILURE() << "no editor for the name";
            return dialog->reject();
        }
        editor->selectAll();
        QTest::keyClicks(editor, "Czyny niedozwolone");
        QTest::keyClick(editor, Qt::Key_Return);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
        for (QPushButton* b : dialog->findChildren<QPushButton*>())
            if (b->text() == "W &górę") QTest::mouseClick(b, Qt::LeftButton);
        for (QPushButton* b : dialog->findChildren<QPushButton*>())
            if (b->text() == "OK") QTest::mouseClick(b, Qt::LeftButton);
    });
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(manage).center());
    const std::string saved = Saved();
    EXPECT_LT(saved.find("\"name\": \"Kodeks cywilny\""), saved.find("\"name\": \"Czyny niedozwolone\"")) << saved;

    // The next run: the menu lists them; a click opens the code at the article.
    Window->close();
    Window = std::make_unique<TfLexoria>(std::filesystem::path(LEXORIA_PROGRAM_DIR), Dlg);
    Window->EnableBookmarks(File());
    Window->show();
    Window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Window.get()));
    menu = OpenMenu();
    QAction* item = Item(menu, "Czyny niedozwolone");
    ASSERT_NE(item, nullptr);
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
    ASSERT_NE(Window->ActiveTab(), nullptr);
    EXPECT_EQ(Window->ActiveTab()->Title(), "Kodeks cywilny");
    EXPECT_EQ(Window->ActiveTab()->TopLine(), 170);
}

// The label leads, the line only when the label is gone; a document the library lacks is
// greyed; a damaged file is set aside with a note.
TEST_F(Bookmarks, TheLabelLeadsAndWhatIsGoneIsGreyed)
{
    std::ofstream(File()) << R"({"version": 1, "bookmarks": [
    {"name": "Moved", "document": "Kodeks cywilny", "label": "art. 415", "line": 3},
    {"name": "Label gone", "document": "Kodeks pracy", "label": "art. 9999", "line": 20},
    {"name": "Gone", "document": "Kodeks nieistniejący", "label": "art. 1", "line": 0}
]})";
    Window->EnableBookmarks(File());
    const auto go = [&](const char* name) {
        QMenu* menu = OpenMenu();
        QAction* item = Item(menu, name);
        EXPECT_NE(item, nullptr) << name;
        if (item) QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
        menu->hide();
        return item;
    };
    go("Moved");
    EXPECT_EQ(Window->ActiveTab()->TopLine(), 170);
    go("Label gone");
    EXPECT_EQ(Window->ActiveTab()->Title(), "Kodeks pracy");
    EXPECT_EQ(Window->ActiveTab()->TopLine(), 20);
    QTest::keyClick(ActiveViewer(), Qt::Key_Left, Qt::AltModifier); // a jump like any other
    EXPECT_EQ(Window->ActiveTab()->Title(), "Kodeks cywilny");
    QAction* gone = go("Gone");
    ASSERT_NE(gone, nullptr);
    EXPECT_FALSE(gone->isEnabled());
    EXPECT_EQ(Window->DocumentTabs().size(), 2u);

    std::ofstream(File()) << "{\"version\": 1, \"bookmarks\": [";
    fs::remove(File().string() + ".damaged");
    Window->EnableBookmarks(File());
    EXPECT_TRUE(fs::exists(File().string() + ".damaged"));
    EXPECT_TRUE(Window->statusBar()->currentMessage().startsWith("Zakładki: ")) << Window->statusBar()->currentMessage().toStdString();
    QMenu* menu = OpenMenu();
    EXPECT_EQ(menu->actions().size(), 2) << "only Dodaj and Zarządzaj";
    menu->hide();
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
