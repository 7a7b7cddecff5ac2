#include "LexoriaApplication.h"

#include <QIcon>

#include <exception>

namespace lexoria {

LexoriaApplication::LexoriaApplication(int& argc, char** argv) : QApplication(argc, argv)
{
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
