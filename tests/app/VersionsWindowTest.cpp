// Two versions of Kodeks cywilny in the window, as a reader meets them: the tab says which it
// shows, the "Wersja" picker in the bar above the text shows the other at the same provision,
// go to and find work in the version shown, a bookmark made in the older one opens the newest
// at its label, and a version is removed from the bar. The library is the user's own, with
// both texts imported into it before the window starts.
#include "Fixtures.h"
#include "MainWindowFixture.h"
#include "PdfDrawing.h"

#include "Address.h"
#include "DataFolder.h"
#include "Folding.h"
#include "GoToBox.h"
#include "Importer.h"
#include "SearchPanel.h"
#include "ComparisonView.h"
#include "VersionBar.h"
#include "WordList.h"

#include <QApplication>
#include <QCheckBox>
#include <QListWidget>
#include <QStyleOptionButton>
#include <QTextBlock>
#include <QTextBrowser>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QStatusBar>
#include <QToolButton>

#include <fstream>

#include <gtest/gtest.h>

using namespace lexoria;
using namespace lexoria::test;
namespace fs = std::filesystem;

namespace {

// Kodeks cywilny as the Chancellery prints it on a date: filler articles around art. 415, so
// that the view scrolls; the newer text adds art. 15^1, words art. 415 anew, drops art. 416 and
// adds art. 417^1.
void DrawVersion(const fs::path& file, const std::string& date, bool newer)
{
    PdfDrawing d(file);
    constexpr int Pages = 3;
    d.Header(1, Pages).Date(date);
    d.Y = 148.6;
    d.Centred("USTAWA").Centred("z dnia 23 kwietnia 1964 r.", false).Centred("Kodeks cywilny");
    d.Centred("KSIĘGA PIERWSZA").Centred("CZĘŚĆ OGÓLNA");
    const auto article = [&](const std::string& text) {
        if (d.Y > 760) d.NewPage().Header(d.Page(), Pages).Date(date);
        d.Article(text);
    };
    for (int a = 1; a <= 15; ++a) article("Art. " + std::to_string(a) + ". Przepis ogólny numer " + std::to_string(a) + ".");
    // An article added before art. 415: the same provisions stand on other lines.
    if (newer) article("Art. 15^1. Przepis dodany.");
    article(std::string("Art. 415. Kto z winy swej wyrządził drugiemu szkodę, obowiązany jest do jej naprawienia") +
            (newer ? " w całości." : "."));
    if (newer)
        article("Art. 417^1. Szkodę wyrządzoną przez władzę publiczną naprawia Skarb Państwa.");
    else
        article("Art. 416. Osoba prawna jest obowiązana do naprawienia szkody wyrządzonej z winy jej organu.");
    for (int a = 420; a <= 450; ++a) article("Art. " + std::to_string(a) + ". Przepis końcowy numer " + std::to_string(a) + ".");
}

constexpr const char* Older = "U-2025-11-13";
const QString OlderCaption = QStringLiteral("tekst ujednolicony z 13 listopada 2025 r.");
const QString NewerCaption = QStringLiteral("tekst ujednolicony z 2 marca 2026 r.");

class VersionsWindow : public MainWindowFixture {
protected:
    void SetUp() override
    {
        FOldData = qgetenv("XDG_DATA_HOME");
        FOldCache = qgetenv("XDG_CACHE_HOME");
        qputenv("XDG_DATA_HOME", QByteArray::fromStdString(Data.Path().string()));
        qputenv("XDG_CACHE_HOME", QByteArray::fromStdString((Data / "cache").string())); // the search's index
        // Both texts imported before the window starts, the older first.
        DrawVersion(Files / "kc-2025.pdf", "2025-11-13", false);
        DrawVersion(Files / "kc-2026.pdf", "2026-03-02", true);
        SortedFileWordList words;
        const fs::path sample = LocateSampleSources(LEXORIA_PROGRAM_DIR);
        for (const char* pdf : {"kc-2025.pdf", "kc-2026.pdf"}) ImportActs(Library(), {Files / pdf}, sample, words);
        MainWindowFixture::SetUp();
        ASSERT_EQ(Window->DataFolder(), Library() / "Lexoria" / "");
        InFront();
    }
    void TearDown() override
    {
        MainWindowFixture::TearDown();
        qputenv("XDG_DATA_HOME", FOldData);
        qputenv("XDG_CACHE_HOME", FOldCache);
    }
    void Prepare(TfLexoria& window) override
    {
        window.EnableBookmarks(Bookmarks());
        window.EnableSession(Session());
    }
    // The window in front, as a user has it when using its keys: the offscreen platform
    // activates no window by itself, nor gives the activation back when a menu closes.
    void InFront()
    {
        Window->activateWindow();
        QApplication::setActiveWindow(Window.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(Window.get()));
    }
    fs::path Library() const { return Data / "lexoria"; }
    fs::path Bookmarks() const { return Data / "bookmarks.json"; }
    fs::path Session() const { return Data / "lexoria.conf"; }

