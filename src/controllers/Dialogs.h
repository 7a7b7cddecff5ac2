#pragma once
// Every modal dialog of the main window goes through this interface, so that tests answer
// them with a script instead of a person.

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>

#include <optional>

class QDialog;
class QFileDialog;
class QWidget;

namespace lexoria {

struct TFontChoice {
    QFont Font;
    QColor Color;
};

struct TSaveChoice {
    QString FileName;
    int FilterIndex = 1; // 1 ".html", 2 ".htm", 3 ".txt"
};

// The picture a question box shows beside its text.
enum class BoxIcon { None, Question };

class Dialogs {
public:
    virtual ~Dialogs() = default;
    // A message with an OK button, captioned with the program's name.
    virtual void Message(QWidget* parent, const QString& text) = 0;
    // OK (true) or Cancel.
    virtual bool OkCancel(QWidget* parent, const QString& caption, const QString& text, BoxIcon icon) = 0;
    virtual std::optional<TFontChoice> ChooseFont(QWidget* parent, const TFontChoice& current) = 0;
    virtual std::optional<QColor> ChooseColor(QWidget* parent, const QColor& current) = 0;
    // The save dialog; filterIndex is the type chosen last, kept between calls by the caller.
    virtual std::optional<TSaveChoice> SaveFile(QWidget* parent, const QString& proposedName, int filterIndex) = 0;
    virtual bool ConfirmReplace(QWidget* parent, const QString& fileName) = 0;
    // The save dialog for a PDF file: the name chosen, ".pdf" added when it has none.
    virtual std::optional<QString> SavePdfFile(QWidget* parent, const QString& proposedName) = 0;
    // An error of the platform: its text, and the event that caused it is abandoned.
    virtual void Error(QWidget* parent, const QString& text) = 0;
    // Shows one of the program's own modal windows (about box, licence) until it closes.
    virtual void Run(QDialog& dialog) = 0;
    // PDF files to import; none when the user cancels.
    virtual QStringList OpenPdfFiles(QWidget* parent) = 0;
};

class QtDialogs final : public Dialogs {
public:
    void Message(QWidget* parent, const QString& text) override;
    bool OkCancel(QWidget* parent, const QString& caption, const QString& text, BoxIcon icon) override;
    std::optional<TFontChoice> ChooseFont(QWidget* parent, const TFontChoice& current) override;
    std::optional<QColor> ChooseColor(QWidget* parent, const QColor& current) override;
    std::optional<TSaveChoice> SaveFile(QWidget* parent, const QString& proposedName, int filterIndex) override;
    bool ConfirmReplace(QWidget* parent, const QString& fileName) override;
    std::optional<QString> SavePdfFile(QWidget* parent, const QString& proposedName) override;
    void Error(QWidget* parent, const QString& text) override;
    void Run(QDialog& dialog) override;
    QStringList OpenPdfFiles(QWidget* parent) override;

private:
    // A save dialog opens in the folder the last save went to, else the user's home folder:
    // never the working directory, which for a program started from the desktop is
    // anywhere. Kept for the run.
    void StartIn(QFileDialog& dialog, const QString& proposedName) const;
    void Remember(const QString& chosenFile);
    QString FSaveFolder;
};

} // namespace lexoria
