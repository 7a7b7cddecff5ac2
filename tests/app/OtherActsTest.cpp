// Acts that are none of the codes in the code list: under the heading "Inne akty" after the
// fifteen, by title, opened and closed by their boxes and keys as the codes are.
#include "Fixtures.h"
#include "GoToBox.h"
#include "Okienko.h"
#include "Packer.h"
#include "ScriptedDialogs.h"
#include "TextFixtures.h"
#include "UserListBox.h"

#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include "SearchPanel.h"
#include <QLineEdit>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

using namespace lexoria;
namespace fs = std::filesystem;
using test::Cp;

namespace {

// The sample's fifteen codes and two other acts, packed as an import leaves them.
void WriteLibrary(const fs::path& dir)
{
    std::vector<TSourceFile> sources = ReadSources(fs::path(LEXORIA_SOURCE_DIR) / "data" / "sample");
    sources.push_back({"pu.txt", Cp({"@name Dz.U.2003.60.535", "@title Prawo upadłościowe", "@title-lines 3", "USTAWA",
                                     "z dnia 28 lutego 2003 r.", "Prawo upadłościowe",
                                     "Art. 1. Ustawa reguluje zasady wspólnego dochodzenia roszczeń wierzycieli."})});
    sources.push_back({"ugn.txt", Cp({"@name Dz.U.1997.115.741", "@title Ustawa o gospodarce nieruchomościami", "@title-lines 3",
                                      "USTAWA", "z dnia 21 sierpnia 1997 r.", "o gospodarce nieruchomościami",
                                      "Art. 1. Ustawa określa zasady gospodarowania nieruchomościami."})});
    const TPackedLibrary lib = Pack(sources);
    fs::create_directories(dir / "Lexoria" / "Dzienniki Ustaw");
    test::WriteFile(dir / "Zuvadaruv.sko", lib.Dictionary);
    for (const auto& [name, bytes] : lib.Volumes) test::WriteFile(dir / "Lexoria" / name, bytes);
    for (const auto& name : lib.Availability) test::WriteFile(dir / "Lexoria" / "Dzienniki Ustaw" / name, AvailabilityBytes(lib, name));
}

class OtherActs : public ::testing::Test {
protected:
    void SetUp() override
    {
        WriteLibrary(Dir.Path());
        Window = std::make_unique<TfLexoria>(Dir.Path(), Dlg);
        Window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Window.get()));
        Codes = Window->findChild<TUserListBox*>("clbSpisKodeksow");
        ASSERT_NE(Codes, nullptr);
    }
    QTabWidget* Tabs() const { return Window->findChild<QTabWidget*>("pcTablica"); }
    QStringList Checked() const
    {
        QStringList marked;
        for (int i = 0; i < Codes->count(); ++i)
            if (Codes->item(i)->data(Qt::CheckStateRole).toInt() == Qt::Checked) marked << Codes->item(i)->text();
        return marked;
    }
    QString Front() const { return Tabs() && Tabs()->count() ? Tabs()->tabText(Tabs()->currentIndex()) : QString(); }

    test::TempDir Dir;
    std::shared_ptr<test::ScriptedDialogs> Dlg = std::make_shared<test::ScriptedDialogs>();
    std::unique_ptr<TfLexoria> Window;
    TUserListBox* Codes = nullptr;
};

