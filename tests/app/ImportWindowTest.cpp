// Official PDFs imported from the window as a user brings them: dropped on it. The import
// goes into a library of the test's own, which the window then reads from.
#include "Fixtures.h"
#include "MainWindowFixture.h"
#include "ChildProcess.h"
#include "DrawnCodes.h"
#include "Address.h"
#include "Cp1250.h"
#include "GoToBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QStyle>
#include <QStyleOptionButton>
#include <QLabel>
#include <QLineEdit>
#include <QLockFile>
#include <QMimeData>
#include <QProgressDialog>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTabBar>
#include <QUrl>

#include <fstream>

#include <gtest/gtest.h>

using namespace lexoria;
using namespace lexoria::test;
namespace fs = std::filesystem;

namespace {

// The user's own library folder ($XDG_DATA_HOME/lexoria) in a folder of the test's own, set
// before the window looks for its library.
class ImportWindow : public MainWindowFixture {
protected:
    void SetUp() override
    {
        FOldData = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", QByteArray::fromStdString(Data.Path().string()));
        MainWindowFixture::SetUp();
    }
    void TearDown() override
    {
        MainWindowFixture::TearDown();
        qputenv("XDG_DATA_HOME", FOldData);
    }
    // Files dropped on the window: whether it took them.
    bool Drop(const std::vector<fs::path>& files)
    {
        QMimeData data;
        QList<QUrl> urls;
        for (const fs::path& f : files) urls << QUrl::fromLocalFile(QString::fromStdString(f.string()));
        data.setUrls(urls);
        const QPoint at = Window->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(Window.get(), &enter);
        if (!enter.isAccepted()) return false;
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(Window.get(), &drop);
        return drop.isAccepted();
    }
    void WaitForImport()
    {
        auto* progress = Window->findChild<QProgressDialog*>();
        for (int i = 0; i < 600 && progress && progress->isVisible(); ++i) QTest::qWait(50);
        QTest::qWait(50);
    }
    fs::path Library() const { return Data / "lexoria"; }

    TempDir Data, Files;
    QByteArray FOldData;
};

// A PDF dropped on the window is imported with a progress dialog; the code comes up in a tab
// with the imported text, and the library is the user's own from then on.
TEST_F(ImportWindow, ADroppedPdfIsImportedAndOpened)
{
    const fs::path pdf = Files / "kc.pdf";
    DrawCivilCode(pdf);
    ASSERT_TRUE(Drop({pdf}));
    WaitForImport();
    EXPECT_TRUE(Dlg->Messages.empty()) << (Dlg->Messages.empty() ? "" : Dlg->Messages.front().toStdString());
    ASSERT_NE(Window->ActiveTab(), nullptr);
    EXPECT_EQ(Window->ActiveTab()->Title(), "Kodeks cywilny");
    const TPlik& plik = Window->ActiveTab()->Plik();
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < plik.size(); ++i) lines.push_back(LineText(plik[i]));
    EXPECT_NE(std::find(lines.begin(), lines.end(), "KSI\xCAGA PIERWSZA"), lines.end());
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) { return l.starts_with("Art. 22^1. Za konsumenta"); }));
    EXPECT_EQ(Window->GoToAddress("22^1"), QString()) << "go to finds the raised label";
    EXPECT_TRUE(fs::exists(Library() / "sources"));
    EXPECT_EQ(Window->DataFolder(), Library() / "Lexoria" / "");
    EXPECT_EQ(CodeList()->count(), 15);
}

