#pragma once
// One open document in its tab: the viewer that shows it, a journal entry's "Zmienia:" strip
// above it, and everything that belongs to this document alone: its decoded lines, where they
// went in the viewer, its table of contents, its footnotes and markers, the links it holds and
// where they lead, its text folded for find, and the matches find made in it. The window keeps
// the list of tabs; find, search and the footnote windows talk to a tab through its signals.

#include "DatedWordings.h"
#include "DocumentId.h"
#include "DocumentText.h"
#include "Find.h"
#include "FootnoteRanges.h"
#include "Library.h"
#include "Links.h"
#include "Outline.h"
#include "Renderer.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QCheckBox;
class QDateEdit;
class QLabel;

namespace lexoria {

class TComparisonView;
class TRichView;
class TVersionBar;
class TRVStyleTable;

// What a link of the document leads to. Its number in the viewer is FirstJumpNo + its index.
enum class LinkKind : std::uint8_t { Footnote };
struct TLink {
    LinkKind Kind = LinkKind::Footnote;
    std::int32_t Footnote = 0;  // a footnote marker: the footnote's number, from 1
    TNavigationTarget Target;   // where a link into a text leads
};

// A provision that a journal entry changed, as the strip links it.
struct TChangeLink {
    std::string DocumentTitle; // UTF-8
    std::string Label;         // UTF-8, "art. 415"
    TNavigationTarget Target;
};

// Where find starts when it runs anew.
enum class FindFrom {
    Current, // the match that was current, or the first after it; shown
    View     // the first match at or after the top of the view; the view stays where it is
};

class TDocumentTab final : public QWidget {
    Q_OBJECT
public:
    // number: how many documents were opened so far, this one included, which names the tab
    // "ts_plik" + number and its viewer "se_plik" + number. title: the code's title or the
    // journal's reference; openedAs: the name it was opened under (a journal: its entry's
    // file), which the window's caption and print jobs show. codeIndex: the document's number
    // for its footnote windows.
    TDocumentTab(int number, const TDocumentId& id, std::string title, std::string openedAs, std::int32_t codeIndex,
                 TRVStyleTable* styles, QWidget* parent = nullptr);
    ~TDocumentTab() override;

    const TDocumentId& Id() const { return FId; }
    const std::string& Title() const { return FTitle; } // Windows-1250
    const std::string& OpenedAs() const { return FOpenedAs; }
    // The title: a code's, or a journal entry's reference (what a saved file is named after).
    QString Caption() const;
    // What the tab (whole: false) and the window's caption (whole: true) name the document
    // by: a code's title; a journal entry's address as the Journal cites it and what its
    // act's title says after the kind and date, as its text gives it once laid out, cut short
    // on the tab ("Dz. U. 2017 poz. 5 — o zmianie ustawy …").
    QString ShownName(bool whole) const;
    // For the tab's tip: the address so cited with the act's whole title, kind and date too.
    QString CitedName() const;
    std::int32_t CodeIndex() const { return FCodeIndex; }
    TRichView* Viewer() const { return FViewer; }
    QLabel* ChangesStrip() const { return FStrip; }
    // A comparison of two versions of the act (ComparisonView.h) in the place of the text, made
    // the first time it is asked for; the text stays as it was beneath it. Laying the text out
    // anew (another version) ends it.
    TComparisonView* ShowComparison();
    void CloseComparison();
    bool Comparing() const;
    TComparisonView* Comparison() const { return FComparison; }
    // The row above the text naming the version shown and offering the others; hidden for a
    // document without imported versions.
    TVersionBar* VersionBar() const { return FVersionBar; }
    // Which version of the act the text is ("U-2025-11-13"): empty for the one the library
    // shows by default (its newest), which is also what a document without versions has.
    // Set before Render.
    const std::string& Version() const { return FVersion; }
    void SetVersion(std::string version) { FVersion = std::move(version); }

    // Lays the document out in the viewer; progress gets whole percentages of its lines. On a
    // day ("Stan na dzień" ticked) the text shown is that day's (DatedWordings.h).
    // Laid out again (another version of it), the tab forgets what it found in the text
    // before: its matches, its links and its folded text.
    void Render(const TOpenedDocument& document, const std::function<void(int)>& progress);

