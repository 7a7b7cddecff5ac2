// Lexoria: the browser of the Polish legal codes and the Journal of Laws entries that
// amended them.
#include "Dialogs.h"
#include "LexoriaApplication.h"
#include "Okienko.h"

#include <filesystem>

int main(int argc, char** argv)
{
    lexoria::LexoriaApplication app(argc, argv);
    auto dialogs = std::make_shared<lexoria::QtDialogs>();
    app.SetDialogs(dialogs);
    const std::filesystem::path programFolder(QCoreApplication::applicationDirPath().toStdU16String());
    lexoria::TfLexoria window(programFolder, dialogs);
    window.show();
    return app.exec();
}
