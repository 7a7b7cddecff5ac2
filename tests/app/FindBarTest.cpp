// The find bar and go to an article, driven by keys and clicks as a user does.
#include "Address.h"
#include "Cp1250.h"
#include "Find.h"
#include "FindBar.h"
#include "Folding.h"
#include "GoToBox.h"
#include "FindRanges.h"
#include "MainWindowFixture.h"
#include "Fixtures.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStatusBar>
#include <QStyleOptionButton>

#include <gtest/gtest.h>

#include <functional>

using namespace lexoria;

namespace {

// The index's cache in a folder of the test's own, the pinned one back afterwards.
struct ScratchCache {
    ScratchCache() : Old(qgetenv("XDG_CACHE_HOME")) { qputenv("XDG_CACHE_HOME", QByteArray::fromStdString(Dir.Path().string())); }
    ~ScratchCache() { qputenv("XDG_CACHE_HOME", Old); }
    test::TempDir Dir;
    QByteArray Old;
};

class FindAndGoTo : public test::MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        Window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Window.get()));
    }
    void OpenByCheckBox(int row)
    {
        QTest::mouseClick(CodeList()->viewport(), Qt::LeftButton, {}, CodeList()->CheckBoxRect(row).center());
    }
    int Row(const char* title) const
    {
        for (int i = 0; i < CodeList()->count(); ++i)
            if (CodeList()->item(i)->text() == QString::fromUtf8(title)) return i;
        return -1;
    }
    TFindBar* Bar() const { return Part<TFindBar>("pSzukaj"); }
    // A click on a code's title in the list, where a user clicks it.
    void ClickTitle(int row)
    {
        const QRect r = CodeList()->visualItemRect(CodeList()->item(row));
        QTest::mouseClick(CodeList()->viewport(), Qt::LeftButton, {}, QPoint(r.right() - 10, r.center().y()));
    }
    void GoTo(const char* address)
    {
        QTest::keyClick(Window.get(), Qt::Key_G, Qt::ControlModifier);
        auto* box = Window->findChild<TGoToBox*>("fPrzejdz");
        QTest::keyClick(box->Edit(), Qt::Key_Backspace);
        QTest::keyClicks(box->Edit(), address);
        QTest::keyClick(box->Edit(), Qt::Key_Return);
    }
    // Where a line of the active document is drawn, in the viewer's document coordinates.
    int LineTop(std::size_t line) const
    {
        const TDocumentTab& tab = *Window->ActiveTab();
        return ActiveViewer()->LineRect(PositionInLine(ActiveViewer()->Document(), tab.Map(), line, 0, false)).top();
    }
    std::size_t LineOf(const char* address) const
    {
        return *FindArticle(Window->ActiveTab()->Plik(), *ParseAddress(address).Address);
    }
    QLineEdit* Edit() const { return Part<QLineEdit>("eSzukaj"); }
    QString Count() const { return Part<QLabel>("lWyniki")->text(); }
    // What the document's own matching finds, to compare the bar with.
    std::size_t Expected(int tab, const char* query, bool whole) const
    {
        std::string cp;
        EXPECT_TRUE(Utf8ToCp1250(query, cp));
        return FindMatches(TFoldedDocument(Window->DocumentTabs()[std::size_t(tab)]->Plik()), cp, whole).size();
    }
    bool CurrentShows() const
    {
        TRichView* v = ActiveViewer();
        const TTextRange& r = v->Highlights()[std::size_t(v->CurrentHighlight())];
        const QRect rect = v->ItemRect(r.Start.Item);
        return rect.bottom() > v->ScrollY() && rect.top() < v->ScrollY() + v->viewport()->height();
    }
};

