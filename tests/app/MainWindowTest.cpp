// The main window driven offscreen with the sample library, its dialogs answered by a
// script: opening, re-activating and closing codes, the code list's marks, the table of
// contents, the view settings and saving.
#include "Cp1250.h"
#include "Fixtures.h"
#include "Okienko.h"
#include "MainWindowFixture.h"
#include "ScriptedDialogs.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QScrollBar>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

#include <deque>
#include <fstream>
#include <functional>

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
    QMouseEvent move(QEvent::MouseMove, QPointF(3, 3), w->mapToGlobal(QPointF(3, 3)), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(w, &move);
}

class MainWindow : public test::MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        ASSERT_EQ(CodeList()->count(), 15);
    }

    void Click(int row) { CodeList()->setCurrentRow(row); }
    void Settle() { QTest::qWait(150); }
    QString Title(int row) const { return CodeList()->item(row)->text(); }
    bool Checked(int row) const { return CodeList()->item(row)->checkState() == Qt::Checked; }
    int ActiveTab() const { return Tabs()->currentIndex(); }
};

TEST_F(MainWindow, OpeningFromTheListAndReactivatingAnOpenCode)
{
    Click(0);
    ASSERT_NE(Tabs(), nullptr);
    EXPECT_EQ(Tabs()->count(), 1);
    EXPECT_TRUE(Checked(0));
    EXPECT_EQ(Window->windowTitle(), "Lexoria: Kodeks cywilny");
    EXPECT_GT(ContentsList()->count(), 5);
    EXPECT_EQ(Window->Documents()[0].CodeIndex, 0);
    const QStringList civilContents = ContentsTexts();

    // Focus arriving in the list opens nothing by itself.
    CodeList()->setFocus(Qt::OtherFocusReason);
    EXPECT_EQ(Tabs()->count(), 1);
    // Checking another code's box opens it too.
    Click(9);
    CodeList()->item(9)->setCheckState(Qt::Checked);
    EXPECT_EQ(Tabs()->count(), 2);
    ASSERT_NE(ContentsTexts(), civilContents) << "the two codes' contents tell them apart";

    Click(0);
    EXPECT_EQ(Tabs()->count(), 2) << "no second tab";
    EXPECT_EQ(DocumentCounter(), 2);
    EXPECT_EQ(ActiveTab(), 0);
    EXPECT_EQ(ContentsTexts(), civilContents) << "the table of contents follows the re-activated code";
    EXPECT_EQ(Window->windowTitle(), "Lexoria: Kodeks cywilny");
    Settle();
    EXPECT_TRUE(ProgressBar()->isHidden()) << "the progress display goes 100 ms after loading";
}

TEST_F(MainWindow, ClosingTheMiddleOfThreeKeepsListsAndTabsInStep)
{
    for (int row : {0, 3, 9}) Click(row);
    Tabs()->setCurrentIndex(1); // the user switches to the middle tab
    EXPECT_EQ(Window->windowTitle(), "Lexoria: Kodeks karny");
    Window->CloseActiveDocument();
    Settle();
    ASSERT_EQ(Tabs()->count(), 2);
    EXPECT_EQ(Window->DocumentTitles(), (TStringList{"Kodeks cywilny", "Kodeks pracy"}));
    EXPECT_EQ(Window->DocumentPaths().size(), 2u);
    EXPECT_EQ(Window->Documents().size(), 2u);
    EXPECT_EQ(Window->FootnoteRanges().size(), 2u);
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
    Tabs()->PressCloseButton();
    Settle();
    EXPECT_FALSE(Tabs()->isVisible());
    EXPECT_EQ(Tabs()->count(), 0);
    EXPECT_FALSE(Checked(12));
    EXPECT_EQ(ContentsList()->count(), 0);
    EXPECT_EQ(Window->windowTitle(), "Lexoria: Kodeks wykrocze\u0144") << "the caption still names it";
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
    EXPECT_FALSE(Checked(6)) << "unchecked until the next refresh";
    Dlg->OkCancelAnswers = {true};
    CodeList()->item(6)->setCheckState(Qt::Checked);
    CodeList()->item(6)->setCheckState(Qt::Unchecked);
    Settle();
    EXPECT_EQ(Tabs()->count(), 0);
}

TEST_F(MainWindow, TheLastCodeNeverGetsItsMarkBackFromARefresh)
{
    Click(14);
    Click(13);
    Window->RefreshCodeList(true);
    EXPECT_FALSE(Checked(14));
    EXPECT_TRUE(Checked(13));
}