// An entry of the Journal as it was announced, dropped on the window: it opens as that entry,
// named by its reference and title, and its strip leads into the code it changes.
TEST_F(ImportWindow, ADroppedJournalEntryOpensWithWhatItChanges)
{
    const fs::path pdf = Files / "dz-u-2017-poz-5.pdf";
    DrawAmendingEntry(pdf);
    ASSERT_TRUE(Drop({pdf}));
    WaitForImport();
    EXPECT_TRUE(Dlg->Messages.empty()) << (Dlg->Messages.empty() ? "" : Dlg->Messages.front().toStdString());
    ASSERT_NE(Window->ActiveTab(), nullptr);
    EXPECT_TRUE(Window->ActiveTab()->Id() == TDocumentId::ForJournal(2017, 0, 5));
    EXPECT_EQ(Tabs()->tabToolTip(Tabs()->currentIndex()).toStdString(),
              "Dz. U. 2017 poz. 5 — Ustawa z dnia 15 grudnia 2016 r. o zmianie ustawy – Kodeks cywilny");
    EXPECT_EQ(Tabs()->tabText(Tabs()->currentIndex()).toStdString(), "Dz. U. 2017 poz. 5 — o zmianie ustawy – Kodeks cywilny");
    EXPECT_EQ(Window->windowTitle().toStdString(), "Lexoria: Dz. U. 2017 poz. 5 — o zmianie ustawy – Kodeks cywilny");
    EXPECT_TRUE(fs::is_regular_file(Library() / "sources" / "journals" / "Dz.U.2017.0.5.txt"));

    auto* strip = Tabs()->currentWidget()->findChild<QLabel*>("lZmienia");
    ASSERT_TRUE(strip && strip->isVisible());
    EXPECT_TRUE(strip->text().startsWith("Zmienia: Kodeks cywilny")) << strip->text().toStdString();
    // The link, found along the strip as the mouse finds it, opens the code at the article.
    QSignalSpy hovered(strip, &QLabel::linkHovered);
    const int y = strip->contentsRect().top() + strip->fontMetrics().height() / 2 + 1;
    QPoint link;
    for (int x = 0; x < strip->width() && link.isNull(); x += 2) {
        QTest::mouseMove(strip, QPoint(x, y));
        if (!hovered.isEmpty() && !hovered.last().at(0).toString().isEmpty()) link = QPoint(x + 2, y);
    }
    ASSERT_FALSE(link.isNull()) << "a link in the strip";
    QTest::mouseClick(strip, Qt::LeftButton, {}, link);
    ASSERT_NE(Window->ActiveTab(), nullptr);
    EXPECT_EQ(Window->ActiveTab()->Title(), "Kodeks cywilny");
    const std::size_t top = std::size_t(Window->ActiveTab()->TopLine());
    ASSERT_LT(top, Window->ActiveTab()->Plik().size());
    EXPECT_TRUE(LineText(Window->ActiveTab()->Plik()[top]).starts_with("Art. 415.")) << LineText(Window->ActiveTab()->Plik()[top]);
}

// Another program writes the library: the import's dialog says that it waits, and the
// import goes on once the other lets go.
TEST_F(ImportWindow, AnImportWaitingForAnotherWriterSaysSo)
{
    fs::create_directories(Library());
    QLockFile other(QString::fromStdString((Library() / ".lexoria-lock").string()));
    ASSERT_TRUE(other.tryLock(0));
    const fs::path pdf = Files / "kc.pdf";
    DrawCivilCode(pdf);
    ASSERT_TRUE(Drop({pdf}));
    QProgressDialog* progress = nullptr;
    for (int i = 0; i < 200 && !(progress && progress->labelText().startsWith("Czekam")); ++i) {
        QTest::qWait(50);
        progress = Window->findChild<QProgressDialog*>();
    }
    ASSERT_NE(progress, nullptr);
    EXPECT_TRUE(progress->labelText().startsWith(
        QStringLiteral("Czekam, aż inny program (proces %1) skończy zapisywać bibliotekę").arg(QCoreApplication::applicationPid())))
        << progress->labelText().toStdString();
    EXPECT_FALSE(fs::exists(Library() / "sources")) << "nothing is written while it waits";
    other.unlock();
    WaitForImport();
    ASSERT_NE(Window->ActiveTab(), nullptr);
    EXPECT_EQ(Window->ActiveTab()->Title(), "Kodeks cywilny");
}

