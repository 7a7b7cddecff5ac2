// Footnote windows over an open code, driven offscreen: opening them from markers, following
// their journal links to journals that are there or not, closing them, and closing their
// document.
#include "Okienko.h"
#include "FootnoteWindows.h"
#include "GoToBox.h"
#include "PostedEvents.h"
#include "Przypis.h"
#include "Cp1250.h"
#include "MainWindowFixture.h"
#include "Fixtures.h"
#include "Packer.h"
#include "TextFixtures.h"

#include <QApplication>
#include <QClipboard>
#include "ScriptedDialogs.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QListWidget>
#include <QPointer>
#include <QStatusBar>
#include <QTest>

#include <gtest/gtest.h>

using namespace lexoria;
using lexoria::test::ScriptedDialogs;
using lexoria::test::Cp;

namespace {

// Each test starts with one document open and no other tab, so tab 0 is Kodeks cywilny and later
// documents follow from index 1.
class Footnotes : public test::MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        // Selecting a row in the code list is enough to open its document; the check below relies
        // on it. If that check fails, googletest does not run the test body.
        CodeList()->setCurrentRow(0); // Kodeks cywilny
        ASSERT_EQ(Window->DocumentTabs().size(), 1u);
    }

    // Needs at least one slot. New windows are added at the end, so right after a jump this is the
    // window just opened; a slot whose window was closed holds null.
    TfPrzypis* LastWindow() const { return Window->FootnoteWindows().back().Window; }

    // The footnote (1-based) whose lines mention text.
    int FootnoteCiting(const std::string& text) const
    {
        // Looks in the document of the current tab, so the tab must be in front before the call.
        const AZapisPrzypisu& record = Window->DocumentTabs()[std::size_t(Tabs()->currentIndex())]->Footnotes();
        for (std::size_t f = 0; f < record.Ranges.size(); ++f) {
            TStringList lines;
            CopyFootnoteLines(record, std::int32_t(f), lines);
            // Each line is searched alone, so a text broken across two lines is not found. The
            // result counts from 1, which leaves 0 free to mean that no footnote has it; callers
            // check for that before they compute a jump number.
            for (const auto& l : lines)
                if (l.find(text) != std::string::npos) return int(f) + 1;
        }
        return 0;
    }
};

TEST_F(Footnotes, TheThirdMarkerOpensTheThirdFootnoteWithItsReferencesAsLinks)
{
    // Marker jump numbers count up from the first marker, while footnote indexes start at 0: jump
    // 1002 is titled 3 and its lines are read below with index 2.
    Window->rvTekstJump(1002);
    ASSERT_EQ(Window->FootnoteWindows().size(), 1u);
    TfPrzypis* w = LastWindow();
    EXPECT_EQ(w->windowTitle(), "Zmiana: 3");
    EXPECT_EQ(w->lKodeks()->text(), "Kodeks cywilny");
    EXPECT_TRUE(w->isVisible());
    TStringList lines;
    CopyFootnoteLines(Window->DocumentTabs()[0]->Footnotes(), 2, lines);
    std::string all;
    // Joined with no separator, because the window is expected to show the lines the same way.
    for (const auto& l : lines) all += l;
    const TRVDocument& doc = w->rvPrzypis()->Document();
    std::string shown;
    std::vector<std::int32_t> links;
    for (const TRVItem& item : doc.Items()) {
        shown.append(doc.TextOf(item));
        // Collects the links in reading order. Their numbers must be 0, 1, 2 and so on, since a
        // link's number is its index into References().
        if (doc.JumpNumber(item) >= 0) links.push_back(doc.JumpNumber(item));
    }
    EXPECT_EQ(shown, all) << "the lines run together as one paragraph";
    ASSERT_FALSE(w->References().empty());
    for (std::size_t k = 0; k < links.size(); ++k) EXPECT_EQ(links[k], int(k));
    EXPECT_EQ(links.size(), w->References().size());

    // The same marker again: a second window with a slot of its own.
    Window->rvTekstJump(1002);
    EXPECT_EQ(Window->FootnoteWindows().size(), 2u);
    // Hovering the third marker names it in the status bar; leaving clears it.
    Window->rvTekstRVMouseMove(1002);
    EXPECT_EQ(Window->statusBar()->currentMessage(), "Odwołanie do 3 przypisu z datą i opisem zmiany.");
    // -1 stands for the mouse being over no link.
    Window->rvTekstRVMouseMove(-1);
    EXPECT_TRUE(Window->statusBar()->currentMessage().isEmpty());
}

