#pragma once
// The library search at the left: the search box with its scope above the code list, and
// the results, which take the place of the table of contents while they are shown: grouped
// by document, each result its label and its line with the matched words in bold.

#include "Query.h"
#include "SearchWorker.h"

#include <QListWidget>
#include <QPointer>
#include <QWidget>

#include <filesystem>
#include <memory>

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
    enum Scope { Library, Codes, Journals, OtherActs, ActiveDocument }; // in the scope box's order
    explicit TSearchBox(QWidget* parent = nullptr);
    QLineEdit* Edit() const { return FEdit; }
    QComboBox* ScopeBox() const { return FScope; }
    Scope CurrentScope() const;

signals:
    void Search();
    void Cancel();
    // Down in the box: the keyboard goes on into the results.
    void Down();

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
    // Shows every result so far: one heading per document, the documents in the order of
    // their best result, the results of each in their order. more: the rows shown before
    // stay where they were (the list keeps its place); otherwise the list starts at the top.
    void Show(const QString& summary, const std::vector<TResultRow>& rows, bool more);
    void ShowMessage(const QString& text);
    QString Summary() const;
    void SetSummary(const QString& text);
    // The hit of a row, -1 for a document's heading row.
    static int HitOf(const QListWidgetItem* item);
    // The keyboard moves into the list, on its first result.
    void Enter();

signals:
    void Open(int hit);
    void WantMore();
    void Cancel();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* FSummary;
    QListWidget* FList;
};

// The search of the library as the window offers it: the box and its scope, the results in
// place of the table of contents, the index built and asked on threads of their own.
class TSearchPanel final : public QObject {
    Q_OBJECT
public:
    // contents: the table of contents, which the results hide while they are shown.
    TSearchPanel(TSearchBox* box, TResultsPanel* results, QWidget* contents, QObject* parent = nullptr);
    ~TSearchPanel() override;

    // The library to search (its data folder and dictionary); the index follows it.
    void SetLibrary(const std::filesystem::path& dataFolder, const std::filesystem::path& dictionary);
    TSearchWorker* Worker() const { return FWorker.get(); }
    // The document "Dokument" searches: its name in the index (a code's title, a journal's
    // reference, Windows-1250); empty when no document is open.
    void SetActiveDocument(const std::string& name) { FActive = name; }

    void Focus();
    void Run();
    void Close();
    // Whether the results stand in the place of the table of contents (which then is hidden
    // by the search, not by the user).
    bool ResultsShown() const;
    // Until everything asked of the index is answered (tests, and the window's end).
    void WaitIdle();

signals:
    // A result to open: the hit, the query it answered and the query as the user typed it.
    void OpenRequested(const lexoria::TSearchHit& hit, const lexoria::TQuery& query, const QString& typed);
    void Closed();
    void StatusMessage(const QString& text, int timeout);

private:
    void More();
    void Ask();
    void Answer(int ticket, const TSearchAnswer& answer);
    void IndexBuilt(bool ok, const QString& error);

    TSearchBox* FBox;
    TResultsPanel* FResults;
    QWidget* FContents;
    std::unique_ptr<TSearchWorker> FWorker;
    std::string FActive;
    // The search shown: its query as typed and parsed, where it looks, the results so far.
    struct TShown {
        QString Typed;
        TQuery Query;
        SearchScope Scope = SearchScope::Library;
        std::string Only;
        std::int64_t Total = 0;
        std::vector<TSearchHit> Hits;
        QString Note;
        int Ticket = 0;      // the answer awaited, 0: none
        bool More = false;   // that answer adds to the rows shown
    };
    TShown FShown;
    bool FSaidWithoutForms = false; // the status bar said the search has no dictionary of forms
    bool FWithoutFormsDuringBuild = false; // and said it while the index was being built
    int FProgress = -1;
};

} // namespace lexoria
