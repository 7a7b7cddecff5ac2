#pragma once
// The library search at the left: the search box with its scope above the code list, and
// the results, which take the place of the table of contents while they are shown: grouped
// by document, each result its label and its line with the matched words in bold.

#include <QListWidget>
#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;

namespace lexoria {

// One result as the list shows it.
struct TResultRow {
    QString Document; // the group it belongs to
    QString Label;
    QString Snippet; // matched words in [ and ]
    int Hit = -1;    // the hit's index in the window's results
};

class TSearchBox final : public QWidget {
    Q_OBJECT
public:
    enum Scope { Library, Codes, Journals, ActiveDocument };
    explicit TSearchBox(QWidget* parent = nullptr);
    QLineEdit* Edit() const { return FEdit; }
    QComboBox* ScopeBox() const { return FScope; }
    Scope CurrentScope() const;

signals:
    void Search();
    void Cancel();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* FEdit;
    QComboBox* FScope;
};

class TResultsPanel final : public QWidget {
    Q_OBJECT
public:
    explicit TResultsPanel(QWidget* parent = nullptr);
    QListWidget* List() const { return FList; }
    // Replaces the rows (more = false) or adds those after the ones shown.
    void Show(const QString& summary, const std::vector<TResultRow>& rows, bool more);
    void ShowMessage(const QString& text);
    QString Summary() const;
    // The hit of a row, -1 for a document's heading row.
    static int HitOf(const QListWidgetItem* item);

signals:
    void Open(int hit);
    void WantMore();
    void Cancel();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* FSummary;
    QListWidget* FList;
    QString FLastDocument;
};

} // namespace lexoria
