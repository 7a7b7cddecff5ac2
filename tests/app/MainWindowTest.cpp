// The main window driven offscreen with the sample library, its dialogs answered by a
// script: opening, re-activating and closing codes, the code list's marks, the table of
// contents, the view settings and saving.
#include "Cp1250.h"
#include "Fixtures.h"
#include "Generations.h"
#include "Okienko.h"
#include "MainWindowFixture.h"
#include "ScriptedDialogs.h"

#include <QApplication>
#include <QRegularExpression>
#include <QLineEdit>
#include <QListView>
#include <QFontDatabase>
#include <QFontInfo>
#include <set>
#include <csignal>
#include <sys/resource.h>
#include "Przypis.h"
#include "GoToBox.h"
#include <QSvgWidget>
#include <QRadioButton>
#include <QCheckBox>
#include <QAbstractButton>
#include <QClipboard>
#include <QTimer>
#include <QTranslator>
#include "Dialogs.h"
#include "Ink.h"
#include "LexoriaApplication.h"
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QStatusBar>
#include <QProgressBar>
#include <QScrollBar>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

#include <deque>
#include <fstream>
#include <functional>
#include <map>

#include "Licencja.h"
#include "OLexoria.h"
#include "WebLinks.h"

#include <QMouseEvent>
#include <QTextBrowser>

using namespace lexoria;
using lexoria::test::ScriptedDialogs;

namespace {

// A mouse move delivered to a widget as the window system delivers it: to the widget, and
// on to its parents when it does not take it.
void MoveOver(QWidget* w)
{
    // The point is three pixels inside the widget in its own coordinates, and mapToGlobal gives
    // the matching screen position. No button is held, so this is a plain hover. sendEvent returns
    // only after the handlers have run, so a caller can check the result on its next line.
    QMouseEvent move(QEvent::MouseMove, QPointF(3, 3), w->mapToGlobal(QPointF(3, 3)), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(w, &move);
}

class MainWindow : public test::MainWindowFixture {
protected:
    void SetUp() override
    {
        // The base builds and shows the window, and it must run first because CodeList() searches
        // inside that window.
        MainWindowFixture::SetUp();
        // The tests use rows up to 14 and dereference the items without a check. A fatal failure
        // in SetUp keeps the test body from running, so a short list stops here and not at a null
        // item.
        ASSERT_EQ(CodeList()->count(), 15);
    }

    void Click(int row) { CodeList()->setCurrentRow(row); }
    void Settle() { WaitForRefresh(); }
    QString Title(int row) const { return CodeList()->item(row)->text(); }
    bool Checked(int row) const { return CodeList()->item(row)->checkState() == Qt::Checked; }
    int ActiveTab() const { return Tabs()->currentIndex(); }
};

TEST_F(MainWindow, OpeningFromTheListAndReactivatingAnOpenCode)
{
    Click(0);
    // The tab control is looked up by name and the lookup gives null when there is none, so this
    // stops the test before the calls below go through the pointer.
    ASSERT_NE(Tabs(), nullptr);
    EXPECT_EQ(Tabs()->count(), 1);
    EXPECT_TRUE(Checked(0));
    EXPECT_EQ(Window->windowTitle(), "Lexoria: Kodeks cywilny");
    EXPECT_GT(ContentsList()->count(), 5);
    EXPECT_EQ(Window->DocumentTabs()[0]->CodeIndex(), 0);
    const QStringList civilContents = ContentsTexts();

    // Focus arriving in the list opens nothing by itself.
    CodeList()->setFocus(Qt::OtherFocusReason);
    EXPECT_EQ(Tabs()->count(), 1);
    // Checking another code's box opens it too.
    Click(9);
    // Row 9 was already selected by the line before, so selecting and then checking the same code
    // must together give one tab: the count goes from 1 to 2, not to 3.
    CodeList()->item(9)->setCheckState(Qt::Checked);
    EXPECT_EQ(Tabs()->count(), 2);
    // A precondition for the comparison further down: if both codes had the same contents, finding
    // the civil code's list again would prove nothing.
    ASSERT_NE(ContentsTexts(), civilContents) << "the two codes' contents tell them apart";

    Click(0);
    EXPECT_EQ(Tabs()->count(), 2) << "no second tab";
    // The counter comes from the highest number in the page names, so it would show 3 if the code
    // had been loaded again, even if the new page had replaced the old one and the tab count had
    // stayed at 2.
    EXPECT_EQ(DocumentCounter(), 2);
    EXPECT_EQ(ActiveTab(), 0);
    EXPECT_EQ(ContentsTexts(), civilContents) << "the table of contents follows the re-activated code";
    EXPECT_EQ(Window->windowTitle(), "Lexoria: Kodeks cywilny");
    Settle();
    EXPECT_TRUE(ProgressBar()->isHidden()) << "the progress display goes 100 ms after loading";
}

TEST_F(MainWindow, ClosingTheMiddleOfThreeKeepsListsAndTabsInStep)
{
    // Rows 0, 3 and 9 become tabs 0, 1 and 2, so tab 1 below is the code of row 3.
    for (int row : {0, 3, 9}) Click(row);
    Tabs()->setCurrentIndex(1); // the user switches to the middle tab
    EXPECT_EQ(Window->windowTitle(), "Lexoria: Kodeks karny");
    Window->CloseActiveDocument();
    Settle();
    // Closing tab 1 of 0, 1 and 2 moves the code of row 9 from index 2 to index 1. The titles, the
    // tab list, the tab control, the check marks and the current row must all agree on that.
    ASSERT_EQ(Tabs()->count(), 2);
    EXPECT_EQ(Window->DocumentTitles(), (TStringList{"Kodeks cywilny", "Kodeks pracy"}));
    EXPECT_EQ(Window->DocumentTitles().size(), 2u);
    EXPECT_EQ(Window->DocumentTabs().size(), 2u);
    EXPECT_EQ(Window->DocumentTabs().size(), 2u);
    EXPECT_EQ(ActiveTab(), 1) << "the neighbour took the closed tab's place";
    EXPECT_EQ(Tabs()->tabText(1), "Kodeks pracy");
    EXPECT_TRUE(Checked(0));
    EXPECT_FALSE(Checked(3));
    EXPECT_TRUE(Checked(9));
    EXPECT_EQ(CodeList()->currentRow(), 9);
}

TEST_F(MainWindow, ClosingTheLastDocumentWithItsCloseButton)
{
    Click(12);
    // Goes through the tab control's own close button, where the test above calls the window's
    // close method. With the last page gone the control stays in place, empty and hidden, so
    // Tabs() is still usable below.
    Tabs()->PressCloseButton();
    Settle();
    EXPECT_FALSE(Tabs()->isVisible());
    EXPECT_EQ(Tabs()->count(), 0);
    EXPECT_FALSE(Checked(12));
    EXPECT_EQ(ContentsList()->count(), 0);
    EXPECT_EQ(Window->windowTitle(), "Lexoria: Kodeks wykrocze\u0144") << "the caption still names it";
    // With nothing left to close, the same call must answer with a message, which is looked up as
    // the last one recorded.
    Window->CloseActiveDocument();
    ASSERT_FALSE(Dlg->Messages.empty());
    EXPECT_EQ(Dlg->Messages.back(), "Najpierw otwórz jakiś kodeks z listy kodeksów.");
}

TEST_F(MainWindow, UncheckingAsksAndCancelKeepsTheDocument)
{
    Click(6);
    Dlg->OkCancelAnswers = {false};
    CodeList()->item(6)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(Dlg->LastQuestion, "Próba zamknięcia|Czy na pewno zamknąć: \r\nKodeks postępowania cywilnego?");
    EXPECT_EQ(Tabs()->count(), 1);
    EXPECT_TRUE(Checked(6)) << "open, so marked";
    Dlg->OkCancelAnswers = {true};
    CodeList()->item(6)->setCheckState(Qt::Unchecked);
    Settle();
    EXPECT_EQ(Tabs()->count(), 0);
}

TEST_F(MainWindow, TheLastCodeKeepsItsMarkThroughARefresh)
{
    Click(14);
    Click(13);
    Window->RefreshCodeList(true);
    EXPECT_TRUE(Checked(14));
    EXPECT_TRUE(Checked(13));
}

// Each unit in one entry with its name, nested under the units that hold it; a click on an
// entry scrolls to its heading and keeps it marked; scrolling the text moves the mark along.
TEST_F(MainWindow, TheTableOfContentsNamesTheUnitsAndFollowsTheReading)
{
    Click(0);
    TRichView* viewer = ActiveViewer();
    ASSERT_NE(viewer, nullptr);
    Settle();
    EXPECT_TRUE(QTest::qWaitFor([&] { return viewer->FullyMeasured(); }, 30000)) << "the text measured in the background";
    const QStringList rows = ContentsTexts();
    const int book = int(rows.indexOf("KSIĘGA PIERWSZA. CZĘŚĆ OGÓLNA"));
    ASSERT_GE(book, 0) << rows.join('|').toStdString();
    EXPECT_EQ(rows.value(book + 1), "   TYTUŁ I. PRZEPISY WSTĘPNE");
    EXPECT_EQ(rows.value(book + 2), "   TYTUŁ II. OSOBY");
    EXPECT_EQ(rows.value(book + 3), "      DZIAŁ I. OSOBY FIZYCZNE");
    EXPECT_FALSE(rows.contains("      CZĘŚĆ OGÓLNA")) << "the book's name is no unit of its own";
    EXPECT_TRUE(rows.contains("KSIĘGA DRUGA. WŁASNOŚĆ I INNE PRAWA RZECZOWE")) << rows.join('|').toStdString();

    const int row = book + 3;
    QTest::mouseClick(ContentsList()->viewport(), Qt::LeftButton, {}, ContentsList()->visualItemRect(ContentsList()->item(row)).center());
    const int y = viewer->CheckpointY(Window->ActiveTab()->ContentsCheckpoint(row));
    EXPECT_EQ(viewer->ScrollY(), std::min(y / TRichView::ScrollUnit * TRichView::ScrollUnit, viewer->verticalScrollBar()->maximum()));
    const auto markedNow = [&] { return Window->ActiveTab()->ContentsRowOf(Window->ActiveTab()->LineAt(TRichView::ScrollUnit)); };
    EXPECT_EQ(markedNow(), row) << "its heading at the top";
    EXPECT_EQ(ContentsList()->currentRow(), row);

    viewer->setFocus();
    for (int i = 0; i < 6; ++i) QTest::keyClick(viewer, Qt::Key_PageDown);
    const int now = markedNow();
    EXPECT_GT(now, row) << "six pages on, a later unit";
    EXPECT_EQ(ContentsList()->currentRow(), now);
    EXPECT_EQ(Tabs()->count(), 1) << "the mark opens nothing";
    EXPECT_TRUE(viewer->hasFocus()) << "and leaves the keyboard in the text";

    // Another code in front and back again: the list marks the place read in this one.
    Click(9);
    ASSERT_EQ(Tabs()->count(), 2);
    QTest::mouseClick(Tabs()->tabBar(), Qt::LeftButton, {}, Tabs()->tabBar()->tabRect(0).center());
    ASSERT_EQ(Tabs()->currentIndex(), 0);
    EXPECT_EQ(ContentsList()->currentRow(), now);
}

TEST_F(MainWindow, TheFontScalesEveryStyleInProportion)
{
    Click(0);
    Click(9);
    QFont chosen(QStringLiteral("DejaVu Serif"), 12);
    Dlg->Font = TFontChoice{chosen, QColor(0x11, 0x22, 0x33)};
    Window->Czcionka1Click();
    // A reference into the viewer's style table, not a copy, so the checks after the second font
    // choice read the new sizes through the same name.
    const auto& styles = ActiveViewer()->StyleTable()->Style.TextStyles;
    // The chosen size goes to style 0 as it is and the others follow in proportion: 12 gives 14
    // for style 2, 9 for style 3 and 7 for style 7.
    EXPECT_EQ(styles[0].Size, 12);
    EXPECT_EQ(styles[2].Size, 14);
    EXPECT_EQ(styles[3].Size, 9);
    EXPECT_EQ(styles[7].Size, 7);
    EXPECT_EQ(styles[2].FontName, "DejaVu Serif");
    EXPECT_TRUE(styles[2].Bold) << "flags stay as they were";
    // Colours in the style table keep blue in the high byte and red in the low one, so the chosen
    // red 0x11, green 0x22 and blue 0x33 are stored as 0x332211.
    EXPECT_EQ(styles[4].Color, 0x332211);
    EXPECT_TRUE(Dlg->Messages.empty());

    // Bold is an option the style scaling doesn't take over. The user is told so, and the rest of
    // the choice still applies: the size becomes 24 while style 0 stays unbold.
    chosen.setBold(true);
    chosen.setPointSize(24);
    Dlg->Font = TFontChoice{chosen, QColor(0, 0, 0)};
    Window->Czcionka1Click();
    EXPECT_EQ(Dlg->Messages, std::vector<QString>{"Zostały wybrane opcje stylu czcionki, które nie zostaną uwzględnione"});
    EXPECT_EQ(styles[0].Size, 24);
    EXPECT_FALSE(styles[0].Bold);
}

// Every line of text the pale background shows is still there on the background and in the
// font colour the user chooses: the document's own colours (a heading's black, the colour
// chosen with the font) are made to read on a dark background or a light one, a colour with a
// hue keeping it.
TEST_F(MainWindow, EveryLineReadsOnTheBackgroundAndInTheColourChosen)
{
    QTest::mouseClick(CodeList()->viewport(), Qt::LeftButton, {}, CodeList()->CheckBoxRect(0).center());
    TRichView* viewer = ActiveViewer();
    ASSERT_NE(viewer, nullptr);
    QTest::mouseClick(viewer->viewport(), Qt::LeftButton, {}, QPoint(viewer->viewport()->width() - 5, 5));
    ASSERT_TRUE(viewer->hasFocus());
    const auto shot = [&] { return viewer->viewport()->grab().toImage(); };
    const auto ground = [&] { return ResolveStyleColor(viewer->palette(), viewer->StyleTable()->Style.Color); };
    const int lines = test::InkLines(shot(), ground());
    ASSERT_GT(lines, 10);
    const QFont body(QString::fromStdString(viewer->StyleTable()->Style.TextStyles[BodyStyle].FontName),
                     viewer->StyleTable()->Style.TextStyles[BodyStyle].Size);
    struct TCase {
        const char* Name;
        std::optional<QColor> Background, Font; // what the dialogs answer; none: not asked
    };
    const TCase cases[] = {
        {"a black background", QColor(10, 20, 30), {}},
        {"black text chosen on it", {}, QColor(0, 0, 0)},
        {"navy text chosen on it", {}, QColor(0, 0, 128)},
        {"white text on a white background", QColor(255, 255, 255), QColor(255, 255, 255)},
    };
    for (const TCase& c : cases) {
        if (c.Background) {
            Dlg->Colour = *c.Background;
            QTest::keyClick(viewer, Qt::Key_K, Qt::ControlModifier);
        }
        if (c.Font) {
            Dlg->Font = TFontChoice{body, *c.Font};
            QTest::keyClick(viewer, Qt::Key_F, Qt::ControlModifier);
        }
        const QImage image = shot();
        EXPECT_EQ(test::InkLines(image, ground()), lines) << c.Name;
        if (c.Font && c.Font->blue() == 128) {
            // The navy made lighter, still blue.
            int blue = 0, other = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x) {
                    if (!test::InkAt(image, x, y, ground())) continue;
                    const QColor ink = image.pixelColor(x, y);
                    ++(ink.blue() > ink.red() + 40 ? blue : other);
                }
            EXPECT_GT(blue, 10 * other) << c.Name;
        }
    }
}

// Ctrl+W and Ctrl+F4 close the document in front, with the keyboard in its text or in the
// code list, and its box is unmarked; with none open they say what to do, as "Zamknij
// otwarty" does.
TEST_F(MainWindow, CtrlWAndCtrlF4CloseTheDocumentInFront)
{
    Window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Window.get()));
    for (int row : {0, 1, 9}) QTest::mouseClick(CodeList()->viewport(), Qt::LeftButton, {}, CodeList()->CheckBoxRect(row).center());
    ASSERT_EQ(Tabs()->count(), 3);
    ASSERT_EQ(Tabs()->tabText(ActiveTab()), Title(9));
    QTest::mouseClick(ActiveViewer()->viewport(), Qt::LeftButton, {}, QPoint(ActiveViewer()->viewport()->width() - 5, 5));
    ASSERT_TRUE(ActiveViewer()->hasFocus());
    QTest::keyClick(ActiveViewer(), Qt::Key_W, Qt::ControlModifier);
    Settle();
    ASSERT_EQ(Tabs()->count(), 2);
    EXPECT_FALSE(Checked(9));
    EXPECT_TRUE(Checked(0) && Checked(1));
    const QString front = Tabs()->tabText(ActiveTab());
    CodeList()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(CodeList(), Qt::Key_F4, Qt::ControlModifier);
    Settle();
    ASSERT_EQ(Tabs()->count(), 1);
    EXPECT_NE(Tabs()->tabText(0), front);
    EXPECT_EQ(int(Checked(0)) + int(Checked(1)), 1);
    QTest::keyClick(CodeList(), Qt::Key_W, Qt::ControlModifier);
    Settle();
    EXPECT_TRUE(Window->DocumentTabs().empty());
    EXPECT_TRUE(Dlg->Messages.empty());
    QTest::keyClick(Window.get(), Qt::Key_W, Qt::ControlModifier);
    EXPECT_EQ(Dlg->Messages, std::vector<QString>{"Najpierw otwórz jakiś kodeks z listy kodeksów."});
}

