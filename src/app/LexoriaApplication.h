#pragma once
// The application object: the program's name and icon, and Qt's own texts in Polish. Errors
// of the platform are caught where the user's action starts (the main window's guarded
// actions), never here: Qt cannot go on after an exception passes through its event loop.

#include <QApplication>

class QTranslator;

namespace lexoria {

// Qt's own dialogs and buttons (the font, colour and file dialogs, "OK" and "Anuluj") in
// Polish, as the rest of the program. Returns the installed translator, or null when Qt's
// Polish translations are not on this machine: the dialogs then stay in English.
QTranslator* InstallPolishQtTranslations(QCoreApplication& app);

class LexoriaApplication : public QApplication {
public:
    LexoriaApplication(int& argc, char** argv);
};

} // namespace lexoria
