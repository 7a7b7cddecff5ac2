// Printing a sample code through the preview into PDF files (a printer of our own in place of
// the default printer), and the preview's caption, paging and range controls.
#include "Cp1250.h"
#include "DocumentTab.h"
#include "DocumentText.h"
#include "FootnoteRanges.h"
#include "Fixtures.h"
#include "Ink.h"
#include "Okienko.h"
#include "PostedEvents.h"
#include "Paginator.h"
#include "PrintFrm.h"
#include "RVStyle.h"
#include "Renderer.h"
#include "MainWindowFixture.h"
#include "ScriptedDialogs.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

#include <array>
#include <sstream>
#include <cstdio>

using namespace lexoria;
using lexoria::test::ScriptedDialogs;

namespace {

// Counts the page requests the preview posts.
class RequestCounter : public QWidget {
public:
    // Grows only when a posted request is delivered, so a test has to run the event loop before it
    // reads this.
    int Requests = 0;

protected:
    // Ignores every other custom event, so the count holds page requests alone.
    void customEvent(QEvent* event) override
    {
        if (event->type() == PrintPageEvent) ++Requests;
    }
};

// Runs pdfinfo on the file and returns its whole report. Its error output is merged in, so a
// missing or broken PDF shows its reason in the message of the failing check. Empty if the command
// could not be started.
std::string PdfInfo(const std::filesystem::path& pdf)
{
    std::string out;
    FILE* p = popen(("pdfinfo '" + pdf.string() + "' 2>&1").c_str(), "r");
    if (!p) return out;
    std::array<char, 4096> buf;
    std::size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
    pclose(p);
    return out;
}

// A field of pdfinfo's report, without the spaces that align it (trailing ones kept).
std::string Field(const std::string& info, const std::string& name)
{
    // The first "name:" in the report counts. From "Pages:           4\n" the search skips the
    // colon and the padding and returns "4"; a field with no value gives an empty string, an
    // absent one "(none)".
    const auto at = info.find(name + ":");
    if (at == std::string::npos) return "(none)";
    auto start = info.find_first_not_of(' ', at + name.size() + 1);
    const auto end = info.find('\n', start);
    return info.substr(start, end - start);
}

TEST(PrintPreview, CaptionsPagingAndTheRange)
{
    RequestCounter main;
    TfrmPrint preview(&main);
    struct Caption {
        int Current, Count;
        QString Text;
    };
    // The noun after "z" follows the count: "strony" for one page, "stron" for 2 and 14.
    for (const Caption& c : {Caption{1, 1, "Podgląd wydruku: 1 strona z 1 strony"},
                             Caption{1, 2, "Podgląd wydruku: 1 strona z 2 stron"},
                             Caption{2, 14, "Podgląd wydruku: 2 strona z 14 stron"}}) {
        // SetPages takes the count first, then the current page, the reverse of the order in
        // Caption.
        preview.SetPages(c.Count, c.Current);
        preview.UpdatePageCaption();
        EXPECT_EQ(preview.windowTitle(), c.Text);
    }

    // Page 1 of 2: the step back has nowhere to go, the first step forward reaches page 2 and
    // posts a request, the second has nowhere to go.
    preview.SetPages(2, 1);
    preview.bPoprzedniaClick();
    preview.bNastepnaClick();
    preview.bNastepnaClick();
    // Requests are posted, not sent, so the counter sees them only once the events are processed.
    QApplication::processEvents();
    EXPECT_EQ(preview.CurrentPage(), 2);
    EXPECT_EQ(main.Requests, 1) << "nothing is posted at either end";

    // Nine pages give the range below room to move; the current page stays 2.
    preview.SetPages(9, preview.CurrentPage());
    preview.show();
    EXPECT_FALSE(preview.udOd()->isEnabled());
    preview.rbZZakresu()->click();
    EXPECT_TRUE(preview.udOd()->isEnabled());
    // Selecting first makes the keys replace the old number instead of adding digits to it.
    auto type = [](QSpinBox* box, const char* text) {
        box->selectAll();
        QTest::keyClicks(box, text);
    };
    type(preview.udDo(), "5");
    // With "to" at 5, a "from" of 7 is held to 5. The reverse follows: with "from" at 4, a "to" of
    // 2 ends as 4.
    type(preview.udOd(), "7");
    EXPECT_EQ(preview.From(), 5) << "from never ends above to";
    type(preview.udOd(), "4");
    type(preview.udDo(), "2");
    EXPECT_EQ(preview.To(), 4);
    // Above the nine pages, below the first page, and not a number: each leaves "to" at 4.
    for (const char* bad : {"12", "0", "x"}) {
        type(preview.udDo(), bad);
        EXPECT_EQ(preview.To(), 4) << bad;
    }
    preview.hide();
}

// PDF pages never end with a heading: it moves to the next page with the text it heads.
// Printing places lines as they come.
TEST(Paginator, OnPaperAHeadingGoesWithItsText)
{
    TRVDocument doc;
    // Short lines, one paragraph each, every third a heading: some page would end with one.
    for (int i = 0; i < 600; ++i) {
        // Items 2, 5, 8 and so on up to 599 are headings. The texts are in Windows-1250, where B3
        // is "ł"; the space after it also ends the hex escape, which would otherwise take in
        // following hex digits.
        if (i % 3 == 2)
            doc.AppendCentredLine("Rozdzia\xB3 " + std::to_string(i), 2);
        else
            doc.AppendTextNewLine("Tekst " + std::to_string(i), 0);
    }
    const TRVStyle styles = DocumentStyleTable();
    // Paginates the document and returns how many pages before the last one end with a heading,
    // checking on the way that the pages cover all lines. It returns a value, so it can use only
    // EXPECT: a failed ASSERT returns nothing.
    const auto endsWithHeading = [&](const TPageOptions& options) {
        TPaginator pages;
        pages.SetSource(doc, styles, QPalette());
        const int count = pages.Paginate(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()), options);
        EXPECT_GT(count, 5);
        // Pages count from 1, lines from 0, and both ends of a page's pair are included.
        EXPECT_EQ(pages.LinesOf(1).first, 0);
        EXPECT_EQ(pages.LinesOf(count).second, 599) << "every line is placed";
        int ends = 0;
        for (int page = 1; page < count; ++page) {
            const auto [first, last] = pages.LinesOf(page);
            // Each page starts right after the one before, so no line is lost or placed twice.
            EXPECT_EQ(pages.LinesOf(page + 1).first, last + 1);
            ends += doc.Item(std::size_t(last)).Centred;
        }
        return ends;
    };
    // The control for the check below: if no page broke after a heading here, a zero on paper
    // would prove nothing.
    EXPECT_GT(endsWithHeading({}), 0) << "printing: the pages as they come";
    TPageOptions paper;
    paper.Paper = true;
    paper.KeepHeadingsWithText = true;
    EXPECT_EQ(endsWithHeading(paper), 0);
}