// The about box, opened from the "Pomoc" menu by its keys, says the program's version and what
// the library holds; after an import, the imported text with the date its file gives.
TEST_F(ImportWindow, TheAboutBoxSaysWhatTheLibraryHoldsAndTheDateOfAnImportedText)
{
    const auto about = [&] {
        // The window in front, as a user has it when reaching for its menu (the offscreen
        // platform gives the activation back to no window when the import's progress closes).
        Window->activateWindow();
        if (!QApplication::activeWindow()) QApplication::setActiveWindow(Window.get());
        if (!QTest::qWaitForWindowActive(Window.get())) return std::string("the window is not in front");
        QStringList lines;
        Dlg->OnRun = [&](QDialog& dialog) {
            if (auto* box = dynamic_cast<TO_Lexoria*>(&dialog)) lines = box->InfoLabel()->text().split('\n');
        };
        QTest::keyClick(Window.get(), Qt::Key_C, Qt::AltModifier); // "Pomo&c"
        QWidget* menu = QApplication::activePopupWidget();
        if (!menu) return std::string("no menu");
        QTest::keyClick(menu, Qt::Key_O); // "&O programie Lexoria"
        return lines.join(" | ").toStdString();
    };
    const std::string held = "Wersja " LEXORIA_VERSION " | W bibliotece: 22 dokumenty (15 kodeksów, 7 pozycji Dziennika Ustaw)";
    EXPECT_EQ(about(), held);

    const fs::path pdf = Files / "kc.pdf";
    DrawCivilCode(pdf);
    ASSERT_TRUE(Drop({pdf}));
    WaitForImport();
    ASSERT_EQ(Window->DataFolder(), Library() / "Lexoria" / "");
    EXPECT_EQ(about(), held + " | Kodeks cywilny: tekst z 2025-11-13 (plik kc.pdf)");
}

// The text's lines as the tab holds them.
std::vector<std::string> TabLines(const TPlik& plik)
{
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < plik.size(); ++i) lines.push_back(LineText(plik[i]));
    return lines;
}

