/*
 * Keeps one close button on the current tab and tells the user's switches from the program's. Qt
 * reports both through currentChanged, so the program's own calls raise FProgrammatic around them
 * and OnCurrentChanged then holds Changed back. A click on the button asks the listeners through
 * TabClose before the page is taken out. Whatever alters the current tab or its index ends in
 * PlaceCloseButton, which discards the old button and makes a new one.
 */
#include "TabControl.h"

#include <QStyle>
#include <QTabBar>
#include <QToolButton>

namespace lexoria {

TPageExtControl::TPageExtControl(QWidget* parent) : QTabWidget(parent)
{
    setDocumentMode(true);
    tabBar()->setSelectionBehaviorOnRemove(QTabBar::SelectRightTab);
    tabBar()->setExpanding(false);
    connect(this, &QTabWidget::currentChanged, this, &TPageExtControl::OnCurrentChanged);
    SetActiveFill(QColor(0, 128, 0));
}

void TPageExtControl::SetActiveFill(const QColor& color)
{
    tabBar()->setStyleSheet(QStringLiteral("QTabBar::tab { padding: 4px 10px; }"
                                           "QTabBar::tab:selected { background: %1; color: white; }")
                                .arg(color.name()));
}

void TPageExtControl::SetSmallCloseBtn(bool small)
{
    FSmall = small;
    PlaceCloseButton();
}

int TPageExtControl::AddPage(QWidget* page, const QString& caption)
{
    const bool programmatic = FProgrammatic;
    FProgrammatic = true;
    const int index = addTab(page, caption);
    // Puts back the earlier value instead of false, so a call made within another guarded change
    // leaves that one guarded.
    FProgrammatic = programmatic;
    return index;
}

void TPageExtControl::ShowPage(int index)
{
    FProgrammatic = true;
    setCurrentIndex(index);
    FProgrammatic = false;
    // Needed when index is already current: Qt then emits no currentChanged and the button would
    // not be renewed.
    PlaceCloseButton();
}

void TPageExtControl::OnCurrentChanged(int)
{
    PlaceCloseButton();
    if (!FProgrammatic) emit Changed();
}

// One close button, moved to whichever tab is active.
void TPageExtControl::PlaceCloseButton()
{
    QTabBar* bar = tabBar();
    // FClosePage can be out of date after a removal, so the place is cleared only if it still
    // holds this button.
    if (FClose && FClosePage >= 0 && FClosePage < bar->count() && bar->tabButton(FClosePage, QTabBar::RightSide) == FClose)
        bar->setTabButton(FClosePage, QTabBar::RightSide, nullptr);
    if (FClose) {
        // It may be the button whose click is being handled: let it go after the event.
        FClose->hide();
        FClose->deleteLater();
    }
    FClose = nullptr;
    FClosePage = currentIndex();
    if (FClosePage < 0) return;
    FClose = new QToolButton(bar);
    FClose->setAutoRaise(true);
    FClose->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    // The icon is 4 pixels smaller than the button: 10 in 14, or 18 in 22.
    const int size = FSmall ? 14 : 22;
    FClose->setFixedSize(size, size);
    FClose->setIconSize(QSize(size - 4, size - 4));
    FClose->setToolTip(QStringLiteral("Zamknij"));
    connect(FClose, &QToolButton::clicked, this, &TPageExtControl::PressCloseButton);
    bar->setTabButton(FClosePage, QTabBar::RightSide, FClose);
}

void TPageExtControl::PressCloseButton()
{
    const int index = currentIndex();
    if (index < 0) return;
    bool mayClose = true;
    // The answer is read straight after the emit, so a listener has to be connected directly, not
    // queued.
    emit TabClose(index, mayClose);
    if (!mayClose || index >= count()) return;
    // Out of the control, not destroyed; the tab now at the same index, or the last, is active.
    FProgrammatic = true;
    // Fetched before removeTab, after which the same index names another page.
    QWidget* page = widget(index);
    removeTab(index);
    FProgrammatic = false;
    if (page) page->deleteLater();
    PlaceCloseButton();
}

void TPageExtControl::MovePage(int from, int to)
{
    if (from == to || from < 0 || to < 0 || from >= count() || to >= count()) return;
    FProgrammatic = true;
    tabBar()->moveTab(from, to);
    FProgrammatic = false;
    // The close button went along with its tab; it is placed anew on the tab in front.
    FClosePage = tabBar()->tabButton(currentIndex(), QTabBar::RightSide) == FClose ? currentIndex() : -1;
    PlaceCloseButton();
}

void TPageExtControl::DestroyActivePage()
{
    const int index = currentIndex();
    if (index < 0) return;
    FProgrammatic = true;
    QWidget* page = widget(index);
    removeTab(index);
    FProgrammatic = false;
    // Destroyed at once, unlike in PressCloseButton, so this must not be called from code running
    // inside the page.
    delete page;
    PlaceCloseButton();
}

} // namespace lexoria
