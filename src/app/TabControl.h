#pragma once
// The tab control of the open documents: a close button on the active tab only (small or
// large), a close event that may refuse, a change event only for the user's own switches,
// and the active tab filled with a colour.

#include <QColor>
#include <QTabWidget>

class QToolButton;

namespace lexoria {

class TPageExtControl : public QTabWidget {
    Q_OBJECT
public:
    explicit TPageExtControl(QWidget* parent = nullptr);

    bool SmallCloseBtn() const { return FSmall; }
    void SetSmallCloseBtn(bool small);
    // Adds a page as the program does: no change event, also when it is the first page and
    // so becomes the current one.
    int AddPage(QWidget* page, const QString& caption);
    // Activates a page as the program does: no change event.
    void ShowPage(int index);
    void SetActiveFill(const QColor& color);
    // Presses the active tab's close button, as the user does.
    void PressCloseButton();
    // Destroys the active page; the neighbour that takes its place becomes active, without
    // a change event.
    void DestroyActivePage();
    // Moves a page to another place among the tabs, as the program does: no change event; the
    // page in front stays in front with its close button.
    void MovePage(int from, int to);

signals:
    // The user switched tabs.
    void Changed();
    // The close button of tab `index` was pressed; leave mayClose true to let the control
    // take the page out.
    void TabClose(int index, bool& mayClose);

private:
    void PlaceCloseButton();
    void OnCurrentChanged(int index);

    bool FSmall = true;
    bool FProgrammatic = false;
    QToolButton* FClose = nullptr;
    int FClosePage = -1;
};

} // namespace lexoria
