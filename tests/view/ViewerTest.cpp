// The viewer widget driven offscreen, as a user drives it: clicks on markers, scrolling to
// headings, selecting across lines and copying.
#include "DataFolder.h"
#include "Pliki.h"
#include "Renderer.h"
#include "TRichView.h"

#include <QApplication>
#include <QClipboard>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace lexoria;

namespace {

// Each test gets a new viewer, 700 by 500, showing the Kodeks cywilny read from the program's own
// data folder. The tests therefore rely on that document having enough markers, headings and long
// lines.
class Viewer : public ::testing::Test {
protected:
    void SetUp() override
    {
        CollectingSink sink;
        TPliki pliki(sink);
        pliki.LoadDictionary(std::filesystem::path(LEXORIA_PROGRAM_DIR) / DictionaryFileName);
        TStringList main, footnotes, catalogue;
        TPlik plik;
        pliki.LoadDocument(std::filesystem::path(LEXORIA_PROGRAM_DIR) / DataFolderName / "", "Kodeks cywilny", main,
                           footnotes, plik, LineMode::Collect, BlockRead::Block, catalogue);
        // A fatal failure in SetUp keeps the test body from running, so no test goes on to use a
        // View that was never made.
        ASSERT_FALSE(plik.empty());
        View = std::make_unique<TRichView>();
        View->resize(700, 500);
        View->Document().FirstJumpNo = FirstMarkerJump;
        RenderLines(plik, View->Document(), Contents, Aktywne);
        // RenderLines writes straight into the viewer's document, so the layout has to be built
        // from it afterwards.
        View->FormatDocument();
        View->show();
        // The mouse events and the grabbed picture need a window that is really on the screen,
        // with its final size.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(View.get()));
    }

    // The centre of an item in the viewport, scrolling it into view first.
    QPoint Show(std::size_t item)
    {
        // The rectangle is in document coordinates. It is asked for again after scrolling, because
        // measuring paragraphs on the way can replace estimated heights and move the item.
        QRect r = View->ItemRect(item);
        View->ScrollToY(r.top() - 40);
        r = View->ItemRect(item);
        // The actual scroll position is subtracted, not the one requested, since ScrollToY rounds
        // to whole scroll units.
        return r.center() - QPoint(0, View->ScrollY());
    }

    // Entry k is the k-th marker in document order, the order in which the jump numbers are given
    // out.
    std::vector<std::size_t> Hotspots() const
    {
        std::vector<std::size_t> out;
        for (std::size_t i = 0; i < View->Document().ItemCount(); ++i)
            if (View->Document().Item(i).Kind == ItemKind::Hotspot) out.push_back(i);
        return out;
    }