TEST_F(FindAndGoTo, TheFindBarSearchesAsTheUserTypesAndStepsThroughTheMatches)
{
    OpenByCheckBox(Row("Kodeks cywilny"));
    ASSERT_NE(ActiveViewer(), nullptr);
    QTest::keyClick(Window.get(), Qt::Key_F3);
    ASSERT_TRUE(Bar()->isVisible());
    EXPECT_TRUE(Edit()->hasFocus());

    QTest::keyClicks(Edit(), "prawn");
    const int n = int(Expected(0, "prawn", false));
    ASSERT_GT(n, 3);
    EXPECT_EQ(Count(), QString("1 z %1").arg(n));
    EXPECT_EQ(int(ActiveViewer()->Highlights().size()), n);
    EXPECT_EQ(ActiveViewer()->CurrentHighlight(), 0);

    QTest::keyClick(Edit(), Qt::Key_Return);
    EXPECT_EQ(Count(), QString("2 z %1").arg(n));
    QTest::keyClick(Edit(), Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClick(Edit(), Qt::Key_Return, Qt::ShiftModifier); // wraps to the last
    EXPECT_EQ(Count(), QString("%1 z %1").arg(n));
    EXPECT_TRUE(CurrentShows());
    QTest::keyClick(Edit(), Qt::Key_Return); // and back to the first
    EXPECT_EQ(Count(), QString("1 z %1").arg(n));
    QTest::keyClick(Edit(), Qt::Key_F3);
    EXPECT_EQ(Count(), QString("2 z %1").arg(n));
    QTest::keyClick(Edit(), Qt::Key_F3, Qt::ShiftModifier);
    EXPECT_EQ(Count(), QString("1 z %1").arg(n));

    // Whole words, with a click on the option's box.
    QTest::keyClicks(Edit(), "e");
    auto* whole = Part<QCheckBox>("cbCaleWyrazy");
    QStyleOptionButton option;
    option.initFrom(whole);
    const QRect box = whole->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, whole);
    QTest::mouseClick(whole, Qt::LeftButton, {}, box.center());
    ASSERT_TRUE(whole->isChecked());
    const int w = int(Expected(0, "prawne", true));
    EXPECT_LT(w, int(Expected(0, "prawne", false)));
    EXPECT_EQ(Count(), w ? QString("1 z %1").arg(w) : QString("Brak wyników"));

    QTest::keyClicks(Edit(), "qqq");
    EXPECT_EQ(Count(), "Brak wyników");
    EXPECT_TRUE(ActiveViewer()->Highlights().empty());
    Edit()->clear();
    EXPECT_EQ(Count(), "");

    // Esc closes the bar and removes the marks; the text stays where it was.
    QTest::keyClicks(Edit(), "wiary");
    const int scrolled = ActiveViewer()->ScrollY();
    QTest::keyClick(Edit(), Qt::Key_Escape);
    EXPECT_FALSE(Bar()->isVisible());
    EXPECT_TRUE(ActiveViewer()->Highlights().empty());
    EXPECT_EQ(ActiveViewer()->ScrollY(), scrolled);
}

TEST_F(FindAndGoTo, TheFindBarFollowsTheActiveTab)
{
    OpenByCheckBox(Row("Kodeks cywilny"));
    OpenByCheckBox(Row("Kodeks karny"));
    ASSERT_EQ(Tabs()->count(), 2);
    QTest::keyClick(Window.get(), Qt::Key_F3);
    QTest::keyClicks(Edit(), "kara");
    const std::size_t inKarny = Expected(1, "kara", false), inCywilny = Expected(0, "kara", false);
    ASSERT_NE(inKarny, inCywilny);
    EXPECT_EQ(ActiveViewer()->Highlights().size(), inKarny);
    QTest::mouseClick(Tabs()->tabBar(), Qt::LeftButton, {}, Tabs()->tabBar()->tabRect(0).center());
    ASSERT_EQ(Tabs()->currentIndex(), 0);
    EXPECT_EQ(ActiveViewer()->Highlights().size(), inCywilny);
    EXPECT_EQ(Count(), inCywilny ? QString("1 z %1").arg(inCywilny) : QString("Brak wyników"));
    // A code opened while the bar is open is searched too.
    OpenByCheckBox(Row("Kodeks pracy"));
    ASSERT_EQ(Tabs()->count(), 3);
    const std::size_t inPracy = Expected(2, "kara", false);
    EXPECT_EQ(ActiveViewer()->Highlights().size(), inPracy);
    EXPECT_EQ(Count(), inPracy ? QString("1 z %1").arg(inPracy) : QString("Brak wyników"));
}