// A key given to two commands runs neither (Qt calls it ambiguous): every key of the
// window's menus and of its own shortcuts belongs to one command.
TEST_F(MainWindow, EveryKeyBelongsToOneCommand)
{
    std::map<QString, QStringList> owners;
    std::function<void(QMenu*)> walk = [&](QMenu* menu) {
        for (QAction* a : menu->actions()) {
            if (a->menu()) walk(a->menu());
            for (const QKeySequence& key : a->shortcuts()) owners[key.toString()] << a->text();
        }
    };
    for (QAction* a : Window->menuBar()->actions())
        if (a->menu()) walk(a->menu());
    for (QShortcut* s : Window->findChildren<QShortcut*>()) owners[s->key().toString()] << "QShortcut";
    for (const auto& [key, names] : owners) EXPECT_EQ(names.size(), 1) << key.toStdString() << ": " << names.join(", ").toStdString();
    // A sign given with Shift and without it ("Ctrl+Shift++" and "Ctrl++") is two matches of
    // one key press on X11, whose key mapper offers the sign without the Shift that made it:
    // then neither runs. (A letter or a function key is the same key with Shift: no clash.)
    for (const auto& [key, names] : owners) {
        const QKeySequence k(key);
        if (k.count() != 1 || !(k[0].keyboardModifiers() & Qt::ShiftModifier)) continue;
        if (int(k[0].key()) > 0xFF || QChar(int(k[0].key())).isLetterOrNumber()) continue;
        const QKeySequence plain(QKeyCombination(k[0].keyboardModifiers() & ~Qt::ShiftModifier, k[0].key()));
        EXPECT_FALSE(owners.count(plain.toString())) << key.toStdString() << " and " << plain.toString().toStdString();
    }
    for (const char* key : {"Ctrl+W", "Ctrl+F4", "Ctrl++", "Ctrl+-", "Ctrl+0", "Ctrl+F", "Ctrl+K", "Ctrl+S", "Ctrl+G", "F3"})
        EXPECT_TRUE(owners.count(QString::fromLatin1(key))) << key;
}

