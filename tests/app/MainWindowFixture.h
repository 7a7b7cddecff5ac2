#pragma once
// The main window over the built sample library, shown offscreen, its dialogs scripted.

#include "Okienko.h"
#include "ScriptedDialogs.h"

#include <QTest>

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
    // What a test sets on the window before it is shown.
    virtual void Prepare(TfLexoria&) {}

    std::shared_ptr<ScriptedDialogs> Dlg;
    std::unique_ptr<TfLexoria> Window;
};

} // namespace lexoria::test
