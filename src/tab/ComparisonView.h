#pragma once
// Two versions of an act compared, as a tab shows it in the place of its text: on the left the
// units that differ, each a jump; on the right the text of every unit, the words removed and
// added marked in colour and also struck out or underlined, so that a change reads without
// telling colours apart and in a light theme as in a dark one. "Tylko zmienione" leaves the
// units that differ alone.

#include "DecodedDocument.h"
#include "VersionDiff.h"

#include <QWidget>

#include <vector>

class QCheckBox;
class QLabel;
class QListWidget;
class QTextBrowser;

namespace lexoria {

class TComparisonView final : public QWidget {
    Q_OBJECT
public:
    explicit TComparisonView(QWidget* parent = nullptr);

    // from, to: the decoded texts of the two versions; their captions name them.
    void Compare(const TPlik& from, const TPlik& to, const QString& fromCaption, const QString& toCaption);

    QListWidget* ChangesList() const { return FList; }
    QTextBrowser* Text() const { return FText; }
    QCheckBox* OnlyChanged() const { return FOnlyChanged; }
    // Every unit, in the order shown when all are shown.
    const std::vector<TUnitChange>& Units() const { return FUnits; }
    // The unit of the text at the top of the view, or -1.
    int UnitAtTop() const;

    // The colours of removed and added words on a background.
    static QColor RemovedColour(const QColor& background);
    static QColor AddedColour(const QColor& background);

signals:
    // A unit listed was chosen: its index in Units().
    void UnitChosen(int unit);

protected:
    void changeEvent(QEvent* event) override;

private:
    void Fill();
    void Jump(int row);

    QLabel* FCaption = nullptr;
    QCheckBox* FOnlyChanged = nullptr;
    QListWidget* FList = nullptr;
    QTextBrowser* FText = nullptr;
    std::vector<TUnitChange> FUnits;
    std::vector<int> FListed; // the unit of each row of the list
};

} // namespace lexoria