    std::unique_ptr<TRichView> View;
    TStringList Contents;
    TAktywne Aktywne;
};

TEST_F(Viewer, TheKthMarkerJumpsWithItsNumberAndHoverReportsIt)
{
    const auto hotspots = Hotspots();
    ASSERT_GE(hotspots.size(), 3u);
    QSignalSpy jumps(View.get(), &TRichView::Jump);
    QSignalSpy hover(View.get(), &TRichView::LinkHover);
    // The first, the third and the last marker, which should report 1000, 1002 and 1000 plus the
    // count less one.
    for (std::size_t k : {std::size_t(0), std::size_t(2), hotspots.size() - 1}) {
        const QPoint at = Show(hotspots[k]);
        QTest::mouseMove(View->viewport(), at);
        QTest::mouseClick(View->viewport(), Qt::LeftButton, {}, at);
        ASSERT_FALSE(jumps.isEmpty()) << k;
        // takeLast also empties the spy of this jump, so the check for an empty list in the next
        // round waits for a new click.
        EXPECT_EQ(jumps.takeLast().at(0).toInt(), int(1000 + k)) << k;
        ASSERT_FALSE(hover.isEmpty());
        EXPECT_EQ(hover.last().at(0).toInt(), int(1000 + k));
        // Moving 200 pixels aside takes the pointer off the marker, which reports -1 and makes the
        // next marker a fresh hover.
        QTest::mouseMove(View->viewport(), at + QPoint(200, 0));
    }
    EXPECT_EQ(hover.last().at(0).toInt(), -1);
}

TEST_F(Viewer, ScrollingToACheckpointBringsItsHeadingToTheTop)
{
    ASSERT_GT(View->Document().CheckpointCount(), 10u);
    for (int n : {0, 5, 10}) {
        const int y = View->CheckpointY(n);
        View->ScrollToY(y);
        // The position is rounded down to a whole unit: it is at most y and less than one unit
        // above it. With a unit of 10, a checkpoint at 137 would scroll to 130.
        EXPECT_EQ(View->ScrollY() % TRichView::ScrollUnit, 0);
        EXPECT_LE(View->ScrollY(), y);
        EXPECT_GT(View->ScrollY() + TRichView::ScrollUnit, y);
        // The heading's line starts at the checkpoint when no marker ended the heading.
        const std::size_t item = View->Document().CheckpointItem(std::size_t(n)) + 1;
        // A heading interrupted by a marker is written before its checkpoint, so the item after
        // the checkpoint is then the marker and the comparison is left out.
        if (View->Document().Item(item).Centred) {
            EXPECT_EQ(View->ItemRect(item).top(), y) << n;
        }
    }
    // Never past the end.
    View->ScrollToY(1 << 28);
    EXPECT_EQ(View->ScrollY(), View->verticalScrollBar()->maximum());
    // At the end of the range the bottom of the document meets the bottom of the viewport.
    EXPECT_EQ(View->ScrollY(), View->DocumentHeight() - View->viewport()->height());
}

TEST_F(Viewer, ASelectionAcrossLinesCopiesWithCrLf)
{
    // Drag from the first body line to a few lines further.
    std::size_t first = 0;
    // The length condition passes over the single spaces that the renderer writes to open lines.
    // The loop has no end check and relies on the document having a body text of ten characters.
    while (View->Document().Item(first).Kind != ItemKind::Text || View->Document().Item(first).Centred ||
           View->Document().Item(first).TextLength < 10)
        ++first;
    const QPoint from = Show(first);
    // Sixty pixels down is far enough to leave the starting line, so the copied text must contain
    // a line break.
    const QPoint to = from + QPoint(30, 3 * 20);
    QTest::mousePress(View->viewport(), Qt::LeftButton, {}, from);
    QTest::mouseMove(View->viewport(), to);
    QTest::mouseRelease(View->viewport(), Qt::LeftButton, {}, to);
    ASSERT_TRUE(View->HasSelection());
    // A known text is put there first, so that finding something else afterwards proves that the
    // copy took place.
    QApplication::clipboard()->setText("before");
    View->CopySelectionAsText();
    const QString copied = QApplication::clipboard()->text();
    EXPECT_TRUE(copied.contains("\r\n")) << copied.toStdString();
    EXPECT_NE(copied, "before");

    View->SelectAllText();
    EXPECT_EQ(View->SelectedText().size() > 1000, true);
}

TEST_F(Viewer, CopyingNothingLeavesTheClipboardAlone)
{
    QApplication::clipboard()->setText("kept");
    View->CopySelectionAsText();
    EXPECT_EQ(QApplication::clipboard()->text(), "kept");
}

TEST_F(Viewer, MeasuringEverythingGivesTheSameCheckpointsAsLazyLayout)
{
    // This is asked before everything is measured, and must already be exact: the value after
    // MeasureAll has to equal it. The document needs at least 13 checkpoints.
    const int lazy = View->CheckpointY(12);
    View->MeasureAll();
    EXPECT_TRUE(View->FullyMeasured());
    EXPECT_EQ(View->CheckpointY(12), lazy);
    View->resize(400, 500);
    EXPECT_GT(View->CheckpointY(12), lazy) << "a narrower viewer wraps into more lines";
}

// The current match keeps its colour inside a selection, so that it is still found by eye
// after Ctrl+A; the other matches take the selection's colours.
TEST_F(Viewer, TheCurrentMatchIsDrawnOverTheSelection)
{
    // Twenty characters leave room for both ranges below, the further of which ends at offset 18.
    std::size_t item = 0;
    while (View->Document().Item(item).Kind != ItemKind::Text || View->Document().Item(item).TextLength < 20) ++item;
    const TTextRange current{{item, 2}, {item, 12}};
    const TTextRange other{{item, 14}, {item, 18}};
    // The second argument is the index of the current match, so the first range is the current one
    // and the second an ordinary match.
    View->SetHighlights({current, other}, 0);
    View->SelectAllText();
    // Called for its scrolling alone: the item has to be inside the viewport when the picture is
    // taken.
    Show(item);
    const QImage shot = View->viewport()->grab().toImage();
    // Counts the pixels of exactly this colour. The mask drops the alpha byte, which may differ
    // between the picture and qRgb.
    const auto count = [&](QRgb colour) {
        int n = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x) n += (shot.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF);
        return n;
    };
    // Letters and their smoothed edges cover part of the match, so the test asks for more than 20
    // background pixels and not for an exact area.
    EXPECT_GT(count(qRgb(0xFF, 0x96, 0x32)), 20) << "the current match shows";
    EXPECT_EQ(count(qRgb(0xFF, 0xF0, 0x40)), 0) << "another match takes the selection's colours";
}

// Copied text gives other programs Unicode's superscript digits where a number is raised.
TEST(ViewerClipboard, RaisedNumbersCopyAsSuperscriptDigits)
{
    TRichView view;
    view.Document().AppendTextNewLine("Art. 449^10. i art. 33^1 oraz 12^a i x^", BodyStyle);
    view.FormatDocument();
    view.SelectAllText();
    view.CopySelectionAsText();
    // Both digits of ^10 are raised and their caret disappears, while a caret followed by a letter
    // or by nothing is copied unchanged.
    EXPECT_EQ(QApplication::clipboard()->text(), QString::fromUtf8("Art. 449¹⁰. i art. 33¹ oraz 12^a i x^"));
}

} // namespace

int main(int argc, char** argv)
{
    // Widgets and the clipboard need a QApplication, so it is created before any test runs and
    // lives until all have finished.
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