class Printing : public test::MainWindowFixture {
protected:
    void Prepare(TfLexoria& window) override
    {
        // The path is read each time a printer is made, and every call gives a new printer that
        // writes to the same file.
        window.SetPrinterFactory([this] {
            auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
            printer->setOutputFormat(QPrinter::PdfFormat);
            printer->setPageSize(QPageSize(QPageSize::A4));
            printer->setOutputFileName(QString::fromStdString(Pdf.string()));
            return printer;
        });
    }
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        CodeList()->setCurrentRow(0); // Kodeks cywilny, the longest sample code
    }
    void TearDown() override { PrintPreview()->hide(); }

    // Must stay declared before Pdf, which is built from it; members are initialised in the order
    // of their declaration.
    test::TempDir Dir;
    std::filesystem::path Pdf = Dir / "out.pdf";
};

TEST_F(Printing, ARangeOfPagesPrintsUnderItsJobTitle)
{
    int pages = 0;
    // The script acts in place of the user while the preview is run; accepting it starts the
    // printing.
    Dlg->OnRun = [&](QDialog& dialog) {
        auto& preview = dynamic_cast<TfrmPrint&>(dialog);
        pages = preview.PageCount();
        preview.rbZZakresu()->click();
        // "To" goes first: "from" cannot rise above it, so this makes room for the 2 whatever the
        // box held before.
        preview.udDo()->setValue(5);
        preview.udOd()->setValue(2);
        preview.accept();
    };
    Window->Drukuj1Click();
    // At least six pages, so that the range 2 to 5 leaves some out at both ends.
    ASSERT_GE(pages, 6);
    const std::string info = PdfInfo(Pdf);
    // Both ends are printed: 5 - 2 + 1 = 4.
    EXPECT_EQ(Field(info, "Pages"), "4") << info;
    // The title ends with a space, which Field keeps.
    EXPECT_EQ(Field(info, "Title"), "Drukowanie:Kodeks cywilny od 2 do 5 ") << info;
}

