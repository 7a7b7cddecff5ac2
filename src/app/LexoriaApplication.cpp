#include "LexoriaApplication.h"

#include <QIcon>
#include <QLibraryInfo>
#include <QTranslator>

#include <exception>

namespace lexoria {

QTranslator* InstallPolishQtTranslations(QCoreApplication& app)
{
    auto* translator = new QTranslator(&app);
    if (!translator->load(QStringLiteral("qtbase_pl"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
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

bool LexoriaApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        if (FDialogs) FDialogs->Error(activeWindow(), QString::fromLocal8Bit(e.what()));
    } catch (...) {
        if (FDialogs) FDialogs->Error(activeWindow(), QStringLiteral("Nieznany błąd."));
    }
    return false;
}

} // namespace lexoria