TEST_F(Footnotes, CtrlAAndCtrlCInAFootnoteWindowActOnTheFootnote)
{
    Window->rvTekstJump(1002);
    TfPrzypis* w = LastWindow();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    auto* footnote = w->findChild<TRichView*>();
    ASSERT_NE(footnote, nullptr);
    // The keys must reach the footnote's own viewer, so it takes the focus first; the test then
    // checks that the document behind did not react.
    footnote->setFocus();
    QTest::keyClick(footnote, Qt::Key_A, Qt::ControlModifier);
    EXPECT_TRUE(footnote->HasSelection());
    EXPECT_FALSE(ActiveViewer()->HasSelection()) << "the code behind the window stays unselected";
    // Emptied first, so the text found afterwards can only come from this copy. The selection is
    // in Cp1250 and is converted before the comparison.
    QApplication::clipboard()->clear();
    QTest::keyClick(footnote, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), Cp1250::ToQString(footnote->SelectedText()));
    EXPECT_TRUE(QApplication::clipboard()->text().contains(QStringLiteral("(3)")));
}

TEST_F(Footnotes, AJournalThatTheLibraryHasOpensAsANewTab)
{
    const int f = FootnoteCiting("1990.55.321");
    ASSERT_GT(f, 0);
    Window->rvTekstJump(FirstMarkerJump + f - 1);
    TfPrzypis* w = LastWindow();
    std::size_t link = 0;
    while (link < w->References().size() && w->References()[link].Name != "1990.55.321") ++link;
    ASSERT_LT(link, w->References().size());
    w->rvPrzypisJump(int(link));
    EXPECT_EQ(Tabs()->count(), 1) << "the request is taken after the window's own handler";
    QApplication::processEvents(); // the queued request
    ASSERT_EQ(Tabs()->count(), 2);
    EXPECT_EQ(Tabs()->currentIndex(), 1);
    // Named by its reference and its act's title, never by its file.
    EXPECT_EQ(Window->windowTitle().toStdString(), "Lexoria: Dz. U. 1990 Nr 55 poz. 321 — o zmianie ustawy – Kodeks cywilny");
    EXPECT_EQ(Tabs()->tabText(1).toStdString(), "Dz. U. 1990 Nr 55 poz. 321 — o zmianie ustawy – Kodeks cywilny");
    EXPECT_EQ(Tabs()->tabToolTip(1).toStdString(), "Dz. U. 1990 Nr 55 poz. 321 — Ustawa z dnia 28 lipca 1990 r. o zmianie ustawy – Kodeks cywilny");
    EXPECT_TRUE(QString::fromStdString(Window->DocumentTitles()[1]).endsWith("Dz.U.1990.55.321.txt"));
    Window->Zapisz1Click(); // the save dialog proposes the reference; the script cancels it
    EXPECT_EQ(Dlg->LastProposedName, "Dz.U.1990.55.321");
    EXPECT_EQ(Window->DocumentTabs()[1]->CodeIndex(), 2 + 11);
    EXPECT_FALSE(w->isVisible()) << "hidden with its document";
    Tabs()->setCurrentIndex(0); // the user goes back
    EXPECT_TRUE(w->isVisible());
    // Asking again for a journal that is open only brings its tab forward.
    w->rvPrzypisJump(int(link));
    QApplication::processEvents();
    EXPECT_EQ(Tabs()->count(), 2);
    EXPECT_EQ(Tabs()->currentIndex(), 1);
}

