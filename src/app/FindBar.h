#pragma once
// The find bar under the document: the query, "Całe wyrazy", how many matches there are and
// which one is current. It searches nothing itself: it tells the main window what the user
// typed and asked for.

#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QToolButton;

namespace lexoria {

class TFindBar final : public QWidget {
    Q_OBJECT
public:
    explicit TFindBar(QWidget* parent = nullptr);

    QString Query() const;
    bool WholeWords() const;
    // Opens the bar with the query selected, ready to be typed over.
    void Open();
    // "3 z 17", "Brak wyników", or nothing for an empty query.
    void ShowCount(int current, int count);
    QString CountText() const;
    QLineEdit* Edit() const { return FEdit; }

signals:
    void QueryChanged();
    void Next();
    void Previous();
    void Closed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* FEdit;
    QCheckBox* FWholeWords;
    QLabel* FCount;
};

} // namespace lexoria