    void OpenCode(const char* title)
    {
        const QList<QListWidgetItem*> items = CodeList()->findItems(QString::fromUtf8(title), Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1);
        const QRect r = CodeList()->visualItemRect(items.front());
        QTest::mouseClick(CodeList()->viewport(), Qt::LeftButton, {}, QPoint(r.right() - 10, r.center().y()));
        ASSERT_NE(Window->ActiveTab(), nullptr);
    }
    TVersionBar* Bar() const { return Window->ActiveTab()->VersionBar(); }
    QString Caption() const { return Bar()->CaptionLabel()->text(); }
    // A click on the picker's button, and in the menu it opens what act does there; the menu
    // runs its own loop, so act runs from within it and must close it.
    void WithPicker(const std::function<void(QMenu*)>& act)
    {
        QToolButton* picker = Bar()->Picker();
        ASSERT_TRUE(picker->isVisible());
        QMenu* menu = Bar()->PickerMenu();
        auto* poll = new QTimer;
        poll->setInterval(10);
        QObject::connect(poll, &QTimer::timeout, [poll, menu, act] {
            if (!menu->isVisible()) return;
            poll->stop();
            poll->deleteLater();
            act(menu);
            if (menu->isVisible()) menu->close();
        });
        poll->start();
        QTest::mouseClick(picker, Qt::LeftButton, {}, picker->rect().center());
        QTest::qWait(20); // what was picked is done once the menu has closed
        InFront();
    }
    // Clicks the item of the open menu whose text begins so.
    static void ClickItem(QMenu* menu, const QString& start)
    {
        for (QAction* a : menu->actions())
            if (a->text().remove(QLatin1Char('&')).startsWith(start)) {
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
                return;
            }
        ADD_FAILURE() << "no item " << start.toStdString();
    }
    void Pick(const QString& start)
    {
        WithPicker([&](QMenu* menu) { ClickItem(menu, start); });
    }
    // The version items as the menu shows them, each with its mark.
    static QStringList Items(QMenu* menu)
    {
        QStringList items;
        for (QAction* a : menu->actions())
            if (a->isCheckable()) items << (a->isChecked() ? "* " : "  ") + a->text();
        return items;
    }
    void GoTo(const char* address)
    {
        QTest::keyClick(Window.get(), Qt::Key_G, Qt::ControlModifier);
        auto* box = Window->findChild<TGoToBox*>("fPrzejdz");
        ASSERT_TRUE(box && box->isVisible());
        box->Edit()->selectAll();
        QTest::keyClicks(box->Edit(), address);
        QTest::keyClick(box->Edit(), Qt::Key_Return);
    }
    std::string TopText() const
    {
        const TDocumentTab* tab = Window->ActiveTab();
        const std::size_t top = std::size_t(tab->TopLine());
        return top < tab->Plik().size() ? Cp1250ToUtf8(LineText(tab->Plik()[top])) : std::string();
    }
    std::string Saved() const
    {
        std::ifstream in(Bookmarks());
        return std::string((std::istreambuf_iterator<char>(in)), {});
    }