TEST_F(FindAndGoTo, GoToOpensTheNamedCodeWithItsMarkAndShowsTheArticle)
{
    const int karny = Row("Kodeks karny"), cywilny = Row("Kodeks cywilny");
    OpenByCheckBox(karny);
    QTest::keyClick(Window.get(), Qt::Key_G, Qt::ControlModifier);
    auto* box = Window->findChild<TGoToBox*>("fPrzejdz");
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(box->isVisible());
    QTest::keyClicks(box->Edit(), "art. 415 kc");
    QTest::keyClick(box->Edit(), Qt::Key_Return);
    EXPECT_FALSE(box->isVisible());
    ASSERT_EQ(Tabs()->count(), 2);
    EXPECT_EQ(Tabs()->tabText(Tabs()->currentIndex()), "Kodeks cywilny");
    EXPECT_EQ(CodeList()->currentRow(), cywilny);
    EXPECT_EQ(CodeList()->item(cywilny)->checkState(), Qt::Checked);

    const TDocumentTab& entry = *Window->DocumentTabs()[std::size_t(Tabs()->currentIndex())];
    const std::size_t line = *FindArticle(entry.Plik(), *ParseAddress("415").Address);
    TRichView* viewer = ActiveViewer();
    const TTextRange& mark = viewer->FlashedRange();
    EXPECT_EQ(mark.Start.Item, entry.Map().LineItems[line]);
    const int top = viewer->ItemRect(mark.Start.Item).top() - viewer->ScrollY();
    EXPECT_GE(top, 0);
    EXPECT_LT(top, TRichView::ScrollUnit);
    // The table of contents shows the last heading at or before the article.
    int heading = -1;
    for (std::size_t i = 0; i < entry.Outline().size(); ++i)
        if (entry.Outline()[i].Line <= line) heading = int(i);
    EXPECT_EQ(ContentsList()->currentRow(), heading);
    EXPECT_GE(heading, 0);

    // The paragraph named first, as one says it, leads where "art. 8 § 2" does.
    GoTo("§ 2 art. 8 kc");
    EXPECT_FALSE(box->isVisible()) << box->Reason().toStdString();
    EXPECT_EQ(viewer->FlashedRange().Start.Item,
              entry.Map().LineItems[*FindArticle(entry.Plik(), *ParseAddress("8 § 2").Address)]);

    // Addresses that lead nowhere say why in the box and change nothing.
    const int scrolled = viewer->ScrollY();
    for (const auto& [address, reason] : std::vector<std::pair<QString, QString>>{
             {"art. 999", "Nie ma artykułu 999 w: Kodeks cywilny"},
             {"1 kx", "Nie znam kodeksu: kx"},
             {"abc", "To nie jest adres artykułu: abc"},
             {"", "Wpisz adres artykułu, np. art. 415 kc."}}) {
        QTest::keyClick(Window.get(), Qt::Key_G, Qt::ControlModifier);
        QTest::keyClick(box->Edit(), Qt::Key_Backspace); // the last address, selected, goes
        QTest::keyClicks(box->Edit(), address);
        QTest::keyClick(box->Edit(), Qt::Key_Return);
        EXPECT_TRUE(box->isVisible()) << address.toStdString();
        EXPECT_EQ(box->Reason(), reason);
        EXPECT_TRUE(Dlg->Messages.empty());
        box->close();
    }
    EXPECT_EQ(ActiveViewer(), viewer);
    EXPECT_EQ(viewer->ScrollY(), scrolled);
}