TEST_F(Footnotes, AMissingJournalOffersThePageAndCancelDoesNothing)
{
    const int f = FootnoteCiting("1996.139.646");
    ASSERT_GT(f, 0);
    Window->rvTekstJump(FirstMarkerJump + f - 1);
    TfPrzypis* w = LastWindow();
    ASSERT_FALSE(w->References().empty());
    std::size_t link = 0;
    while (w->References()[link].Name != "1996.139.646") ++link;
    // Scripts the user's answer to the coming question as Cancel, so it must be set before the
    // link is followed.
    Dlg->OkCancelAnswers = {false};
    w->rvPrzypisJump(int(link));
    QApplication::processEvents();
    EXPECT_EQ(Dlg->LastQuestion, "Wadomość o: Dz.U.1996.139.646|Nie ma dziennika: \r\nDz.U.1996.139.646\r\n"
                                 "- w bibliotece Dzienników Ustaw.\r\nCzy chcesz sprawdzić na naszej stronie,\r\n"
                                 "czy jest już dostępny?");
    EXPECT_EQ(Dlg->LastQuestionIcon, BoxIcon::None);
    // No tab was added: the refusal leaves the document as it was.
    EXPECT_EQ(Tabs()->count(), 1);
}

TEST_F(Footnotes, ClosingTheSecondOfThreeWindowsFreesOnlyIt)
{
    for (int i = 0; i < 3; ++i) Window->rvTekstJump(1000 + i);
    ASSERT_EQ(Window->FootnoteWindows().size(), 3u);
    // A QPointer turns null when its object is deleted, which lets the test tell a hidden window
    // from a freed one.
    QPointer<TfPrzypis> first = Window->FootnoteWindows()[0].Window, second = Window->FootnoteWindows()[1].Window;
    second->close();
    EXPECT_FALSE(second->isVisible()) << "gone from the screen at once";
    // Closing hides the window at once, but the object is deleted only when events run.
    QApplication::processEvents();
    EXPECT_TRUE(second.isNull());
    EXPECT_FALSE(first.isNull());
    ASSERT_EQ(Window->FootnoteWindows().size(), 3u);
    // The closed window's slot stays as null, so the third window keeps index 2 and positions held
    // elsewhere remain valid.
    EXPECT_EQ(Window->FootnoteWindows()[1].Window, nullptr);
    EXPECT_NE(Window->FootnoteWindows()[2].Window, nullptr);
    Window->rvTekstJump(1000);
    // The null slot is not used again: three old slots and one new make four.
    EXPECT_EQ(Window->FootnoteWindows().size(), 4u) << "a new slot, the old ones stay";
}

TEST_F(Footnotes, ClosingADocumentFreesExactlyItsWindows)
{
    Window->rvTekstJump(1000);
    QPointer<TfPrzypis> ofCivil = LastWindow();
    // Opening a second document hides the first one's footnote window without freeing it.
    CodeList()->setCurrentRow(9); // Kodeks pracy
    Window->rvTekstJump(1000);
    QPointer<TfPrzypis> ofLabour = LastWindow();
    EXPECT_FALSE(ofCivil->isVisible());
    Window->CloseActiveDocument(); // Kodeks pracy
    // Closing a document frees its windows at once; unlike closing a single window, no events need
    // to run in between.
    EXPECT_TRUE(ofLabour.isNull());
    EXPECT_FALSE(ofCivil.isNull());
    // One window is gone, yet both slots are counted. Only when the last window goes, below, is
    // the list emptied.
    EXPECT_EQ(Window->FootnoteWindows().size(), 2u) << "slots stay while a window remains";
    Window->CloseActiveDocument(); // Kodeks cywilny
    EXPECT_TRUE(ofCivil.isNull());
    EXPECT_TRUE(Window->FootnoteWindows().empty());
}