TEST_F(MainWindow, TheCloseButtonCaptionsAfterTwoClicks)
{
    // The first click comes before a code has been opened. The caption turns to the opposite
    // choice at once, and the setting has to be remembered for the tab control that the next Click
    // brings up.
    Window->Duzewylczniki1Click();
    EXPECT_EQ(Caption(LargeButtonsAction()), "Małe wyłączniki");
    Click(1);
    EXPECT_FALSE(Tabs()->SmallCloseBtn()) << "a tab control made later takes the setting";
    // The second click meets a tab control that already exists, so it must change that control as
    // well as the captions of both menu actions.
    Window->Duzewylczniki1Click();
    EXPECT_EQ(Caption(LargeButtonsAction()), "Duże wyłączniki");
    EXPECT_EQ(Caption(LargeButtonsTabAction()), "Duże wyłączniki");
    EXPECT_TRUE(Tabs()->SmallCloseBtn());
}

TEST_F(MainWindow, SavingAppendsTheExtensionAndAsksBeforeReplacing)
{
    test::TempDir dir;
    Click(9);
    const QString base = QString::fromStdString((dir / "a.html").string());
    // The number beside the name is the chosen file type: 1 saves HTML and 3 saves text. The
    // extension is added even to a name that already ends in it, so "a.html" becomes
    // "a.html.html".
    Dlg->Save = TSaveChoice{base, 1};
    Window->Zapisz1Click();
    EXPECT_TRUE(std::filesystem::exists(dir / "a.html.html"));
    // The HTML save also writes a picture into the same folder as the page.
    EXPECT_TRUE(std::filesystem::exists(dir / "rvimg1.bmp"));
    Dlg->Save = TSaveChoice{QString::fromStdString((dir / "k").string()), 3};
    Window->Zapisz1Click();
    ASSERT_TRUE(std::filesystem::exists(dir / "k.txt"));
    // Emptying the file marks it: if the refused save wrote anything, the size would no longer be
    // 0.
    std::filesystem::resize_file(dir / "k.txt", 0);
    Dlg->Replace = false;
    Window->Zapisz1Click();
    EXPECT_EQ(std::filesystem::file_size(dir / "k.txt"), 0u) << "not replaced when the user says no";
}

