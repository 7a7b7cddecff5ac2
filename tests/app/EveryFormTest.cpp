// Every form of a word in the window: the find bar's "wszystkie formy", clicked as a user
// clicks it, and the library search's results marking the forms it matched.
#include "DocumentText.h"
#include "Find.h"
#include "FindBar.h"
#include "Folding.h"
#include "Forms.h"
#include "MainWindowFixture.h"
#include "Fixtures.h"
#include "Query.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QStyleOptionButton>

#include <gtest/gtest.h>

using namespace lexoria;

namespace {

// Points XDG_CACHE_HOME at a temporary folder while it lives. Members initialise in declaration
// order, so the folder exists and the old value is read before the constructor body sets the
// variable; the destructor body puts the value back before the folder goes.
struct ScratchCache {
    ScratchCache() : Old(qgetenv("XDG_CACHE_HOME")) { qputenv("XDG_CACHE_HOME", QByteArray::fromStdString(Dir.Path().string())); }
    ~ScratchCache() { qputenv("XDG_CACHE_HOME", Old); }
    test::TempDir Dir;
    QByteArray Old;
};

class EveryForm : public test::MainWindowFixture {
protected:
    void SetUp() override
    {
        // GTEST_SKIP returns from SetUp, so without the dictionary the base set-up and the test
        // body do not run.
        if (!TPolishForms::Shared()) GTEST_SKIP() << "no Polish dictionary of forms on this system";
        MainWindowFixture::SetUp();
        Window->activateWindow();
        // A widget has focus only in an active window, so the hasFocus checks depend on this wait.
        ASSERT_TRUE(QTest::qWaitForWindowActive(Window.get()));
    }
    void OpenCode(const char* title)
    {
        // A title that matches no row clicks nothing, which is why the caller checks for an active
        // viewer afterwards.
        for (int i = 0; i < CodeList()->count(); ++i)
            if (CodeList()->item(i)->text() == QString::fromUtf8(title))
                QTest::mouseClick(CodeList()->viewport(), Qt::LeftButton, {}, CodeList()->CheckBoxRect(i).center());
    }
    void ClickBox(QCheckBox* box)
    {
        QStyleOptionButton option;
        option.initFrom(box);
        // Aims at the indicator because a check box ignores clicks outside its indicator and
        // label, and the widget's centre may lie there.
        QTest::mouseClick(box, Qt::LeftButton, {}, box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box).center());
    }
    QLineEdit* Edit() const { return Part<QLineEdit>("eSzukaj"); }
    // Keys typed into the widget with focus, letters beyond ASCII too (as a keyboard layout
    // gives them: a key event with its text).
    static void Type(QWidget* w, const QString& text)
    {
        for (const QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(w, &press);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(w, &release);
        }
    }
    QString Count() const { return Part<QLabel>("lWyniki")->text(); }
    // The words of the active document that the dictionary reads as forms of "szkoda".
    int FormsOfSzkoda() const
    {
        int n = 0;
        const TPlik& plik = Window->ActiveTab()->Plik();
        for (std::size_t i = 0; i < plik.size(); ++i) {
            // Tokens are found in the folded line but cut from the unfolded one, so that the
            // dictionary sees the Polish letters; this relies on folding keeping every offset.
            const std::string text = LineText(plik[i]), folded = Fold(text);
            for (const TToken& t : Tokenize(folded)) {
                const auto stems = TPolishForms::Shared()->Stems(std::string_view(text).substr(t.Start, t.Length));
                // Adds 0 or 1, so a word with several stems counts once.
                n += std::find(stems.begin(), stems.end(), "szkoda") != stems.end();
            }
        }
        return n;
    }
};

TEST_F(EveryForm, TheFindBarFindsEveryFormWhenItsBoxIsClicked)
{
    OpenCode("Kodeks cywilny");
    ASSERT_NE(ActiveViewer(), nullptr);
    QTest::keyClick(Window.get(), Qt::Key_F3);
    ASSERT_TRUE(Edit()->hasFocus());
    QTest::keyClicks(Edit(), "szkoda");
    // Off by default: the bar counts what grep counts.
    auto* forms = Part<QCheckBox>("cbWszystkieFormy");
    EXPECT_EQ(forms->text(), "wszystkie formy");
    EXPECT_FALSE(forms->isChecked());
    // The last argument turns whole-word matching off, so the word also counts inside longer ones.
    const auto exact = FindMatches(Window->ActiveTab()->Folded(), "szkoda", false).size();
    EXPECT_EQ(Count(), QString("1 z %1").arg(exact));

    ClickBox(forms);
    ASSERT_TRUE(forms->isChecked());
    const int all = FormsOfSzkoda();
    // Were the two counts equal, the checks below would pass even if the click changed nothing.
    ASSERT_GT(all, int(exact)) << "the sample code holds other forms of the word";
    EXPECT_EQ(Count(), QString("1 z %1").arg(all));
    EXPECT_EQ(int(ActiveViewer()->Highlights().size()), all);
    QTest::keyClick(Edit(), Qt::Key_Return);
    EXPECT_EQ(Count(), QString("2 z %1").arg(all));
    // Typing again finds every form of the new word.
    Edit()->selectAll();
    // Another form of the same noun, so the total must stay the one found for "szkoda".
    Type(Edit(), QStringLiteral("szkodę"));
    EXPECT_EQ(Count(), QString("1 z %1").arg(all));

    ClickBox(forms);
    EXPECT_FALSE(forms->isChecked());
    // The document searched here is folded, so the expected query is written folded too: "szkodę"
    // becomes "szkode".
    EXPECT_EQ(Count(), QString("1 z %1").arg(FindMatches(Window->ActiveTab()->Folded(), "szkode", false).size()));
}

TEST_F(EveryForm, SearchResultsMarkTheFormsTheyMatched)
{
    // Must come before the first search, so that the index is built in the scratch folder.
    const ScratchCache cache;
    QTest::keyClick(Window.get(), Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
    auto* box = Part<QLineEdit>("eSzukajWBibliotece");
    ASSERT_TRUE(box->hasFocus());
    QTest::keyClicks(box, "szkoda");
    QTest::keyClick(box, Qt::Key_Return);
    // The search answers only once the index is built in the background; the rows are read after
    // that.
    Window->WaitForIndex();
    auto* results = Part<QListWidget>("lbWyniki");
    ASSERT_TRUE(results->isVisible());
    QStringList marked;
    for (int i = 0; i < results->count(); ++i) {
        // The row as drawn: the matched words in bold.
        const QString html = results->item(i)->data(Qt::UserRole + 2).toString();
        for (const char* form : {"<b>szkodę</b>", "<b>szkody</b>", "<b>szkoda</b>"})
            if (html.contains(QString::fromUtf8(form), Qt::CaseInsensitive) && !marked.contains(form)) marked << form;
    }
    // Each form is listed once however many rows show it, so two entries mean that at least one
    // differs from the typed "szkoda".
    EXPECT_GE(marked.size(), 2) << marked.join(' ').toStdString();
}

} // namespace

int main(int argc, char** argv)
{
    // Must exist before any widget is created, and lives until the tests have run.
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