TEST_F(MainWindow, TheTableOfContentsScrollsToItsHeading)
{
    Click(0);
    TRichView* viewer = ActiveViewer();
    ASSERT_NE(viewer, nullptr);
    ASSERT_GT(ContentsList()->count(), 12);
    ContentsList()->setCurrentRow(12);
    const int y = viewer->CheckpointY(12);
    EXPECT_EQ(viewer->ScrollY(), std::min(y / TRichView::ScrollUnit * TRichView::ScrollUnit, viewer->verticalScrollBar()->maximum()));
}

TEST_F(MainWindow, TheFontScalesEveryStyleInProportion)
{
    Click(0);
    Click(9);
    QFont chosen(QStringLiteral("DejaVu Serif"), 12);
    Dlg->Font = TFontChoice{chosen, QColor(0x11, 0x22, 0x33)};
    Window->Czcionka1Click();
    const auto& styles = ActiveViewer()->StyleTable()->Style.TextStyles;
    EXPECT_EQ(styles[0].Size, 12);
    EXPECT_EQ(styles[2].Size, 14);
    EXPECT_EQ(styles[3].Size, 9);
    EXPECT_EQ(styles[7].Size, 7);
    EXPECT_EQ(styles[2].FontName, "DejaVu Serif");
    EXPECT_TRUE(styles[2].Bold) << "flags stay as they were";
    EXPECT_EQ(styles[4].Color, 0x332211);
    EXPECT_TRUE(Dlg->Messages.empty());

    chosen.setBold(true);
    chosen.setPointSize(24);
    Dlg->Font = TFontChoice{chosen, QColor(0, 0, 0)};
    Window->Czcionka1Click();
    EXPECT_EQ(Dlg->Messages, std::vector<QString>{"Zostały wybrane opcje stylu czcionki, które nie zostaną uwzględnione"});
    EXPECT_EQ(styles[0].Size, 24);
    EXPECT_FALSE(styles[0].Bold);
}

TEST_F(MainWindow, TheCloseButtonCaptionsAfterTwoClicks)
{
    Window->Duzewylczniki1Click();
    EXPECT_EQ(LargeButtonsAction()->text(), "Małe wyłączniki");
    Click(1);
    EXPECT_FALSE(Tabs()->SmallCloseBtn()) << "a tab control made later takes the setting";
    Window->Duzewylczniki1Click();
    EXPECT_EQ(LargeButtonsAction()->text(), "Duże wyłączniki");
    EXPECT_EQ(LargeButtonsTabAction()->text(), "Duże wyłączniki");
    EXPECT_TRUE(Tabs()->SmallCloseBtn());
}

TEST_F(MainWindow, SavingAppendsTheExtensionAndAsksBeforeReplacing)
{
    test::TempDir dir;
    Click(9);
    const QString base = QString::fromStdString((dir / "a.html").string());
    Dlg->Save = TSaveChoice{base, 1};
    Window->Zapisz1Click();
    EXPECT_TRUE(std::filesystem::exists(dir / "a.html.html"));
    EXPECT_TRUE(std::filesystem::exists(dir / "rvimg1.bmp"));
    Dlg->Save = TSaveChoice{QString::fromStdString((dir / "k").string()), 3};
    Window->Zapisz1Click();
    ASSERT_TRUE(std::filesystem::exists(dir / "k.txt"));
    std::filesystem::resize_file(dir / "k.txt", 0);
    Dlg->Replace = false;
    Window->Zapisz1Click();
    EXPECT_EQ(std::filesystem::file_size(dir / "k.txt"), 0u) << "not replaced when the user says no";
}

TEST_F(MainWindow, CopyWithNothingSelectedLeavesTheClipboard)
{
    Click(2);
    QApplication::clipboard()->setText("kept");
    Window->KopiujClick();
    EXPECT_EQ(QApplication::clipboard()->text(), "kept");
    Window->ZaznaczWszystkoClick();
    Window->KopiujClick();
    EXPECT_TRUE(QApplication::clipboard()->text().contains("KODEKS KARNY WYKONAWCZY"));
}

