#pragma once
// The picture of a footnote marker: a 16 x 15 asterisk, the old sign of a note, drawn in
// code so that it is sharp at any scale and needs no image file.

#include <QColor>
#include <QImage>

class QPainter;
class QRectF;

namespace lexoria {

inline constexpr int MarkerWidth = 16;
inline constexpr int MarkerHeight = 15;

// Draws the marker into rect (16 x 15 at scale 1) on the background given: its dark red made
// light enough to read on a dark one.
void DrawMarker(QPainter& painter, const QRectF& rect, const QColor& background);
// The marker on a filled background, as saved beside an HTML file.
QImage MarkerImage(QRgb background, qreal scale = 1.0);

} // namespace lexoria