TEST_F(OtherActs, ListedAfterTheCodesUnderTheirHeadingAndOpenedByBoxAndKeys)
{
    QStringList shown;
    for (int i = 0; i < Codes->count(); ++i) shown << Codes->item(i)->text();
    ASSERT_EQ(shown.size(), 18);
    EXPECT_EQ(shown[0], "Kodeks cywilny");
    EXPECT_EQ(shown.mid(15), (QStringList{"Inne akty", "Prawo upadłościowe", "Ustawa o gospodarce nieruchomościami"}));
    EXPECT_FALSE(Codes->item(15)->data(Qt::CheckStateRole).isValid()) << "the heading has no box";

    // The heading opens nothing, wherever it is clicked.
    QTest::mouseClick(Codes->viewport(), Qt::LeftButton, {}, Codes->visualItemRect(Codes->item(15)).center());
    QTest::mouseClick(Codes->viewport(), Qt::LeftButton, {}, Codes->visualItemRect(Codes->item(15)).topLeft() + QPoint(8, 6));
    EXPECT_TRUE(!Tabs() || Tabs()->count() == 0);
    EXPECT_FALSE(Codes->item(15)->data(Qt::CheckStateRole).isValid());

    // Its box opens an act, marked as the codes are.
    QTest::mouseClick(Codes->viewport(), Qt::LeftButton, {}, Codes->CheckBoxRect(16).center());
    QApplication::processEvents();
    ASSERT_TRUE(Tabs());
    ASSERT_EQ(Tabs()->count(), 1);
    EXPECT_TRUE(Front() == "Dz. U. 2003 Nr 60 poz. 535 — Prawo upadłościowe") << Front().toStdString();
    EXPECT_EQ(Checked(), QStringList{"Prawo upadłościowe"});

    // Arrows move the selection and open nothing; Enter opens the act selected.
    Codes->setFocus();
    QTest::keyClick(Codes, Qt::Key_Down);
    EXPECT_EQ(Codes->currentRow(), 17);
    EXPECT_EQ(Tabs()->count(), 1);
    QTest::keyClick(Codes, Qt::Key_Return);
    QApplication::processEvents();
    ASSERT_EQ(Tabs()->count(), 2);
    EXPECT_TRUE(Front() == "Dz. U. 1997 Nr 115 poz. 741 — o gospodarce nieruchomościami") << Front().toStdString();
    EXPECT_EQ(Checked(), (QStringList{"Prawo upadłościowe", "Ustawa o gospodarce nieruchomościami"}));

    // A code beside them, and back: the list's selection follows the tab in front.
    QTest::mouseClick(Codes->viewport(), Qt::LeftButton, {}, Codes->CheckBoxRect(0).center());
    QApplication::processEvents();
    EXPECT_EQ(Tabs()->count(), 3);
    QTest::mouseClick(Tabs()->tabBar(), Qt::LeftButton, {}, Tabs()->tabBar()->tabRect(0).center());
    QApplication::processEvents();
    EXPECT_EQ(Codes->currentRow(), 16);

    // Its box again, answered "OK": the act closes and its mark goes.
    Dlg->OkCancelAnswers = {true};
    QTest::mouseClick(Codes->viewport(), Qt::LeftButton, {}, Codes->CheckBoxRect(16).center());
    QApplication::processEvents();
    EXPECT_EQ(Tabs()->count(), 2);
    EXPECT_EQ(Checked(), (QStringList{"Kodeks cywilny", "Ustawa o gospodarce nieruchomościami"}));
}

// The acts are seen where the user looks, not hidden below the fifteen codes' height with only
// a scroll bar to tell of them.
TEST_F(OtherActs, TheHeadingAndTheActsAreInViewWithoutScrolling)
{
    const QRect seen = Codes->viewport()->rect();
    for (int row : {0, 15, 16, 17})
        EXPECT_TRUE(seen.contains(Codes->visualItemRect(Codes->item(row)))) << Codes->item(row)->text().toStdString();
}

// Go to names an other act by its title as it names a code, and opens it with its mark.
TEST_F(OtherActs, GoToOpensAnActByItsTitle)
{
    QTest::keyClick(Window.get(), Qt::Key_G, Qt::ControlModifier);
    auto* box = Window->findChild<TGoToBox*>("fPrzejdz");
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(box->isVisible());
    QTest::keyClicks(box->Edit(), "art. 1 prawo upadlosciowe");
    QTest::keyClick(box->Edit(), Qt::Key_Return);
    EXPECT_FALSE(box->isVisible());
    ASSERT_TRUE(Tabs());
    ASSERT_EQ(Tabs()->count(), 1);
    EXPECT_TRUE(Front() == "Dz. U. 2003 Nr 60 poz. 535 — Prawo upadłościowe") << Front().toStdString();
    EXPECT_EQ(Checked(), QStringList{"Prawo upadłościowe"});
    EXPECT_EQ(Codes->currentRow(), 16);
}

// A journal entry gone to by its address in any form is named by the address as the Journal
// cites it and what its title says after the date, cut at a word on the tab, whole in the
// caption, with the kind and date in the tab's tip.
TEST_F(OtherActs, AnEntryIsNamedByItsCitedAddressAndItsSubject)
{
    QTest::keyClick(Window.get(), Qt::Key_G, Qt::ControlModifier);
    auto* box = Window->findChild<TGoToBox*>("fPrzejdz");
    ASSERT_TRUE(box && box->isVisible());
    QTest::keyClicks(box->Edit(), "art. 1 Dz. U. z 1996 r. Nr 24, poz. 110");
    QTest::keyClick(box->Edit(), Qt::Key_Return);
    ASSERT_TRUE(Tabs());
    EXPECT_EQ(Front().toStdString(), "Dz. U. 1996 Nr 24 poz. 110 — o zmianie ustawy – Kodeks pracy oraz o zmianie…");
    EXPECT_EQ(Window->windowTitle().toStdString(),
              "Lexoria: Dz. U. 1996 Nr 24 poz. 110 — o zmianie ustawy – Kodeks pracy oraz o zmianie niektórych ustaw");
    EXPECT_EQ(Tabs()->tabToolTip(Tabs()->currentIndex()).toStdString(),
              "Dz. U. 1996 Nr 24 poz. 110 — Ustawa z dnia 2 lutego 1996 r. o zmianie ustawy – Kodeks pracy oraz o zmianie niektórych ustaw");
}

