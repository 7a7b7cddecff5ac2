#pragma once
// The row above a document's text that says which of its act's imported versions the tab
// shows and lets the reader pick another ("Wersja"). It is shown only for an act with
// versions; the sample's text has none. Other controls that work on versions (a comparison,
// the wording on a date) join the same row after the picker, so that a tab has one such row.

#include "Versions.h"

#include <QFrame>

#include <string>
#include <vector>

class QAction;
class QHBoxLayout;
class QLabel;
class QMenu;
class QToolButton;

namespace lexoria {

class TVersionBar final : public QFrame {
    Q_OBJECT
public:
    explicit TVersionBar(QWidget* parent = nullptr);

    // The act's versions, newest first, and the id of the one shown. Without versions the bar
    // hides itself.
    void SetVersions(std::vector<TVersionInfo> versions, const std::string& shown);
    const std::vector<TVersionInfo>& Versions() const { return FVersions; }
    // The version shown (none when the act has no versions).
    const TVersionInfo* ShownVersion() const;
    bool ShowsNewest() const { return !FVersions.empty() && FVersions.front().Id == FShown; }

    QLabel* CaptionLabel() const { return FCaption; }
    QToolButton* Picker() const { return FPicker; }
    QMenu* PickerMenu() const { return FMenu; }
    QAction* RemoveAction() const { return FRemove; }

    // A control of its own placed in the row after those already there (before the space
    // that fills the row's end); the bar keeps it.
    void AddControl(QWidget* control);

signals:
    // The reader picked a version other than the one shown (its id). Both signals come once the
    // menu has closed, so that a receiver may fill the bar anew or close the tab.
    void VersionPicked(const QString& id);
    // "Usuń wersję…": the version shown is to be removed (once the reader confirms it).
    void RemoveRequested();

private:
    void FillMenu();

    std::vector<TVersionInfo> FVersions;
    std::string FShown;
    QHBoxLayout* FRow;
    QLabel* FCaption;
    QToolButton* FPicker;
    QMenu* FMenu;
    QAction* FRemove;
};

} // namespace lexoria
