// The library search in the window, driven by keys and clicks as a user does: its results
// grouped by document, its scope, its refusals, its rows, the keyboard; and a library large
// enough that building its index takes a while, during which the window goes on working.
#include "CorpusGenerator.h"
#include "Fixtures.h"
#include "FindBar.h"
#include "MainWindowFixture.h"
#include "Packer.h"
#include "SearchPanel.h"
#include "TextFixtures.h"

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QStatusBar>
#include <QTextBlock>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <set>

using namespace lexoria;
namespace fs = std::filesystem;

namespace {

constexpr int HtmlRole = Qt::UserRole + 2;

class LibrarySearchPanel : public test::MainWindowFixture {
protected:
    void SetUp() override
    {
        qputenv("XDG_CACHE_HOME", QByteArray::fromStdString(FCache.Path().string()));
        MainWindowFixture::SetUp();
        Window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Window.get()));
    }
    void TearDown() override { qunsetenv("XDG_CACHE_HOME"); }

    QLineEdit* Box() const { return Part<QLineEdit>("eSzukajWBibliotece"); }
    QListWidget* Results() const { return Part<QListWidget>("lbWyniki"); }
    QString Summary() const { return Part<QLabel>("lWynikiWyszukiwania")->text(); }
    void Search(const QString& query)
    {
        QTest::keyClick(Window.get(), Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
        QTest::keyClick(Box(), Qt::Key_Backspace);
        // Typed as a keyboard types it, Polish letters included.
        for (const QChar c : query) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(Box(), &press);
        }
        QTest::keyClick(Box(), Qt::Key_Return);
        Window->WaitForIndex();
    }
    // The headings of the results in their order, and each result row's hit under them.
    std::vector<std::pair<QString, std::vector<int>>> Groups() const
    {
        std::vector<std::pair<QString, std::vector<int>>> groups;
        for (int i = 0; i < Results()->count(); ++i) {
            const int hit = TResultsPanel::HitOf(Results()->item(i));
            if (hit < 0)
                groups.push_back({Results()->item(i)->data(HtmlRole).toString(), {}});
            else if (!groups.empty())
                groups.back().second.push_back(hit);
        }
        return groups;
    }

    test::TempDir FCache;
};

// One heading per document, the documents in the order of their best result, the results of
// each in rank order; more results join their document's group.
TEST_F(LibrarySearchPanel, ResultsAreGroupedByDocument)
{
    Search("w");
    auto groups = Groups();
    ASSERT_GT(groups.size(), 3u);
    std::set<QString> headings;
    int previousBest = -1;
    for (const auto& [heading, hits] : groups) {
        EXPECT_TRUE(headings.insert(heading).second) << "twice: " << heading.toStdString();
        ASSERT_FALSE(hits.empty());
        EXPECT_TRUE(std::is_sorted(hits.begin(), hits.end())) << heading.toStdString();
        EXPECT_GT(hits.front(), previousBest) << heading.toStdString();
        previousBest = hits.front();
    }
    // Scrolled to the end, the next results come and still one heading per document.
    Results()->verticalScrollBar()->setValue(Results()->verticalScrollBar()->maximum());
    Window->WaitForIndex();
    headings.clear();
    for (const auto& [heading, hits] : Groups()) EXPECT_TRUE(headings.insert(heading).second) << heading.toStdString();
}

// A new scope starts the list at its top; "Dokument" with nothing open says what to do.
TEST_F(LibrarySearchPanel, TheScopeStartsTheListAtItsTop)
{
    Search("w");
    Results()->verticalScrollBar()->setValue(Results()->verticalScrollBar()->maximum() / 2);
    ASSERT_GT(Results()->verticalScrollBar()->value(), 0);
    auto* scope = Part<QComboBox>("cbZakres");
    scope->setFocus();
    QTest::keyClick(scope, Qt::Key_Down); // "Kodeksy"
    Window->WaitForIndex();
    EXPECT_EQ(scope->currentIndex(), 1);
    EXPECT_EQ(Results()->verticalScrollBar()->value(), 0);
    EXPECT_EQ(TResultsPanel::HitOf(Results()->item(0)), -1) << "the first heading shows";
    QTest::keyClick(scope, Qt::Key_End); // "Dokument"
    Window->WaitForIndex();
    EXPECT_EQ(Summary(), "Najpierw otwórz jakiś kodeks z listy kodeksów.");
}

// A query that cannot be searched says why, on a second line.
TEST_F(LibrarySearchPanel, ARefusedQuerySaysWhy)
{
    Search("-kodeks");
    EXPECT_EQ(Summary(), "Nie rozumiem zapytania: -kodeks\nPotrzebne jest choć jedno słowo, które ma się znaleźć.");
    Search("***");
    EXPECT_EQ(Summary(), "Nie rozumiem zapytania: ***\nBrak słów do szukania.");
    Search("kara OR");
    EXPECT_EQ(Summary(), "Nie rozumiem zapytania: kara OR\nOR musi stać między dwoma słowami, np. kara OR grzywna.");
    EXPECT_EQ(Results()->count(), 0);
}