// Footnote windows opened from two markers in view, the first one twice, stand beside their
// markers, each clear of the others and on the screen; Esc closes the one in front, in the window or in the text;
// after a jump away from the markers the windows are not left over the text, and going back
// brings them back beside their markers.
TEST_F(Footnotes, WindowsStandBesideTheirMarkersClearOfEachOther)
{
    Window->activateWindow();
    QTRY_VERIFY(Window->isActiveWindow());
    TRichView* viewer = ActiveViewer();
    const auto markerOnScreen = [&](std::size_t item) {
        const QRect r = viewer->ItemRect(item).translated(0, -viewer->ScrollY());
        return QRect(viewer->viewport()->mapToGlobal(r.topLeft()), r.size());
    };
    std::vector<std::size_t> markers;
    const TRVDocument& doc = viewer->Document();
    for (std::size_t i = 0; i < doc.ItemCount() && markers.size() < 2; ++i)
        if (doc.JumpNumber(doc.Item(i)) >= FirstMarkerJump &&
            viewer->viewport()->rect().contains(viewer->ItemRect(i).translated(0, -viewer->ScrollY())))
            markers.push_back(i);
    ASSERT_EQ(markers.size(), 2u) << "two markers in view";
    markers.push_back(markers[0]); // the same marker again: a window of its own
    const QRect screen = Window->screen()->availableGeometry();
    std::vector<QPointer<TfPrzypis>> windows;
    // Each open window: on the screen, off its marker, clear of the other windows.
    const auto expectPlaced = [&](const char* when) {
        for (std::size_t k = 0; k < windows.size(); ++k) {
            if (!windows[k] || !windows[k]->isVisible()) continue;
            const QRect frame = windows[k]->frameGeometry(), marker = markerOnScreen(markers[k]);
            EXPECT_TRUE(screen.contains(frame)) << when << " window " << k;
            EXPECT_FALSE(frame.intersects(marker)) << when << " window " << k << " covers its marker";
            for (std::size_t j = 0; j < k; ++j)
                if (windows[j] && windows[j]->isVisible())
                    EXPECT_FALSE(frame.intersects(windows[j]->frameGeometry())) << when << " windows " << j << " and " << k;
        }
    };
    for (std::size_t item : markers) {
        QTest::mouseClick(viewer->viewport(), Qt::LeftButton, {}, markerOnScreen(item).center() - viewer->viewport()->mapToGlobal(QPoint(0, 0)));
        QApplication::processEvents();
        windows.push_back(LastWindow());
        ASSERT_TRUE(windows.back() && windows.back()->isVisible());
    }
    expectPlaced("opened");
    // The first one right under its marker's line or right above it.
    const QRect first = windows[0]->frameGeometry(), marker = markerOnScreen(markers[0]);
    EXPECT_TRUE(std::abs(first.top() - marker.bottom()) <= 10 || std::abs(marker.top() - first.bottom()) <= 10)
        << first.top() << " " << first.bottom() << " / " << marker.top() << " " << marker.bottom();

    // Esc in the window with the keyboard closes that one.
    windows[1]->activateWindow();
    QTRY_VERIFY(windows[1]->isActiveWindow());
    QTest::keyClick(windows[1]->rvPrzypis(), Qt::Key_Escape);
    QTRY_VERIFY(windows[1].isNull());
    EXPECT_TRUE(windows[0] && windows[2]);
    // Esc in the text closes the one in front of the rest: the last opened.
    Window->activateWindow();
    QTRY_VERIFY(Window->isActiveWindow());
    viewer->setFocus();
    QTest::keyClick(viewer, Qt::Key_Escape);
    QTRY_VERIFY(windows[2].isNull());
    ASSERT_TRUE(windows[0]);

    // A jump far away: the window is not left over other text; back, it stands by its marker.
    QTest::keyClick(Window.get(), Qt::Key_G, Qt::ControlModifier);
    auto* box = Window->findChild<TGoToBox*>("fPrzejdz");
    ASSERT_NE(box, nullptr);
    QTest::keyClicks(box->Edit(), "art. 415");
    QTest::keyClick(box->Edit(), Qt::Key_Return);
    ASSERT_FALSE(viewer->viewport()->rect().intersects(viewer->ItemRect(markers[0]).translated(0, -viewer->ScrollY())));
    EXPECT_FALSE(windows[0]->isVisible());
    QTest::keyClick(Window.get(), Qt::Key_Left, Qt::AltModifier);
    EXPECT_TRUE(windows[0]->isVisible());
    expectPlaced("back");
}

