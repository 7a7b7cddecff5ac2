/*
 * Hands the typed address to the function given at construction and lets its answer decide: an
 * empty text closes the box, any other is shown under the field while the box stays open.
 */
#include "GoToBox.h"

#include "Readability.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace lexoria {

TGoToBox::TGoToBox(QWidget* parent, std::function<QString(const QString&)> go) : QDialog(parent), FGo(std::move(go))
{
    setObjectName(QStringLiteral("fPrzejdz"));
    setWindowTitle(QStringLiteral("Przejdź do artykułu"));
    auto* column = new QVBoxLayout(this);
    auto* prompt = new QLabel(QStringLiteral("Adres, na przykład: art. 415 kc, 8 § 2 kc, 417¹"), this);
    FEdit = new QLineEdit(this);
    FEdit->setObjectName(QStringLiteral("eAdres"));
    FEdit->setMinimumWidth(300);
    FReason = new QLabel(this);
    FReason->setObjectName(QStringLiteral("lPowod"));
    // Dark red, or a shade of it that reads on the desktop's background.
    QPalette reason = FReason->palette();
    reason.setColor(QPalette::WindowText, ReadableTint(QColor(0xB0, 0, 0), reason.color(QPalette::Window)));
    FReason->setPalette(reason);
    auto* buttons = new QDialogButtonBox(this);
    // As the default button it is also pressed by Enter in the field.
    buttons->addButton(QStringLiteral("Przejdź"), QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(QStringLiteral("Anuluj"), QDialogButtonBox::RejectRole);
    column->addWidget(prompt);
    column->addWidget(FEdit);
    column->addWidget(FReason);
    column->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &TGoToBox::Go);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // textEdited comes only from the user's typing, so an old reason disappears as soon as the
    // address is changed.
    connect(FEdit, &QLineEdit::textEdited, FReason, &QLabel::clear);
}

QString TGoToBox::Reason() const { return FReason->text(); }

// show() does not wait for an answer, so the caller goes on at once. The last address is kept and
// selected, ready to be typed over, and a box already open is brought to the front.
void TGoToBox::Open()
{
    FReason->clear();
    show();
    raise();
    activateWindow();
    FEdit->setFocus(Qt::ShortcutFocusReason);
    FEdit->selectAll();
}

// The function runs while the box is still on the screen; accept() follows only on success and
// hides the box.
void TGoToBox::Go()
{
    const QString reason = FGo(FEdit->text());
    FReason->setText(reason);
    if (reason.isEmpty()) accept();
}

} // namespace lexoria
