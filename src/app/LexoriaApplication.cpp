/*
 * Sets up the application object: Polish texts for Qt's own dialogs, the name and the icon.
 */
#include "LexoriaApplication.h"

#include <QIcon>
#include <QLibraryInfo>
#include <QTranslator>


namespace lexoria {

QTranslator* InstallPolishQtTranslations(QCoreApplication& app)
{
    auto* translator = new QTranslator(&app);
    if (!translator->load(QStringLiteral("qtbase_pl"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        // Left alone, the unused translator would linger as a child of the application until exit.
        delete translator;
        return nullptr;
    }
    app.installTranslator(translator);
    return translator;
}

LexoriaApplication::LexoriaApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    InstallPolishQtTranslations(*this);
    setApplicationName(QStringLiteral("Lexoria"));
    setWindowIcon(QIcon(QStringLiteral(":/icons/lexoria.svg")));
}

} // namespace lexoria