    // "Stan na dzień" (shown for a text that prints changes): the text as it is on a day, the wording in force then, under a line that
    // says which day ("Stan na 2 stycznia 2027 r."), so that a save, a print and a PDF of what
    // the tab shows say it too; unticked, the stored text as it is ("tekst jak w źródle").
    // "pokaż brzmienie poprzednie" keeps the wording replaced by then, in its brackets. Lines,
    // find, go to and links are those of the text shown.
    QCheckBox* DayBox() const { return FOnDay; }
    QDateEdit* DayEdit() const { return FDay; }
    QCheckBox* ReplacedBox() const { return FShowReplaced; }
    QLabel* DayLabel() const { return FDayLabel; }
    // Which text of the act the tab shows, as the tab says it ("tekst ujednolicony z 13 listopada
    // 2025 r."; empty: the sample's text, no version).
    void SetVersionCaption(const QString& caption);
    // The day shown, or none for the stored text.
    std::optional<TCalendarDate> Day() const;
    // The line of the text shown that shows a line of the stored text (search results, which
    // the index gives in the stored text's lines).
    std::int32_t ShownLine(std::int32_t storedLine) const;
    // The line of the stored text that a line shown stands for (the day's line: the first).
    std::int32_t StoredLineOf(std::int32_t shownLine) const;
    const TPlik& Plik() const { return FPlik; }
    const TRenderMap& Map() const { return FMap; }
    // The table of contents as the list shows it (Outline.h), one entry a row.
    const TStringList& Contents() const { return FContentsShown; }
    const std::vector<TOutlineEntry>& Outline() const { return FOutline; }
    const AZapisPrzypisu& Footnotes() const { return FFootnotes; }
    const TAktywne& Markers() const { return FMarkers; }
    const TFoldedDocument& Folded();

    // The link behind a jump number of the viewer, or none.
    const TLink* LinkAt(int jump) const;
    // The viewer's item that is link number `jump` (a marker where it is drawn), or none.
    std::optional<std::size_t> LinkItem(int jump) const;

    // Shows a place of this document: a line's top exactly at the top of the view (a
    // paragraph's article line kept in view when it is close above), its part flashed; or a
    // table-of-contents checkpoint as the list scrolls to it.
    void GoTo(const TNavigationTarget& target);
    // The line at the top of the view.
    std::int32_t TopLine() const;
    // The line shown at height y of the view.
    std::int32_t LineAt(int y) const;
    // The table-of-contents entry of the heading that holds a line, or -1.
    int ContentsRowOf(std::int32_t line) const;
    // The viewer's checkpoint that an entry leads to, or -1.
    std::int32_t ContentsCheckpoint(int row) const;

    // Find: every match of the query (UTF-8), marked, one of them current.
    void Find(const QString& query, bool wholeWords, FindFrom from);
    // Marks made elsewhere (the words a search matched), stepped through as matches; label is
    // what find shows for them, so that coming back to this tab keeps them.
    void SetMarks(std::vector<TMatch> marks, const QString& label);
    void StepMatch(int delta);
    void ClearFind();
    int CurrentMatch() const { return FCurrent; }
    int MatchCount() const { return int(FMatches.size()); }
    // Whether the matches are those of this query, so that nothing needs to run again.
    bool FoundFor(const QString& query, bool wholeWords) const;

    // The references found in the text, drawn as links over it (not part of the document).
    void SetTextLinks(std::vector<TTextLink> links);
    const std::vector<TTextLink>& TextLinks() const { return FTextLinks; }

    // The "Zmienia:" strip of a journal entry: the provisions it changed, each a link.
    void ShowChanges(const std::vector<TChangeLink>& changes);

signals:
    void LinkActivated(const lexoria::TLink& link, int jump);
    void LinkHovered(const lexoria::TLink* link); // null when the mouse leaves a link
    void FindCounted(int current, int count);
    void NavigateRequested(const lexoria::TNavigationTarget& target);
    void TextLinkActivated(int index);
    void TextLinkHovered(int index); // -1: the mouse left the link
    void PopupRequested(const QPoint& globalPos);
    // The text was laid out anew on another day (or as stored): its links and contents with it.
    void TextRelaid();

private:
    void ShowMatches(bool scroll);
    void Lay(const TPlik& plik, const std::function<void(int)>& progress);
    void ShowDay();

    TDocumentId FId;
    std::string FTitle, FOpenedAs;
    QString FActTitle; // a journal entry's, from its title lines
    std::int32_t FCodeIndex;
    TRichView* FViewer = nullptr;
    QLabel* FStrip = nullptr;
    TComparisonView* FComparison = nullptr;
    TVersionBar* FVersionBar = nullptr;
    std::string FVersion;
    TPlik FPlik;
    TRenderMap FMap;
    TStringList FContents;
    std::vector<TOutlineEntry> FOutline;
    TStringList FContentsShown;
    AZapisPrzypisu FFootnotes;
    TAktywne FMarkers;
    std::vector<TLink> FLinks;
    std::unique_ptr<TFoldedDocument> FFolded;
    std::vector<TMatch> FMatches;
    int FCurrent = -1;
    QString FFindQuery;
    bool FFindWhole = false;
    bool FMarked = false;
    std::vector<TChangeLink> FChanges;
    std::vector<TTextLink> FTextLinks;
    bool FViewerConnected = false;
    // The stored text as it was opened, its changes read once, and the day's text shown.
    TOpenedDocument FStored;
    std::unique_ptr<TDatedWordings> FWordings;
    std::optional<TDateView> FDayView;
    QWidget* FDayBar = nullptr;
    QCheckBox* FOnDay = nullptr;
    QDateEdit* FDay = nullptr;
    QCheckBox* FShowReplaced = nullptr;
    QLabel* FDayLabel = nullptr;
    QString FVersionCaption;
    void ShowDayLabel();
};

} // namespace lexoria
