// Lexoria: the browser of the Polish legal codes and the Journal of Laws entries that
// amended them.
#include "Dialogs.h"
#include "LexoriaApplication.h"
#include "Okienko.h"

#include <QPalette>

#include <filesystem>

int main(int argc, char** argv)
{
    lexoria::LexoriaApplication app(argc, argv);
    // For checking the window under a dark desktop theme on a machine that has none.
    if (qEnvironmentVariableIsSet("LEXORIA_CHECK_DARK_PALETTE")) {
        QPalette dark;
        for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) dark.setColor(role, QColor(224, 224, 224));
        for (auto role : {QPalette::Window, QPalette::Base, QPalette::Button}) dark.setColor(role, QColor(40, 40, 40));
        QApplication::setPalette(dark);
    }
    auto dialogs = std::make_shared<lexoria::QtDialogs>();
    app.SetDialogs(dialogs);
    const std::filesystem::path programFolder(QCoreApplication::applicationDirPath().toStdU16String());
    lexoria::TfLexoria window(programFolder, dialogs);
    window.show();
    return app.exec();
}