std::string ReadBytes(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A file that would leave the imported code with clearly fewer articles is asked about:
// "Anuluj" leaves the library as it was, OK replaces the code.
TEST_F(ImportWindow, AFileWithClearlyFewerArticlesIsAskedAbout)
{
    const fs::path whole = Files / "kc.pdf", part = Files / "kc-fragment.pdf";
    DrawCivilCode(whole);
    {
        PdfDrawing d(part);
        d.Header(1, 1).Date();
        d.Y = 148.6;
        d.Centred("USTAWA").Centred("z dnia 23 kwietnia 1964 r.", false).Centred("Kodeks cywilny");
        d.Article("Art. 1. Kodeks niniejszy reguluje stosunki cywilnoprawne między osobami fizycznymi i osobami prawnymi.");
    }
    ASSERT_TRUE(Drop({whole}));
    WaitForImport();
    ASSERT_TRUE(Dlg->LastQuestion.isEmpty()) << "a first import replaces only the sample's text";
    const fs::path source = Library() / "sources" / "codes" / "00-kodeks-cywilny.txt";
    const std::string imported = ReadBytes(source);
    ASSERT_NE(imported.find("\nArt. 415. "), std::string::npos);

    Dlg->OkCancelAnswers = {false};
    ASSERT_TRUE(Drop({part}));
    WaitForImport();
    EXPECT_TRUE(Dlg->LastQuestion.contains("kc-fragment.pdf")) << Dlg->LastQuestion.toStdString();
    EXPECT_TRUE(Dlg->LastQuestion.contains("spadłaby z 3 do 1")) << Dlg->LastQuestion.toStdString();
    EXPECT_EQ(Dlg->LastQuestionIcon, BoxIcon::Question);
    EXPECT_TRUE(Dlg->Messages.empty()) << Dlg->Messages.front().toStdString();
    EXPECT_EQ(ReadBytes(source), imported);
    ASSERT_NE(Window->ActiveTab(), nullptr);
    const std::vector<std::string> kept = TabLines(Window->ActiveTab()->Plik());
    EXPECT_TRUE(std::any_of(kept.begin(), kept.end(), [](const std::string& l) { return l.starts_with("Art. 415. "); }));

    Dlg->LastQuestion.clear();
    Dlg->OkCancelAnswers = {true};
    ASSERT_TRUE(Drop({part}));
    WaitForImport();
    EXPECT_FALSE(Dlg->LastQuestion.isEmpty());
    EXPECT_TRUE(Dlg->Messages.empty()) << Dlg->Messages.front().toStdString();
    EXPECT_EQ(ReadBytes(source).find("\nArt. 415. "), std::string::npos);
    ASSERT_NE(Window->ActiveTab(), nullptr);
    EXPECT_EQ(Window->ActiveTab()->Title(), "Kodeks cywilny");
    const std::vector<std::string> replaced = TabLines(Window->ActiveTab()->Plik());
    EXPECT_TRUE(std::none_of(replaced.begin(), replaced.end(), [](const std::string& l) { return l.starts_with("Art. 415. "); }));
    EXPECT_TRUE(std::any_of(replaced.begin(), replaced.end(), [](const std::string& l) { return l.starts_with("Art. 1. "); }));
}

// What is no PDF is not taken; a PDF that is no act is named with its reason and changes
// nothing.
TEST_F(ImportWindow, OtherFilesAreRefusedAndNothingChanges)
{
    const fs::path text = Files / "notatka.txt", broken = Files / "zepsuty.pdf";
    std::ofstream(text) << "tekst";
    std::ofstream(broken) << "%PDF-1.4\nnic";
    EXPECT_FALSE(Drop({text}));
    EXPECT_FALSE(Drop({broken, text})) << "all or nothing";
    ASSERT_TRUE(Drop({broken}));
    WaitForImport();
    ASSERT_EQ(Dlg->Messages.size(), 1u);
    EXPECT_TRUE(Dlg->Messages[0].startsWith("error: ")) << Dlg->Messages[0].toStdString();
    EXPECT_TRUE(Dlg->Messages[0].contains("zepsuty.pdf")) << Dlg->Messages[0].toStdString();
    EXPECT_FALSE(fs::exists(Library()));
    EXPECT_TRUE(Window->DocumentTabs().empty());
}

// Another program imports while the window has the library open: the window reads the new
// library whole, a code it imported and one it did not as a fresh reader reads them, and the
// open tab comes back at its provision.
TEST_F(ImportWindow, AnotherProgramsImportIsReadWhole)
{
    const fs::path kc = Files / "kc.pdf", kp = Files / "kp.pdf";
    DrawCivilCode(kc);
    DrawLabourCode(kp);
    // The user's library begins in another program: the window goes over to it.
    ASSERT_EQ(RunChild({LEXORIA_CLI, "import", kc.string()}).Exit, 0);
    QTRY_VERIFY_WITH_TIMEOUT(Window->DataFolder() == Library() / "Lexoria" / "", 5000);
    const auto row = [&](const char* title) {
        for (int i = 0; i < CodeList()->count(); ++i)
            if (CodeList()->item(i)->text() == QString::fromUtf8(title)) return i;
        return -1;
    };
    ASSERT_GE(row("Kodeks karny skarbowy"), 0);
    QTest::mouseClick(CodeList()->viewport(), Qt::LeftButton, {}, CodeList()->CheckBoxRect(row("Kodeks karny skarbowy")).center());
    ASSERT_NE(Window->ActiveTab(), nullptr);
    ASSERT_GT(ContentsList()->count(), 2);
    // A heading in the middle, then a page down into its articles.
    QListWidgetItem* heading = ContentsList()->item(ContentsList()->count() / 2);
    QTest::mouseClick(ContentsList()->viewport(), Qt::LeftButton, {}, ContentsList()->visualItemRect(heading).center());
    ActiveViewer()->setFocus();
    QTest::keyClick(ActiveViewer(), Qt::Key_PageDown);
    const auto label = [&] { return ProvisionLabel(Window->ActiveTab()->Plik(), std::size_t(Window->ActiveTab()->TopLine())); };
    const std::string before = label();
    ASSERT_FALSE(before.empty()) << Window->ActiveTab()->TopLine() << ContentsTexts().join(QStringLiteral("|")).toStdString();

    Window->statusBar()->clearMessage(); // the first change's note
    const TChildResult second = RunChild({LEXORIA_CLI, "import", kp.string()});
    ASSERT_EQ(second.Exit, 0) << second.Err;
    QTRY_VERIFY_WITH_TIMEOUT(Window->statusBar()->currentMessage().contains(QStringLiteral("zmieniona przez inny program")), 5000);
    ASSERT_NE(Window->ActiveTab(), nullptr);
    EXPECT_EQ(Window->ActiveTab()->Title(), Cp1250::FromUtf8("Kodeks karny skarbowy"));
    EXPECT_EQ(label(), before);

    const auto fresh = [&](const char* title) {
        SilentSink sink;
        TLibrary library(Library() / "Lexoria", Library() / "Zuvadaruv.sko", sink);
        std::vector<std::string> lines;
        for (const TWiersz& line : library.Open(*library.Resolve(Cp1250::FromUtf8(title))).Plik) lines.push_back(LineText(line));
        return lines;
    };
    const auto shown = [&] {
        std::vector<std::string> lines;
        for (const TWiersz& line : Window->ActiveTab()->Plik()) lines.push_back(LineText(line));
        return lines;
    };
    EXPECT_EQ(shown(), fresh("Kodeks karny skarbowy"));
    QTest::mouseClick(CodeList()->viewport(), Qt::LeftButton, {}, CodeList()->CheckBoxRect(row("Kodeks pracy")).center());
    QTRY_VERIFY(Window->ActiveTab() && Window->ActiveTab()->Title() == Cp1250::FromUtf8("Kodeks pracy"));
    EXPECT_EQ(shown(), fresh("Kodeks pracy"));
    const std::vector<std::string> lines = shown();
    EXPECT_NE(std::find(lines.begin(), lines.end(), Cp1250::FromUtf8("Art. 2. Pracownikiem jest osoba zatrudniona na podstawie umowy o pracę.")),
              lines.end());
}

// A civil code long enough to read in: pages of short articles, art. 415 among them; newer:
// the version with one article more before it, so that its lines move.
void DrawLongCivilCode(const fs::path& file, bool newer)
{
    const auto draw = [&](int pages) {
        PdfDrawing d(file);
        d.Header(1, pages).Date();
        d.Y = 148.6;
        d.Centred("USTAWA").Centred("z dnia 23 kwietnia 1964 r.", false).Centred("Kodeks cywilny");
        d.Centred("KSIĘGA PIERWSZA").Centred("CZĘŚĆ OGÓLNA");
        const auto article = [&](const std::string& text) {
            if (d.Y > 760) {
                d.NewPage();
                d.Header(d.Page(), pages);
            }
            d.Article(text);
        };
        for (int n = 1; n <= 90; ++n) {
            article("Art. " + std::to_string(n) + ". Przepis " + std::to_string(n) + " stosuje się do stosunków cywilnoprawnych.");
            if (newer && n == 40) article("Art. 40^1. Przepis dodany stosuje się odpowiednio.");
        }
        article("Art. 415. Kto z winy swej wyrządził drugiemu szkodę, obowiązany jest do jej naprawienia.");
        for (int n = 416; n <= 450; ++n)
            article("Art. " + std::to_string(n) + ". Szkodę wyrządzoną w sposób opisany w przepisie " + std::to_string(n) + " naprawia się.");
        return d.Page();
    };
    draw(draw(1));
}

// The official Kodeks cywilny dropped on the window, then its binding text announced in the
// Journal: the status bar says which text came (a newer version, which replaces nothing), and
// the tab shows the code with the Marshal's notice under its title.
TEST_F(ImportWindow, TheJournalsTextOfACodeIsShownOverTheChancellerysText)
{
    const fs::path isap = fs::path(LEXORIA_SOURCE_DIR) / ".." / "shared" / "isap";
    const fs::path u = isap / "kodeks-cywilny-2025.pdf", t = isap / "kodeks-cywilny-2026-tj.pdf";
    if (!fs::exists(u) || !fs::exists(t)) GTEST_SKIP() << "no official texts at " << isap;
    // What the status bar said (the index's note follows the import's).
    QSignalSpy said(Window->statusBar(), &QStatusBar::messageChanged);
    const auto saidOnce = [&](const char* message) {
        int n = 0;
        for (const QList<QVariant>& args : said) n += args.front().toString() == QString::fromUtf8(message);
        said.clear();
        return n == 1;
    };
    ASSERT_TRUE(Drop({u}));
    WaitForImport();
    ASSERT_TRUE(Dlg->Messages.empty()) << Dlg->Messages.front().toStdString();
    EXPECT_TRUE(saidOnce("Zaimportowano: Kodeks cywilny (tekst ujednolicony)"));
    ASSERT_TRUE(Drop({t}));
    WaitForImport();
    ASSERT_TRUE(Dlg->Messages.empty()) << Dlg->Messages.front().toStdString();
    EXPECT_TRUE(saidOnce("Zaimportowano: Kodeks cywilny (tekst jednolity)"));
    ASSERT_NE(Window->ActiveTab(), nullptr);
    EXPECT_EQ(Window->ActiveTab()->Title(), "Kodeks cywilny");
    const std::vector<std::string> lines = TabLines(Window->ActiveTab()->Plik());
    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 5),
              (std::vector<std::string>{"USTAWA", "z dnia 23 kwietnia 1964 r.", "Kodeks cywilny", "Dz. U. 2026 poz. 795",
                                        "OBWIESZCZENIE"}));
}

