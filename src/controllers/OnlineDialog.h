#pragma once
// Finding an act in the official database and downloading it, from the window: title words,
// kind, in force only and year; the results a page at a time in the database's order, the
// acts the library holds marked; the chosen one's text downloaded with its progress and a
// cancel, then imported by the window's import controller, which opens it. Every request is
// asynchronous: the window answers the user all the while. Nothing is asked before the user
// asks.

#include "EliClient.h"
#include "EliDownload.h"
#include "EliRecords.h"

#include <QDialog>

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTreeWidget;

namespace lexoria {

class TActImport;

class TOnlineDialog final : public QDialog {
    Q_OBJECT
public:
    // held: whether the library holds an act (asked of each result shown).
    TOnlineDialog(QWidget* window, TActImport* import, std::function<bool(const TEliAct&)> held);
    ~TOnlineDialog() override;

    static constexpr int PageSize = 20;
    void reject() override;

private:
    void Search(long long offset);
    void Searched(const TEliReply& reply, long long offset);
    void Download();
    void Downloaded(const TEliDownloaded& result);
    void Cancel();
    void Busy(bool busy, const QString& what);
    void Say(const QString& text, bool failure);
    void UpdateButtons();

    TActImport* FImport;
    std::function<bool(const TEliAct&)> FHeld;
    std::unique_ptr<TEliClient> FClient;
    TEliDownload* FDownload = nullptr;
    QLineEdit* FWords = nullptr;
    QComboBox* FKind = nullptr;
    QCheckBox* FInForce = nullptr;
    QLineEdit* FYear = nullptr;
    QPushButton* FSearch = nullptr;
    QTreeWidget* FResults = nullptr;
    QLabel* FTotal = nullptr;
    QPushButton *FPrevious = nullptr, *FNext = nullptr;
    QComboBox* FLayout = nullptr;
    QPushButton* FGet = nullptr;
    QProgressBar* FProgress = nullptr;
    QLabel* FState = nullptr;
    QPushButton* FCancel = nullptr;
    std::vector<TEliAct> FActs; // the page shown, in its rows' order
    long long FOffset = 0, FTotalCount = 0;
    int FSearchGeneration = 0;   // an answer to a search cancelled or asked again is not shown
    bool FSearching = false;
};

} // namespace lexoria