TEST_F(Printing, TheCurrentPageIsThePagePreviewed)
{
    QImage first, third;
    Dlg->OnRun = [&](QDialog& dialog) {
        auto& preview = dynamic_cast<TfrmPrint&>(dialog);
        first = preview.iStronaWydruku()->pixmap().toImage();
        preview.bNastepna()->click();
        preview.bNastepna()->click();
        QApplication::processEvents(); // the posted page requests
        // The first 22 characters stop before the page total, so the check does not depend on the
        // length of the code.
        EXPECT_EQ(preview.windowTitle().left(22), "Podgląd wydruku: 3 str");
        third = preview.iStronaWydruku()->pixmap().toImage();
        preview.rbBiezaca()->click();
        preview.accept();
    };
    Window->Drukuj1Click();
    // Differing images show that the preview redrew the page and did not just change its caption.
    EXPECT_NE(first, third);
    const std::string info = PdfInfo(Pdf);
    EXPECT_EQ(Field(info, "Pages"), "1") << info;
    EXPECT_EQ(Field(info, "Title"), "Drukowanie:Kodeks cywilny strony 3 ") << info;
}

TEST_F(Printing, TheBackgroundColourShowsInTheNextPreviewAndDiscardingPrintsNothing)
{
    std::vector<QRgb> corner;
    Dlg->OnRun = [&](QDialog& dialog) {
        const QImage page = dynamic_cast<TfrmPrint&>(dialog).iStronaWydruku()->pixmap().toImage();
        // Just inside the text area's top-left corner (20 mm margins).
        const int inside = int(20 / 25.4 * 96) + 2;
        // At 96 dots per inch 20 mm come to 75.6 pixels, cut to 75, so the sample is taken at 77.
        // One colour is added for each preview opened.
        corner.push_back(page.pixel(inside, inside));
        EXPECT_EQ(page.pixel(3, 3), qRgb(255, 255, 255)) << "the margins stay white";
        dialog.reject();
    };
    Window->Drukuj1Click();
    Window->Kolorta1Click(); // the scripted colour dialog answers (10, 20, 30)
    Window->Drukuj1Click();
    ASSERT_EQ(corner.size(), 2u);
    EXPECT_EQ(corner[0], qRgb(0xED, 0xFF, 0xEB));
    EXPECT_EQ(corner[1], qRgb(10, 20, 30));
    EXPECT_FALSE(std::filesystem::exists(Pdf)) << "nothing printed";
}

// Without a printer the preview opens on A4 pages: its print button says why it cannot
// print, its PDF button saves the pages chosen.
// Without a printer the preview opens on A4 and only printing fails: the error says so, and the
// preview comes back as it was, so that the pages chosen can be saved with its own button.
TEST_F(Printing, WithoutAPrinterThePreviewOpensOnA4AndOnlyPrintingFails)
{
    // An empty pointer from the factory stands for a system without a printer.
    Window->SetPrinterFactory([] { return std::unique_ptr<QPrinter>(); });
    QSize pageSize;
    int runs = 0;
    Dlg->Pdf = QString::fromStdString((Dir / "a4.pdf").string());
    Dlg->OnRun = [&](QDialog& dialog) {
        auto& preview = dynamic_cast<TfrmPrint&>(dialog);
        // The first run moves to page 2 and tries to print; the failure brings the same preview
        // back for a second run, which saves the PDF.
        if (++runs == 1) {
            pageSize = preview.iStronaWydruku()->pixmap().size();
            QTest::mouseClick(preview.bNastepna(), Qt::LeftButton);
            QTest::mouseClick(preview.findChild<QPushButton*>("bDrukuj"), Qt::LeftButton);
        } else {
            EXPECT_EQ(preview.CurrentPage(), 2) << "the preview comes back at the page it showed";
            QTest::mouseClick(preview.findChild<QPushButton*>("bZapiszPdf"), Qt::LeftButton);
        }
    };
    Window->Drukuj1Click();
    ASSERT_FALSE(pageSize.isEmpty()) << "the preview opened";
    // The tolerance allows for a pixmap size in whole pixels.
    EXPECT_NEAR(double(pageSize.height()) / pageSize.width(), 297.0 / 210.0, 0.01) << "A4";
    // Only the failed print leaves a message; the save in the second run adds none.
    ASSERT_EQ(Dlg->Messages.size(), 1u);
    EXPECT_TRUE(Dlg->Messages[0].startsWith("error: "));
    EXPECT_TRUE(Dlg->Messages[0].contains("Zapisz jako PDF")) << Dlg->Messages[0].toStdString();
    EXPECT_EQ(runs, 2);
    EXPECT_NE(PdfInfo(Dir / "a4.pdf").find("(A4)"), std::string::npos);
}