    TempDir Data, Files;
    QByteArray FOldData, FOldCache;
};

// The newest opens by default and the bar says which it is; the older, picked with the mouse,
// comes up at the provision that was read, and the keys (Alt+R, the arrows, Enter) bring the
// newest back the same way. A code with no versions shows no bar.
TEST_F(VersionsWindow, TheTabNamesItsVersionAndAnotherPickedKeepsTheProvision)
{
    OpenCode("Kodeks cywilny");
    ASSERT_TRUE(Bar()->isVisible());
    EXPECT_EQ(Caption(), NewerCaption);
    EXPECT_EQ(Window->ActiveTab()->Version(), "");
    GoTo("415");
    EXPECT_EQ(TopText(), "Art. 415. Kto z winy swej wyrządził drugiemu szkodę, obowiązany jest do jej naprawienia w całości.");

    WithPicker([&](QMenu* menu) {
        EXPECT_EQ(Items(menu), QStringList({"* " + NewerCaption + " (najnowsza)", "  " + OlderCaption}));
        ClickItem(menu, OlderCaption);
    });
    EXPECT_FALSE(Bar()->PickerMenu()->isVisible());
    EXPECT_EQ(Window->ActiveTab()->Version(), Older);
    EXPECT_EQ(Caption(), OlderCaption + " (wersja wcześniejsza)");
    EXPECT_EQ(TopText(), "Art. 415. Kto z winy swej wyrządził drugiemu szkodę, obowiązany jest do jej naprawienia.");
    EXPECT_EQ(Tabs()->count(), 1) << "the same tab, another text";

    // The keys: Alt+R opens the picker, the arrow goes to the first item, Enter takes it.
    Window->ActiveTab()->Viewer()->setFocus();
    QMenu* menu = Bar()->PickerMenu();
    auto* poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, [poll, menu] {
        if (!menu->isVisible()) return;
        poll->stop();
        poll->deleteLater();
        QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Return);
    });
    poll->start();
    QTest::keyClick(Window->ActiveTab()->Viewer(), Qt::Key_R, Qt::AltModifier);
    for (int i = 0; i < 100 && !Window->ActiveTab()->Version().empty(); ++i) QTest::qWait(10);
    InFront();
    EXPECT_EQ(Window->ActiveTab()->Version(), "");
    EXPECT_EQ(Caption(), NewerCaption);
    EXPECT_TRUE(TopText().starts_with("Art. 415.")) << TopText();

    OpenCode("Kodeks pracy");
    EXPECT_FALSE(Bar()->isVisible()) << "the sample's text is no version";
}

// Go to, find and the links count in the text shown: art. 416 is only in the older text,
// "w całości" only in the newer.
TEST_F(VersionsWindow, GoToAndFindWorkInTheVersionShown)
{
    OpenCode("Kodeks cywilny");
    GoTo("416");
    EXPECT_TRUE(Window->findChild<TGoToBox*>("fPrzejdz")->isVisible()) << "no art. 416 in the newest text";
    QTest::keyClick(Window->findChild<TGoToBox*>("fPrzejdz")->Edit(), Qt::Key_Escape);

    Pick(OlderCaption);
    GoTo("416");
    EXPECT_TRUE(TopText().starts_with("Art. 416. Osoba prawna")) << TopText();

    QTest::keyClick(Window.get(), Qt::Key_F3);
    auto* edit = Part<QLineEdit>("eSzukaj");
    ASSERT_TRUE(edit && edit->isVisible());
    QTest::keyClicks(edit, "w calosci"); // folded as every find folds it
    EXPECT_EQ(Part<QLabel>("lWyniki")->text(), "Brak wyników");
    // The bar stays open over the other text and finds in it.
    Pick(NewerCaption);
    EXPECT_EQ(Part<QLabel>("lWyniki")->text(), "1 z 1");
    Pick(OlderCaption);
    EXPECT_EQ(Part<QLabel>("lWyniki")->text(), "Brak wyników");
}