// "Pliki" → "Zapisz z przypisami…" (Alt+P, R) writes the text as "Zapisz" does, byte for byte,
// and after it every footnote of the code; "Zapisz" itself writes none.
TEST_F(MainWindow, SavingWithFootnotesWritesThemAfterTheText)
{
    test::TempDir dir;
    Click(0); // Kodeks cywilny, with footnotes
    const auto read = [](const std::filesystem::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const auto withFootnotes = [&](const std::string& name, int type) {
        Dlg->Save = TSaveChoice{QString::fromStdString((dir / name).string()), type};
        QTest::keyClick(Window.get(), Qt::Key_P, Qt::AltModifier);
        QWidget* menu = QApplication::activePopupWidget();
        ASSERT_NE(menu, nullptr);
        QTest::keyClick(menu, Qt::Key_R);
    };
    Dlg->Save = TSaveChoice{QString::fromStdString((dir / "kc").string()), 3};
    Window->Zapisz1Click();
    withFootnotes("kcp", 3);
    const std::string text = read(dir / "kc.txt"), notes = read(dir / "kcp.txt");
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(Dlg->LastProposedName, "Kodeks cywilny");
    ASSERT_EQ(notes.substr(0, text.size()), text);
    EXPECT_EQ(notes.substr(text.size(), 24), "\r\n\r\n" + std::string(20, '_'));
    // Every footnote line the library gave, in order.
    const TStringList& lines = Window->DocumentTabs()[0]->Footnotes().Lines;
    std::size_t at = text.size(), written = 0;
    for (const std::string& line : lines) {
        if (line.empty()) continue;
        at = notes.find("\r\n" + line, at);
        ASSERT_NE(at, std::string::npos) << Cp1250::ToUtf8(line);
        ++written;
    }
    EXPECT_GE(written, 10u);
    EXPECT_EQ(text.find(lines[1]), std::string::npos) << "the given save has no footnotes";

    Dlg->Save = TSaveChoice{QString::fromStdString((dir / "kc").string()), 1};
    Window->Zapisz1Click();
    withFootnotes("kcp", 1);
    const std::string html = read(dir / "kc.html"), htmlNotes = read(dir / "kcp.html");
    const std::size_t end = html.rfind("\r\n</FONT>");
    ASSERT_NE(end, std::string::npos);
    EXPECT_EQ(htmlNotes.substr(0, end), html.substr(0, end));
    EXPECT_NE(htmlNotes.find("<HR>\r\n<P>(1)&nbsp "), std::string::npos);
    EXPECT_EQ(html.find("<HR>"), std::string::npos);
}

TEST_F(MainWindow, CopyWithNothingSelectedLeavesTheClipboard)
{
    Click(2);
    // A known text on the clipboard shows whether the copy touched it. An empty clipboard could
    // not tell an unchanged clipboard from one that was cleared.
    QApplication::clipboard()->setText("kept");
    Window->KopiujClick();
    EXPECT_EQ(QApplication::clipboard()->text(), "kept");
    Window->ZaznaczWszystkoClick();
    Window->KopiujClick();
    EXPECT_TRUE(QApplication::clipboard()->text().contains("KODEKS KARNY WYKONAWCZY"));
}

// Every button of the toolbar is the given height, lies whole inside the tool panel, and has
// the room its picture and caption ask for.
void ExpectButtonsWhole(QToolBar* toolbar, QWidget* panel, int height)
{
    for (QAction* a : toolbar->actions()) {
        QWidget* button = toolbar->widgetForAction(a);
        // An action may have no widget, and buttons that don't fit the toolbar's width are hidden
        // by Qt. Neither has a place on screen to measure.
        if (!button || !button->isVisible()) continue;
        SCOPED_TRACE(a->text().toStdString());
        EXPECT_EQ(button->height(), height);
        // The size hint is the room the button's style, picture and caption ask for. If it were
        // taller than the button, part of them would be cut off.
        EXPECT_LE(button->sizeHint().height(), button->height());
        // mapTo turns the button's corner into the panel's coordinates, which needs the panel to
        // be an ancestor of the button. The rectangle can then be compared with the panel's own.
        const QRect inPanel(button->mapTo(panel, QPoint(0, 0)), button->size());
        EXPECT_TRUE(panel->rect().contains(inPanel)) << inPanel.y() << "+" << inPanel.height() << " in " << panel->height();
    }
}

TEST_F(MainWindow, ButtonStylesSizeTheToolbarPanel)
{
    ExpectButtonsWhole(Toolbar(), ToolbarPanel(), 52);
    EXPECT_EQ(ToolbarPanel()->height(), 57);
    Window->eksty1Click();
    // The height with captions only is taken while that style is in force, to be compared after
    // the switch to icons, which must need more room.
    const int textOnly = ToolbarPanel()->height();
    Window->Ikony1Click();
    EXPECT_EQ(Toolbar()->toolButtonStyle(), Qt::ToolButtonIconOnly);
    ExpectButtonsWhole(Toolbar(), ToolbarPanel(), 37);
    EXPECT_EQ(ToolbarPanel()->height(), 37);
    EXPECT_GT(ToolbarPanel()->height(), textOnly);
    Window->Ikonyiteksty1Click();
    EXPECT_EQ(Toolbar()->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    ExpectButtonsWhole(Toolbar(), ToolbarPanel(), 52);
}

// The offscreen screen is 800 x 800: the window's 1040 do not fit, so it takes the screen's
// width from its left edge; its height fits and it is centred.
TEST_F(MainWindow, TheWindowOpensCentredAndFittedToTheScreen)
{
    const QRect screen = Window->screen()->availableGeometry();
    ASSERT_LT(screen.width(), 1040);
    ASSERT_GE(screen.height(), 598);
    const QRect frame = Window->frameGeometry();
    EXPECT_EQ(Window->height() - Window->menuBar()->height(), 598);
    // The document area has room for the whole height of the start panel, its links at the
    // bottom included.
    QWidget* field = Part<QWidget>("pPole");
    EXPECT_GE(StartPanel()->y(), 0);
    EXPECT_LE(StartPanel()->geometry().bottom(), field->rect().bottom());
    EXPECT_EQ(frame.left(), screen.left());
    EXPECT_EQ(frame.width(), screen.width());
    // Centred up to the frame's edges, which the window system tells only once it is shown.
    EXPECT_LE(std::abs(frame.center().y() - screen.center().y()), frame.height() - Window->height());
    // The about box is 345 wide; its version and the library's lines make it taller than 330.
    TO_Lexoria box(Window.get(), {QStringLiteral("W bibliotece: 22 dokumenty")});
    box.show();
    EXPECT_EQ(box.width(), 345);
    EXPECT_GT(box.height(), 330);
    EXPECT_EQ(box.pos(), screen.topLeft() + QPoint((screen.width() - 345) / 2, (screen.height() - box.height()) / 2));
}

TEST_F(MainWindow, TheCodeListShowsWholeTitlesInLowItems)
{
    QListWidget* list = CodeList();
    EXPECT_EQ(list->size(), QSize(260, 201));
    EXPECT_FALSE(list->horizontalScrollBar()->isVisible());
    for (int row = 0; row < list->count(); ++row) {
        const QString title = list->item(row)->text();
        EXPECT_LE(list->visualItemRect(list->item(row)).left() + QFontMetrics(list->font()).horizontalAdvance(title),
                  list->viewport()->width())
            << title.toStdString();
    }
    EXPECT_LE(list->visualItemRect(list->item(0)).height(), 14);
}

TEST_F(MainWindow, TheAboutBoxLinksTurnRedAndGreenAgain)
{
    // The checks inside the lambda run only if the dialog does. This flag, set after the type
    // check, makes the test fail if no dialog was run or a different one came up.
    bool shown = false;
    // The lambda takes the dialog in place of a user. It refers to locals of the test, which is
    // sound because OLexoria1Click runs it before returning. A failed ASSERT inside leaves only
    // the lambda, not the test.
    Dlg->OnRun = [&](QDialog& dialog) {
        auto* box = dynamic_cast<TO_Lexoria*>(&dialog);
        ASSERT_NE(box, nullptr);
        shown = true;
        EXPECT_EQ(box->windowTitle(), "O programie Lexoria");
        MoveOver(box->BrakmorLabel());
        EXPECT_TRUE(box->BrakmorLabel()->IsRed());
        MoveOver(box->BrakmorLogo());
        EXPECT_TRUE(box->BrakmorLabel()->IsRed()) << "moving over a logo changes no colour";
        // Moving over the box itself, outside its labels, is what takes the red off again. The
        // step over the logo comes before it because the label must still be red to show that a
        // logo leaves the colour alone.
        MoveOver(box);
        EXPECT_FALSE(box->BrakmorLabel()->IsRed());
        EXPECT_FALSE(box->QuadrelisLabel()->IsRed());
    };
    Window->OLexoria1Click();
    EXPECT_TRUE(shown);
    // The start panel's links follow the same rule.
    MoveOver(StartQuadrelisLabel());
    EXPECT_TRUE(StartQuadrelisLabel()->IsRed());
    MoveOver(StartPanel());
    EXPECT_FALSE(StartQuadrelisLabel()->IsRed());
}

TEST_F(MainWindow, TheLicenceWindowShowsTheTextWithItsLinks)
{
    QString html;
    Dlg->OnRun = [&](QDialog& dialog) {
        auto* licence = dynamic_cast<TfLicencja*>(&dialog);
        ASSERT_NE(licence, nullptr);
        // The HTML is copied out while the dialog is there, so the checks after the call don't
        // depend on the dialog's lifetime.
        html = licence->Text()->toHtml();
        EXPECT_TRUE(licence->Text()->toPlainText().contains("Licencja programu Lexoria"));
        EXPECT_TRUE(licence->Text()->toPlainText().contains("niewyłącznej"));
    };
    Window->Licencja1Click();
    EXPECT_TRUE(html.contains("href=\"www.quadrelis.pl\"")) << html.toStdString();
    EXPECT_TRUE(html.contains("href=\"https://www.brakmor.pl/\""));
    EXPECT_EQ(TfLicencja::LinkTarget("www.quadrelis.pl"), QUrl("http://www.quadrelis.pl"));
    EXPECT_EQ(TfLicencja::LinkTarget("https://www.brakmor.pl/"), QUrl("https://www.brakmor.pl/"));
    EXPECT_EQ(ContactMailText("14:05:09"),
              "mailto:lexoria@quadrelis.pl?Subject=Lexoria 14:05:09&Body=Dotyczy programu Lexoria...");
    // The subject's time is the locale's own long time, less the zone that Qt adds to it.
    const QTime time(14, 5, 9);
    const QString zone = QDateTime::currentDateTime().timeZoneAbbreviation();
    for (const char* name : {"pl_PL", "en_US", "de_DE", "ja_JP"}) {
        const QLocale locale(QString::fromLatin1(name));
        QString expected = locale.toString(time, QLocale::LongFormat);
        // If the zone were not in Qt's text, removing it would do nothing and the comparison below
        // would test nothing.
        ASSERT_TRUE(expected.contains(zone)) << name;
        // Removing the zone can leave a space behind, which simplified() trims: "14:05:09 CET"
        // becomes "14:05:09".
        expected = expected.remove(zone).simplified();
        EXPECT_EQ(LongTimeText(locale, time), expected) << name;
        // Minutes and seconds must survive the removal, so the time stays a long one in each of
        // the four locales.
        EXPECT_TRUE(expected.contains("05") && expected.contains("09")) << name;
    }
    // Addresses with the file or javascript scheme are refused, and the caller learns it from the
    // false result.
    EXPECT_FALSE(OpenLink(QUrl("file:///etc/passwd")));
    EXPECT_FALSE(OpenLink(QUrl("javascript:alert(1)")));
}

TEST(MainWindowStart, AMissingLicenceFileIsAnErrorAndTheWindowOpensEmpty)
{
    test::TempDir dir;
    auto dlg = std::make_shared<ScriptedDialogs>();
    // The window is given an empty folder as its program folder, so there is no licence text to be
    // found. The fixture isn't used because it always passes the real one.
    TfLexoria window(dir.Path(), dlg);
    bool empty = false;
    dlg->OnRun = [&](QDialog& dialog) {
        // A cast to a reference throws if another kind of dialog is run. The flag starts false, so
        // it becomes true only if the licence window did come up, and without text.
        empty = dynamic_cast<TfLicencja&>(dialog).Text()->toPlainText().isEmpty();
    };
    window.Licencja1Click();
    ASSERT_EQ(dlg->Messages.size(), 1u);
    EXPECT_TRUE(dlg->Messages[0].startsWith("error: Cannot open file")) << dlg->Messages[0].toStdString();
    EXPECT_TRUE(empty);
}

TEST(MainWindowStart, TheDataFolderIsFoundBesideTheParentFolder)
{
    // The program in a folder of its own with its dictionary, the data folder beside that
    // folder's parent.
    namespace fs = std::filesystem;
    test::TempDir dir;
    fs::create_directory(dir / "elsewhere");
    fs::copy(fs::path(LEXORIA_PROGRAM_DIR) / "Lexoria", dir / "Lexoria", fs::copy_options::recursive);
    fs::copy_file(fs::path(LEXORIA_PROGRAM_DIR) / "Zuvadaruv.sko", dir / "elsewhere" / "Zuvadaruv.sko");
    auto dlg = std::make_shared<ScriptedDialogs>();
    TfLexoria window(dir / "elsewhere" / "", dlg);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(window.findChild<QListWidget*>("clbSpisKodeksow")->count(), 15);
    EXPECT_EQ(window.DataFolder(), dir / "Lexoria" / "");
}

// A library whose codes volume no longer matches the list its writer left: the window shows
// none of it and says which file, and reads the library again once it is written anew.
TEST(MainWindowStart, ALibraryThatDoesNotMatchItsListIsRefusedNamingTheFileUntilWrittenAnew)
{
    namespace fs = std::filesystem;
    const fs::path sample(LEXORIA_PROGRAM_DIR);
    test::TempDir dir;
    fs::copy(sample / "Lexoria", dir / "Lexoria", fs::copy_options::recursive);
    fs::copy_file(sample / "Zuvadaruv.sko", dir / "Zuvadaruv.sko");
    {
        std::fstream codes(dir / "Lexoria" / "Lexoria.rdu", std::ios::in | std::ios::out | std::ios::binary);
        for (int i = 0; i < 200; ++i) {
            codes.seekg(8000 + 50 * i);
            const char c = char(codes.get() ^ 0x5A);
            codes.seekp(8000 + 50 * i);
            codes.put(c);
        }
    }
    auto dlg = std::make_shared<ScriptedDialogs>();
    TfLexoria window(dir / "", dlg);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto* codeList = window.findChild<QListWidget*>("clbSpisKodeksow");
    EXPECT_EQ(codeList->count(), 0);
    ASSERT_EQ(dlg->Messages.size(), 1u);
    const QString file = QString::fromStdString((dir / "Lexoria" / "Lexoria.rdu").string());
    EXPECT_TRUE(dlg->Messages[0].contains("jest uszkodzona") && dlg->Messages[0].contains(file)) << dlg->Messages[0].toStdString();
    EXPECT_TRUE(window.statusBar()->currentMessage().contains(file));

    // Another program writes the library anew (as pack does): the window reads it.
    InstallGeneration(dir.Path(), [&](const fs::path& generation) {
        fs::copy(sample / "Lexoria", generation / "Lexoria", fs::copy_options::recursive);
        fs::copy_file(sample / "Zuvadaruv.sko", generation / "Zuvadaruv.sko");
    });
    QTRY_COMPARE_WITH_TIMEOUT(codeList->count(), 15, 10000);
    EXPECT_EQ(dlg->Messages.size(), 1u);
}

// Under a dark desktop theme the system's text colour is light grey; the document and the
// lists keep their pale background, so their text must turn dark, and the saved HTML says
// what the user saw.
TEST(DarkTheme, TextOnThePaleBackgroundStaysReadable)
{
    const QPalette saved = QApplication::palette();
    QPalette dark = saved;
    const QColor light(224, 224, 224);
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) dark.setColor(role, light);
    for (auto role : {QPalette::Window, QPalette::Base, QPalette::Button}) dark.setColor(role, QColor(40, 40, 40));
    // The palette is set before the window is made, so the window is built under the dark theme as
    // it would be on a dark desktop.
    QApplication::setPalette(dark);
    // Puts the palette back however the test ends, including the early return of a failed ASSERT,
    // so later tests don't run dark. It is declared before the window and so is destroyed after
    // it.
    struct Restore {
        QPalette P;
        ~Restore() { QApplication::setPalette(P); }
    } restore{saved};

    auto dlg = std::make_shared<ScriptedDialogs>();
    TfLexoria window(std::filesystem::path(LEXORIA_PROGRAM_DIR), dlg);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto* codes = window.findChild<TUserListBox*>("clbSpisKodeksow");
    for (auto* list : {codes, window.findChild<TUserListBox*>("lbSpisTresci")}) {
        const QPalette p = list->palette();
        EXPECT_GE(ContrastRatio(p.color(QPalette::Text), p.color(QPalette::Base)), 4.5);
    }
    // Opens the code of row 9 through its check box, which gives the window the viewer fetched on
    // the next line.
    QTest::mouseClick(codes->viewport(), Qt::LeftButton, {}, codes->CheckBoxRect(9).center());
    auto* viewer = window.findChild<TRichView*>();
    ASSERT_NE(viewer, nullptr);
    viewer->verticalScrollBar()->setValue(viewer->verticalScrollBar()->maximum() / 2); // body text, not headings
    const QImage shot = viewer->viewport()->grab().toImage();
    int grey = 0, darkPixels = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const QColor c = shot.pixelColor(x, y);
            // Counts pixels in the theme's light text colour, 224 in each channel, give or take 4.
            // A pixel of 226, 224, 221 counts, one with 215 in a channel doesn't.
            if (std::abs(c.red() - 224) <= 4 && std::abs(c.green() - 224) <= 4 && std::abs(c.blue() - 224) <= 4) ++grey;
            if (c.green() < 96) ++darkPixels;
        }
    EXPECT_EQ(grey, 0);
    // No grey pixels would also be found in an empty picture. The dark ones prove that text was
    // really drawn in the part captured.
    EXPECT_GT(darkPixels, 500);

    test::TempDir dir;
    dlg->Save = TSaveChoice{QString::fromStdString((dir / "dark").string()), 1};
    window.Zapisz1Click();
    std::ifstream in(dir / "dark.html", std::ios::binary);
    const std::string html((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The saved page must carry the resolved black, not the theme's text colour, whose 224 per
    // channel is E0E0E0 in hexadecimal.
    EXPECT_NE(html.find("<FONT size=4 color=\"#000000\""), std::string::npos) << html.substr(0, 400);
    EXPECT_EQ(html.find("#E0E0E0"), std::string::npos);
}

// Under a dark theme every text the window shows reads on what it stands on: each visible
// widget's text colours against its background, a ratio of 4.5 at least. The walk covers the
// start panel, a code with the find bar, a footnote window with its journal links, a journal
// with its "Zmienia:" strip, search results and the go-to box saying why.
namespace {

// Finds the colour a widget stands on by climbing to the nearest one that fills its own
// background, or to the window. A label that fills nothing, inside a panel that does, gets the
// panel's colour.
QColor BackgroundOf(const QWidget* w)
{
    const QWidget* ground = w;
    while (ground->parentWidget() && !ground->autoFillBackground() && !ground->isWindow()) ground = ground->parentWidget();
    return ground->palette().color(ground->backgroundRole());
}

// Uses EXPECT throughout, so one run reports all the unreadable texts it meets. The second
// argument names the stage in the message, since the same window is checked several times.
void ExpectReadable(QWidget* root, const char* where)
{
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    // findChildren returns descendants only, so the root is added by hand.
    widgets.prepend(root);
    for (QWidget* w : widgets) {
        // A widget inside a hidden parent isn't visible either, so parts not on screen are left
        // out. Whatever is to be checked must be shown before the call.
        if (!w->isVisible()) continue;
        const auto check = [&](const QColor& text, const QColor& ground, const char* what) {
            EXPECT_GE(ContrastRatio(text, ground), 4.5)
                << where << ": " << w->metaObject()->className() << " " << w->objectName().toStdString() << " " << what
                << " " << text.name().toStdString() << " on " << ground.name().toStdString();
        };
        const QPalette& p = w->palette();
        if (auto* label = qobject_cast<QLabel*>(w)) {
            if (label->text().isEmpty()) continue;
            check(p.color(label->foregroundRole()), BackgroundOf(label), "text");
            // A label draws its links in the colour the HTML gives them, else in the
            // application's link colour (not the label's own palette).
            static const QRegularExpression anchor(QStringLiteral("<a [^>]*>"));
            for (auto it = anchor.globalMatch(label->text()); it.hasNext();) {
                const QString tag = it.next().captured();
                // Six characters past the start of "color:" the value begins, and seven are taken,
                // as in "#0000ff". A link without a colour of its own falls to the application's
                // palette.
                const int at = tag.indexOf(QStringLiteral("color:"));
                check(at >= 0 ? QColor(tag.mid(at + 6, 7)) : QApplication::palette().color(QPalette::Link), BackgroundOf(label),
                      "link");
            }
        } else if (auto* view = qobject_cast<TRichView*>(w)) {
            const TRVStyle& styles = view->StyleTable()->Style;
            // Only styles that text in the open document uses are checked, once each. The colours
            // go through the viewer's resolving calls, so the check is on what it shows and not on
            // the raw table entries.
            std::set<int> used;
            for (const TRVItem& item : view->Document().Items())
                if (item.Kind == ItemKind::Text) used.insert(item.Style);
            for (int style : used)
                check(view->ResolveTextColor(styles.TextStyles[std::size_t(style)].Color), view->ResolveColor(styles.Color),
                      "style");
        } else if (qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractItemView*>(w)) {
            check(p.color(QPalette::Text), p.color(QPalette::Base), "text");
        } else if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w)) {
            // Check boxes and radio buttons are abstract buttons too, so they have to be tested
            // before the general case. Their caption stands on what lies behind them, not on a
            // button face.
            check(p.color(QPalette::WindowText), BackgroundOf(w), "text");
        } else if (qobject_cast<QAbstractButton*>(w)) {
            check(p.color(QPalette::ButtonText), p.color(QPalette::Button), "text");
        }
    }
}

} // namespace

