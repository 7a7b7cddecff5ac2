#pragma once
// The application object. Errors of the platform (a data file that cannot be opened or is
// cut short, a number that does not convert) are exceptions; they end here, at the event
// boundary, where their text is shown and the event that raised them is abandoned.

#include "Dialogs.h"

#include <QApplication>

#include <memory>

class QTranslator;

namespace lexoria {

// Qt's own dialogs and buttons (the font, colour and file dialogs, "OK" and "Anuluj") in
// Polish, as the rest of the program. Returns the installed translator, or null when Qt's
// Polish translations are not on this machine: the dialogs then stay in English.
QTranslator* InstallPolishQtTranslations(QCoreApplication& app);

class LexoriaApplication : public QApplication {
public:
    LexoriaApplication(int& argc, char** argv);
    void SetDialogs(std::shared_ptr<Dialogs> dialogs) { FDialogs = std::move(dialogs); }
    bool notify(QObject* receiver, QEvent* event) override;

private:
    std::shared_ptr<Dialogs> FDialogs;
};

} // namespace lexoria