// Where a window of 300 x 100 goes beside a marker on a screen of 1000 x 700: the first place
// that fits and is clear of the other windows, along the marker's line.
TEST(FootnotePlacement, TheFirstClearPlaceBesideTheMarker)
{
    const QRect area(0, 0, 1000, 700);
    const QSize size(300, 100);
    const struct {
        const char* what;
        QRect marker;
        std::vector<QRect> taken;
        QPoint at;
    } cases[] = {
        {"under its line", QRect(100, 200, 10, 16), {}, QPoint(100, 220)},
        {"kept on the screen at the right", QRect(900, 200, 10, 16), {}, QPoint(700, 220)},
        {"above the line near the foot", QRect(100, 640, 10, 16), {}, QPoint(100, 536)},
        {"under another window in the way", QRect(100, 200, 10, 16), {QRect(50, 220, 300, 130)}, QPoint(100, 354)},
        {"to the right when under and above are taken", QRect(100, 300, 10, 16),
         {QRect(0, 320, 110, 380), QRect(0, 0, 110, 296)}, QPoint(114, 300)},
    };
    for (const auto& c : cases) EXPECT_EQ(PlaceBeside(c.marker, size, area, c.taken), QRect(c.at, size)) << c.what;
    // A screen full of windows leaves no place.
    EXPECT_TRUE(PlaceBeside(QRect(100, 200, 10, 16), size, area, {area}).isNull());
}

// A code whose footnotes keep the act's numbers, with a note in the margin between them: a
// click on each marker opens a window named as the user sees the footnote in the text, and
// the status bar names it so while the mouse rests on it.
TEST(OfficialFootnoteNumbers, AClickedMarkerOpensTheFootnoteUnderItsOwnNumber)
{
    test::TempDir dir;
    const TPackedLibrary lib = Pack({{"kc.txt", {Cp("@name Kodeks cywilny"), "USTAWA", Cp("Art. 1. Pierwszy przepis.[*]"),
                                                 Cp("Art. 2. Przepis, który wejdzie w życie później.[*]"), Cp("Art. 3. Trzeci.[*]"),
                                                 "@footnotes", Cp("*5 Utracił moc (Dz.U.2005.12.345)."),
                                                 Cp("*m Art. 2 wejdzie w życie z dn. 1.01.2026 r."),
                                                 Cp("*6 Utracił moc na podstawie wyroku, o którym mowa w odnośniku 5.")}}});
    std::filesystem::create_directories(dir / "Lexoria");
    test::WriteFile(dir / "Zuvadaruv.sko", lib.Dictionary);
    for (const auto& [name, bytes] : lib.Volumes) test::WriteFile(dir / "Lexoria" / name, bytes);
    TfLexoria window(dir.Path(), std::make_shared<ScriptedDialogs>());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto* codes = window.findChild<TUserListBox*>("clbSpisKodeksow");
    QTest::mouseClick(codes->viewport(), Qt::LeftButton, {}, codes->CheckBoxRect(0).center());
    QApplication::processEvents();
    auto* tabs = window.findChild<TPageExtControl*>("pcTablica");
    ASSERT_TRUE(tabs && tabs->currentWidget());
    TRichView* viewer = tabs->currentWidget()->findChild<TRichView*>();
    // The markers where the user sees them, in the text's order.
    std::vector<QPoint> markers;
    const TRVDocument& doc = viewer->Document();
    for (std::size_t i = 0; i < doc.ItemCount(); ++i)
        if (doc.JumpNumber(doc.Item(i)) >= FirstMarkerJump) markers.push_back(viewer->ItemRect(i).center() - QPoint(0, viewer->ScrollY()));
    ASSERT_EQ(markers.size(), 3u);
    const struct {
        const char* Caption;
        const char* Hover;
        const char* Text;
    } expected[] = {
        {"Zmiana: 5", "Odwołanie do 5 przypisu z datą i opisem zmiany.", "(5)  Utracił moc (Dz.U.2005.12.345)."},
        {"Uwaga na marginesie", "Odwołanie do uwagi na marginesie o zmianie, która dopiero wejdzie w życie.",
         "(Uwaga na marginesie)  Art. 2 wejdzie w życie z dn. 1.01.2026 r."},
        {"Zmiana: 6", "Odwołanie do 6 przypisu z datą i opisem zmiany.",
         "(6)  Utracił moc na podstawie wyroku, o którym mowa w odnośniku 5."},
    };
    for (std::size_t k = 0; k < markers.size(); ++k) {
        SCOPED_TRACE(expected[k].Caption);
        QTest::mouseMove(viewer->viewport(), markers[k]);
        EXPECT_EQ(window.statusBar()->currentMessage().toStdString(), expected[k].Hover);
        QTest::mouseClick(viewer->viewport(), Qt::LeftButton, {}, markers[k]);
        QApplication::processEvents();
        ASSERT_EQ(window.FootnoteWindows().size(), k + 1);
        TfPrzypis* w = window.FootnoteWindows().back().Window;
        EXPECT_EQ(w->windowTitle().toStdString(), expected[k].Caption);
        const TRVDocument& shown = w->rvPrzypis()->Document();
        std::string text;
        for (const TRVItem& item : shown.Items()) text.append(shown.TextOf(item));
        EXPECT_EQ(Cp1250::ToQString(text).toStdString(), expected[k].Text);
    }
}

