#pragma once
// "Sprawdź aktualność": the acts imported into the user's library checked against the
// official database, a table of them (our version, a newer text, the amending acts published
// after our legal state, with titles and dates), and "Aktualizuj", which downloads what was
// found and imports it through the window's import controller: the newer texts as versions
// beside ours, the amending acts as journal entries. Asynchronous, with progress and a cancel.

#include "EliCheck.h"

#include <QDialog>

#include <filesystem>
#include <functional>
#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;
class QTreeWidget;

namespace lexoria {

class TActImport;

class TCheckDialog final : public QDialog {
    Q_OBJECT
public:
    // library: where the user's library is asked for when a check starts.
    TCheckDialog(QWidget* window, TActImport* import, std::function<std::filesystem::path()> library);
    ~TCheckDialog() override;

    // The library's acts checked anew.
    void Check();
    void reject() override;

private:
    void Checked(const TEliCheckResult& result);
    void Update();
    void Updated(const TEliUpdateResult& result);
    void Cancel();
    void Busy(bool busy, const QString& what);
    void Say(const QString& text, bool failure);

    TActImport* FImport;
    std::function<std::filesystem::path()> FLibrary;
    std::unique_ptr<TEliClient> FClient;
    TEliCheck* FCheck = nullptr;
    TEliUpdate* FUpdate = nullptr;
    QTreeWidget* FTable = nullptr;
    QProgressBar* FProgress = nullptr;
    QLabel* FState = nullptr;
    QPushButton *FCheckAgain = nullptr, *FUpdateButton = nullptr, *FCancel = nullptr;
    std::vector<THeldText> FHeld;
    TEliCheckResult FResult;
};

} // namespace lexoria
