// The comparison of two versions as a user reads it: the list of units that differ, a click or
// Enter on one bringing it to the top of the text, the words removed and added marked by colour
// and by strike-out or underline in a light and a dark theme, and "Tylko zmienione" clicked.
#include "ComparisonView.h"
#include "PackedText.h"
#include "Readability.h"

#include <QApplication>
#include <QCheckBox>
#include <QListWidget>
#include <QStyleOptionButton>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>

#include <gtest/gtest.h>

using namespace lexoria;

namespace {

// Thirty articles long enough to scroll; art. 5 changed, art. 20 repealed, art. 31 added.
std::vector<std::string> Articles(bool newer)
{
    std::vector<std::string> lines;
    for (int a = 1; a <= (newer ? 31 : 30); ++a) {
        std::string text = "Przepis numer " + std::to_string(a) + " o treści dość długiej, by tekst się przewijał.";
        if (a == 5) text = newer ? "Odebrana w ciągu 6 miesięcy od dnia doręczenia." : "Odebrana w ciągu roku od dnia doręczenia.";
        if (a == 20 && newer) text = "(uchylony)";
        if (a == 31) text = "Przepis dodany.";
        lines.push_back("Art. " + std::to_string(a) + ". " + text);
    }
    return lines;
}

class Comparison : public ::testing::Test {
protected:
    void SetUp() override
    {
        View.resize(900, 300);
        View.Compare(test::DecodeSource(Articles(false)), test::DecodeSource(Articles(true)), QStringLiteral("starsza"),
                     QStringLiteral("nowsza"));
        View.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&View));
    }
    QString TopLabel() const
    {
        const int unit = View.UnitAtTop();
        return unit < 0 ? QString() : QString::fromStdString(View.Units()[std::size_t(unit)].Label);
    }
    void ClickRow(int row)
    {
        QListWidget* list = View.ChangesList();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
    }
    void ClickBox(QCheckBox* box)
    {
        QStyleOptionButton option;
        option.initFrom(box);
        QTest::mouseClick(box, Qt::LeftButton, {}, box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box).center());
    }
    // The character format of the first fragment of the text that is exactly `text`.
    std::optional<QTextCharFormat> FormatOf(const QString& text) const
    {
        for (QTextBlock b = View.Text()->document()->begin(); b.isValid(); b = b.next())
            for (QTextBlock::iterator it = b.begin(); !it.atEnd(); ++it)
                if (it.fragment().text() == text) return it.fragment().charFormat();
        return std::nullopt;
    }
    QString PlainText() const { return View.Text()->toPlainText(); }

    TComparisonView View;
};

TEST_F(Comparison, ListsTheUnitsThatDifferEachAJumpByClickOrKey)
{
    QListWidget* list = View.ChangesList();
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("art. 5 — zmieniony"));
    EXPECT_EQ(list->item(1)->text(), QStringLiteral("art. 20 — usunięty"));
    EXPECT_EQ(list->item(2)->text(), QStringLiteral("art. 31 — dodany"));
    EXPECT_EQ(TopLabel(), QStringLiteral("art. 1"));

    ClickRow(1);
    EXPECT_EQ(TopLabel(), QStringLiteral("art. 20"));
    // The list keeps the focus the click gave it: Up, then Enter, as a user steps through it.
    ASSERT_TRUE(list->hasFocus());
    QTest::keyClick(list, Qt::Key_Up);
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(TopLabel(), QStringLiteral("art. 5"));
}

TEST_F(Comparison, MarksRemovedAndAddedWordsByMoreThanColourInBothThemes)
{
    for (const bool dark : {false, true}) {
        if (dark) {
            QPalette palette = View.palette();
            palette.setColor(QPalette::Base, QColor(0x1E, 0x1E, 0x1E));
            palette.setColor(QPalette::Text, QColor(0xE0, 0xE0, 0xE0));
            View.setPalette(palette);
        }
        const QColor base = View.Text()->palette().color(QPalette::Base);
        const auto removed = FormatOf(QStringLiteral("roku")), added = FormatOf(QStringLiteral("6 miesięcy"));
        ASSERT_TRUE(removed && added) << "dark " << dark;
        EXPECT_TRUE(removed->fontStrikeOut());
        EXPECT_FALSE(removed->fontUnderline());
        EXPECT_TRUE(added->fontUnderline());
        EXPECT_FALSE(added->fontStrikeOut());
        for (const QColor colour : {removed->foreground().color(), added->foreground().color()})
            EXPECT_GE(ContrastRatio(colour, base), 4.5) << colour.name().toStdString() << " on " << base.name().toStdString();
        EXPECT_NE(removed->foreground().color(), added->foreground().color());
        // A whole unit removed or added is marked the same way.
        const auto repealed = FormatOf(QStringLiteral("Przepis numer 20 o treści dość długiej, by tekst się przewijał."));
        ASSERT_TRUE(repealed);
        EXPECT_TRUE(repealed->fontStrikeOut());
        const auto fresh = FormatOf(QStringLiteral("Przepis dodany."));
        ASSERT_TRUE(fresh);
        EXPECT_TRUE(fresh->fontUnderline());
    }
}

TEST_F(Comparison, OnlyChangedHidesTheRestAndShowsItAgain)
{
    const QString unchanged = QStringLiteral("Przepis numer 7 o treści");
    ASSERT_TRUE(PlainText().contains(unchanged));
    ClickBox(View.OnlyChanged());
    EXPECT_TRUE(View.OnlyChanged()->isChecked());
    EXPECT_FALSE(PlainText().contains(unchanged));
    EXPECT_TRUE(PlainText().contains(QStringLiteral("art. 5")));
    EXPECT_TRUE(PlainText().contains(QStringLiteral("art. 31")));
    // Unchecked again, everything is back.
    ClickBox(View.OnlyChanged());
    EXPECT_TRUE(PlainText().contains(unchanged));
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