TEST(DarkTheme, EveryTextTheWindowShowsReadsOnItsBackground)
{
    const QPalette saved = QApplication::palette();
    QPalette dark = saved;
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::BrightText})
        dark.setColor(role, QColor(230, 230, 230));
    dark.setColor(QPalette::Window, QColor(0x22, 0x20, 0x20));
    dark.setColor(QPalette::Base, QColor(0x3D, 0x3D, 0x3D));
    dark.setColor(QPalette::Button, QColor(0x30, 0x30, 0x30));
    dark.setColor(QPalette::Highlight, QColor(0x2A, 0x82, 0xDA));
    dark.setColor(QPalette::HighlightedText, Qt::black);
    QApplication::setPalette(dark);
    struct Restore {
        QPalette P;
        ~Restore() { QApplication::setPalette(P); }
    } restore{saved};
    // The cache folder must be set before the window is made, so that it can't pick up the user's
    // own cache. It is declared before the window and therefore outlives it.
    test::TempDir cache;
    qputenv("XDG_CACHE_HOME", QByteArray::fromStdString(cache.Path().string()));

    auto dlg = std::make_shared<ScriptedDialogs>();
    TfLexoria window(std::filesystem::path(LEXORIA_PROGRAM_DIR), dlg);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ExpectReadable(&window, "start");

    auto* codes = window.findChild<TUserListBox*>("clbSpisKodeksow");
    QTest::mouseClick(codes->viewport(), Qt::LeftButton, {}, codes->CheckBoxRect(0).center());
    // F3 brings up the find bar, whose field takes the typed word, so its texts are on screen for
    // the check.
    QTest::keyClick(&window, Qt::Key_F3);
    QTest::keyClicks(window.findChild<QLineEdit*>("eSzukaj"), "prawa");
    ExpectReadable(&window, "a code and the find bar");

    // A footnote that cites a journal, in its window.
    const TDocumentTab* tab = window.ActiveTab();
    // Holds the footnote's index plus one, so that 0 can mean none found. The loop stops at the
    // first footnote that cites the journal.
    int cites = 0;
    for (std::size_t f = 0; f < tab->Footnotes().Ranges.size() && !cites; ++f) {
        TStringList lines;
        CopyFootnoteLines(tab->Footnotes(), std::int32_t(f), lines);
        for (const auto& l : lines)
            if (l.find("1990.55.321") != std::string::npos) cites = int(f) + 1;
    }
    ASSERT_GT(cites, 0);
    // Takes the one off again: a footnote at index 4 gives 5 above and the jump FirstMarkerJump +
    // 4 here, the same as clicking its marker in the text.
    window.rvTekstJump(FirstMarkerJump + cites - 1);
    TfPrzypis* footnote = window.FootnoteWindows().back().Window;
    ExpectReadable(footnote, "footnote window");
    footnote->rvPrzypisJump(0);
    // A reference's place in the list is also its jump number, so the journal is searched for by
    // name and its position passed on. The list is read after the first jump, and its size again
    // on each pass.
    for (std::size_t i = 0; i < footnote->References().size(); ++i)
        if (footnote->References()[i].Name == "1990.55.321") footnote->rvPrzypisJump(int(i));
    // Pending events run and the index is awaited before the strip is looked at, so the check
    // doesn't race with either.
    QApplication::processEvents();
    window.WaitForIndex();
    auto* strip = window.ActiveTab()->ChangesStrip();
    ASSERT_NE(strip, nullptr);
    EXPECT_TRUE(strip->isVisible());
    ExpectReadable(&window, "a journal and its strip");

    auto* box = window.findChild<QLineEdit*>("eSzukajWBibliotece");
    QTest::keyClicks(box, "kodeks");
    QTest::keyClick(box, Qt::Key_Return);
    // The results are checked only once the index is ready; before that the window might not show
    // them yet.
    window.WaitForIndex();
    ExpectReadable(&window, "search results");

    QTest::keyClick(&window, Qt::Key_G, Qt::ControlModifier);
    auto* go = window.findChild<TGoToBox*>("fPrzejdz");
    QTest::keyClicks(go->Edit(), "art. 999");
    QTest::keyClick(go->Edit(), Qt::Key_Return);
    // The box must have something to say, or the check below would pass without the text it is
    // meant for. The article number 999 is one that the box answers with a reason.
    ASSERT_FALSE(go->Reason().isEmpty());
    ExpectReadable(go, "go to");
    go->close();
    qunsetenv("XDG_CACHE_HOME");
}

