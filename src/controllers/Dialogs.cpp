#include "Dialogs.h"

#include <cstdlib>

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace lexoria {

void QtDialogs::Message(QWidget* parent, const QString& text)
{
    QMessageBox::information(parent, QStringLiteral("Lexoria"), text, QMessageBox::Ok);
}

bool QtDialogs::OkCancel(QWidget* parent, const QString& caption, const QString& text, BoxIcon icon)
{
    QMessageBox box(icon == BoxIcon::Question ? QMessageBox::Question : QMessageBox::NoIcon, caption, text,
                    QMessageBox::Ok | QMessageBox::Cancel, parent);
    box.setDefaultButton(QMessageBox::Ok);
    // Closing the box or pressing Escape counts as Cancel, so it gives false too.
    return box.exec() == QMessageBox::Ok;
}

namespace {

// The font as the text shows it, named as the font chooser lists it: the family its name
// resolves to (a name the system lacks falls back to another) and that family's own name of
// the face drawn ("Book", "Regular"). Given the bare name, the chooser finds neither in its
// lists and selects their first entries, which may be another family or an italic face.
QFont AsShown(const QFont& font)
{
    const QFontInfo info(font);
    QFont shown(font);
    shown.setFamily(info.family());
    const QStringList styles = QFontDatabase::styles(info.family());
    if (styles.contains(info.styleName())) {
        shown.setStyleName(info.styleName());
        return shown;
    }
    // No name for the face: the family's face of the same slant and the nearest weight.
    int best = -1;
    for (const QString& style : styles) {
        if (QFontDatabase::italic(info.family(), style) != font.italic()) continue;
        const int distance = std::abs(QFontDatabase::weight(info.family(), style) - font.weight());
        if (best < 0 || distance < best) {
            best = distance;
            shown.setStyleName(style);
        }
    }
    return shown;
}

// Enter that the font chooser leaves unanswered (in its size box, say) is OK for the dialog:
// the chooser looks only for a default button of its own, which it has not shown.
class EnterIsOk final : public QObject {
public:
    explicit EnterIsOk(QDialog& dialog) : QObject(&dialog), FDialog(dialog) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
                (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
                FDialog.accept();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QDialog& FDialog;
};

} // namespace

// The font dialog of the desktop offers a colour beside the font; Qt's does not, so ours
// embeds Qt's font chooser and adds a colour button.
std::optional<TFontChoice> QtDialogs::ChooseFont(QWidget* parent, const TFontChoice& current)
{
    QDialog dialog(parent);
    dialog.setWindowTitle(QStringLiteral("Czcionka"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* fonts = new QFontDialog(AsShown(current.Font), &dialog);
    fonts->setOptions(QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog);
    fonts->setWindowFlags(Qt::Widget);
    // The chooser is a dialog of its own: Enter in its lists accepts it and Esc rejects it,
    // which would only hide it inside ours. They answer for the whole dialog.
    QObject::connect(fonts, &QDialog::accepted, &dialog, &QDialog::accept);
    QObject::connect(fonts, &QDialog::rejected, &dialog, &QDialog::reject);
    fonts->installEventFilter(new EnterIsOk(dialog));
    layout->addWidget(fonts);
    QColor color = current.Color;
    auto* colorButton = new QPushButton(QStringLiteral("Kolor..."), &dialog);
    auto paint = [&] { colorButton->setStyleSheet(QStringLiteral("color: %1").arg(color.name())); };
    paint();
    QObject::connect(colorButton, &QPushButton::clicked, &dialog, [&] {
        const QColor chosen = QColorDialog::getColor(color, &dialog);
        if (chosen.isValid()) {
            color = chosen;
            paint();
        }
    });
    layout->addWidget(colorButton);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return TFontChoice{fonts->currentFont(), color};
}

std::optional<QColor> QtDialogs::ChooseColor(QWidget* parent, const QColor& current)
{
    const QColor c = QColorDialog::getColor(current, parent);
    // An invalid colour means the user cancelled.
    if (!c.isValid()) return std::nullopt;
    return c;
}

void QtDialogs::StartIn(QFileDialog& dialog, const QString& proposedName) const
{
    const bool remembered = !FSaveFolder.isEmpty() && QFileInfo(FSaveFolder).isDir();
    dialog.setDirectory(remembered ? FSaveFolder : QDir::homePath());
    dialog.selectFile(proposedName);
}

void QtDialogs::Remember(const QString& chosenFile) { FSaveFolder = QFileInfo(chosenFile).absolutePath(); }

std::optional<TSaveChoice> QtDialogs::SaveFile(QWidget* parent, const QString& proposedName, int filterIndex)
{
    const QStringList filters = {QStringLiteral("Plik HTML (html) (*.html)"), QStringLiteral("Plik HTM (htm) (*.htm)"),
                                 QStringLiteral("Plik tekstowy (txt) (*.txt)")};
    QFileDialog dialog(parent, QStringLiteral("Zapisz do pliku"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(filters);
    dialog.selectNameFilter(filters.value(filterIndex - 1, filters.first()));
    // The replace question is asked by the caller, about the file that is really written.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    StartIn(dialog, proposedName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    Remember(dialog.selectedFiles().first());
    return TSaveChoice{dialog.selectedFiles().first(), int(filters.indexOf(dialog.selectedNameFilter())) + 1};
}

std::optional<QString> QtDialogs::SavePdfFile(QWidget* parent, const QString& proposedName)
{
    QFileDialog dialog(parent, QStringLiteral("Zapisz jako PDF"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters({QStringLiteral("Dokument PDF (*.pdf)")});
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    // The replace question is asked by the caller, as for the other saves.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    StartIn(dialog, proposedName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    Remember(dialog.selectedFiles().first());
    return dialog.selectedFiles().first();
}

bool QtDialogs::ConfirmReplace(QWidget* parent, const QString& fileName)
{
    // No is the default button, so pressing Enter at once does not replace the file.
    return QMessageBox::question(parent, QStringLiteral("Zapisz do pliku"),
                                 QStringLiteral("Plik %1 już istnieje.\nCzy zastąpić go?").arg(fileName),
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

void QtDialogs::Error(QWidget* parent, const QString& text)
{
    QMessageBox::critical(parent, QStringLiteral("Lexoria"), text, QMessageBox::Ok);
}

// Blocks until the dialog closes and drops its result; the dialog still belongs to the caller.
void QtDialogs::Run(QDialog& dialog) { dialog.exec(); }

QStringList QtDialogs::OpenPdfFiles(QWidget* parent)
{
    // Cancelling gives an empty list, the same as choosing nothing.
    return QFileDialog::getOpenFileNames(parent, QStringLiteral("Importuj akt z PDF"), QString(),
                                         QStringLiteral("Teksty jednolite aktów (*.pdf)"));
}

} // namespace lexoria
