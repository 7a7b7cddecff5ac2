#pragma once
// The frame a list draws round its items while it has the keyboard, so that a user moving
// with Tab sees where the keys go (the desktop's style draws none round a list).

#include <QAbstractItemView>
#include <QPainter>

namespace lexoria {

// Called at the end of a list's paintEvent.
inline void PaintFocusFrame(QAbstractItemView& view)
{
    if (!view.hasFocus()) return;
    QPainter painter(view.viewport());
    QPen pen(view.palette().color(QPalette::Highlight));
    pen.setWidth(2);
    painter.setPen(pen);
    painter.drawRect(view.viewport()->rect().adjusted(1, 1, -1, -1));
}

} // namespace lexoria