// An act named in the go-to box by its address in the Journal, in the forms lawyers write:
// a code by its own address, a journal entry by a citation form that lacks its issue.
TEST_F(FindAndGoTo, GoToTakesAnActByItsJournalAddress)
{
    OpenByCheckBox(Row("Kodeks karny"));
    auto* box = [&] {
        QTest::keyClick(Window.get(), Qt::Key_G, Qt::ControlModifier);
        return Window->findChild<TGoToBox*>("fPrzejdz");
    }();
    ASSERT_NE(box, nullptr);
    box->close();
    GoTo("art. 415 Dz. U. z 1964 r. Nr 16, poz. 93");
    EXPECT_FALSE(box->isVisible()) << box->Reason().toStdString();
    ASSERT_EQ(Tabs()->count(), 2);
    EXPECT_EQ(Tabs()->tabText(Tabs()->currentIndex()), "Kodeks cywilny");
    EXPECT_EQ(ActiveViewer()->FlashedRange().Start.Item, Window->ActiveTab()->Map().LineItems[LineOf("415")]);
    GoTo("art. 1 DU/1990/321");
    EXPECT_FALSE(box->isVisible()) << box->Reason().toStdString();
    ASSERT_EQ(Tabs()->count(), 3);
    EXPECT_EQ(Window->ActiveTab()->Id(), TDocumentId::ForJournal(1990, 55, 321));
    // An act the library does not hold is said to be missing, under its address.
    GoTo("art. 5 p.u.");
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(box->Reason(), "Nie ma w bibliotece: Dz.U.2003.60.535");
    EXPECT_EQ(Tabs()->count(), 3);
}

