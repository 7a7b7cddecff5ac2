#pragma once
// "Przejdź do artykułu": a small box that takes an address ("art. 415 kc") and stays open,
// saying why, when the address leads nowhere.

#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;

namespace lexoria {

class TGoToBox final : public QDialog {
public:
    // go receives the address as typed and returns the reason it leads nowhere, or an empty
    // text when it went there.
    TGoToBox(QWidget* parent, std::function<QString(const QString&)> go);
    QLineEdit* Edit() const { return FEdit; }
    QString Reason() const;
    void Open();

private:
    void Go();

    std::function<QString(const QString&)> FGo;
    QLineEdit* FEdit;
    QLabel* FReason;
};

} // namespace lexoria