// The code open in the first of two tabs is imported anew: it comes back in its own tab, not
// as a new last one, and the reader is at the provision they were reading, found by its label
// in the new text.
TEST_F(ImportWindow, AReimportKeepsTheTabAndTheProvision)
{
    const fs::path older = Files / "kc-2024.pdf", newer = Files / "kc-2025.pdf";
    DrawLongCivilCode(older, false);
    DrawLongCivilCode(newer, true);
    ASSERT_TRUE(Drop({older}));
    WaitForImport();
    ASSERT_TRUE(Dlg->Messages.empty()) << Dlg->Messages.front().toStdString();
    ASSERT_EQ(Window->DocumentTabs().size(), 1u);
    const auto row = [&](const char* title) {
        for (int i = 0; i < CodeList()->count(); ++i)
            if (CodeList()->item(i)->text() == QString::fromUtf8(title)) return i;
        return -1;
    };
    QTest::mouseClick(CodeList()->viewport(), Qt::LeftButton, {}, CodeList()->CheckBoxRect(row("Kodeks pracy")).center());
    ASSERT_EQ(Window->DocumentTabs().size(), 2u);
    QTest::mouseClick(Tabs()->tabBar(), Qt::LeftButton, {}, Tabs()->tabBar()->tabRect(0).center());
    ASSERT_EQ(Window->ActiveTab()->Title(), "Kodeks cywilny");
    Window->activateWindow();
    // The import's progress dialog had the keyboard: the window takes it back.
    QTRY_VERIFY(Window->isActiveWindow());
    QTest::keyClick(Window.get(), Qt::Key_G, Qt::ControlModifier);
    auto* box = Window->findChild<TGoToBox*>("fPrzejdz");
    ASSERT_NE(box, nullptr);
    QTest::keyClicks(box->Edit(), "art. 415");
    QTest::keyClick(box->Edit(), Qt::Key_Return);
    const auto label = [&] { return ProvisionLabel(Window->ActiveTab()->Plik(), std::size_t(Window->ActiveTab()->TopLine())); };
    ASSERT_EQ(label(), "art. 415");
    const std::int32_t lineBefore = Window->ActiveTab()->TopLine();

    ASSERT_TRUE(Drop({newer}));
    WaitForImport();
    EXPECT_TRUE(Dlg->Messages.empty()) << Dlg->Messages.front().toStdString();
    ASSERT_EQ(Window->DocumentTabs().size(), 2u);
    EXPECT_EQ(Window->DocumentTabs()[0]->Title(), "Kodeks cywilny");
    EXPECT_EQ(Window->DocumentTabs()[1]->Title(), "Kodeks pracy");
    ASSERT_EQ(Tabs()->currentIndex(), 0);
    const std::vector<std::string> lines = TabLines(Window->ActiveTab()->Plik());
    ASSERT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) { return l.starts_with("Art. 40^1. "); }))
        << "the tab shows the new text";
    EXPECT_EQ(label(), "art. 415");
    EXPECT_GT(Window->ActiveTab()->TopLine(), lineBefore) << "found by its label, not its old line";
    EXPECT_EQ(Tabs()->tabBar()->tabButton(0, QTabBar::RightSide) != nullptr, true) << "the close button on the tab in front";
    EXPECT_EQ(CodeList()->currentRow(), row("Kodeks cywilny"));
}

} // namespace