// A journal's "Zmienia:" strip that wraps is opaque: nothing behind the tab shows through.
TEST_F(MainWindow, TheChangesStripHidesWhatIsBehindIt)
{
    test::TempDir cache;
    qputenv("XDG_CACHE_HOME", QByteArray::fromStdString(cache.Path().string()));
    Window->resize(560, Window->height()); // a narrow window wraps the strip
    Window->Navigate({TDocumentId::ForJournal(1990, 55, 321)});
    Window->WaitForIndex();
    QLabel* strip = Window->ActiveTab()->ChangesStrip();
    ASSERT_TRUE(strip && strip->isVisible());
    // One and a half lines is the limit between one line with its margins and two lines: with a
    // line spacing of 16 the strip has to be higher than 24.
    ASSERT_GT(strip->height(), strip->fontMetrics().lineSpacing() * 3 / 2) << "the strip wraps";
    // The start panel's picture lies under the strip: the strip's own background covers it.
    QWidget* picture = StartPanel()->findChild<QSvgWidget*>();
    // Both rectangles are brought into the window's coordinates, since the picture and the strip
    // have different parents and could not be compared otherwise.
    const QRect under(picture->mapTo(Window.get(), QPoint(0, 0)), picture->size());
    // A band two pixels high, starting three above the strip's bottom edge: for a strip 40 high
    // these are its rows 37 and 38. The picture has to reach it, which the next check makes sure
    // of.
    const QRect band(strip->mapTo(Window.get(), QPoint(0, strip->height() - 3)), QSize(strip->width(), 2));
    ASSERT_TRUE(under.intersects(band)) << "the picture must be behind the strip for this to show anything";
    const QImage shot = Window->grab(band).toImage();
    const QRgb ground = strip->palette().color(QPalette::Window).rgb();
    int other = 0;
    // Compares the band's first row with the strip's background colour, pixel by pixel and
    // exactly. A single pixel that differs fails the test.
    for (int x = 0; x < shot.width(); ++x) other += shot.pixel(x, 0) != ground;
    EXPECT_EQ(other, 0);
    qunsetenv("XDG_CACHE_HOME");
}

// The menus by keyboard: every item has its underlined letter, none twice in a menu, and
// Alt with a menu's letter then an item's letter runs the item.
TEST_F(MainWindow, MenuItemsAnswerTheirUnderlinedLetters)
{
    for (QAction* menuAction : Window->menuBar()->actions()) {
        QMenu* menu = menuAction->menu();
        // A fresh set for each menu, because the same letter may serve in two menus but not twice
        // in one. insert reports a letter already there through its second value, and lower case
        // makes "Z" and "z" the same.
        std::set<QChar> letters;
        for (QAction* a : menu->actions()) {
            if (a->isSeparator() || !a->isVisible()) continue;
            const int at = a->text().indexOf('&');
            ASSERT_GE(at, 0) << a->text().toStdString();
            EXPECT_TRUE(letters.insert(a->text().at(at + 1).toLower()).second) << a->text().toStdString();
        }
    }
    Click(0);
    QTest::keyClick(Window.get(), Qt::Key_E, Qt::AltModifier);
    // The open menu is a pop-up of its own, so the second key has to be sent to it and not to the
    // window.
    QWidget* menu = QApplication::activePopupWidget();
    ASSERT_NE(menu, nullptr);
    QTest::keyClick(menu, Qt::Key_Z); // "&Znajdź…"
    EXPECT_TRUE(Part<QWidget>("pSzukaj")->isVisible());
}

// A list with the keyboard shows it with a frame.
TEST_F(MainWindow, AListWithTheKeyboardHasAFrame)
{
    // Looks at the column one pixel in from the left and counts the rows in the highlight colour.
    // A frame colours nearly the whole column, while one selected row covers only its own height,
    // so more than half separates them: over 100 in a viewport 200 high.
    const auto framed = [](QListWidget* list) {
        const QImage shot = list->viewport()->grab().toImage();
        const QRgb frame = list->palette().color(QPalette::Highlight).rgb();
        int n = 0;
        for (int y = 0; y < shot.height(); ++y) n += shot.pixel(1, y) == frame;
        return n > shot.height() / 2;
    };
    EXPECT_FALSE(framed(CodeList()));
    CodeList()->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(framed(CodeList()));
    // Moving the focus must take the frame from the first list as well as give it to the second,
    // so both are checked again.
    ContentsList()->setFocus(Qt::TabFocusReason);
    EXPECT_FALSE(framed(CodeList()));
    EXPECT_TRUE(framed(ContentsList()));
}

// Qt's own dialogs speak Polish: the font dialog as a user opens it, its labels and buttons.
TEST(QtDialogsInPolish, TheFontDialogSpeaksPolish)
{
    QTranslator* translator = InstallPolishQtTranslations(*QCoreApplication::instance());
    ASSERT_NE(translator, nullptr) << "Qt's Polish translations are not installed";
    QStringList texts;
    // Has to be queued before ChooseFont, which doesn't return while its dialog is open. The
    // dialog's own event loop then runs this, reads the captions and closes it.
    QTimer::singleShot(0, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        for (auto* button : dialog->findChildren<QAbstractButton*>()) texts << button->text().remove('&');
        for (auto* label : dialog->findChildren<QLabel*>()) texts << label->text().remove('&');
        dialog->close();
    });
    QtDialogs dialogs;
    // Closing the dialog counts as choosing nothing, so the result is empty.
    EXPECT_FALSE(dialogs.ChooseFont(nullptr, TFontChoice{QFont(), Qt::black}));
    EXPECT_TRUE(texts.contains("Anuluj")) << texts.join('|').toStdString();
    EXPECT_TRUE(texts.contains("Rozmiar")) << texts.join('|').toStdString();
    // The translator works for the whole application. It is taken out again so that tests run
    // after this one don't get Polish texts from Qt.
    QCoreApplication::removeTranslator(translator);
    delete translator;
}

// The save dialogs as a user meets them: the first opens in the home folder (not where the
// program was started from), the next ones in the folder the last save went to, the PDF one
// too; a remembered folder that is gone gives the home folder again.
TEST(QtDialogsSaveFolder, StartsAtHomeThenWhereTheLastSaveWent)
{
    test::TempDir home, elsewhere, acts;
    // The program started from another folder than the home one; both put back however the
    // test ends.
    struct TRestore {
        QByteArray Home = qgetenv("HOME");
        QString Cwd = QDir::currentPath();
        ~TRestore()
        {
            QDir::setCurrent(Cwd);
            qputenv("HOME", Home);
        }
    } restore;
    qputenv("HOME", QByteArray::fromStdString(home.Path().string()));
    QDir::setCurrent(QString::fromStdString(elsewhere.Path().string()));
    const auto canonical = [](const QString& path) { return QDir(path).canonicalPath().toStdString(); };
    std::string shown;
    // Notes the folder the dialog shows, types name and presses Enter.
    const auto answer = [&](const QString& name) {
        QTimer::singleShot(0, [&, name] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog) return ADD_FAILURE() << "no save dialog";
            shown = canonical(dialog->directory().path());
            // The keys go where a user's go: the dialog in front, its file name box with the
            // keyboard (the box then also drops what its typing selected on the way).
            dialog->activateWindow();
            auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            if (!QTest::qWaitForWindowActive(dialog) || !edit || !edit->hasFocus()) {
                ADD_FAILURE() << "the file name box has no keyboard";
            } else {
                edit->selectAll();
                QTest::keyClicks(edit, name);
                QTest::keyClick(edit, Qt::Key_Return);
            }
            if (dialog->isVisible()) {
                dialog->reject();
                ADD_FAILURE() << "Enter in the file name box did not save";
            }
        });
    };
    const std::string homePath = canonical(QString::fromStdString(home.Path().string()));
    const QString actsPath = QString::fromStdString(acts.Path().string());
    QtDialogs dialogs;
    answer(actsPath + "/Kodeks cywilny");
    const auto first = dialogs.SaveFile(nullptr, QStringLiteral("Kodeks cywilny"), 1);
    EXPECT_EQ(shown, homePath);
    ASSERT_TRUE(first);
    EXPECT_EQ(QFileInfo(first->FileName).absolutePath().toStdString(), actsPath.toStdString());

    answer("Kodeks karny");
    dialogs.SaveFile(nullptr, QStringLiteral("Kodeks karny"), 1);
    EXPECT_EQ(shown, canonical(actsPath));
    answer("Kodeks karny.pdf");
    const auto pdf = dialogs.SavePdfFile(nullptr, QStringLiteral("Kodeks karny.pdf"));
    EXPECT_EQ(shown, canonical(actsPath));
    ASSERT_TRUE(pdf);
    EXPECT_EQ(canonical(QFileInfo(*pdf).absolutePath()), canonical(actsPath));

    std::filesystem::remove_all(acts.Path());
    answer("Kodeks pracy");
    dialogs.SaveFile(nullptr, QStringLiteral("Kodeks pracy"), 1);
    EXPECT_EQ(shown, homePath);
}