// A row that starts with its label shows the line alone, that start in italics, and no
// double spaces anywhere.
TEST_F(LibrarySearchPanel, RowsDoNotRepeatTheirLabel)
{
    Search("skutki prawne");
    bool found = false;
    for (int i = 0; i < Results()->count(); ++i) {
        const QString html = Results()->item(i)->data(HtmlRole).toString();
        EXPECT_FALSE(html.contains("  ")) << html.toStdString();
        if (Results()->item(i)->toolTip() == "art. 6") {
            found = true;
            EXPECT_TRUE(html.startsWith("<i>Art. 6</i>. ")) << html.toStdString();
        }
    }
    EXPECT_TRUE(found);
}

// The keyboard: Down from the box into the results, Enter opens one; the find bar then holds
// the words as the user typed them.
TEST_F(LibrarySearchPanel, DownEntersTheResultsAndTheBarKeepsTheTypedWords)
{
    Search("sąd");
    ASSERT_GT(Results()->count(), 1);
    ASSERT_TRUE(Box()->hasFocus());
    QTest::keyClick(Box(), Qt::Key_Down);
    EXPECT_TRUE(Results()->hasFocus());
    EXPECT_GE(TResultsPanel::HitOf(Results()->currentItem()), 0);
    // With the keyboard in it, the list shows a frame down its side, as the other lists do.
    const QImage shot = Results()->viewport()->grab().toImage();
    const QRgb frame = Results()->palette().color(QPalette::Highlight).rgb();
    int framed = 0;
    for (int y = 0; y < shot.height(); ++y) framed += shot.pixel(1, y) == frame;
    EXPECT_GT(framed, shot.height() / 2);
    QTest::keyClick(Results(), Qt::Key_Return);
    ASSERT_NE(ActiveViewer(), nullptr);
    EXPECT_EQ(Part<QLineEdit>("eSzukaj")->text(), "sąd");
}

// With a journal entry in front the code list selects nothing, and a click on any title
// opens that code.
TEST_F(LibrarySearchPanel, AJournalInFrontLeavesTheCodeListWithoutASelection)
{
    Search("Dz.U.1990.55.321");
    ASSERT_GT(Results()->count(), 1);
    QTest::mouseClick(Results()->viewport(), Qt::LeftButton, {}, Results()->visualItemRect(Results()->item(1)).center());
    ASSERT_TRUE(Tabs()->tabText(Tabs()->currentIndex()).startsWith("Dz. U. 1990 Nr 55 poz. 321 — o zmianie"));
    EXPECT_EQ(CodeList()->currentRow(), -1);
    EXPECT_TRUE(CodeList()->selectedItems().isEmpty());
    for (int row : {13, 12}) { // the rows its number once selected
        const QRect r = CodeList()->visualItemRect(CodeList()->item(row));
        QTest::mouseClick(CodeList()->viewport(), Qt::LeftButton, {}, QPoint(r.right() - 10, r.center().y()));
        EXPECT_EQ(Tabs()->tabText(Tabs()->currentIndex()), CodeList()->item(row)->text());
        Tabs()->setCurrentIndex(0);
        QTest::mouseClick(Tabs()->tabBar(), Qt::LeftButton, {}, Tabs()->tabBar()->tabRect(0).center());
    }
}

