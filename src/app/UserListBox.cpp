/*
 * Separates clicks on a check box from clicks on the item and lets the owner tell where a
 * selection change came from. A press on a box is remembered and reported through CheckBoxClicked
 * only if the release falls on the same box; the list itself does not toggle the mark. The key and
 * focus handlers raise their flags just while Qt's handler runs, so slots called from it can ask
 * MovingByKeys() and Updating(). Apart from this, the font can be narrowed until the items fit a
 * given width.
 */
#include "UserListBox.h"

#include "FocusFrame.h"

#include <QFontInfo>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QStyledItemDelegate>

namespace lexoria {

namespace {

// Items as low as their text allows, close to the classic 13-pixel list rows, instead of
// the style's roomier default.
class TCompactItemDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        // A font 15 pixels high gives rows of 16; one of 11 would give 12 and is raised to 13.
        size.setHeight(std::max(13, QFontMetrics(option.font).height() + 1));
        return size;
    }
};

} // namespace

TUserListBox::TUserListBox(QWidget* parent) : QListWidget(parent)
{
    setItemDelegate(new TCompactItemDelegate(this));
    setUniformItemSizes(true);
}

void TUserListBox::FitFontToItems(QSize size)
{
    if (count() == 0) return;
    const auto widest = [this](const QFont& font) {
        const QFontMetrics fm(font);
        int w = 0;
        for (int i = 0; i < count(); ++i) w = std::max(w, fm.horizontalAdvance(item(i)->text()));
        return w;
    };
    // What an item needs beside its text: the check box and the margins of the style.
    const int extra = sizeHintForColumn(0) - widest(font());
    int room = size.width() - 2 * frameWidth() - extra;
    // Whole rows that fit; if there are more items, the scroll bar's width is taken off too. Both
    // max calls guard the division against zero and negative sizes.
    const int rows = std::max(1, size.height() - 2 * frameWidth()) / std::max(1, sizeHintForRow(0));
    if (rows < count()) room -= style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    if (widest(font()) <= room) return;
    QFont chosen = font();
    bool fits = false;
    for (const char* family : {"Liberation Sans Narrow", "Arial Narrow", "DejaVu Sans Condensed"}) {
        QFont f = font();
        f.setFamilies({QString::fromLatin1(family)});
        // Qt silently substitutes a font that is not installed, so the family really found is
        // compared with the one asked for.
        if (QFontInfo(f).family() == QLatin1String(family) && widest(f) <= room) {
            chosen = f;
            fits = true;
            break;
        }
    }
    // Reached with fits false only if no narrow family served; chosen is then still the present
    // font. From 13 pixels it tries 12, 11, 10 and 9, and keeps 9 even if that is too wide.
    for (int px = QFontInfo(chosen).pixelSize() - 1; !fits && px >= 9; --px) {
        chosen.setPixelSize(px);
        fits = widest(chosen) <= room;
    }
    setFont(chosen);
}

QRect TUserListBox::CheckBoxRect(int row) const
{
    const QModelIndex index = model()->index(row, 0);
    if (!index.isValid()) return {};
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.rect = visualRect(index);
    option.index = index;
    option.text = index.data().toString();
    // The style reserves room for a box only when told that the item has one.
    option.features |= QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
    return style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, this);
}

int TUserListBox::BoxAt(const QPoint& pos) const
{
    const QModelIndex index = indexAt(pos);
    return index.isValid() && CheckBoxRect(index.row()).contains(pos) ? index.row() : -1;
}

void TUserListBox::mousePressEvent(QMouseEvent* event)
{
    // Without a CheckBoxClicked handler row stays -1, and Qt handles the press and the mark
    // itself.
    const int row = event->button() == Qt::LeftButton && CheckBoxClicked ? BoxAt(event->position().toPoint()) : -1;
    if (row < 0) {
        QListWidget::mousePressEvent(event);
        return;
    }
    // Qt's press handler is bypassed here, so the focus is taken by hand and the selection stays
    // as it is.
    setFocus(Qt::MouseFocusReason);
    FBoxPressed = row;
    event->accept();
}

void TUserListBox::mouseReleaseEvent(QMouseEvent* event)
{
    const int pressed = FBoxPressed;
    // Cleared before the callback runs, so a release anywhere ends the press.
    FBoxPressed = -1;
    if (pressed < 0) {
        QListWidget::mouseReleaseEvent(event);
        return;
    }
    event->accept();
    if (event->button() == Qt::LeftButton && BoxAt(event->position().toPoint()) == pressed) CheckBoxClicked(pressed);
}

// The second click of a double click on a box toggles it again, as a single click would.
void TUserListBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Qt sends this event in place of the second press; passing it on records the row for the
    // release that follows.
    if (event->button() == Qt::LeftButton && CheckBoxClicked && BoxAt(event->position().toPoint()) >= 0)
        mousePressEvent(event);
    else
        QListWidget::mouseDoubleClickEvent(event);
}

void TUserListBox::keyPressEvent(QKeyEvent* event)
{
    const bool was = FMovingByKeys;
    FMovingByKeys = true;
    QListWidget::keyPressEvent(event);
    FMovingByKeys = was;
}

void TUserListBox::focusInEvent(QFocusEvent* event)
{
    // Asked before Qt's handler, which may make the first item current. Both that change and its
    // undoing happen with FArriving set, so Updating() covers their signals.
    const bool none = !currentIndex().isValid();
    FArriving = true;
    QListWidget::focusInEvent(event);
    if (none) setCurrentIndex(QModelIndex()); // still nothing chosen: a click on any item counts
    FArriving = false;
    viewport()->update(); // the focus frame shows
}

void TUserListBox::focusOutEvent(QFocusEvent* event)
{
    QListWidget::focusOutEvent(event);
    viewport()->update(); // the focus frame goes
}

void TUserListBox::paintEvent(QPaintEvent* event)
{
    QListWidget::paintEvent(event);
    // After the items, so that they do not paint over the frame.
    PaintFocusFrame(*this);
}

} // namespace lexoria