TEST_F(MainWindow, ButtonStylesSizeTheToolbarPanel)
{
    Window->eksty1Click();
    const int textOnly = ToolbarPanel()->height();
    Window->Ikony1Click();
    EXPECT_EQ(Toolbar()->toolButtonStyle(), Qt::ToolButtonIconOnly);
    EXPECT_GT(ToolbarPanel()->height(), textOnly);
    Window->Ikonyiteksty1Click();
    EXPECT_EQ(Toolbar()->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
}

TEST_F(MainWindow, TheAboutBoxLinksTurnRedAndGreenAgain)
{
    bool shown = false;
    Dlg->OnRun = [&](QDialog& dialog) {
        auto* box = dynamic_cast<TO_Lexoria*>(&dialog);
        ASSERT_NE(box, nullptr);
        shown = true;
        EXPECT_EQ(box->windowTitle(), "O programie Lexoria");
        MoveOver(box->BrakmorLabel());
        EXPECT_TRUE(box->BrakmorLabel()->IsRed());
        MoveOver(box->BrakmorLogo());
        EXPECT_TRUE(box->BrakmorLabel()->IsRed()) << "moving over a logo changes no colour";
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
    EXPECT_FALSE(OpenLink(QUrl("file:///etc/passwd")));
    EXPECT_FALSE(OpenLink(QUrl("javascript:alert(1)")));
}

TEST(MainWindowStart, AMissingLicenceFileIsAnErrorAndTheWindowOpensEmpty)
{
    test::TempDir dir;
    auto dlg = std::make_shared<ScriptedDialogs>();
    TfLexoria window(dir.Path(), dlg);
    bool empty = false;
    dlg->OnRun = [&](QDialog& dialog) {
        empty = dynamic_cast<TfLicencja&>(dialog).Text()->toPlainText().isEmpty();
    };
    window.Licencja1Click();
    ASSERT_EQ(dlg->Messages.size(), 1u);
    EXPECT_TRUE(dlg->Messages[0].startsWith("error: Cannot open file")) << dlg->Messages[0].toStdString();
    EXPECT_TRUE(empty);
}

TEST(MainWindowStart, TheDataFolderIsFoundBesideTheParentFolder)
{
    auto dlg = std::make_shared<ScriptedDialogs>();
    TfLexoria window(std::filesystem::path(LEXORIA_PROGRAM_DIR) / "elsewhere" / "", dlg);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(window.findChild<QListWidget*>("clbSpisKodeksow")->count(), 15);
    EXPECT_EQ(window.DataFolder(), std::filesystem::path(LEXORIA_PROGRAM_DIR) / "Lexoria" / "");
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

namespace {

// A user's click at the middle of a code's check box.
void ClickBox(TUserListBox* list, int row)
{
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

    EXPECT_FALSE(Checked(3)) << "after Cancel the mark stays off until the list is refreshed";
    // A click on the empty box puts the mark back, asking nothing.
    Dlg->LastQuestion.clear();
    ClickBox(CodeList(), 3);
    EXPECT_TRUE(Checked(3));
    EXPECT_TRUE(Dlg->LastQuestion.isEmpty());
    EXPECT_EQ(Tabs()->count(), 2);

    Dlg->OkCancelAnswers = {true};
    ClickBox(CodeList(), 3);
    Settle();
    EXPECT_EQ(Dlg->LastQuestion, "Próba zamknięcia|Czy na pewno zamknąć: \r\n" + Title(3) + "?");
    ASSERT_EQ(Tabs()->count(), 1);
    EXPECT_EQ(Window->DocumentTitles(), (TStringList{"Kodeks cywilny"}));
    EXPECT_FALSE(Checked(3));
    EXPECT_TRUE(Checked(0));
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

    // A write that fails after the checks pass (here the temporary file beside the target
    // cannot be made, as on a full disk): the message with the reason, and no file.
    std::filesystem::create_directory(dir / "kc.txt.lexoria-part");
    Dlg->Messages.clear();
    Dlg->Save = TSaveChoice{name(dir / "kc"), 3};
    Window->Zapisz1Click();
    ASSERT_EQ(Dlg->Messages.size(), 1u);
    EXPECT_TRUE(Dlg->Messages[0].startsWith("error: Nie można zapisać pliku: " + name(dir / "kc") + ".txt\r\n"))
        << Dlg->Messages[0].toStdString();
    EXPECT_FALSE(std::filesystem::exists(dir / "kc.txt"));

    // And a save that works leaves exactly its file.
    Dlg->Messages.clear();
    Dlg->Save = TSaveChoice{name(dir / "ok"), 3};
    Window->Zapisz1Click();
    EXPECT_TRUE(Dlg->Messages.empty());
    EXPECT_GT(std::filesystem::file_size(dir / "ok.txt"), 1000u);
    EXPECT_FALSE(std::filesystem::exists(dir / "ok.txt.lexoria-part"));
}

} // namespace
