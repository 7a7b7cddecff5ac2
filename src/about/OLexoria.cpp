/*
 * Lays out the about box at fixed pixel positions in one constructor, with only the info text's
 * height measured. That height becomes an offset added to everything below the text and to the
 * window's own height. At run time the box keeps one piece of state, the colour of its two link
 * labels, which a mouse move over the bare background sets back to green.
 */
#include "OLexoria.h"

#include "Settings.h"
#include "WebLinks.h"
#include "WindowPlacement.h"

#include <QLabel>
#include <QPushButton>
#include <QSvgWidget>

namespace lexoria {

TO_Lexoria::TO_Lexoria(QWidget* parent, const QStringList& library) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("O programie Lexoria"));
    // Customised hints with only the title asked for leave the title bar without a close button;
    // OK or Esc ends the dialog.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // Without tracking, Qt sends moves only while a button is held, and mouseMoveEvent would miss
    // plain hovering.
    setMouseTracking(true);

    auto* logo = new QSvgWidget(QStringLiteral(":/icons/lexoria.svg"), this);
    logo->setGeometry(96 + 4, 0 + 16, 153 - 8, 153 - 8);
    QLabel* name = ProgramNameLabel(this, 44, QRect(52, 180, 244, 56));
    // Under the name, the version and what the library holds; the makers' row below moves
    // down by the lines they take.
    FInfo = new QLabel(this);
    FInfo->setObjectName(QStringLiteral("lWersja"));
    FInfo->setText((QStringList{QStringLiteral("Wersja %1").arg(QString::fromUtf8(settings::Version))} + library).join('\n'));
    FInfo->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    FInfo->setWordWrap(true);
    // Measured after the text and wrapping are set, as both decide the height. A result of 40
    // gives down = 44: the notice goes to y 294 and the window is 374 high.
    const int infoHeight = FInfo->heightForWidth(325);
    FInfo->setGeometry(10, 238, 325, infoHeight);
    const int down = infoHeight + 4;
    auto* notice = new QLabel(QStringLiteral("Brakmor i Quadrelis, 2026"), this);
    notice->setAlignment(Qt::AlignCenter);
    notice->setGeometry(91, 250 + down, 168, 16);
    // Moving over the name, the version or the notice is not moving over the background.
    for (QWidget* w : {static_cast<QWidget*>(logo), static_cast<QWidget*>(name), static_cast<QWidget*>(FInfo),
                       static_cast<QWidget*>(notice)})
        w->setAttribute(Qt::WA_NoMousePropagation);

    FBrakmor = new TLinkLabel(QStringLiteral("brakmor.pl"), BrakmorPage(), this);
    FBrakmor->setGeometry(10, 303 + down, 80, 16);
    FBrakmor->setAlignment(Qt::AlignCenter);
    FQuadrelis = new TLinkLabel(QStringLiteral("quadrelis.pl"), QuadrelisPage(), this);
    FQuadrelis->setGeometry(255, 303 + down, 84, 16);
    FQuadrelis->setAlignment(Qt::AlignCenter);
    // Each logo takes its link label as an argument, so the labels are created first.
    FBrakmorLogo = new TLogo(QStringLiteral(":/icons/brakmor.svg"), QSize(74, 74), FBrakmor, this);
    FBrakmorLogo->move(10, 224 + down);
    auto* quadrelisLogo = new TLogo(QStringLiteral(":/icons/quadrelis.svg"), QSize(66, 73), FQuadrelis, this);
    quadrelisLogo->move(264, 224 + down);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setGeometry(136, 286 + down, 75, 25);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    setFixedSize(345, 330 + down);
    MoveToScreenCentre(*this);
}

void TO_Lexoria::mouseMoveEvent(QMouseEvent* event)
{
    FBrakmor->SetGreen();
    FQuadrelis->SetGreen();
    QDialog::mouseMoveEvent(event);
}

} // namespace lexoria