// With more than the fifteen codes a filter stands above the list: what is typed leaves the
// titles that hold it, in any case and without diacritics, the heading with its acts.
TEST_F(OtherActs, TheFilterLeavesTheTitlesThatHoldWhatIsTyped)
{
    QLineEdit* filter = Window->findChild<QLineEdit*>("eFiltrListy");
    ASSERT_NE(filter, nullptr);
    ASSERT_TRUE(filter->isVisible());
    const auto visible = [&] {
        QStringList shown;
        for (int i = 0; i < Codes->count(); ++i)
            if (!Codes->isRowHidden(i)) shown << Codes->item(i)->text();
        return shown;
    };
    QTest::mouseClick(filter, Qt::LeftButton);
    QTest::keyClicks(filter, "upadlosc");
    EXPECT_EQ(visible(), (QStringList{"Inne akty", "Prawo upadłościowe"}));
    const auto erase = [&] { // as a user empties the box: a click in it, all selected, deleted
        QTest::mouseClick(filter, Qt::LeftButton);
        ASSERT_TRUE(filter->hasFocus());
        QTest::keyClick(filter, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(filter, Qt::Key_Backspace);
    };
    erase();
    QTest::keyClicks(filter, "KODEKS KARNY");
    EXPECT_EQ(visible(), (QStringList{"Kodeks karny skarbowy", "Kodeks karny wykonawczy", "Kodeks karny"}));
    // A title left in the list opens as before, at its own row.
    erase();
    QTest::keyClicks(filter, "nieruchom");
    ASSERT_EQ(visible(), (QStringList{"Inne akty", "Ustawa o gospodarce nieruchomościami"}));
    QTest::mouseClick(Codes->viewport(), Qt::LeftButton, {}, Codes->CheckBoxRect(17).center());
    QApplication::processEvents();
    ASSERT_TRUE(Tabs());
    EXPECT_TRUE(Front() == "Dz. U. 1997 Nr 115 poz. 741 — o gospodarce nieruchomościami") << Front().toStdString();
    erase();
    EXPECT_EQ(visible().size(), 18);
}

// The search's scope "Inne akty" searches the other acts alone, named by their titles; a
// result opens its act as the code list opens it.
TEST_F(OtherActs, TheSearchScopeOfOtherActs)
{
    test::TempDir cache;
    qputenv("XDG_CACHE_HOME", QByteArray::fromStdString(cache.Path().string()));
    auto* box = Window->findChild<QLineEdit*>("eSzukajWBibliotece");
    auto* scope = Window->findChild<QComboBox*>("cbZakres");
    auto* results = Window->findChild<QListWidget*>("lbWyniki");
    ASSERT_TRUE(box && scope && results);
    scope->setFocus();
    QTest::keyClick(scope, Qt::Key_Down);
    QTest::keyClick(scope, Qt::Key_Down);
    QTest::keyClick(scope, Qt::Key_Down);
    ASSERT_EQ(scope->currentText(), "Inne akty");
    QTest::keyClick(Window.get(), Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyClicks(box, "ustawa");
    QTest::keyClick(box, Qt::Key_Return);
    Window->WaitForIndex();
    QStringList headings;
    int first = -1;
    for (int i = 0; i < results->count(); ++i) {
        if (TResultsPanel::HitOf(results->item(i)) < 0)
            headings << results->item(i)->data(Qt::UserRole + 2).toString(); // as the heading is drawn
        else if (first < 0)
            first = i;
    }
    ASSERT_EQ(headings.size(), 2) << "no code, no journal: " << headings.join(" | ").toStdString();
    EXPECT_TRUE(headings.join(" | ").contains("Prawo upadłościowe")) << headings.join(" | ").toStdString();
    EXPECT_TRUE(headings.join(" | ").contains("Ustawa o gospodarce nieruchomościami")) << headings.join(" | ").toStdString();
    ASSERT_GE(first, 0);
    QTest::mouseClick(results->viewport(), Qt::LeftButton, {}, results->visualItemRect(results->item(first)).center());
    QApplication::processEvents();
    ASSERT_TRUE(Tabs());
    EXPECT_EQ(Checked().size(), 1);
    qunsetenv("XDG_CACHE_HOME");
}

// The fifteen codes alone need no filter.
TEST(OtherActsNone, NoFilterOverTheFifteenCodes)
{
    TfLexoria window(std::filesystem::path(LEXORIA_PROGRAM_DIR), std::make_shared<test::ScriptedDialogs>());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(window.findChild<TUserListBox*>("clbSpisKodeksow")->count(), 15);
    EXPECT_FALSE(window.findChild<QLineEdit*>("eFiltrListy")->isVisible());
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
