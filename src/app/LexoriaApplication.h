#pragma once
// The application object. Errors of the platform (a data file that cannot be opened or is
// cut short, a number that does not convert) are exceptions; they end here, at the event
// boundary, where their text is shown and the event that raised them is abandoned.

#include "Dialogs.h"

#include <QApplication>

#include <memory>

namespace lexoria {

class LexoriaApplication : public QApplication {
public:
    LexoriaApplication(int& argc, char** argv);
    void SetDialogs(std::shared_ptr<Dialogs> dialogs) { FDialogs = std::move(dialogs); }
    bool notify(QObject* receiver, QEvent* event) override;

private:
    std::shared_ptr<Dialogs> FDialogs;
};

} // namespace lexoria
