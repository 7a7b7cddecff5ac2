/*
 * Lays out the start panel at fixed coordinates and resets both link labels to green when the
 * mouse moves over the surroundings. The constructor installs the panel as event filter on its
 * parent, itself and the picture, and eventFilter reacts to their mouse moves without consuming
 * them.
 */
#include "StartPanel.h"

#include "WebLinks.h"

#include <QEvent>
#include <QSvgWidget>

namespace lexoria {

TStartPanel::TStartPanel(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("pLexoria"));
    // CentreIn relies on this size, and so do the coordinates below: picture and name are both
    // centred on x = 276, and the right-hand label ends at 453 + 100 = 553.
    resize(553, 521);
    auto* picture = new QSvgWidget(QStringLiteral(":/icons/lexoria.svg"), this); // lLexoria
    picture->setGeometry(146, 40, 260, 260);
    ProgramNameLabel(this, 59, QRect(126, 330, 300, 80));
    FBrakmor = new TLinkLabel(QStringLiteral("brakmor.pl"), BrakmorPage(), this);
    FBrakmor->setObjectName(QStringLiteral("lBrakmorpl"));
    FBrakmor->setGeometry(0, 500, 100, 18);
    FBrakmor->setAlignment(Qt::AlignCenter);
    auto* brakmorLogo = new TLogo(QStringLiteral(":/icons/brakmor.svg"), QSize(74, 74), FBrakmor, this);
    brakmorLogo->move(13, 420);
    FQuadrelis = new TLinkLabel(QStringLiteral("quadrelis.pl"), QuadrelisPage(), this);
    FQuadrelis->setObjectName(QStringLiteral("lQuadrelispl"));
    FQuadrelis->setGeometry(453, 500, 100, 18);
    FQuadrelis->setAlignment(Qt::AlignCenter);
    auto* quadrelisLogo = new TLogo(QStringLiteral(":/icons/quadrelis.svg"), QSize(66, 73), FQuadrelis, this);
    quadrelisLogo->move(470, 421);
    // pLexoriaMouseMove, on the document area, the panel and its picture.
    for (QWidget* w : {parent, static_cast<QWidget*>(this), static_cast<QWidget*>(picture)}) {
        if (!w) continue;
        // Without tracking, move events arrive only while a mouse button is held.
        w->setMouseTracking(true);
        w->installEventFilter(this);
    }
}

void TStartPanel::CentreIn(const QRect& area)
{
    // An area of 800 by 600 at the origin puts the panel at (123, 39). In an area smaller than the
    // panel the offsets turn negative and it overhangs on both sides.
    move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
}

bool TStartPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseMove) {
        FBrakmor->SetGreen();
        FQuadrelis->SetGreen();
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace lexoria