namespace {

// Where a user clicks a check box: its box, not its text.
QPoint BoxOf(QCheckBox* box)
{
    QStyleOptionButton option;
    option.initFrom(box);
    return box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box).center();
}

bool AnyLine(const std::vector<std::string>& lines, const char* prefix, const char* holds)
{
    const std::string p = Cp1250::FromUtf8(prefix), h = Cp1250::FromUtf8(holds);
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& l) { return l.starts_with(p) && l.find(h) != std::string::npos; });
}

} // namespace

// "Stan na dzień" in the tab of the Chancellery's text of Kodeks cywilny, as a user sets it: the
// box ticked, a day typed. Before 4 December 2025 art. 647^1 § 1 reads in its old wording and
// § 1^1 is not there; from that day the new wording is the text, the old one shown again on
// request ("pokaż brzmienie poprzednie"); unticked, the stored text with both wordings.
TEST_F(ImportWindow, ADayPickedInTheTabShowsTheWordingInForceThen)
{
    const fs::path pdf = fs::path(LEXORIA_SOURCE_DIR) / ".." / "shared" / "isap" / "kodeks-cywilny-2025.pdf";
    if (!fs::exists(pdf)) GTEST_SKIP() << "no official text at " << pdf;
    ASSERT_TRUE(Drop({pdf}));
    WaitForImport();
    TDocumentTab* tab = Window->ActiveTab();
    ASSERT_NE(tab, nullptr);
    const std::vector<std::string> stored = TabLines(tab->Plik());
    ASSERT_TRUE(AnyLine(stored, "§ 1. <Inwestor", "chyba że inwestor złożył"));
    EXPECT_EQ(tab->DayLabel()->text(), QString::fromUtf8("tekst jak w źródle, wersja: tekst ujednolicony z 13 listopada 2025 r."));
    // The day's row is opaque: the start panel's picture behind the tab never shows through it.
    {
        QWidget* row = tab->DayBox()->parentWidget();
        const QRect band(row->mapTo(Window.get(), QPoint(0, 0)), QSize(row->width(), 2));
        const QImage shot = Window->grab(band).toImage();
        const QRgb ground = row->palette().color(QPalette::Window).rgb();
        int other = 0;
        for (int x = 0; x < shot.width(); ++x) other += shot.pixel(x, 0) != ground || shot.pixel(x, 1) != ground;
        EXPECT_EQ(other, 0) << "pixels of what lies behind the row";
    }

    // The reader is at art. 647^1 when the box is ticked: the day's text opens there, not at
    // its start, and so does the stored text when the box is unticked.
    const auto topText = [&] {
        const std::vector<std::string> lines = TabLines(tab->Plik());
        const std::int32_t top = tab->TopLine();
        return top >= 0 && std::size_t(top) < lines.size() ? lines[std::size_t(top)] : std::string();
    };
    {
        TNavigationTarget at647;
        at647.Document = tab->Id();
        for (std::size_t i = 0; i < stored.size(); ++i)
            if (stored[i].rfind("Art. 647^1.", 0) == 0) at647.Line = std::int32_t(i);
        ASSERT_GE(at647.Line, 0);
        at647.Exact = true;
        tab->GoTo(at647);
        ASSERT_EQ(topText().rfind("Art. 647^1.", 0), 0u) << topText();
    }

    QTest::mouseClick(tab->DayBox(), Qt::LeftButton, {}, BoxOf(tab->DayBox()));
    ASSERT_TRUE(tab->DayBox()->isChecked());
    EXPECT_EQ(topText().rfind("Art. 647^1.", 0), 0u) << topText();
    // A day set as by the keyboard: each part of the date (its year, month and day, reached with
    // Home and the arrow keys) stepped up or down to the day wanted.
    const auto typeDay = [&](QDate day) {
        QDateEdit* edit = tab->DayEdit();
        QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(6, edit->height() / 2));
        const auto step = [&](int rights, int by) {
            QTest::keyClick(edit, Qt::Key_Home);
            for (int i = 0; i < rights; ++i) QTest::keyClick(edit, Qt::Key_Right);
            for (int i = 0; i < std::abs(by); ++i) QTest::keyClick(edit, by > 0 ? Qt::Key_Up : Qt::Key_Down);
        };
        step(6, day.year() - edit->date().year());
        step(3, day.month() - edit->date().month());
        step(0, day.day() - edit->date().day());
    };
    typeDay(QDate(2025, 12, 3));
    EXPECT_EQ(tab->DayEdit()->date(), QDate(2025, 12, 3));
    EXPECT_EQ(tab->DayLabel()->text(),
              QString::fromUtf8("stan na 3 grudnia 2025 r., wersja: tekst ujednolicony z 13 listopada 2025 r."));
    // What does not read as in force on the day is named where the day is.
    EXPECT_TRUE(tab->DayLabel()->toolTip().contains(QString::fromUtf8("art. 647^1 § 1^1–1^2: wejdzie w życie z dniem 4 grudnia 2025 r.")))
        << tab->DayLabel()->toolTip().toStdString();
    std::vector<std::string> shown = TabLines(tab->Plik());
    EXPECT_EQ(shown.at(0), "Stan na 3 grudnia 2025 r.");
    EXPECT_TRUE(AnyLine(shown, "Art. 647^1. § 1. Inwestor", "chyba że w ciągu trzydziestu dni"));
    EXPECT_FALSE(AnyLine(shown, "§ 1^1. ", "Sprzeciw, o którym mowa w § 1"));
    EXPECT_FALSE(AnyLine(shown, "", "<Inwestor"));

    typeDay(QDate(2025, 12, 4));
    EXPECT_EQ(tab->DayEdit()->date(), QDate(2025, 12, 4));
    shown = TabLines(tab->Plik());
    EXPECT_TRUE(AnyLine(shown, "§ 1. Inwestor", "chyba że inwestor złożył"));
    EXPECT_TRUE(AnyLine(shown, "§ 1^1. Sprzeciw", "krótszy termin"));
    EXPECT_FALSE(AnyLine(shown, "", "chyba że w ciągu trzydziestu dni"));

    QTest::mouseClick(tab->ReplacedBox(), Qt::LeftButton, {}, BoxOf(tab->ReplacedBox()));
    shown = TabLines(tab->Plik());
    EXPECT_TRUE(AnyLine(shown, "Art. 647^1. [§ 1. Inwestor", "chyba że w ciągu trzydziestu dni"));
    EXPECT_TRUE(AnyLine(shown, "§ 1. Inwestor", "chyba że inwestor złożył"));

    QTest::mouseClick(tab->DayBox(), Qt::LeftButton, {}, BoxOf(tab->DayBox()));
    EXPECT_EQ(TabLines(tab->Plik()), stored);
    EXPECT_EQ(topText().rfind("Art. 647^1.", 0), 0u) << topText();
    EXPECT_EQ(tab->DayLabel()->text(), QString::fromUtf8("tekst jak w źródle, wersja: tekst ujednolicony z 13 listopada 2025 r."));
}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
