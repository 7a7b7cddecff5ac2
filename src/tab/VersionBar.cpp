#include "VersionBar.h"


#include <QAction>
#include <QActionGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QToolButton>

namespace lexoria {

namespace {

QString Caption(const TVersionInfo& version) { return QString::fromStdString(VersionCaption(version)); }

} // namespace

TVersionBar::TVersionBar(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("pWersja"));
    // Opaque and with a line under it: a strip of its own above the text, as the journal
    // entries' "Zmienia:" strip is.
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Plain);
    FRow = new QHBoxLayout(this);
    FRow->setContentsMargins(6, 2, 6, 2);
    FRow->setSpacing(8);
    FCaption = new QLabel(this);
    FCaption->setObjectName(QStringLiteral("lWersja"));
    FCaption->setTextFormat(Qt::PlainText);
    FCaption->setTextInteractionFlags(Qt::TextSelectableByMouse);
    FPicker = new QToolButton(this);
    FPicker->setObjectName(QStringLiteral("bWersja"));
    // Alt+R: the menu bar's letters (Pliki, Edycja, Widok, Zakładki, Pomoc) are taken.
    FPicker->setText(QStringLiteral("We&rsja"));
    FPicker->setToolTip(QStringLiteral("Wersja tekstu pokazana w tej karcie (Alt+R)"));
    FPicker->setPopupMode(QToolButton::InstantPopup);
    FPicker->setToolButtonStyle(Qt::ToolButtonTextOnly);
    FPicker->setFocusPolicy(Qt::StrongFocus);
    FMenu = new QMenu(FPicker);
    FMenu->setObjectName(QStringLiteral("pmWersja"));
    FPicker->setMenu(FMenu);
    FRemove = new QAction(QStringLiteral("&Usuń wersję…"), this);
    FRemove->setObjectName(QStringLiteral("UsunWersje"));
    FRemove->setStatusTip(QStringLiteral("Usuwa z biblioteki wersję pokazaną w tej karcie"));
    // Told once the menu has closed: what follows fills the menu anew, or closes the tab.
    connect(FRemove, &QAction::triggered, this, [this] { QMetaObject::invokeMethod(this, &TVersionBar::RemoveRequested, Qt::QueuedConnection); });
    FRow->addWidget(FCaption);
    FRow->addWidget(FPicker);
    FRow->addStretch(1);
    hide();
}

const TVersionInfo* TVersionBar::ShownVersion() const
{
    for (const TVersionInfo& v : FVersions)
        if (v.Id == FShown) return &v;
    return nullptr;
}

void TVersionBar::SetVersions(std::vector<TVersionInfo> versions, const std::string& shown)
{
    FVersions = std::move(versions);
    FShown = shown;
    const TVersionInfo* current = ShownVersion();
    if (!current) {
        FCaption->clear();
        FMenu->clear();
        hide();
        return;
    }
    // An older text is never taken for the law as it stands now.
    FCaption->setText(Caption(*current) + (ShowsNewest() ? QString() : QStringLiteral(" (wersja wcześniejsza)")));
    FCaption->setToolTip(QString::fromStdString(current->Source));
    FillMenu();
    show();
}

void TVersionBar::FillMenu()
{
    FMenu->clear();
    auto* group = new QActionGroup(FMenu);
    group->setExclusive(true);
    for (std::size_t i = 0; i < FVersions.size(); ++i) {
        const TVersionInfo& v = FVersions[i];
        // A caption may hold an ampersand, which is no mnemonic here.
        QString text = Caption(v).replace(QLatin1Char('&'), QStringLiteral("&&"));
        if (i == 0) text += QStringLiteral(" (najnowsza)");
        QAction* a = FMenu->addAction(text);
        a->setCheckable(true);
        a->setChecked(v.Id == FShown);
        a->setData(QString::fromStdString(v.Id));
        group->addAction(a);
        connect(a, &QAction::triggered, this, [this, id = QString::fromStdString(v.Id)] {
            if (id.toStdString() != FShown)
                QMetaObject::invokeMethod(this, [this, id] { emit VersionPicked(id); }, Qt::QueuedConnection);
        });
    }
    FMenu->addSeparator();
    FMenu->addAction(FRemove);
}

void TVersionBar::AddControl(QWidget* control)
{
    control->setParent(this);
    FRow->insertWidget(FRow->count() - 1, control); // before the stretch at the row's end
}

} // namespace lexoria