// The search indexes the newest text; its result, clicked while the tab shows the older one,
// leads to the same article there with the words it matched marked in that text.
TEST_F(VersionsWindow, ASearchResultLeadsToItsProvisionInTheVersionShown)
{
    OpenCode("Kodeks cywilny");
    Pick(OlderCaption);
    GoTo("1");
    QTest::keyClick(Window.get(), Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
    auto* box = Part<QLineEdit>("eSzukajWBibliotece");
    ASSERT_TRUE(box && box->hasFocus());
    QTest::keyClicks(box, "wyrzadzil drugiemu");
    QTest::keyClick(box, Qt::Key_Return);
    Window->WaitForIndex();
    auto* results = Part<QListWidget>("lbWyniki");
    ASSERT_TRUE(results && results->isVisible());
    int row = -1;
    for (int i = 0; i < results->count() && row < 0; ++i)
        if (TResultsPanel::HitOf(results->item(i)) >= 0) row = i;
    ASSERT_GE(row, 0) << "a result";
    QTest::mouseClick(results->viewport(), Qt::LeftButton, {}, results->visualItemRect(results->item(row)).center());
    EXPECT_EQ(Window->ActiveTab()->Version(), Older);
    EXPECT_EQ(TopText(), "Art. 415. Kto z winy swej wyrządził drugiemu szkodę, obowiązany jest do jej naprawienia.");
    const TDocumentTab& tab = *Window->ActiveTab();
    ASSERT_EQ(tab.MatchCount(), 2);
    EXPECT_EQ(ActiveViewer()->Highlights().size(), 2u);
}

// Ctrl+D in the older text keeps the version with the bookmark and says so in its name; the
// bookmark, used from the menu, opens the newest text at the same article.
TEST_F(VersionsWindow, ABookmarkFromTheOlderVersionSaysSoAndOpensTheNewestAtItsLabel)
{
    OpenCode("Kodeks cywilny");
    Pick(OlderCaption);
    GoTo("415");
    QTest::keyClick(Window->ActiveTab()->Viewer(), Qt::Key_D, Qt::ControlModifier);
    const std::string saved = Saved();
    EXPECT_NE(saved.find("{\"name\": \"Kodeks cywilny, art. 415 (wersja: tekst ujednolicony z 13 listopada 2025 r.)\", "
                         "\"document\": \"Kodeks cywilny\", \"label\": \"art. 415\", \"line\": "),
              std::string::npos)
        << saved;
    EXPECT_NE(saved.find("\"act_version\": \"U-2025-11-13\"}"), std::string::npos) << saved;

    GoTo("1");
    QTest::keyClick(Window.get(), Qt::Key_Z, Qt::AltModifier);
    auto* menu = Window->findChild<QMenu*>("Zakladki1");
    ASSERT_TRUE(menu && QTest::qWaitForWindowExposed(menu));
    QAction* item = nullptr;
    for (QAction* a : menu->actions())
        if (a->text().startsWith("Kodeks cywilny, art. 415 (wersja:")) item = a;
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->statusTip().endsWith("otwiera najnowszą")) << item->statusTip().toStdString();
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
    InFront();
    EXPECT_EQ(Window->ActiveTab()->Version(), "");
    EXPECT_EQ(Caption(), NewerCaption);
    EXPECT_EQ(TopText(), "Art. 415. Kto z winy swej wyrządził drugiemu szkodę, obowiązany jest do jej naprawienia w całości.");
}

// The session keeps the version a tab showed: the next run opens it again at the same article.
TEST_F(VersionsWindow, TheSessionKeepsTheVersionShown)
{
    OpenCode("Kodeks cywilny");
    Pick(OlderCaption);
    GoTo("415");
    Window->close();
    TfLexoria again(std::filesystem::path(LEXORIA_PROGRAM_DIR), Dlg);
    again.EnableSession(Session());
    again.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&again));
    ASSERT_NE(again.ActiveTab(), nullptr);
    EXPECT_EQ(again.ActiveTab()->Version(), Older);
    EXPECT_EQ(again.ActiveTab()->VersionBar()->CaptionLabel()->text(), OlderCaption + " (wersja wcześniejsza)");
    const std::size_t top = std::size_t(again.ActiveTab()->TopLine());
    ASSERT_LT(top, again.ActiveTab()->Plik().size());
    EXPECT_EQ(Cp1250ToUtf8(LineText(again.ActiveTab()->Plik()[top])),
              "Art. 415. Kto z winy swej wyrządził drugiemu szkodę, obowiązany jest do jej naprawienia.");
    again.close();
}

// "Usuń wersję…" asks first, naming the version; "Anuluj" keeps it. Confirmed, the version is
// gone from the library and the tab shows the next one at the same article.
TEST_F(VersionsWindow, RemovingAVersionAsksAndTheTabShowsTheNext)
{
    OpenCode("Kodeks cywilny");
    GoTo("415");
    Dlg->OkCancelAnswers = {false};
    Pick("Usuń wersję…");
    EXPECT_EQ(Dlg->LastQuestion.toStdString(),
              "Usuń wersję|Czy na pewno usunąć z biblioteki wersję:\r\ntekst ujednolicony z 2 marca 2026 r.\r\n(Kodeks cywilny)?");
    EXPECT_EQ(Window->ActiveTab()->Version(), "");

    Dlg->OkCancelAnswers = {true};
    Pick("Usuń wersję…");
    EXPECT_TRUE(Dlg->Messages.empty()) << Dlg->Messages.front().toStdString();
    ASSERT_NE(Window->ActiveTab(), nullptr);
    EXPECT_EQ(Tabs()->count(), 1);
    EXPECT_EQ(Bar()->Versions().size(), 1u);
    EXPECT_EQ(Caption(), OlderCaption);
    EXPECT_EQ(TopText(), "Art. 415. Kto z winy swej wyrządził drugiemu szkodę, obowiązany jest do jej naprawienia.");
    EXPECT_TRUE(Window->statusBar()->currentMessage().startsWith("Usunięto wersję: tekst ujednolicony z 2 marca 2026 r."));
    // The new generation is the window's own doing: the watch of the library, past its time
    // to settle, reads nothing anew.
    const int opened = DocumentCounter();
    QTest::qWait(600);
    EXPECT_EQ(DocumentCounter(), opened) << "no document opened again";
}