// A footnote that cites by year, as the Journal has been cited since 2012: each position is a
// link of its own, and a click on one opens the entry the library holds.
// A code that cites an entry of 2025 by year, in a footnote and in its text, and the entry.
void WriteCitingLibrary(const std::filesystem::path& dir)
{
    namespace fs = std::filesystem;
    const TPackedLibrary lib = Pack({
        {"kc.txt", {test::Cp("@name Kodeks cywilny"), "USTAWA", test::Cp("Art. 1. Kodeks reguluje stosunki cywilnoprawne.[*]"),
                    test::Cp("Art. 2. Zmiany wprowadziła ustawa (Dz. U. z 2025 r. poz. 1172)."),
                    test::Cp("Art. 3. Zob. art. 1 ustawy z dnia 5 sierpnia 2025 r. o zmianie ustawy – Kodeks cywilny."),
                    "@footnotes",
                    test::Cp("* Zmieniony przez ustawę (Dz. U. z 2024 r. poz. 1061, z 2025 r. poz. 1172).")}},
        {"dz.txt", {"@name Dz.U.2025.0.1172", "@title-lines 3", "USTAWA", "z dnia 5 sierpnia 2025 r.",
                    test::Cp("o zmianie ustawy – Kodeks cywilny"),
                    test::Cp("Art. 1. W ustawie Kodeks cywilny wprowadza się zmiany.")}},
    });
    fs::create_directories(dir / "Lexoria" / "Dzienniki Ustaw");
    test::WriteFile(dir / "Zuvadaruv.sko", lib.Dictionary);
    for (const auto& [name, bytes] : lib.Volumes) test::WriteFile(dir / "Lexoria" / name, bytes);
    for (const auto& name : lib.Availability) test::WriteFile(dir / "Lexoria" / "Dzienniki Ustaw" / name, {});
}

