// The main window and the comparison of two versions of an act: "Porównaj z wersją…" in a
// tab's version bar, the versions it offers, and the comparison the tab shows in the place of
// its text.
#include "Okienko.h"

#include "ComparisonView.h"
#include "VersionBar.h"

#include <QMenu>
#include <QToolButton>

#include <algorithm>

namespace lexoria {

void TfLexoria::AddComparison(TDocumentTab& tab)
{
    auto* button = new QToolButton(tab.VersionBar());
    button->setObjectName(QStringLiteral("sbPorownaj"));
    button->setText(QStringLiteral("Porównaj z wersją…"));
    button->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(button);
    menu->setObjectName(QStringLiteral("pmPorownaj"));
    button->setMenu(menu);
    // The versions are those the bar holds when the menu opens: an import may have come in.
    connect(menu, &QMenu::aboutToShow, this, [this, menu, t = &tab] {
        menu->clear();
        const TVersionBar* bar = t->VersionBar();
        const TVersionInfo* shown = bar->ShownVersion();
        for (const TVersionInfo& v : bar->Versions()) {
            if (shown && v.Id == shown->Id) continue;
            connect(menu->addAction(QString::fromStdString(VersionCaption(v))), &QAction::triggered, this,
                    Guard([this, t, id = v.Id] { CompareWith(*t, id); }));
        }
        if (menu->isEmpty()) menu->addAction(QStringLiteral("Brak innych wersji"))->setEnabled(false);
        if (t->Comparing()) {
            menu->addSeparator();
            connect(menu->addAction(QStringLiteral("Zakończ porównanie")), &QAction::triggered, this, [t] { t->CloseComparison(); });
        }
    });
    tab.VersionBar()->AddControl(button);
}

void TfLexoria::CompareWith(TDocumentTab& tab, const std::string& version)
{
    const std::vector<TVersionInfo>& versions = tab.VersionBar()->Versions();
    const TVersionInfo* shown = tab.VersionBar()->ShownVersion();
    const auto other = std::find_if(versions.begin(), versions.end(), [&](const TVersionInfo& v) { return v.Id == version; });
    if (!shown || other == versions.end()) return;
    const TOpenedDocument document = FLibrary->Open(tab.Id(), VersionKey(tab.Id(), version));
    const QString otherCaption = QString::fromStdString(VersionCaption(*other));
    const QString shownCaption = QString::fromStdString(VersionCaption(*shown));
    // The older text first, whichever of the two the tab shows: the list is newest first.
    const bool otherOlder = &*other > shown;
    TComparisonView* view = tab.ShowComparison();
    if (otherOlder)
        view->Compare(document.Plik, tab.Plik(), otherCaption, shownCaption);
    else
        view->Compare(tab.Plik(), document.Plik, shownCaption, otherCaption);
}

} // namespace lexoria