// What a command prints.
std::string Output(const std::string& command)
{
    // Unlike PdfInfo, leaves out the error output unless the command redirects it itself.
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buf[4096];
        std::size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
        pclose(p);
    }
    return out;
}

TEST_F(Printing, APdfWithoutAPrinterHoldsTheDocumentsWordsOnA4Pages)
{
    Window->SetPrinterFactory([] { return std::unique_ptr<QPrinter>(); });
    // Given without an extension: the save adds ".pdf", as the next path expects.
    Dlg->Pdf = QString::fromStdString((Dir / "kc").string());
    Window->ZapiszPdfClick();
    const std::filesystem::path pdf = Dir / "kc.pdf";
    ASSERT_TRUE(std::filesystem::exists(pdf)) << (Dlg->Messages.empty() ? "" : Dlg->Messages[0].toStdString());
    EXPECT_EQ(Dlg->LastProposedName, "Kodeks cywilny.pdf");
    // No partial file may stay beside the finished one.
    EXPECT_FALSE(std::filesystem::exists(Dir / "kc.pdf.lexoria-part"));
    const std::string info = Output("pdfinfo '" + pdf.string() + "'");
    EXPECT_NE(info.find("Title:           Kodeks cywilny"), std::string::npos) << info;
    EXPECT_NE(info.find("Creator:         Lexoria"), std::string::npos) << info;
    EXPECT_NE(info.find("(A4)"), std::string::npos) << info;
    // The words of the main lines, in their order, as text a reader can select and search.
    std::string text = Output("pdftotext -enc UTF-8 '" + pdf.string() + "' -");
    for (char& c : text)
        if (c == '\n' || c == '\f') c = ' ';
    // The search for each word starts where the one before ended, so a word that is missing or out
    // of order fails unless it turns up again further on.
    std::size_t at = 0, words = 0;
    const TPlik& plik = Window->DocumentTabs()[0]->Plik();
    for (std::size_t i = 0; i < plik.size() && i < 60; ++i) {
        // The document's lines are Windows-1250 and pdftotext was asked for UTF-8, so they are
        // converted before comparing.
        std::istringstream line(Cp1250::ToUtf8(LineText(plik[i])));
        for (std::string word; line >> word; ++words) {
            const std::size_t found = text.find(word, at);
            ASSERT_NE(found, std::string::npos) << "line " << i << ": " << word << " in: " << text.substr(at, 300);
            at = found + word.size();
        }
    }
    // Guards against a pass on an almost empty document, where the loop would have little to
    // compare.
    EXPECT_GT(words, 500u);
    // White paper, not the screen's pale green.
    Output("pdftoppm -r 24 -f 1 -l 1 -singlefile -png '" + pdf.string() + "' '" + (Dir / "page").string() + "'");
    // With -singlefile the image is named page.png, without a page number.
    QImage page(QString::fromStdString((Dir / "page.png").string()));
    ASSERT_FALSE(page.isNull());
    // At 24 dots per inch 20 mm are 18.9 pixels, cut to 18, which puts the sample at 20.
    const int inside = int(20 / 25.4 * 24) + 2; // just inside the text area
    EXPECT_EQ(page.pixel(inside, inside), qRgb(255, 255, 255));
}

// A PDF is white paper whatever the screen's background: text made to read on a dark screen
// would vanish on it. Every line of the first page shows as it does with the pale background.
TEST_F(Printing, APdfOfADarkDocumentReadsOnWhitePaper)
{
    const auto firstPage = [&](const std::string& name) {
        Dlg->Pdf = QString::fromStdString((Dir / name).string());
        // "Pliki" → "Zapisz jako PDF…", by their underlined letters.
        QTest::keyClick(Window.get(), Qt::Key_P, Qt::AltModifier);
        QWidget* menu = QApplication::activePopupWidget();
        if (!menu) {
            ADD_FAILURE() << "no menu";
            return QImage();
        }
        QTest::keyClick(menu, Qt::Key_P);
        const std::filesystem::path pdf = Dir / (name + ".pdf");
        Output("pdftoppm -r 48 -f 1 -l 1 -singlefile -png '" + pdf.string() + "' '" + (Dir / name).string() + "'");
        return QImage(QString::fromStdString((Dir / (name + ".png")).string()));
    };
    const QImage pale = firstPage("pale");
    ASSERT_FALSE(pale.isNull());
    TRichView* viewer = ActiveViewer();
    QTest::mouseClick(viewer->viewport(), Qt::LeftButton, {}, QPoint(viewer->viewport()->width() - 5, 5));
    Dlg->Colour = QColor(0, 0, 0);
    QTest::keyClick(viewer, Qt::Key_K, Qt::ControlModifier);
    ASSERT_EQ(viewer->StyleTable()->Style.Color, clBlack);
    const QImage dark = firstPage("dark");
    ASSERT_FALSE(dark.isNull());
    const int margin = int(20 / 25.4 * 48) - 2;
    const QRect area = pale.rect().adjusted(margin, margin, -margin, -margin);
    const int lines = test::InkLines(pale, Qt::white, area);
    EXPECT_GT(lines, 20);
    EXPECT_EQ(test::InkLines(dark, Qt::white, area), lines);
}

