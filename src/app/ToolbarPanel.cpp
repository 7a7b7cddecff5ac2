/*
 * Builds the toolbar row with a loading indicator at its right, and fits the panel's height to the
 * button style. Buttons made by AddButton take their style from FToolbar, which SetButtonStyle
 * updates together with the existing buttons. ShowProgress sets up and reveals the indicator,
 * SetProgress moves it and HideProgress conceals it.
 */
#include "ToolbarPanel.h"

#include "ToolbarButton.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QProgressBar>
#include <QToolBar>

namespace lexoria {

TToolbarPanel::TToolbarPanel(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("pNarzedzia"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    FToolbar = new QToolBar(this);
    FToolbar->setObjectName(QStringLiteral("tbNarzedzia"));
    FToolbar->setIconSize(QSize(32, 32));
    FToolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    FToolbar->setMovable(false);
    FToolbar->setContentsMargins(0, 0, 0, 0);
    FToolbar->layout()->setContentsMargins(0, 0, 0, 0);
    FToolbar->layout()->setSpacing(0);
    row->addWidget(FToolbar, 1);
    auto* progress = new QWidget(this);
    progress->setObjectName(QStringLiteral("pPostep"));
    // The holder keeps its width while the label and bar in it are hidden, so the toolbar does not
    // shift when they appear.
    progress->setFixedWidth(271);
    auto* progressRow = new QHBoxLayout(progress);
    FLabel = new QLabel(QStringLiteral("Wczytywanie:"), progress);
    FLabel->setObjectName(QStringLiteral("lWczytywanie"));
    FBar = new QProgressBar(progress);
    FBar->setObjectName(QStringLiteral("gWczytywanie"));
    FBar->setFixedSize(195, 22);
    FBar->setTextVisible(false);
    FBar->setStyleSheet(QStringLiteral("QProgressBar { background: aqua; border: 1px solid gray; }"
                                       "QProgressBar::chunk { background: green; }"));
    progressRow->addWidget(FLabel);
    progressRow->addWidget(FBar);
    FLabel->hide();
    FBar->hide();
    row->addWidget(progress);
    setFixedHeight(57);
    // Once started, the timer calls HideProgress a single time, 100 ms later.
    FHide.setSingleShot(true);
    FHide.setInterval(100);
    connect(&FHide, &QTimer::timeout, this, &TToolbarPanel::HideProgress);
}

QAction* TToolbarPanel::AddButton(const QString& caption, const QString& hint, const QString& icon)
{
    auto* a = new QAction(QIcon(QStringLiteral(":/icons/") + icon), caption, FToolbar);
    a->setToolTip(hint);
    a->setStatusTip(hint);
    AddButton(a);
    return a;
}

void TToolbarPanel::AddButton(QAction* action)
{
    // Given to the toolbar as a widget, because addAction would make one of Qt's own tool buttons,
    // without this one's layout.
    auto* b = new TToolbarButton(action, FToolbar);
    b->setIconSize(QSize(32, 32));
    b->setToolButtonStyle(FToolbar->toolButtonStyle());
    FToolbar->addWidget(b);
}

void TToolbarPanel::SetButtonStyle(Qt::ToolButtonStyle style)
{
    // Set on the toolbar too, so that buttons added later follow the same style.
    FToolbar->setToolButtonStyle(style);
    int height = 0;
    for (TToolbarButton* button : FToolbar->findChildren<TToolbarButton*>()) {
        button->setToolButtonStyle(style);
        button->updateGeometry();
        // Read after the style is set, since sizeHint depends on it. The tallest button decides
        // the panel's height.
        height = std::max(height, button->sizeHint().height());
    }
    FToolbar->adjustSize();
    // The panel takes the buttons' height, and the rest of the window moves with it.
    setFixedHeight(std::max(height, 22));
}

void TToolbarPanel::ShowProgress(const QString& caption, int maximum)
{
    FLabel->setText(caption);
    // A range of 0 to 0 would turn QProgressBar into a busy indicator, so the maximum is at least
    // 1.
    FBar->setRange(0, std::max(1, maximum));
    FBar->setValue(0);
    FLabel->show();
    FBar->show();
    // Painted at once rather than through the event loop, so the indicator shows even if the
    // caller goes straight on with long work. SetProgress repaints for the same reason.
    FLabel->parentWidget()->repaint();
}

void TToolbarPanel::SetProgress(int value)
{
    FBar->setValue(value);
    FBar->repaint();
}

void TToolbarPanel::HideProgress()
{
    FLabel->hide();
    FBar->hide();
}

} // namespace lexoria