TEST(FootnoteCitations, AClickOnAPositionCitedByYearOpensTheHeldEntry)
{
    test::TempDir dir, cache;
    WriteCitingLibrary(dir.Path());
    qputenv("XDG_CACHE_HOME", QByteArray::fromStdString(cache.Path().string()));
    auto dlg = std::make_shared<ScriptedDialogs>();
    TfLexoria window(dir.Path(), dlg);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto* codes = window.findChild<TUserListBox*>("clbSpisKodeksow");
    QTest::mouseClick(codes->viewport(), Qt::LeftButton, {}, codes->CheckBoxRect(0).center());
    QApplication::processEvents();
    auto* tabs = window.findChild<TPageExtControl*>("pcTablica");
    ASSERT_EQ(tabs->count(), 1);
    // The item of a viewer that is link number `jump`, clicked where it is drawn.
    const auto click = [](TRichView* viewer, int jump) {
        const TRVDocument& doc = viewer->Document();
        for (std::size_t i = 0; i < doc.ItemCount(); ++i)
            if (doc.JumpNumber(doc.Item(i)) == jump) {
                QTest::mouseClick(viewer->viewport(), Qt::LeftButton, {}, viewer->ItemRect(i).center() - QPoint(0, viewer->ScrollY()));
                QApplication::processEvents();
                return true;
            }
        return false;
    };
    ASSERT_TRUE(click(tabs->currentWidget()->findChild<TRichView*>(), FirstMarkerJump));
    ASSERT_EQ(window.FootnoteWindows().size(), 1u);
    TfPrzypis* footnote = window.FootnoteWindows().back().Window;
    std::vector<std::string> links;
    const TRVDocument& doc = footnote->rvPrzypis()->Document();
    for (const TRVItem& item : doc.Items())
        if (doc.JumpNumber(item) >= 0) links.push_back(Cp1250::ToUtf8(doc.TextOf(item)));
    EXPECT_EQ(links, (std::vector<std::string>{"Dz. U. z 2024 r. poz. 1061", "z 2025 r. poz. 1172"}));
    // The entry the library lacks is offered on the makers' page; cancelled, nothing opens.
    dlg->OkCancelAnswers = {false};
    ASSERT_TRUE(click(footnote->rvPrzypis(), 0));
    EXPECT_TRUE(dlg->LastQuestion.contains("Nie ma dziennika: \r\nDz.U.2024.0.1061")) << dlg->LastQuestion.toStdString();
    EXPECT_EQ(tabs->count(), 1);
    ASSERT_TRUE(click(footnote->rvPrzypis(), 1));
    ASSERT_EQ(tabs->count(), 2);
    EXPECT_EQ(window.DocumentTabs()[1]->Id(), TDocumentId::ForJournal(2025, 0, 1172));
    qunsetenv("XDG_CACHE_HOME");
}

// The same citation in the code's own text is a link too; a click opens the entry. So is a
// reference to the entry's article by its kind, date and title: a click shows that article.
TEST(FootnoteCitations, AnAddressInTheTextOpensTheHeldEntry)
{
    test::TempDir dir, cache;
    WriteCitingLibrary(dir.Path());
    qputenv("XDG_CACHE_HOME", QByteArray::fromStdString(cache.Path().string()));
    TfLexoria window(dir.Path(), std::make_shared<ScriptedDialogs>());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto* codes = window.findChild<TUserListBox*>("clbSpisKodeksow");
    QTest::mouseClick(codes->viewport(), Qt::LeftButton, {}, codes->CheckBoxRect(0).center());
    auto* tabs = window.findChild<TPageExtControl*>("pcTablica");
    ASSERT_EQ(tabs->count(), 1);
    const TDocumentTab* tab = window.DocumentTabs()[0];
    // The links are found once the text is shown.
    for (int i = 0; i < 50 && tab->TextLinks().empty(); ++i) QTest::qWait(10);
    ASSERT_EQ(tab->TextLinks().size(), 2u);
    EXPECT_EQ(tab->TextLinks()[0].Length, std::string("Dz. U. z 2025 r. poz. 1172").size());
    EXPECT_EQ(tab->TextLinks()[1].Length, std::string("art. 1").size());
    TRichView* viewer = tabs->currentWidget()->findChild<TRichView*>();
    QTest::mouseClick(viewer->viewport(), Qt::LeftButton, {}, viewer->TextLinkRect(0).center());
    QApplication::processEvents();
    ASSERT_EQ(tabs->count(), 2);
    EXPECT_EQ(window.DocumentTabs()[1]->Id(), TDocumentId::ForJournal(2025, 0, 1172));
    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(0).center());
    QTest::mouseClick(viewer->viewport(), Qt::LeftButton, {}, viewer->TextLinkRect(1).center());
    QApplication::processEvents();
    ASSERT_EQ(tabs->count(), 2);
    ASSERT_EQ(tabs->currentIndex(), 1);
    const TDocumentTab* entry = window.DocumentTabs()[1];
    TRichView* shown = tabs->currentWidget()->findChild<TRichView*>();
    EXPECT_EQ(shown->FlashedRange().Start.Item, entry->Map().LineItems[3]) << "the entry's art. 1 is flashed";
    qunsetenv("XDG_CACHE_HOME");
}

} // namespace

int main(int argc, char** argv)
{
    // Must exist before the fixture builds its window, and must outlive all the tests.
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
