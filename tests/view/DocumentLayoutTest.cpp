// The document layout without a widget: estimates that become exact, and hit tests that
// lead from a point to an item and back.
#include "DocumentLayout.h"
#include "ParagraphLayout.h"
#include "RVStyle.h"
#include "Renderer.h"

#include <QTextLine>

#include <QGuiApplication>

#include <gtest/gtest.h>

using namespace lexoria;

namespace {

// One centred heading and 40 body paragraphs, each with a marker between two texts, laid out at a
// width of 300. Doc is declared before Geometry because members are initialised in that order and
// Geometry is constructed from Doc.
class Layout : public ::testing::Test {
protected:
    void SetUp() override
    {
        Doc.FirstJumpNo = FirstMarkerJump;
        Doc.AppendCentredLine("KODEKS CYWILNY", HeadingStyle);
        Doc.AddCheckpoint("");
        for (int i = 0; i < 40; ++i) {
            // The literals are cut after some escapes because a hex escape takes in every hex
            // digit that follows it: written in one piece, the d of "dzi" would become part of the
            // character's code.
            Doc.AppendTextNewLine("Art. " + std::to_string(i + 1) + ". Kto z winy swej wyrz\xB9" "dzi\xB3 drugiemu "
                                  "szkod\xEA, obowi\xB9zany jest do jej naprawienia, tak\xBF" "e wtedy gdy", BodyStyle);
            Doc.AppendHotspot(MarkerImageIndex, MainImageList, false);
            Doc.AppendText(" a to w ca\xB3o\x9C" "ci.", BodyStyle);
            // This comes after paragraphs 10, 20, 30 and 40, which makes five checkpoints with the
            // one under the heading.
            if (i % 10 == 9) Doc.AddCheckpoint("");
        }
        Styles = DocumentStyleTable();
        Geometry.SetStyles(&Styles, QGuiApplication::palette());
        Geometry.Rebuild();
        Geometry.Relayout(300);
    }

    TRVDocument Doc;
    TRVStyle Styles;
    DocumentLayout Geometry{Doc};
};

TEST_F(Layout, EstimatesGiveWayToMeasuredHeightsThatStackExactly)
{
    ASSERT_EQ(Geometry.ParagraphCount(), 41u);
    EXPECT_FALSE(Geometry.FullyMeasured());
    Geometry.MeasureAll();
    EXPECT_TRUE(Geometry.FullyMeasured());
    int sum = 0;
    for (std::size_t p = 0; p < Geometry.ParagraphCount(); ++p) {
        // A paragraph starts at the margin plus the heights above it: heights of 20 and 30 put the
        // third one at Margin + 50.
        EXPECT_EQ(Geometry.Top(p), DocumentLayout::Margin + sum) << p;
        EXPECT_GT(Geometry.Height(p), 0);
        sum += Geometry.Height(p);
    }
    EXPECT_EQ(Geometry.DocumentHeight(), sum + 2 * DocumentLayout::Margin);
    // A narrower layout wraps more: every paragraph at least as high.
    const int wide = Geometry.DocumentHeight();
    Geometry.Relayout(200);
    Geometry.MeasureAll();
    EXPECT_GT(Geometry.DocumentHeight(), wide);
}

TEST_F(Layout, HitTestsFindTheItemsAndLinksWhereTheyAreDrawn)
{
    for (std::size_t item = 0; item < Doc.ItemCount(); ++item) {
        const TRVItem& it = Doc.Item(item);
        if (it.Kind == ItemKind::Checkpoint) continue;
        const QRect r = Geometry.ItemRect(item);
        ASSERT_TRUE(r.isValid()) << item;
        TTextPosition pos;
        // This is neither a jump number nor the -1 of plain text, so the comparison below also
        // shows that HitTest wrote the link.
        int link = -2;
        // Just inside the item's first character.
        ASSERT_TRUE(Geometry.HitTest(QPoint(r.left() + 1, r.center().y()), pos, &link)) << item;
        EXPECT_EQ(pos.Item, item);
        EXPECT_EQ(link, Doc.JumpNumber(it)) << "a marker is a link, text is not";
        EXPECT_EQ(Geometry.ParagraphOfItem(item), Geometry.ParagraphAt(r.center().y()));
    }
}

TEST_F(Layout, ACheckpointLiesJustBelowTheLineBeforeIt)
{
    ASSERT_EQ(Doc.CheckpointCount(), 5u);
    for (std::size_t n = 0; n < Doc.CheckpointCount(); ++n) {
        // The subtraction needs an item before each checkpoint, which the fixture provides; for
        // the first checkpoint it is the heading, item 0.
        const std::size_t before = Doc.CheckpointItem(n) - 1;
        // QRect::bottom() is the last row inside the rectangle, hence the + 1: a top of 5 and a
        // height of 20 give a bottom of 24 and a checkpoint at 25.
        EXPECT_EQ(Geometry.CheckpointY(int(n)), Geometry.ItemRect(before).bottom() + 1) << n;
    }
}

// A raised part of a number ("22^1") is drawn raised and smaller, its "^" taking no room,
// while every character keeps its place; a "^" that stands alone is drawn as it is.
TEST(Superscripts, ARaisedNumberIsDrawnSmallAndItsCaretTakesNoRoom)
{
    TRVDocument doc;
    doc.AppendTextNewLine("Art. 22^1. i 221. oraz 2 ^ 3", BodyStyle);
    const TRVStyle styles = DocumentStyleTable();
    const auto paragraphs = SplitParagraphs(doc);
    qreal height = 0;
    const auto layout = LayOutParagraph(doc, styles, QGuiApplication::palette(), paragraphs[0], 2000, height);
    const QTextLine line = layout->Text.lineAt(0);
    const int caret = 7;   // "Art. 22^1."
    const int plain = 13;  // "221"
    ASSERT_EQ(layout->Text.text()[caret - 1], QChar('2'));
    EXPECT_EQ(line.cursorToX(caret), line.cursorToX(caret + 1)) << "the caret takes no room";
    // This is the 1 at position 8, and the width it is compared with is that of the 1 at position
    // 15. The same digit is measured twice, so only its size can make the difference.
    const qreal raised = line.cursorToX(caret + 2) - line.cursorToX(caret + 1);
    const qreal normal = line.cursorToX(plain + 3) - line.cursorToX(plain + 2);
    EXPECT_GT(raised, 0);
    EXPECT_LT(raised, normal * 0.9) << "smaller than a digit of the line";
    const int alone = 25; // "2 ^ 3"
    ASSERT_EQ(layout->Text.text()[alone], QChar('^'));
    EXPECT_GT(line.cursorToX(alone + 1), line.cursorToX(alone));
}

} // namespace