// A raised part of an article's number reads raised in the results, as the document draws
// it, never as "^": in a row whose line starts with its label, in a row that puts the label
// before its line, and in the row's tip.
TEST(LibrarySearchRows, RaisedNumbersReadRaised)
{
    test::TempDir library, cache;
    qputenv("XDG_CACHE_HOME", QByteArray::fromStdString(cache.Path().string()));
    const std::vector<TSourceFile> sources = {
        {"kc.txt",
         {test::Cp("@name Kodeks cywilny"), "USTAWA",
          test::Cp("Art. 449^10. § 1. Jeżeli poszkodowanym jest konsument, nie można wyłączyć odpowiedzialności za produkt."),
          test::Cp("§ 2. Odpowiedzialność za produkt niebezpieczny obejmuje także szkodę na mieniu."),
          test::Cp("Art. 449^11. Roszczenie o naprawienie szkody wyrządzonej przez produkt ulega przedawnieniu.")}},
    };
    InstallPackedLibrary(Pack(sources), library.Path());
    auto dlg = std::make_shared<test::ScriptedDialogs>();
    TfLexoria window(library.Path(), dlg);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    auto* box = window.findChild<QLineEdit*>("eSzukajWBibliotece");
    auto* results = window.findChild<QListWidget*>("lbWyniki");

    // Each result row as it is drawn: its text, the parts of it drawn raised, and its tip.
    struct TShown {
        QString Text, Raised, Tip;
    };
    const auto search = [&](const char* query) {
        QTest::keyClick(&window, Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_TRUE(box->hasFocus());
        QTest::keyClicks(box, query);
        QTest::keyClick(box, Qt::Key_Return);
        window.WaitForIndex();
        std::vector<TShown> rows;
        for (int i = 0; i < results->count(); ++i) {
            if (TResultsPanel::HitOf(results->item(i)) < 0) continue;
            QTextDocument drawn;
            drawn.setHtml(results->item(i)->data(HtmlRole).toString());
            TShown row{drawn.toPlainText(), {}, results->item(i)->toolTip()};
            for (QTextBlock b = drawn.begin(); b != drawn.end(); b = b.next())
                for (auto f = b.begin(); !f.atEnd(); ++f)
                    if (f.fragment().charFormat().verticalAlignment() == QTextCharFormat::AlignSuperScript)
                        row.Raised += f.fragment().text();
            EXPECT_FALSE(row.Text.contains('^')) << row.Text.toStdString();
            EXPECT_FALSE(row.Tip.contains('^')) << row.Tip.toStdString();
            rows.push_back(row);
        }
        return rows;
    };
    const std::vector<TShown> products = search("produkt");
    ASSERT_EQ(products.size(), 2u);
    EXPECT_TRUE(products[0].Text.startsWith("Art. 44910. § 1. Jeżeli")) << products[0].Text.toStdString();
    EXPECT_EQ(products[0].Raised, "10");
    EXPECT_EQ(products[0].Tip, "art. 449¹⁰");
    EXPECT_TRUE(products[1].Text.startsWith("Art. 44911. Roszczenie")) << products[1].Text.toStdString();
    EXPECT_EQ(products[1].Raised, "11");

    const std::vector<TShown> property = search("mieniu");
    ASSERT_EQ(property.size(), 1u);
    EXPECT_TRUE(property[0].Text.startsWith("art. 44910: § 2. Odpowiedzialność")) << property[0].Text.toStdString();
    EXPECT_EQ(property[0].Raised, "10");
    qunsetenv("XDG_CACHE_HOME");
}

// A library whose index takes over a second to build (fifteen codes of 1.2 MB and 200 journal
// entries, about 22 MB of text: 1.5 s from Enter to the results here, where a frozen window
// was what a user saw): the search is answered when the index is ready, and meanwhile the
// window shows the progress and goes on taking keys.
class LargeLibrarySearch : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        FLibrary = new test::TempDir;
        bench::CorpusOptions options;
        options.TargetTextBytes = 1'200'000; // each code's
        options.Vocabulary = 30'000;
        std::vector<std::string> titles;
        for (const TCodeTitle& c : CodeTable) titles.emplace_back(c.Title);
        const TPackedLibrary library = Pack(bench::GenerateLibrarySources(options, titles, 200, 20'000));
        InstallPackedLibrary(library, FLibrary->Path());
    }
    static void TearDownTestSuite() { delete FLibrary; }
    static test::TempDir* FLibrary;
};
test::TempDir* LargeLibrarySearch::FLibrary = nullptr;

TEST_F(LargeLibrarySearch, TheWindowWorksWhileTheIndexIsBuilt)
{
    test::TempDir cache;
    qputenv("XDG_CACHE_HOME", QByteArray::fromStdString(cache.Path().string()));
    auto dlg = std::make_shared<test::ScriptedDialogs>();
    TfLexoria window(FLibrary->Path(), dlg);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto* box = window.findChild<QLineEdit*>("eSzukajWBibliotece");
    auto* summary = window.findChild<QLabel*>("lWynikiWyszukiwania");
    QTest::keyClicks(box, "ustawa");
    QTest::keyClick(box, Qt::Key_Return);
    // Enter has returned and the index is not there yet: the search waits on its own thread.
    EXPECT_FALSE(summary->text().startsWith("Wyników")) << summary->text().toStdString();
    bool progressShown = false;
    int turns = 0;
    while (!summary->text().startsWith("Wyników") && !summary->text().startsWith("Brak")) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        progressShown |= window.statusBar()->currentMessage().startsWith("Indeksowanie: ");
        if (++turns == 3) QTest::keyClicks(box, " prawo"); // the keys reach the box meanwhile
    }
    EXPECT_TRUE(progressShown);
    EXPECT_GT(turns, 3) << "the window took events while the index was built";
    EXPECT_EQ(box->text(), "ustawa prawo");
    EXPECT_TRUE(fs::exists(cache / "lexoria" / "index.sqlite"));
    window.WaitForIndex();
    qunsetenv("XDG_CACHE_HOME");
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