// The font dialog opens on the font as the text shows it (the family it resolves to, its
// regular face: no italic chosen for the user), and Enter in its lists or its size box is OK
// for the whole dialog. The program's own font name falls back to another family; DejaVu Serif lists an
// italic face first.
TEST(QtDialogsInPolish, TheFontDialogShowsTheFontAsItIsAndEnterIsOk)
{
    QTranslator* translator = InstallPolishQtTranslations(*QCoreApplication::instance());
    // Where the user presses Enter: in the family list, the style list, the size box.
    enum Where { Families, Styles, Size };
    const struct {
        const char* family;
        Where where;
    } cases[] = {{"Zuruzo", Families}, {"DejaVu Serif", Styles}, {"DejaVu Serif", Size}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.family) + " " + std::to_string(int(c.where)));
        const QFont asStored(QString::fromLatin1(c.family), 14);
        QString familyShown, styleShown;
        bool stillOpen = false;
        QTimer::singleShot(0, [&] {
            QWidget* dialog = QApplication::activeModalWidget();
            if (!dialog) return;
            // Qt's font chooser lists family, style and size, in that order.
            const auto lists = dialog->findChildren<QListView*>();
            if (lists.size() >= 2 && QTest::qWaitForWindowActive(dialog)) {
                familyShown = lists[0]->currentIndex().data().toString();
                styleShown = lists[1]->currentIndex().data().toString();
                // The user clicks the entry selected (or into the size box) and presses Enter.
                QWidget* at = nullptr;
                if (c.where == Size) {
                    for (QLineEdit* edit : dialog->findChildren<QLineEdit*>())
                        if (edit->text() == QStringLiteral("14")) at = edit;
                    if (at) QTest::mouseClick(at, Qt::LeftButton);
                } else {
                    QListView* list = lists[c.where == Families ? 0 : 1];
                    at = list;
                    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->currentIndex()).center());
                }
                if (at) QTest::keyClick(at, Qt::Key_Return);
            }
            // Still there a moment later: Enter did not close it. The timer goes with the dialog.
            QTimer::singleShot(100, dialog, [&stillOpen, dialog] {
                stillOpen = true;
                dialog->close();
            });
        });
        QtDialogs dialogs;
        const std::optional<TFontChoice> chosen = dialogs.ChooseFont(nullptr, TFontChoice{asStored, Qt::black});
        EXPECT_FALSE(stillOpen) << "Enter closes the dialog";
        EXPECT_EQ(familyShown.toStdString(), QFontInfo(asStored).family().toStdString());
        const QFont face = QFontDatabase::font(familyShown, styleShown, 14);
        EXPECT_FALSE(face.italic() || face.bold()) << styleShown.toStdString();
        EXPECT_TRUE(chosen.has_value()) << "Enter is OK";
        if (!chosen) continue;
        EXPECT_EQ(chosen->Font.family().toStdString(), QFontInfo(asStored).family().toStdString());
        EXPECT_EQ(chosen->Font.pointSize(), 14);
        EXPECT_FALSE(chosen->Font.italic() || chosen->Font.bold() || chosen->Font.underline() || chosen->Font.strikeOut());
    }
    QCoreApplication::removeTranslator(translator);
    delete translator;
}

} // namespace

// Tests written below this function run as well: the TEST macros register them while the program's
// static objects are set up, before main starts.
int main(int argc, char** argv)
{
    // Qt needs the application object before the first widget is made, so it comes before the
    // tests and lives until they are done.
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

namespace {

// A user's click at the middle of a code's check box.
void ClickBox(TUserListBox* list, int row)
{
    // Read here only to make sure that the row has a box. Scrolling may move the item, so the
    // place to click is worked out again after it.
    const QRect box = list->CheckBoxRect(row);
    ASSERT_TRUE(box.isValid());
    list->scrollToItem(list->item(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->CheckBoxRect(row).center());
}

TEST_F(MainWindow, ACheckBoxClickSelectsItsCodeFirstAndActsOnIt)
{
    // A fresh start: the box opens the code, with its mark.
    ClickBox(CodeList(), 3);
    ASSERT_NE(Tabs(), nullptr);
    EXPECT_EQ(Tabs()->count(), 1);
    EXPECT_EQ(Window->windowTitle(), "Lexoria: " + Title(3));
    EXPECT_EQ(CodeList()->currentRow(), 3);
    Settle();
    EXPECT_TRUE(Checked(3)) << "the first document keeps its mark";

    // Another code open and selected: the box of the first asks to close the first.
    ClickBox(CodeList(), 0);
    Settle();
    ASSERT_EQ(Tabs()->count(), 2);
    EXPECT_TRUE(Checked(0));
    Dlg->OkCancelAnswers = {false};
    ClickBox(CodeList(), 3);
    EXPECT_EQ(Dlg->LastQuestion, "Próba zamknięcia|Czy na pewno zamknąć: \r\n" + Title(3) + "?");
    EXPECT_EQ(Tabs()->count(), 2) << "Cancel keeps it open";
    EXPECT_EQ(Window->windowTitle(), "Lexoria: " + Title(3)) << "the clicked code was selected first";

    EXPECT_TRUE(Checked(3)) << "after Cancel the code is open, so marked";
    EXPECT_TRUE(Checked(0));

    Dlg->OkCancelAnswers = {true};
    ClickBox(CodeList(), 3);
    Settle();
    EXPECT_EQ(Dlg->LastQuestion, "Próba zamknięcia|Czy na pewno zamknąć: \r\n" + Title(3) + "?");
    ASSERT_EQ(Tabs()->count(), 1);
    EXPECT_EQ(Window->DocumentTitles(), (TStringList{"Kodeks cywilny"}));
    EXPECT_FALSE(Checked(3));
    EXPECT_TRUE(Checked(0));
}

// The arrow keys move the selection and open nothing; Enter opens the code selected, Space
// marks its box and so opens it, or asks to close the code it names (that one, even when
// another is in front); "Anuluj" leaves the code open and marked.
TEST_F(MainWindow, TheKeysMoveTheSelectionAndEnterOrSpaceActs)
{
    const int morski = int(Window->CodeTitles().indexOf("Kodeks morski"));
    ASSERT_EQ(morski, 4);
    const QRect first = CodeList()->visualItemRect(CodeList()->item(0));
    QTest::mouseClick(CodeList()->viewport(), Qt::LeftButton, {}, QPoint(first.right() - 10, first.center().y()));
    ASSERT_EQ(Tabs()->count(), 1);
    ASSERT_TRUE(CodeList()->hasFocus());
    for (int i = 0; i < 3; ++i) QTest::keyClick(CodeList(), Qt::Key_Down);
    EXPECT_EQ(CodeList()->currentRow(), 3);
    EXPECT_EQ(Tabs()->count(), 1) << "the codes passed over stay closed";
    EXPECT_FALSE(Checked(1) || Checked(2) || Checked(3));
    QTest::keyClick(CodeList(), Qt::Key_Return);
    ASSERT_EQ(Tabs()->count(), 2);
    EXPECT_EQ(Window->ActiveTab()->Caption(), Title(3));
    EXPECT_TRUE(Checked(3));

    QTest::keyClick(CodeList(), Qt::Key_Down);
    QTest::keyClick(CodeList(), Qt::Key_Space);
    ASSERT_EQ(Tabs()->count(), 3);
    EXPECT_EQ(Window->ActiveTab()->Caption(), "Kodeks morski");
    EXPECT_TRUE(Checked(morski));
    // Unchecked, and "Anuluj": the box is marked again at once.
    Dlg->OkCancelAnswers = {false};
    QTest::keyClick(CodeList(), Qt::Key_Space);
    EXPECT_EQ(Dlg->LastQuestion, "Próba zamknięcia|Czy na pewno zamknąć: \r\nKodeks morski?");
    EXPECT_EQ(Tabs()->count(), 3);
    EXPECT_TRUE(Checked(morski));
    Settle();
    EXPECT_TRUE(Checked(morski));

    // Up to Kodeks karny, open behind Kodeks morski: Space and OK close Kodeks karny.
    QTest::keyClick(CodeList(), Qt::Key_Up);
    EXPECT_EQ(Window->ActiveTab()->Caption(), "Kodeks morski") << "the selection only moved";
    Dlg->OkCancelAnswers = {true};
    QTest::keyClick(CodeList(), Qt::Key_Space);
    Settle();
    EXPECT_EQ(Window->DocumentTitles(), (TStringList{"Kodeks cywilny", "Kodeks morski"}));
    EXPECT_FALSE(Checked(3));
    EXPECT_TRUE(Checked(0) && Checked(morski));
}

// Closed with every code open and a journal after them, the window comes back with every
// code marked, the last one too.
// Closed while search results stood in the place of the table of contents, the window comes
// back with its table of contents: the search hid it, not the user.
TEST(MainWindowSession, TheTableOfContentsComesBackAfterASearch)
{
    test::TempDir dir, cache;
    qputenv("XDG_CACHE_HOME", QByteArray::fromStdString(cache.Path().string()));
    const std::filesystem::path file = dir / "lexoria.conf";
    auto dlg = std::make_shared<ScriptedDialogs>();
    {
        TfLexoria window(std::filesystem::path(LEXORIA_PROGRAM_DIR), dlg);
        window.EnableSession(file);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        ClickBox(window.findChild<TUserListBox*>("clbSpisKodeksow"), 0);
        auto* box = window.findChild<QLineEdit*>("eSzukajWBibliotece");
        ASSERT_NE(box, nullptr);
        QTest::mouseClick(box, Qt::LeftButton);
        QTest::keyClicks(box, "szkoda");
        QTest::keyClick(box, Qt::Key_Return);
        window.WaitForIndex();
        ASSERT_FALSE(window.findChild<TUserListBox*>("lbSpisTresci")->isVisible()) << "the results in its place";
        window.close();
    }
    TfLexoria window(std::filesystem::path(LEXORIA_PROGRAM_DIR), dlg);
    window.EnableSession(file);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto* contents = window.findChild<TUserListBox*>("lbSpisTresci");
    EXPECT_TRUE(contents->isVisible());
    EXPECT_GT(contents->count(), 0);
    window.close();
    qunsetenv("XDG_CACHE_HOME");
}

TEST(MainWindowSession, SixteenTabsComeBackEachCodeMarked)
{
    test::TempDir dir;
    const std::filesystem::path file = dir / "lexoria.conf";
    auto dlg = std::make_shared<ScriptedDialogs>();
    {
        TfLexoria window(std::filesystem::path(LEXORIA_PROGRAM_DIR), dlg);
        window.EnableSession(file);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        auto* codes = window.findChild<TUserListBox*>("clbSpisKodeksow");
        for (int row = 0; row < codes->count(); ++row) ClickBox(codes, row);
        window.Navigate({TDocumentId::ForJournal(1990, 55, 321)});
        ASSERT_EQ(window.DocumentTabs().size(), 16u);
        window.close();
    }
    TfLexoria window(std::filesystem::path(LEXORIA_PROGRAM_DIR), dlg);
    window.EnableSession(file);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QCoreApplication::processEvents();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window.RefreshPending(); }, 10000)) << "the refreshes that follow a restore";
    QCoreApplication::processEvents();
    ASSERT_EQ(window.DocumentTabs().size(), 16u);
    auto* codes = window.findChild<TUserListBox*>("clbSpisKodeksow");
    for (int row = 0; row < codes->count(); ++row)
        EXPECT_EQ(codes->item(row)->checkState(), Qt::Checked) << codes->item(row)->text().toStdString();
    window.close();
}

