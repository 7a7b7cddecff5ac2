#pragma once
// The main window over the built sample library, shown offscreen, its dialogs scripted.

#include "Okienko.h"
#include "OLexoria.h"
#include "WebLinks.h"
#include "PrintFrm.h"
#include "TRichView.h"
#include "ScriptedDialogs.h"

#include <QAction>
#include <QProgressBar>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

namespace lexoria::test {

class MainWindowFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        Dlg = std::make_shared<ScriptedDialogs>();
        Window = std::make_unique<TfLexoria>(std::filesystem::path(LEXORIA_PROGRAM_DIR), Dlg);
        Prepare(*Window);
        Window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Window.get()));
    }
    // Until the refreshes the window does a moment after an open or a close have run. They
    // run on timers, and on a busy machine no fixed wait is sure to see them.
    void WaitForRefresh()
    {
        QCoreApplication::processEvents();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !Window->RefreshPending(); }, 10000)) << "the window's refresh never came";
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // the closed tabs' pages
    }
    // What a test sets on the window before it is shown.
    virtual void Prepare(TfLexoria&) {}

    // The window's parts, found as a user finds them: by what they are and their names.
    template <class T>
    T* Part(const char* name) const
    {
        return Window->findChild<T*>(QString::fromLatin1(name));
    }
    TPageExtControl* Tabs() const { return Part<TPageExtControl>("pcTablica"); }
    TUserListBox* CodeList() const { return Part<TUserListBox>("clbSpisKodeksow"); }
    TUserListBox* ContentsList() const { return Part<TUserListBox>("lbSpisTresci"); }
    QProgressBar* ProgressBar() const { return Part<QProgressBar>("gWczytywanie"); }
    QWidget* ToolbarPanel() const { return Part<QWidget>("pNarzedzia"); }
    QToolBar* Toolbar() const { return Part<QToolBar>("tbNarzedzia"); }
    QAction* LargeButtonsAction() const { return Part<QAction>("Duzewylczniki1"); }
    // A menu item's caption as the user reads it: without the mark of its underlined letter.
    static QString Caption(const QAction* action) { return action->text().remove(QLatin1Char('&')); }
    QAction* LargeButtonsTabAction() const { return Part<QAction>("Duzewylczniki2"); }
    TLinkLabel* StartQuadrelisLabel() const { return Part<TLinkLabel>("lQuadrelispl"); }
    QWidget* StartPanel() const { return Part<QWidget>("pLexoria"); }
    TfrmPrint* PrintPreview() const { return Window->findChild<TfrmPrint*>(); }
    // The viewer of the tab shown.
    TRichView* ActiveViewer() const
    {
        TPageExtControl* tabs = Tabs();
        QWidget* page = tabs ? tabs->currentWidget() : nullptr;
        return page ? page->findChild<TRichView*>() : nullptr;
    }
    // The table of contents as shown.
    QStringList ContentsTexts() const
    {
        QStringList texts;
        for (int i = 0; i < ContentsList()->count(); ++i) texts << ContentsList()->item(i)->text();
        return texts;
    }
    // How many documents were opened so far, as the newest page's name ("ts_plikN") says.
    int DocumentCounter() const
    {
        int n = 0;
        if (TPageExtControl* tabs = Tabs())
            for (int i = 0; i < tabs->count(); ++i)
                n = std::max(n, tabs->widget(i)->objectName().mid(7).toInt());
        return n;
    }

    std::shared_ptr<ScriptedDialogs> Dlg;
    std::unique_ptr<TfLexoria> Window;
};

} // namespace lexoria::test