// This test program runs without the dictionary of forms: the search finds written forms and
// the status bar says so at the first search, and not again.
TEST_F(FindAndGoTo, WithoutTheDictionaryTheStatusBarSaysOnceThatFormsAreNotSearched)
{
    const ScratchCache cache;
    QTest::keyClick(Window.get(), Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
    auto* box = Part<QLineEdit>("eSzukajWBibliotece");
    QTest::keyClicks(box, "dobrej wiary");
    QTest::keyClick(box, Qt::Key_Return);
    Window->WaitForIndex();
    EXPECT_TRUE(Part<QLabel>("lWynikiWyszukiwania")->text().startsWith("Wyników: 1"));
    EXPECT_EQ(Window->statusBar()->currentMessage(), "Wyszukiwanie bez odmiany: brak słownika języka polskiego");
    Window->statusBar()->clearMessage();
    box->selectAll();
    QTest::keyClicks(box, "wiary");
    QTest::keyClick(box, Qt::Key_Return);
    Window->WaitForIndex();
    EXPECT_TRUE(Part<QLabel>("lWynikiWyszukiwania")->text().startsWith("Wyników: "));
    EXPECT_EQ(Window->statusBar()->currentMessage(), "");
}

// The library search as a user drives it: the search box, a click on a result, the provision
// shown with its words marked; a journal entry's "Zmienia:" strip.
TEST_F(FindAndGoTo, AResultOpensItsDocumentAtTheProvision)
{
    const ScratchCache cache;
    QTest::keyClick(Window.get(), Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
    auto* box = Part<QLineEdit>("eSzukajWBibliotece");
    ASSERT_TRUE(box->hasFocus());
    QTest::keyClicks(box, "dobrej wiary");
    QTest::keyClick(box, Qt::Key_Return);
    auto* results = Part<QListWidget>("lbWyniki");
    ASSERT_TRUE(results->isVisible());
    EXPECT_FALSE(ContentsList()->isVisible());
    Window->WaitForIndex(); // the first search built the index in the background, then answered
    EXPECT_TRUE(Part<QLabel>("lWynikiWyszukiwania")->text().startsWith("Wyników: 1"));
    EXPECT_TRUE(std::filesystem::exists(cache.Dir / "lexoria" / "index.sqlite"));
    ASSERT_EQ(results->count(), 2); // the document's heading and its one result
    QTest::mouseClick(results->viewport(), Qt::LeftButton, {}, results->visualItemRect(results->item(1)).center());

    ASSERT_NE(ActiveViewer(), nullptr);
    EXPECT_EQ(Tabs()->tabText(Tabs()->currentIndex()), "Kodeks cywilny");
    EXPECT_EQ(CodeList()->item(Row("Kodeks cywilny"))->checkState(), Qt::Checked);
    const TDocumentTab& entry = *Window->DocumentTabs()[std::size_t(Tabs()->currentIndex())];
    TRichView* viewer = ActiveViewer();
    const int top = viewer->ItemRect(entry.Map().LineItems[14]).top() - viewer->ScrollY();
    EXPECT_GE(top, 0);
    EXPECT_LT(top, TRichView::ScrollUnit);
    EXPECT_EQ(viewer->Highlights().size(), 4u); // "dobrej", "wiary", twice in art. 7
    EXPECT_TRUE(Bar()->isVisible());
    EXPECT_EQ(Edit()->text(), "dobrej wiary") << "the query as the user typed it";
    EXPECT_EQ(Count(), "1 z 4");
    QTest::keyClick(viewer, Qt::Key_F3);
    EXPECT_EQ(Count(), "2 z 4") << "F3 steps through the provision's marks";
    // Typed in, the bar finds again as it always does, over the whole document.
    Edit()->selectAll();
    QTest::keyClicks(Edit(), "wiary");
    const auto wiary = FindMatches(Window->ActiveTab()->Folded(), "wiary", false);
    ASSERT_FALSE(wiary.empty());
    ASSERT_NE(wiary.size(), 4u) << "a count that tells the two finds apart";
    EXPECT_TRUE(Count().endsWith(QStringLiteral(" z %1").arg(wiary.size()))) << Count().toStdString();
    QTest::keyClick(results, Qt::Key_Escape);
    EXPECT_FALSE(results->isVisible());
    EXPECT_TRUE(ContentsList()->isVisible());

    // A journal entry, found by its reference, shows what it changed.
    box->clear();
    QTest::keyClicks(box, "Dz. U. z 1990 r. Nr 55, poz. 321");
    QTest::keyClick(box, Qt::Key_Return);
    Window->WaitForIndex();
    ASSERT_GE(results->count(), 2);
    EXPECT_TRUE(Part<QLabel>("lWynikiWyszukiwania")->text().startsWith("Wyników: 7"));
    QTest::mouseClick(results->viewport(), Qt::LeftButton, {}, results->visualItemRect(results->item(1)).center());
    EXPECT_TRUE(Tabs()->tabText(Tabs()->currentIndex()).startsWith("Dz. U. 1990 Nr 55 poz. 321 — o zmianie"));
    Window->WaitForIndex(); // the strip is filled when the search answers
    auto* strip = Tabs()->currentWidget()->findChild<QLabel*>("lZmienia");
    ASSERT_NE(strip, nullptr);
    EXPECT_TRUE(strip->isVisible());
    EXPECT_TRUE(strip->text().startsWith("Zmienia: Kodeks cywilny")) << strip->text().toStdString();
}

// However a document comes forward (a click in the code list, go to, a "Zmienia:" link), the
// bar's query runs on it: its count, its marks, F3 stepping through them.
TEST_F(FindAndGoTo, EveryWayADocumentComesForwardRunsTheQueryOnIt)
{
    const int cywilny = Row("Kodeks cywilny"), pracy = Row("Kodeks pracy");
    ClickTitle(cywilny);
    QTest::keyClick(Window.get(), Qt::Key_F3);
    QTest::keyClicks(Edit(), "prawa");
    const int inCywilny = int(Expected(0, "prawa", false));
    ASSERT_GT(inCywilny, 2);
    EXPECT_EQ(Count(), QString("1 z %1").arg(inCywilny));
    ClickTitle(pracy);
    ASSERT_EQ(Tabs()->count(), 2);
    const int inPracy = int(Expected(1, "prawa", false));
    ASSERT_NE(inPracy, inCywilny);
    EXPECT_TRUE(Count().endsWith(QString(" z %1").arg(inPracy))) << Count().toStdString();

    ClickTitle(cywilny); // open already: only brought forward
    ASSERT_EQ(Tabs()->currentIndex(), 0);
    EXPECT_TRUE(Count().endsWith(QString(" z %1").arg(inCywilny))) << Count().toStdString();
    EXPECT_EQ(int(ActiveViewer()->Highlights().size()), inCywilny);
    const int current = ActiveViewer()->CurrentHighlight();
    QTest::keyClick(Window.get(), Qt::Key_F3);
    EXPECT_EQ(ActiveViewer()->CurrentHighlight(), (current + 1) % inCywilny) << "F3 moves on";

    GoTo("art. 1 kp"); // go to brings the other code forward
    ASSERT_EQ(Tabs()->currentIndex(), 1);
    EXPECT_TRUE(Count().endsWith(QString(" z %1").arg(inPracy))) << Count().toStdString();
    EXPECT_EQ(int(ActiveViewer()->Highlights().size()), inPracy);

    // A "Zmienia:" link of a journal entry brings forward the code it changes.
    const ScratchCache cache;
    Window->Navigate({TDocumentId::ForJournal(1990, 55, 321)});
    Window->WaitForIndex(); // the strip is filled when the search answers
    auto* strip = Tabs()->currentWidget()->findChild<QLabel*>("lZmienia");
    ASSERT_TRUE(strip && strip->isVisible());
    ASSERT_TRUE(strip->text().startsWith("Zmienia: Kodeks cywilny")) << strip->text().toStdString();
    ASSERT_EQ(Tabs()->currentIndex(), 2);
    // The first link along the strip's first line, found as the mouse finds it.
    QSignalSpy hovered(strip, &QLabel::linkHovered);
    const int y = strip->contentsRect().top() + strip->fontMetrics().height() / 2 + 1;
    QPoint link;
    for (int x = 0; x < strip->width() && link.isNull(); x += 2) {
        QTest::mouseMove(strip, QPoint(x, y));
        if (!hovered.isEmpty() && !hovered.last().at(0).toString().isEmpty()) link = QPoint(x + 2, y);
    }
    ASSERT_FALSE(link.isNull()) << "a link in the strip";
    QTest::mouseClick(strip, Qt::LeftButton, {}, link);
    ASSERT_EQ(Tabs()->currentIndex(), 0);
    EXPECT_TRUE(Count().endsWith(QString(" z %1").arg(inCywilny))) << Count().toStdString();
    EXPECT_EQ(int(ActiveViewer()->Highlights().size()), inCywilny);
}

// Back in a tab, the reader is where they were: the view stays, and the current match is the
// first one at or after the top of it.
TEST_F(FindAndGoTo, SwitchingTabsKeepsTheReadingPlace)
{
    ClickTitle(Row("Kodeks cywilny"));
    QTest::keyClick(Window.get(), Qt::Key_F3);
    QTest::keyClicks(Edit(), "prawa");
    GoTo("art. 20");
    const int place = ActiveViewer()->ScrollY();
    ASSERT_GT(place, 0);
    ClickTitle(Row("Kodeks karny"));
    QTest::mouseClick(Tabs()->tabBar(), Qt::LeftButton, {}, Tabs()->tabBar()->tabRect(0).center());
    ASSERT_EQ(Tabs()->currentIndex(), 0);
    EXPECT_EQ(ActiveViewer()->ScrollY(), place) << "no jump to the first match";
    const std::size_t top = Window->ActiveTab()->TopLine();
    const auto matches = FindMatches(Window->ActiveTab()->Folded(), "prawa", false);
    const auto first = std::find_if(matches.begin(), matches.end(), [&](const TMatch& m) { return m.Line >= top; });
    ASSERT_NE(first, matches.end());
    EXPECT_EQ(ActiveViewer()->CurrentHighlight(), int(first - matches.begin()));
}

// Go to within the document shown, with the bar open: the current match is the first one at
// or after the place gone to, not one left far above.
TEST_F(FindAndGoTo, GoToWithTheBarOpenMovesTheCurrentMatchAlong)
{
    ClickTitle(Row("Kodeks cywilny"));
    QTest::keyClick(Window.get(), Qt::Key_F3);
    QTest::keyClicks(Edit(), "prawa");
    ASSERT_EQ(Count(), "1 z 17");
    GoTo("art. 20");
    const std::size_t top = Window->ActiveTab()->TopLine();
    const auto matches = FindMatches(Window->ActiveTab()->Folded(), "prawa", false);
    const auto first = std::find_if(matches.begin(), matches.end(), [&](const TMatch& m) { return m.Line >= top; });
    ASSERT_NE(first, matches.end());
    EXPECT_EQ(ActiveViewer()->CurrentHighlight(), int(first - matches.begin()));
    EXPECT_EQ(Count(), QStringLiteral("%1 z 17").arg(first - matches.begin() + 1));
}

// Esc closes the bar from the document as from the bar itself.
TEST_F(FindAndGoTo, EscInTheDocumentClosesTheBar)
{
    ClickTitle(Row("Kodeks cywilny"));
    QTest::keyClick(Window.get(), Qt::Key_F3);
    QTest::keyClicks(Edit(), "prawa");
    QTest::mouseClick(ActiveViewer()->viewport(), Qt::LeftButton, {}, QPoint(40, 40));
    ASSERT_TRUE(ActiveViewer()->hasFocus());
    QTest::keyClick(ActiveViewer(), Qt::Key_Escape);
    EXPECT_FALSE(Bar()->isVisible());
    EXPECT_TRUE(ActiveViewer()->Highlights().empty());
}

// Go to puts the target's top exactly at the top of the view; a paragraph keeps its
// article's line in view when that is close above it.
TEST_F(FindAndGoTo, GoToPutsTheTargetAtTheTopExactly)
{
    ClickTitle(Row("Kodeks cywilny"));
    const auto expectTop = [&](int y) {
        EXPECT_EQ(ActiveViewer()->ScrollY(), std::min(y, ActiveViewer()->verticalScrollBar()->maximum()));
    };
    GoTo("art. 20 kc");
    expectTop(LineTop(LineOf("20")));
    GoTo("417 § 2 kc");
    const int article = LineTop(LineOf("417")), paragraph = LineTop(LineOf("417 § 2"));
    ASSERT_LE(paragraph - article, ActiveViewer()->viewport()->height() / 3);
    expectTop(article);
    GoTo("10 § 2 kc");
    expectTop(LineTop(LineOf("10")));
    // Far below its article a paragraph itself comes to the top.
    ActiveViewer()->resize(ActiveViewer()->width(), 60);
    GoTo("417 § 2 kc");
    expectTop(paragraph);
}

// F3 before any document: the bar says what to do, and the start screen's links stay in view.
TEST_F(FindAndGoTo, FindWithNoDocumentSaysWhatToDo)
{
    QTest::keyClick(Window.get(), Qt::Key_F3);
    ASSERT_TRUE(Bar()->isVisible());
    EXPECT_EQ(Count(), "Najpierw otwórz jakiś kodeks z listy kodeksów.");
    QWidget* field = Part<QWidget>("pPole");
    for (const char* link : {"lBrakmorpl", "lQuadrelispl"}) {
        QWidget* label = Part<QWidget>(link);
        const QRect at(label->mapTo(field, QPoint(0, 0)), label->size());
        EXPECT_LE(at.bottom(), Bar()->geometry().top()) << link;
    }
}

// The reader's place survives what lays the text out anew: OK in the font dialog with
// nothing changed, a larger font, a narrower window. The line at the top stays at the top.
TEST_F(FindAndGoTo, ANewLayoutKeepsTheReadingPlace)
{
    ClickTitle(Row("Kodeks cywilny"));
    GoTo("art. 415");
    const std::size_t place = LineOf("415");
    ASSERT_EQ(Window->ActiveTab()->TopLine(), std::int32_t(place));
    const TFontInfo& body = ActiveViewer()->StyleTable()->Style.TextStyles[0];
    const QFont asShown(QFontInfo(QFont(QString::fromStdString(body.FontName), body.Size)).family(), body.Size);
    const struct {
        const char* what;
        std::function<void()> act;
    } cases[] = {
        {"OK with nothing changed", [&] {
             Dlg->Font = TFontChoice{asShown, Qt::black};
             QTest::keyClick(Window.get(), Qt::Key_F, Qt::ControlModifier);
         }},
        {"a larger font", [&] {
             Dlg->Font = TFontChoice{QFont(asShown.family(), 20), Qt::black};
             QTest::keyClick(Window.get(), Qt::Key_F, Qt::ControlModifier);
         }},
        {"a narrower window", [&] { Window->resize(Window->width() * 2 / 3, Window->height()); }},
    };
    for (const auto& c : cases) {
        c.act();
        // The new layout, then the background measuring of the rest of the text to its end.
        QCoreApplication::processEvents();
        EXPECT_TRUE(QTest::qWaitFor([&] { return ActiveViewer()->FullyMeasured(); }, 30000)) << c.what;
        EXPECT_EQ(Window->ActiveTab()->TopLine(), std::int32_t(place)) << c.what;
    }
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
