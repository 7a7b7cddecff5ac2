/*
 * Measures and paints a toolbar button from its own geometry instead of the style's margins.
 * sizeHint reserves the room, PictureRect and CaptionRect divide it, and paintEvent draws into
 * those rectangles, so the constants must be used alike in all of them.
 */
#include "ToolbarButton.h"

#include <QAction>
#include <QPainter>
#include <QStyleOptionToolButton>

#include <algorithm>

namespace lexoria {

namespace {
constexpr int Edge = 2;       // the raised frame drawn under the mouse
constexpr int CaptionGap = 1; // between the picture and the caption
constexpr int SideRoom = 4;   // beside the caption, each side
} // namespace

TToolbarButton::TToolbarButton(QAction* action, QWidget* parent) : QToolButton(parent)
{
    setDefaultAction(action);
    setAutoRaise(true);
    // A click leaves the keyboard focus where it was.
    setFocusPolicy(Qt::NoFocus);
}

QSize TToolbarButton::sizeHint() const
{
    const QFontMetrics fm(font());
    const QSize picture = iconSize();
    int width = 0;
    int height = 0;
    if (ShowsCaption()) width = fm.horizontalAdvance(text()) + 2 * SideRoom;
    // A 32-pixel picture needs 32 + 4 + 3 = 39; a caption 60 wide needs 68 and then decides the
    // width.
    if (ShowsPicture()) width = std::max(width, picture.width() + 2 * Edge + 3);
    switch (toolButtonStyle()) {
    case Qt::ToolButtonIconOnly:
        height = picture.height() + PictureMargin;
        break;
    case Qt::ToolButtonTextOnly:
        height = fm.height() + 2 * Edge + 4;
        break;
    default:
        // A larger desktop font makes the button taller rather than cut its caption.
        height = std::max(PictureAndCaptionHeight, Edge + 1 + picture.height() + CaptionGap + fm.height() + Edge + 1);
        break;
    }
    return {width, height};
}

QRect TToolbarButton::PictureRect() const
{
    if (!ShowsPicture()) return {};
    const QSize picture = iconSize();
    // Above a caption the picture starts at 3, clear of the frame; alone, in a button 37 high, it
    // is centred at 2.
    const int top = ShowsCaption() ? Edge + 1 : (height() - picture.height()) / 2;
    return {(width() - picture.width()) / 2, top, picture.width(), picture.height()};
}

QRect TToolbarButton::CaptionRect() const
{
    if (!ShowsCaption()) return {};
    const int lineHeight = QFontMetrics(font()).height();
    if (!ShowsPicture()) return {SideRoom, (height() - lineHeight) / 2, width() - 2 * SideRoom, lineHeight};
    const QRect picture = PictureRect();
    // QRect::bottom() is the last row inside the rectangle, so 1 is added to get below it: a
    // picture from 3 to 34 puts the caption at 36.
    return {SideRoom, picture.bottom() + 1 + CaptionGap, width() - 2 * SideRoom, lineHeight};
}

void TToolbarButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QStyleOptionToolButton option;
    initStyleOption(&option);
    // The frame shows only under the mouse or while pressed, as on a flat toolbar.
    if (isEnabled() && (option.state & (QStyle::State_MouseOver | QStyle::State_Sunken | QStyle::State_On)))
        style()->drawPrimitive(QStyle::PE_PanelButtonTool, &option, &painter, this);
    const QIcon::Mode mode = !isEnabled() ? QIcon::Disabled
                             : (option.state & QStyle::State_MouseOver) ? QIcon::Active
                                                                        : QIcon::Normal;
    // Picture and caption come after the frame, which would otherwise cover them.
    if (ShowsPicture()) icon().paint(&painter, PictureRect(), Qt::AlignCenter, mode);
    if (ShowsCaption())
        style()->drawItemText(&painter, CaptionRect(), Qt::AlignHCenter | Qt::AlignTop | Qt::TextShowMnemonic, palette(),
                              isEnabled(), text(), QPalette::ButtonText);
}

} // namespace lexoria
