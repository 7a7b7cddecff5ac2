#pragma once
// The panel at the top of the main window: the toolbar, and at its right end the progress
// display of loading and of re-laying out (a caption and a gauge, hidden when idle).

#include <QTimer>
#include <QWidget>

class QLabel;
class QProgressBar;
class QToolBar;

namespace lexoria {

class TToolbarPanel final : public QWidget {
public:
    explicit TToolbarPanel(QWidget* parent = nullptr);

    QToolBar* Toolbar() const { return FToolbar; }
    // Adds a button with its caption, hint (tooltip and status bar) and picture.
    QAction* AddButton(const QString& caption, const QString& hint, const QString& icon);
    // A button for an action made elsewhere (its caption, hint and picture its own).
    void AddButton(QAction* action);
    // The toolbar's button style; the panel takes the buttons' height.
    void SetButtonStyle(Qt::ToolButtonStyle style);

    // Shows the caption and the gauge at 0 of maximum, painted at once.
    void ShowProgress(const QString& caption, int maximum);
    // Moves the gauge, painted at once.
    void SetProgress(int value);
    void HideProgress();
    // Hides the display 100 ms from now (tZegar), when the current work has ended.
    void HideProgressSoon() { FHide.start(); }
    bool ProgressHiding() const { return FHide.isActive(); }

private:
    QToolBar* FToolbar;
    QLabel* FLabel;
    QProgressBar* FBar;
    QTimer FHide; // tZegar
};

} // namespace lexoria
