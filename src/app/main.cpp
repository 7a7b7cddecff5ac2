// Lexoria: the browser of the Polish legal codes and the Journal of Laws entries that
// amended them.
#include "Dialogs.h"
#include "Index.h"
#include "LibraryLock.h"
#include "LexoriaApplication.h"
#include "Okienko.h"
#include "Session.h"

#include <QPalette>
#include <QStatusBar>

#include <cstdio>
#include <cstring>
#include <filesystem>

namespace {

// The self-check's answers: it runs where nobody sees a window (an installer, a packaging
// script), so it never asks; what the window would have said goes to stderr, and anything
// said makes the check fail.
class SelfCheckDialogs final : public lexoria::Dialogs {
public:
    int Said = 0;
    void Message(QWidget*, const QString& text) override { Say(text); }
    bool OkCancel(QWidget*, const QString&, const QString& text, lexoria::BoxIcon) override
    {
        Say(text);
        return false;
    }
    std::optional<lexoria::TFontChoice> ChooseFont(QWidget*, const lexoria::TFontChoice&) override { return std::nullopt; }
    std::optional<QColor> ChooseColor(QWidget*, const QColor&) override { return std::nullopt; }
    std::optional<lexoria::TSaveChoice> SaveFile(QWidget*, const QString&, int) override { return std::nullopt; }
    bool ConfirmReplace(QWidget*, const QString&) override { return false; }
    std::optional<QString> SavePdfFile(QWidget*, const QString&) override { return std::nullopt; }
    void Error(QWidget*, const QString& text) override { Say(text); }
    void Run(QDialog&) override {}
    QStringList OpenPdfFiles(QWidget*) override { return {}; }
    QString Last;
    void Say(const QString& text)
    {
        if (text == Last) return; // a message the status bar keeps too is said once
        Last = text;
        ++Said;
        std::fprintf(stderr, "%s\n", text.toUtf8().constData());
    }
};

// For packagers and installers: does the program start and find its library, whole?
int SelfCheck(lexoria::TfLexoria& window, SelfCheckDialogs& dialogs)
{
    lexoria::TLibraryLocation where;
    try {
        where = window.ResolveDataFolder();
    } catch (const std::exception& e) {
        dialogs.Say(QString::fromUtf8(e.what()));
        return 1;
    }
    if (!where.Found) {
        // The folder of a library that is not there would send the packager looking for
        // it; where the program looked tells what to install, and where.
        std::fprintf(stderr, "lexoria: nie znaleziono biblioteki; szukano w:\n");
        for (const std::filesystem::path& place : where.Searched) std::fprintf(stderr, "  %s\n", place.string().c_str());
        return 1;
    }
    // The status bar holds what the window found wrong with the library (a damaged
    // dictionary or codes volume), the same words as a message would.
    if (const QString status = window.statusBar()->currentMessage(); !status.isEmpty()) dialogs.Say(status);
    const QStringList codes = window.CodeTitles();
    std::printf("library: %s\n", window.DataFolder().string().c_str());
    for (const QString& title : codes) std::printf("%s\n", title.toUtf8().constData());
    return codes.isEmpty() || dialogs.Said > 0 ? 1 : 0;
}

} // namespace

int main(int argc, char** argv)
{
    // The self-check shows no window, so it needs no display either.
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--self-check") == 0 && !qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
    lexoria::LexoriaApplication app(argc, argv);
    // For checking the window under a dark desktop theme on a machine that has none.
    if (qEnvironmentVariableIsSet("LEXORIA_CHECK_DARK_PALETTE")) {
        QPalette dark;
        for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) dark.setColor(role, QColor(224, 224, 224));
        for (auto role : {QPalette::Window, QPalette::Base, QPalette::Button}) dark.setColor(role, QColor(40, 40, 40));
        // As a dark desktop theme has it: what is disabled is grey, without a light etching.
        for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
            dark.setColor(QPalette::Disabled, role, QColor(128, 128, 128));
        dark.setColor(QPalette::Disabled, QPalette::Light, QColor(40, 40, 40));
        dark.setColor(QPalette::PlaceholderText, QColor(160, 160, 160));
        QApplication::setPalette(dark);
    }
    // What a killed writer left is finished or undone before the library is read.
    lexoria::TidyAfterCrashes(lexoria::DefaultIndexPath());
    const bool selfCheck = app.arguments().contains(QStringLiteral("--self-check"));
    const auto checking = std::make_shared<SelfCheckDialogs>();
    std::shared_ptr<lexoria::Dialogs> dialogs = checking;
    if (!selfCheck) dialogs = std::make_shared<lexoria::QtDialogs>();
    const std::filesystem::path programFolder(QCoreApplication::applicationDirPath().toStdU16String());
    lexoria::TfLexoria window(programFolder, dialogs);
    if (selfCheck) return SelfCheck(window, *checking);
    // The last session comes back, and is kept at the end, unless asked not to: then the
    // window starts as it always did and the saved session stays as it was.
    if (!app.arguments().contains(QStringLiteral("--no-restore"))) window.EnableSession(lexoria::SessionFile());
    window.EnableBookmarks(lexoria::BookmarksFile());
    window.show();
    return app.exec();
}
