#pragma once
// The find bar under the document: the query, "Całe wyrazy", "wszystkie formy" (every form of
// the words, by the dictionary the library search uses), how many matches there are and
// which one is current. It finds nothing itself: it asks the document it is given (the active
// tab) to find, to step, to forget, and shows what the tab counts. A search result asks it
// to show the query as the user typed it, over the marks the result set.

#include <QPointer>
#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;

namespace lexoria {

class TDocumentTab;
enum class FindFrom;

class TFindBar final : public QWidget {
    Q_OBJECT
public:
    explicit TFindBar(QWidget* parent = nullptr);

    QString Query() const;
    bool WholeWords() const;
    bool AllForms() const;
    QLineEdit* Edit() const { return FEdit; }
    QString CountText() const;

    // The document the bar works on; null when none is open. An open bar runs its query
    // on the document at once, the view left where it is.
    void SetDocument(TDocumentTab* tab);
    // Opens the bar with the query selected, ready to be typed over (and searched when the
    // bar was closed). Without a document it says what to do first.
    void Open();
    void Next();
    void Previous();
    // After a jump within the shown document: the query again, the current match the first
    // one at or after the top of the view (as when its tab comes forward).
    void Resync();
    void Close();

public slots:
    // Shows a query as the user typed it, without running it: the document holds the marks.
    void ShowQuery(const QString& text);

signals:
    // The bar was opened or closed: the window makes room for it.
    void VisibilityChanged();
    // Closed: the matches of every document are to go.
    void Closed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Run();
    // The query on the document: as written, or with every form of its words.
    void FindIn(FindFrom from);
    void ShowCount(int current, int count);

    QLineEdit* FEdit;
    QCheckBox* FWholeWords;
    QCheckBox* FAllForms;
    QLabel* FCount;
    QPointer<TDocumentTab> FTab;
};

} // namespace lexoria