TEST_F(MainWindow, ASaveThatCannotWriteSaysSoAndLeavesNoFile)
{
    Click(0);
    test::TempDir dir;
    const auto name = [](const std::filesystem::path& p) { return QString::fromStdU16String(p.u16string()); };
    struct Case {
        const char* What;
        std::filesystem::path Target; // without the extension
        const char* Reason;
    };
    std::ofstream(dir / "plain-file") << "x";
    std::ofstream(dir / "locked.txt") << "keep";
    std::filesystem::permissions(dir / "locked.txt", std::filesystem::perms::owner_read);
    for (const Case& c : {Case{"a folder that does not exist", dir / "missing" / "kc", "Nie ma folderu: "},
                          Case{"a read-only file", dir / "locked", "Plik jest tylko do odczytu."},
                          Case{"a folder that is a file", dir / "plain-file" / "kc", "Nie ma folderu: "}}) {
        Dlg->Messages.clear();
        Dlg->Save = TSaveChoice{name(c.Target), 3};
        Window->Zapisz1Click();
        ASSERT_EQ(Dlg->Messages.size(), 1u) << c.What;
        EXPECT_TRUE(Dlg->Messages[0].startsWith("error: Nie można zapisać pliku: " + name(c.Target) + ".txt\r\n"))
            << c.What << ": " << Dlg->Messages[0].toStdString();
        EXPECT_TRUE(Dlg->Messages[0].contains(QString::fromUtf8(c.Reason))) << c.What;
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
    std::ifstream locked(dir / "locked.txt");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(locked), {}), "keep");

    // A write that fails after the checks pass (here the file may not grow past 100 bytes,
    // as a full disk stops it): the message with the reason, and no file, whole or part.
    {
        rlimit before{};
        getrlimit(RLIMIT_FSIZE, &before);
        const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = before;
        small.rlim_cur = 100;
        setrlimit(RLIMIT_FSIZE, &small);
        Dlg->Messages.clear();
        Dlg->Save = TSaveChoice{name(dir / "kc"), 3};
        Window->Zapisz1Click();
        setrlimit(RLIMIT_FSIZE, &before);
        std::signal(SIGXFSZ, oldSignal);
    }
    ASSERT_EQ(Dlg->Messages.size(), 1u);
    EXPECT_TRUE(Dlg->Messages[0].startsWith("error: Nie można zapisać pliku: " + name(dir / "kc") + ".txt\r\n"))
        << Dlg->Messages[0].toStdString();
    EXPECT_TRUE(Dlg->Messages[0].endsWith("Plik jest za duży.")) << "the system's reason, in Polish";
    EXPECT_FALSE(std::filesystem::exists(dir / "kc.txt"));

    // And a save that works leaves exactly its file.
    Dlg->Messages.clear();
    Dlg->Save = TSaveChoice{name(dir / "ok"), 3};
    Window->Zapisz1Click();
    EXPECT_TRUE(Dlg->Messages.empty());
    EXPECT_GT(std::filesystem::file_size(dir / "ok.txt"), 1000u);
    EXPECT_EQ(test::EntryNames(dir.Path()), (std::set<std::string>{"locked.txt", "ok.txt", "plain-file"}));
}

// Links planted where a save writes, at the chosen name, at a picture's name and at the
// name the saves once used for their temporary file, lead nowhere: the save's files
// replace the links (the pictures keep their names) and the files they pointed to stay
// as they were.
TEST_F(MainWindow, ASaveReplacesLinksAtItsNamesAndWritesNothingThroughThem)
{
    Click(9);
    test::TempDir dir, elsewhere;
    const auto name = [](const std::filesystem::path& p) { return QString::fromStdU16String(p.u16string()); };
    const auto read = [](const std::filesystem::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::vector<std::string> planted = {"kc.txt", "kc.txt.lexoria-part", "kc.html", "kc.html.lexoria-part",
                                              "rvimg1.bmp", "kc.pdf", "kc.pdf.lexoria-part"};
    for (const std::string& link : planted) {
        std::ofstream(elsewhere / link) << "the user's own " << link;
        std::filesystem::create_symlink(elsewhere / link, dir / link);
    }
    Dlg->Replace = true;
    Dlg->Save = TSaveChoice{name(dir / "kc"), 3};
    Window->Zapisz1Click();
    Dlg->Save = TSaveChoice{name(dir / "kc"), 1};
    Window->Zapisz1Click();
    Dlg->Pdf = name(dir / "kc.pdf");
    Window->ZapiszPdfClick();
    EXPECT_TRUE(Dlg->Messages.empty()) << Dlg->Messages.front().toStdString();

    for (const std::string& link : planted)
        EXPECT_EQ(read(elsewhere / link), "the user's own " + link) << link << " was written through";
    for (const char* saved : {"kc.txt", "kc.html", "rvimg1.bmp", "kc.pdf"}) {
        EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(dir / saved))) << saved;
        EXPECT_GT(std::filesystem::file_size(dir / saved), 50u) << saved;
    }
    EXPECT_NE(read(dir / "kc.html").find("<IMG src=\"rvimg1.bmp\">"), std::string::npos);
    EXPECT_EQ(read(dir / "rvimg1.bmp").substr(0, 2), "BM");
    EXPECT_EQ(read(dir / "kc.pdf").substr(0, 5), "%PDF-");
    EXPECT_EQ(test::EntryNames(dir.Path()), (std::set<std::string>(planted.begin(), planted.end())))
        << "nothing but the saves' own files";
}

} // namespace

// Alt and an underlined letter, or F10, open the menus; the viewer's pop-up menu shows the
// main menu's shortcuts, and the keys keep acting through the main menu.
TEST_F(MainWindow, MenusOpenFromTheKeyboardAndThePopUpMenuShowsTheShortcuts)
{
    // Menu keys and shortcuts depend on the active window, so it is activated and awaited before
    // the first key is sent.
    Window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Window.get()));
    auto* files = Part<QMenu>("Pliki1");
    auto* help = Part<QMenu>("Pomoc1");
    QTest::keyClick(Window.get(), Qt::Key_C, Qt::AltModifier);
    EXPECT_TRUE(help->isVisible());
    // Closed before the next key, since an open menu would take the keyboard.
    help->close();
    QTest::keyClick(Window.get(), Qt::Key_F10);
    EXPECT_TRUE(files->isVisible());
    files->close();

    QStringList shortcuts;
    for (QAction* a : Part<QMenu>("pmPodreczne")->actions())
        if (!a->isSeparator() && !a->shortcut().isEmpty()) shortcuts << a->shortcut().toString();
    // Compares the whole list, so the order of the menu's items counts as well as their keys.
    EXPECT_EQ(shortcuts, QStringList({"Ctrl+C", "Ctrl+A", "Ctrl+S", "Ctrl+P", "Ctrl+F", "Ctrl+K", "F3", "Ctrl+G"}));

    QTest::mouseClick(CodeList()->viewport(), Qt::LeftButton, {}, CodeList()->CheckBoxRect(0).center());
    ASSERT_NE(ActiveViewer(), nullptr);
    ActiveViewer()->setFocus();
    // The pop-up and the main menu name the same keys. If both acted on them, Qt would find the
    // shortcut ambiguous and trigger neither, so a selection here shows that exactly one answers.
    QTest::keyClick(ActiveViewer(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_TRUE(ActiveViewer()->HasSelection());
}
