/*
 * Strokes an asterisk with QPainter in sizes proportional to the target's width; the image
 * function fills its own canvas, then draws through the same routine.
 */
#include "MarkerPicture.h"

#include "Readability.h"

#include <QPainter>
#include <QPen>
#include <QtMath>

namespace lexoria {

void DrawMarker(QPainter& painter, const QRectF& rect, const QColor& background)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    const qreal scale = rect.width() / MarkerWidth;
    QPen pen(ReadableTint(QColor(0x80, 0x00, 0x00), background));
    pen.setWidthF(1.6 * scale);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    // Three strokes through the centre, raised a little like a superscript.
    const QPointF centre(rect.left() + 8.0 * scale, rect.top() + 6.0 * scale);
    const qreal radius = 4.2 * scale;
    for (int i = 0; i < 3; ++i) {
        // 90, 150 and 210 degrees: each stroke runs both ways from the centre, so three give six
        // arms 60 degrees apart.
        const qreal angle = qDegreesToRadians(90.0 + 60.0 * i);
        const QPointF d(radius * qCos(angle), radius * qSin(angle));
        painter.drawLine(centre - d, centre + d);
    }
    painter.restore();
}

QImage MarkerImage(QRgb background, qreal scale)
{
    // Rounded to whole pixels: scale 1.5 gives 24 x 23, while the rectangle drawn into stays 22.5
    // high.
    QImage image(qRound(MarkerWidth * scale), qRound(MarkerHeight * scale), QImage::Format_RGB32);
    image.fill(background);
    QPainter painter(&image);
    DrawMarker(painter, QRectF(0, 0, MarkerWidth * scale, MarkerHeight * scale), QColor::fromRgb(background));
    return image;
}

} // namespace lexoria