// "Porównaj z wersją…": the other version picked from its menu, the tab shows what changed in
// the place of its text (art. 15^1 new, art. 415 worded anew, art. 416 gone, art. 417^1 new), each a jump by
// click or key, the words marked; "Tylko zmienione" leaves those alone, and "Zakończ
// porównanie" brings the text back.
TEST_F(VersionsWindow, ComparingWithAnotherVersionShowsWhatChanged)
{
    OpenCode("Kodeks cywilny");
    auto* compare = Window->ActiveTab()->findChild<QToolButton*>("sbPorownaj");
    ASSERT_TRUE(compare && compare->isVisible());
    EXPECT_EQ(compare->text(), "Porównaj z wersją…");
    const auto withMenu = [&](const std::function<void(QMenu*)>& act) {
        QMenu* menu = compare->menu();
        auto* poll = new QTimer;
        poll->setInterval(10);
        QObject::connect(poll, &QTimer::timeout, [poll, menu, act] {
            if (!menu->isVisible()) return;
            poll->stop();
            poll->deleteLater();
            act(menu);
            if (menu->isVisible()) menu->close();
        });
        poll->start();
        QTest::mouseClick(compare, Qt::LeftButton, {}, compare->rect().center());
        QTest::qWait(20);
        InFront();
    };
    withMenu([&](QMenu* menu) {
        QStringList items;
        for (QAction* a : menu->actions()) items << a->text();
        EXPECT_EQ(items, QStringList{OlderCaption}) << "the other versions, not the one shown";
        ClickItem(menu, OlderCaption);
    });
    TDocumentTab* tab = Window->ActiveTab();
    ASSERT_TRUE(tab->Comparing());
    EXPECT_FALSE(tab->Viewer()->isVisible());
    TComparisonView* view = tab->Comparison();
    ASSERT_TRUE(view->isVisible());
    QListWidget* list = view->ChangesList();
    QStringList rows;
    for (int i = 0; i < list->count(); ++i) rows << list->item(i)->text();
    EXPECT_EQ(rows, (QStringList{"art. 15¹ — dodany", "art. 415 — zmieniony", "art. 416 — usunięty", "art. 417¹ — dodany"}));
    const auto top = [&] { return view->UnitAtTop() < 0 ? std::string() : view->Units()[std::size_t(view->UnitAtTop())].Label; };

    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(2)).center());
    EXPECT_EQ(top(), "art. 416");
    QTest::keyClick(list, Qt::Key_Up);
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(top(), "art. 415");
    // The words of art. 415: the older ending struck out, the newer one underlined.
    QTextCharFormat removed, added;
    for (QTextBlock b = view->Text()->document()->begin(); b.isValid(); b = b.next())
        for (QTextBlock::iterator it = b.begin(); !it.atEnd(); ++it) {
            if (it.fragment().text() == "naprawienia.") removed = it.fragment().charFormat();
            if (it.fragment().text() == "naprawienia w całości.") added = it.fragment().charFormat();
        }
    EXPECT_TRUE(removed.fontStrikeOut());
    EXPECT_TRUE(added.fontUnderline());

    QCheckBox* only = view->OnlyChanged();
    QStyleOptionButton option;
    option.initFrom(only);
    QTest::mouseClick(only, Qt::LeftButton, {}, only->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, only).center());
    EXPECT_TRUE(only->isChecked());
    EXPECT_FALSE(view->Text()->toPlainText().contains("Przepis ogólny numer 3."));
    EXPECT_TRUE(view->Text()->toPlainText().contains("Szkodę wyrządzoną przez władzę publiczną"));

    withMenu([&](QMenu* menu) { ClickItem(menu, "Zakończ porównanie"); });
    EXPECT_FALSE(tab->Comparing());
    EXPECT_TRUE(tab->Viewer()->isVisible());
    EXPECT_EQ(Window->ActiveTab()->Version(), "") << "the tab shows what it showed";
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
