#pragma once
// The lists at the left of the main window (the code list and the table of contents): a list
// whose selection changes only when the user changes it, with a check box a click reaches.

#include <QListWidget>

#include <functional>

namespace lexoria {

// Qt's item views make the first item current when they gain focus, which here would open the
// first code: this list leaves the selection as the user left it.
class TUserListBox : public QListWidget {
public:
    explicit TUserListBox(QWidget* parent = nullptr);
    // Shows every item whole when the list has the given size: the list's font changes to a
    // narrower family, or a smaller size, only when the window's font does not fit.
    void FitFontToItems(QSize size);
    // True while the program, not the user, changes the list (its selection, marks or items):
    // the list's signals then carry no user's action.
    bool Updating() const { return FUpdating || FArriving; }
    // Runs a change of the program's with Updating() true.
    template <class F>
    void Update(F&& change)
    {
        const bool was = FUpdating;
        FUpdating = true;
        change();
        FUpdating = was;
    }

    // A click on an item's check box; given, the list leaves the box to its owner, which
    // selects the item first and only then toggles its mark, as the user expects of a
    // check list.
    std::function<void(int row)> CheckBoxClicked;
    // Where an item's check box is drawn: what a user clicks to toggle its mark.
    QRect CheckBoxRect(int row) const;
    // True while a key the user pressed moves the selection (an arrow, Page Up …).
    bool MovingByKeys() const { return FMovingByKeys; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    int BoxAt(const QPoint& pos) const;

private:
    int FBoxPressed = -1;
    bool FUpdating = false;
    bool FArriving = false; // inside the focus event
    bool FMovingByKeys = false;
};

} // namespace lexoria
