#pragma once
// Where the program's own windows open: the main window, the about box, the licence window
// and the print preview all open at the centre of the screen, not over their owner as Qt
// places dialogs by default.

#include <QRect>
#include <QScreen>
#include <QWidget>

namespace lexoria {

// Centres a top-level window in its screen's work area (the screen less docks and panels).
// Before the first show the window manager has not framed the window yet, so its frame is
// taken to be the window itself; the error is a few pixels at most.
inline void MoveToScreenCentre(QWidget& window)
{
    const QScreen* screen = window.screen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    const QSize frame = window.isVisible() ? window.frameGeometry().size() : window.size();
    window.move(area.x() + (area.width() - frame.width()) / 2, area.y() + (area.height() - frame.height()) / 2);
}

} // namespace lexoria