// Printed pages carry the footnotes at their feet as the PDF does: each footnote on the page
// that holds the line of its marker.
TEST_F(Printing, EachFootnoteIsPrintedAtTheFootOfItsMarkersPage)
{
    Dlg->OnRun = [](QDialog& dialog) { dialog.accept(); };
    Window->Drukuj1Click();
    std::string text = Output("pdftotext -enc UTF-8 '" + Pdf.string() + "' -");
    for (char& c : text)
        if (c == '\n') c = ' ';
    std::vector<std::string> pages;
    for (std::size_t at = 0, next; at < text.size(); at = next + 1) {
        next = std::min(text.find('\f', at), text.size());
        pages.push_back(text.substr(at, next - at));
    }
    // The page where a phrase stands, when it stands on one page only.
    const auto pageOf = [&](const std::string& phrase) {
        int found = -1;
        for (std::size_t i = 0; i < pages.size(); ++i)
            if (pages[i].find(phrase) != std::string::npos) {
                if (found >= 0 || pages[i].find(phrase, pages[i].find(phrase) + 1) != std::string::npos) return -2;
                found = int(i);
            }
        return found;
    };
    const TDocumentTab& tab = *Window->DocumentTabs()[0];
    const TPlik& plik = tab.Plik();
    std::size_t marker = 0, checked = 0;
    for (std::size_t i = 0; i < plik.size(); ++i) {
        std::string before;
        for (const TTekst run : plik[i]) {
            if (run.Kind != KindMarker) {
                before += run.Text;
                continue;
            }
            TStringList lines;
            CopyFootnoteLines(tab.Footnotes(), tab.Markers()[marker++] - 1, lines);
            ASSERT_FALSE(lines.empty());
            // The footnote's number and first words, and the words just before its marker.
            const std::size_t words = lines[0].find("  ") + 2;
            const std::string note = Cp1250::ToUtf8(lines[0].substr(0, words - 2) + " " + lines[0].substr(words, 30));
            std::string_view last = before;
            while (!last.empty() && last.back() == ' ') last.remove_suffix(1);
            const std::string line = Cp1250::ToUtf8(last.substr(last.size() - std::min<std::size_t>(last.size(), 24)));
            const int notePage = pageOf(note), linePage = pageOf(line);
            EXPECT_GE(notePage, 0) << note;
            if (linePage < 0) continue; // words that stand on more than one page
            EXPECT_EQ(notePage, linePage) << note << " / " << line;
            ++checked;
        }
    }
    EXPECT_EQ(marker, tab.Markers().size());
    EXPECT_GE(checked, 6u);
}

TEST_F(Printing, ThePreviewSavesTheChosenRangeAsPdf)
{
    Dlg->Pdf = QString::fromStdString((Dir / "page.pdf").string());
    Dlg->OnRun = [&](QDialog& dialog) {
        auto& preview = dynamic_cast<TfrmPrint&>(dialog);
        QTest::mouseClick(preview.findChild<QRadioButton*>(), Qt::LeftButton); // not the range yet
        preview.bNastepnaClick();
        auto* current = preview.findChildren<QRadioButton*>().at(1);
        // A radio button answers only to clicks on its mark and label, so the click goes near the
        // left edge; the middle of a wide button could miss both.
        QTest::mouseClick(current, Qt::LeftButton, {}, QPoint(6, current->height() / 2));
        QTest::mouseClick(preview.findChild<QPushButton*>("bZapiszPdf"), Qt::LeftButton);
    };
    Window->Drukuj1Click();
    ASSERT_TRUE(std::filesystem::exists(Dir / "page.pdf"));
    EXPECT_FALSE(std::filesystem::exists(Pdf)) << "nothing printed";
    const std::string info = Output("pdfinfo '" + (Dir / "page.pdf").string() + "'");
    // The line break after the 1 keeps 10 or 12 pages from matching.
    EXPECT_NE(info.find("Pages:           1\n"), std::string::npos) << info;
}

} // namespace

int main(int argc, char** argv)
{
    // Widgets need the application object, so it is made before any test runs.
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
