#include "DocumentTab.h"

#include "Address.h"
#include "ComparisonView.h"
#include "Cp1250.h"
#include "DocumentText.h"
#include "Folding.h"
#include "FindRanges.h"
#include "Readability.h"
#include "TRichView.h"
#include "VersionBar.h"

#include <QCheckBox>
#include <QDate>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

namespace lexoria {

namespace {

bool Before(const TMatch& a, const TMatch& b) { return a.Line != b.Line ? a.Line < b.Line : a.Start < b.Start; }

} // namespace

TDocumentTab::TDocumentTab(int number, const TDocumentId& id, std::string title, std::string openedAs,
                           std::int32_t codeIndex, TRVStyleTable* styles, QWidget* parent)
    : QWidget(parent), FId(id), FTitle(std::move(title)), FOpenedAs(std::move(openedAs)), FCodeIndex(codeIndex)
{
    setObjectName(QStringLiteral("ts_plik%1").arg(number));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    FVersionBar = new TVersionBar(this);
    layout->addWidget(FVersionBar);
    if (id.IsJournal()) {
        // A journal entry: the provisions it changed, above the document and not part of it.
        // Opaque, so that nothing behind the tab shows through a strip that wraps.
        FStrip = new QLabel(this);
        FStrip->setObjectName(QStringLiteral("lZmienia"));
        FStrip->setWordWrap(true);
        FStrip->setTextFormat(Qt::RichText);
        FStrip->setContentsMargins(6, 3, 6, 3);
        FStrip->setAutoFillBackground(true);
        FStrip->setBackgroundRole(QPalette::Window);
        QPalette strip = FStrip->palette();
        strip.setColor(QPalette::Link, ReadableTint(strip.color(QPalette::Link), strip.color(QPalette::Window)));
        FStrip->setPalette(strip);
        FStrip->hide();
        connect(FStrip, &QLabel::linkActivated, this, [this](const QString& link) {
            const std::size_t i = link.toULongLong();
            if (i < FChanges.size()) emit NavigateRequested(FChanges[i].Target);
        });
        layout->addWidget(FStrip);
    }
    // "Stan na dzień": a day (today at first) and whether the text shown is that day's.
    FDayBar = new QWidget(this);
    FDayBar->setObjectName(QStringLiteral("pStanNaDzien"));
    // Opaque, as the strip above: the start panel behind the tab would show through its gaps.
    FDayBar->setAutoFillBackground(true);
    FDayBar->setBackgroundRole(QPalette::Window);
    auto* bar = new QHBoxLayout(FDayBar);
    bar->setContentsMargins(6, 2, 6, 2);
    FOnDay = new QCheckBox(QStringLiteral("Stan na dzień"), FDayBar);
    FOnDay->setObjectName(QStringLiteral("cbStanNaDzien"));
    FDay = new QDateEdit(QDate::currentDate(), FDayBar);
    FDay->setObjectName(QStringLiteral("deStanNaDzien"));
    FDay->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    FDay->setCalendarPopup(true);
    // A day typed is shown once it is whole (Enter, or the box left), not at every digit.
    FDay->setKeyboardTracking(false);
    FDay->setMinimumDate(QDate(1900, 1, 1));
    FDay->setMaximumDate(QDate(2999, 12, 31));
    FDay->setEnabled(false);
    FShowReplaced = new QCheckBox(QStringLiteral("pokaż brzmienie poprzednie"), FDayBar);
    FShowReplaced->setObjectName(QStringLiteral("cbBrzmieniePoprzednie"));
    FShowReplaced->setEnabled(false);
    FDayLabel = new QLabel(QStringLiteral("tekst jak w źródle"), FDayBar);
    FDayLabel->setObjectName(QStringLiteral("lStanNaDzien"));
    bar->addWidget(FOnDay);
    bar->addWidget(FDay);
    bar->addWidget(FShowReplaced);
    bar->addWidget(FDayLabel, 1);
    FDayBar->hide();
    layout->addWidget(FDayBar);
    connect(FOnDay, &QCheckBox::toggled, this, [this](bool on) {
        FDay->setEnabled(on);
        FShowReplaced->setEnabled(on);
        ShowDay();
    });
    connect(FDay, &QDateEdit::dateChanged, this, [this] {
        if (FOnDay->isChecked()) ShowDay();
    });
    connect(FShowReplaced, &QCheckBox::toggled, this, [this] {
        if (FOnDay->isChecked()) ShowDay();
    });
    FViewer = new TRichView(this);
    FViewer->setObjectName(QStringLiteral("se_plik%1").arg(number));
    FViewer->SetStyleTable(styles);
    layout->addWidget(FViewer);
    connect(FViewer, &TRichView::PopupRequested, this, &TDocumentTab::PopupRequested);
    connect(FViewer, &TRichView::TextLinkActivated, this, &TDocumentTab::TextLinkActivated);
    connect(FViewer, &TRichView::TextLinkHovered, this, &TDocumentTab::TextLinkHovered);
}

void TDocumentTab::SetTextLinks(std::vector<TTextLink> links)
{
    FTextLinks = std::move(links);
    std::vector<TTextRange> ranges;
    ranges.reserve(FTextLinks.size());
    const TRVDocument& doc = FViewer->Document();
    for (const TTextLink& l : FTextLinks)
        ranges.push_back({PositionInLine(doc, FMap, l.Line, l.Start, false), PositionInLine(doc, FMap, l.Line, l.Start + l.Length, true)});
    FViewer->SetTextLinks(std::move(ranges));
}

TDocumentTab::~TDocumentTab() = default;

QString TDocumentTab::Caption() const { return Cp1250::ToQString(FTitle); }

namespace {

// An address as the Journal cites it: "Dz. U. 2017 poz. 5", before 2012 with its issue
// ("Dz. U. 1990 Nr 55 poz. 321").
QString CitedAddress(const TDocumentId& id)
{
    QString address = QStringLiteral("Dz. U. ") + QString::number(id.Year);
    if (id.Year < 2012 || id.Number != 0) address += QStringLiteral(" Nr ") + QString::number(id.Number);
    return address + QStringLiteral(" poz. ") + QString::number(id.Position);
}

// What an act's title says after its kind and date ("o zmianie ustawy – Kodeks cywilny",
// "Prawo upadłościowe"): a tab has room for little more; the whole title when it has no date.
QString Subject(const QString& citedTitle)
{
    static const QRegularExpression date(QStringLiteral("\\bz dnia \\d{1,2} \\S+ \\d{4} r\\.\\s*(?:\u2013\\s*)?"));
    const QRegularExpressionMatch m = date.match(citedTitle);
    if (!m.hasMatch()) return citedTitle;
    const QString rest = citedTitle.mid(m.capturedEnd()).trimmed();
    return rest.isEmpty() ? citedTitle : rest;
}

} // namespace

QString TDocumentTab::ShownName(bool whole) const
{
    if (FActTitle.isEmpty()) return Caption();
    constexpr int TabLetters = 48;
    QString title = Subject(FActTitle);
    if (!whole && title.size() > TabLetters) {
        // Cut at a word's end, and never where a dash hangs on.
        title = title.left(TabLetters);
        if (const qsizetype space = title.lastIndexOf(QLatin1Char(' ')); space > 0) title.truncate(space);
        while (title.endsWith(QChar(0x2013)) || title.endsWith(QLatin1Char(' '))) title.chop(1);
        title += QChar(0x2026);
    }
    return CitedAddress(FId) + QStringLiteral(" \u2014 ") + title;
}

QString TDocumentTab::CitedName() const
{
    if (FActTitle.isEmpty()) return Caption();
    return CitedAddress(FId) + QStringLiteral(" \u2014 ") + FActTitle;
}

namespace {

// "USTAWA", "z dnia 28 lipca 1990 r.", "o zmianie ustawy – Kodeks cywilny": one line, the
// act's kind in capitals written as a title is cited ("Ustawa z dnia …").
QString ActTitle(const TPlik& plik, std::size_t titleLines)
{
    QStringList parts;
    for (std::size_t i = 0; i < std::min(titleLines, plik.size()); ++i) {
        QString line = SuperscriptDigits(Cp1250::ToQString(LineText(plik[i]))).simplified();
        if (i == 0 && line == line.toUpper() && line != line.toLower()) {
            QStringList words = line.toLower().split(QLatin1Char(' '));
            for (QString& w : words)
                if (!w.isEmpty()) w[0] = w[0].toUpper();
            line = words.join(QLatin1Char(' '));
        }
        if (!line.isEmpty()) parts << line;
    }
    return parts.join(QLatin1Char(' '));
}

} // namespace

void TDocumentTab::Render(const TOpenedDocument& document, const std::function<void(int)>& progress)
{
    CloseComparison();
    FStored = document;
    FDayView.reset();
    // The day matters only to a text that prints changes: only there does the tab offer it
    // (read once, it costs a tenth of opening the text).
    FWordings = std::make_unique<TDatedWordings>(FStored.Plik, FStored.FootnoteLines);
    FDayBar->setVisible(!FWordings->Empty());
    if (FWordings->Empty() && FOnDay->isChecked()) {
        const QSignalBlocker quiet(FOnDay);
        FOnDay->setChecked(false);
        FDay->setEnabled(false);
        FShowReplaced->setEnabled(false);
        ShowDayLabel();
    }
    if (FId.IsJournal()) FActTitle = ActTitle(document.Plik, document.TitleLines);
    FFootnotes = BuildFootnoteRanges(document.FootnoteLines);
    if (FOnDay->isChecked()) {
        ShowDay();
        return;
    }
    Lay(document.Plik, progress);
}

void TDocumentTab::Lay(const TPlik& plik, const std::function<void(int)>& progress)
{
    // What was found in an earlier text of the tab (another version, another day) belongs to
    // that text; the renderer appends to the map, the contents and the markers it is given.
    FPlik = plik;
    FFolded.reset();
    FMatches.clear();
    FCurrent = -1;
    FFindQuery.clear();
    FMarked = false;
    FTextLinks.clear();
    FViewer->ClearHighlights();
    FViewer->SetTextLinks({});
    FMap = TRenderMap{};
    FContents.clear();
    FMarkers.clear();
    FViewer->ClearDocument();
    FViewer->Document().FirstJumpNo = FirstMarkerJump;
    RenderLines(FPlik, FViewer->Document(), FContents, FMarkers, progress, &FMap);
    FOutline = BuildOutline(FPlik, FContents, FMap);
    FContentsShown = OutlineTexts(FOutline);
    // Every marker is a link to its footnote, in the viewer's link order.
    FLinks.clear();
    FLinks.reserve(FMarkers.size());
    for (std::int32_t marker : FMarkers) FLinks.push_back({LinkKind::Footnote, marker, {}});
    FViewer->FormatDocument();
    FViewer->viewport()->update();
    // The viewer's events, attached once it has been laid out the first time.
    if (!FViewerConnected) {
        FViewerConnected = true;
        connect(FViewer, &TRichView::Jump, this, [this](int jump) {
            if (const TLink* link = LinkAt(jump)) emit LinkActivated(*link, jump);
        });
        connect(FViewer, &TRichView::LinkHover, this, [this](int jump) { emit LinkHovered(LinkAt(jump)); });
    }
}

std::optional<TCalendarDate> TDocumentTab::Day() const
{
    if (!FOnDay->isChecked()) return std::nullopt;
    const QDate d = FDay->date();
    return TCalendarDate{d.year(), d.month(), d.day()};
}

void TDocumentTab::ShowDay()
{
    if (FStored.Plik.empty() && FStored.Title.empty()) return; // nothing opened yet
    CloseComparison();
    // The provision read stays where it is: the stored line at the top of the view now is at
    // the top of the day's text (or of the stored one) too.
    const std::int32_t top = StoredLineOf(std::max(TopLine(), 0));
    const std::optional<TCalendarDate> day = Day();
    if (!day) {
        FDayView.reset();
        ShowDayLabel();
        Lay(FStored.Plik, {});
    } else {
        if (!FWordings) FWordings = std::make_unique<TDatedWordings>(FStored.Plik, FStored.FootnoteLines);
        FDayView = BuildDateView(FStored.Plik, *FWordings, *day, FShowReplaced->isChecked());
        const QString words = QString::fromStdString(day->InWords());
        ShowDayLabel();
        Lay(WithHeadLine(FDayView->Plik, Cp1250::FromQString(QStringLiteral("Stan na ") + words)), {});
    }
    if (top > 0 && FPlik.size() > 0) {
        TNavigationTarget place;
        place.Document = FId;
        place.Line = std::min<std::int32_t>(ShownLine(top), std::int32_t(FPlik.size()) - 1);
        place.Version = FVersion;
        place.Exact = true;
        GoTo(place);
    }
    emit TextRelaid();
}

std::int32_t TDocumentTab::StoredLineOf(std::int32_t shownLine) const
{
    if (!FDayView || shownLine <= 0 || FDayView->StoredLine.empty()) return shownLine;
    return std::int32_t(FDayView->StoredLine[std::min<std::size_t>(std::size_t(shownLine) - 1, FDayView->StoredLine.size() - 1)]);
}

void TDocumentTab::SetVersionCaption(const QString& caption)
{
    FVersionCaption = caption;
    ShowDayLabel();
}

// "stan na 2 stycznia 2027 r." or "tekst jak w źródle", and which text of the act it is; on a
// day, what of it does not read as in force then: the units still to come, and the changes
// the text does not date (shown as printed).
void TDocumentTab::ShowDayLabel()
{
    const std::optional<TCalendarDate> day = Day();
    QString text = day ? QStringLiteral("stan na ") + QString::fromStdString(day->InWords())
                       : QStringLiteral("tekst jak w \u017Ar\u00F3dle");
    if (!FVersionCaption.isEmpty()) text += QStringLiteral(", wersja: ") + FVersionCaption;
    QStringList remarks;
    if (day && FWordings)
        for (const TWordingChange& c : FWordings->Changes())
            if (const std::string remark = c.Remark(*day); !remark.empty() && (!c.Dated() || c.StateOf(WordingRole::New, *day) == WordingState::ToCome))
                remarks << QString::fromStdString(c.Unit + ": " + remark);
    FDayLabel->setText(text);
    FDayLabel->setToolTip(remarks.join(QLatin1Char('\n')));
}

std::int32_t TDocumentTab::ShownLine(std::int32_t storedLine) const
{
    if (!FDayView || storedLine < 0) return storedLine;
    return std::int32_t(FDayView->ViewLine(std::size_t(storedLine))) + 1; // below the line of the day
}

const TFoldedDocument& TDocumentTab::Folded()
{
    if (!FFolded) FFolded = std::make_unique<TFoldedDocument>(FPlik);
    return *FFolded;
}

const TLink* TDocumentTab::LinkAt(int jump) const
{
    const std::int64_t k = std::int64_t(jump) - FViewer->Document().FirstJumpNo;
    return k >= 0 && std::size_t(k) < FLinks.size() ? &FLinks[std::size_t(k)] : nullptr;
}

std::optional<std::size_t> TDocumentTab::LinkItem(int jump) const
{
    if (!LinkAt(jump)) return std::nullopt;
    const TRVDocument& doc = FViewer->Document();
    for (std::size_t i = 0; i < doc.ItemCount(); ++i)
        if (doc.JumpNumber(doc.Item(i)) == jump) return i;
    return std::nullopt;
}

void TDocumentTab::GoTo(const TNavigationTarget& target)
{
    if (target.Checkpoint >= 0) {
        // An entry without a checkpoint of its own (a heading whose text went on after its
        // marker) has nothing sound to scroll to: the view stays where it is.
        if (std::size_t(target.Checkpoint) < FViewer->Document().CheckpointCount())
            FViewer->ScrollToY(FViewer->CheckpointY(target.Checkpoint));
        return;
    }
    if (target.Line < 0 || std::size_t(target.Line) >= FMap.LineItems.size()) return;
    const auto line = std::size_t(target.Line);
    const TRVDocument& doc = FViewer->Document();
    const TTextPosition start = PositionInLine(doc, FMap, line, 0, false);
    int top = FViewer->LineRect(start).top();
    if (!target.Exact && IsParagraphLine(FPlik[line])) {
        // A paragraph keeps its article's line in view when that line is close above it.
        for (std::size_t a = line; a-- > 0;) {
            const TWiersz above = FPlik[a];
            if (IsArticleLine(above)) {
                const int articleTop = FViewer->LineRect(PositionInLine(doc, FMap, a, 0, false)).top();
                if (top - articleTop <= FViewer->viewport()->height() / 3) top = articleTop;
                break;
            }
            if (!above.empty() && above[0].Kind >= KindFirstHeading && above[0].Kind <= KindLastHeading) break;
        }
    }
    FViewer->ScrollToPixel(top);
    if (target.Length > 0) {
        const std::uint32_t end = target.Length > UINT32_MAX - target.Start ? UINT32_MAX : target.Start + target.Length;
        FViewer->FlashRange({PositionInLine(doc, FMap, line, target.Start, false), PositionInLine(doc, FMap, line, end, true)},
                            1500);
    }
}

std::int32_t TDocumentTab::TopLine() const { return LineAt(0); }

std::int32_t TDocumentTab::LineAt(int y) const
{
    if (FMap.LineItems.empty()) return 0;
    const TTextPosition at = FViewer->PositionAt(QPoint(TRichView::Margin, y));
    const auto after = std::upper_bound(FMap.LineItems.begin(), FMap.LineItems.end(), std::uint32_t(at.Item));
    std::size_t line = after == FMap.LineItems.begin() ? 0 : std::size_t(after - FMap.LineItems.begin()) - 1;
    // A line's text goes on after the space that closes the line before it: the line that
    // starts on that row of the view is the one there.
    if (line + 1 < FMap.LineItems.size()) {
        const TTextPosition next = PositionInLine(FViewer->Document(), FMap, line + 1, 0, false);
        if (FViewer->LineRect(next).top() == FViewer->LineRect(at).top()) ++line;
    }
    return std::int32_t(line);
}

int TDocumentTab::ContentsRowOf(std::int32_t line) const
{
    const auto after = std::upper_bound(FOutline.begin(), FOutline.end(), std::uint32_t(std::max(0, line)),
                                        [](std::uint32_t l, const TOutlineEntry& e) { return l < e.Line; });
    return after == FOutline.begin() ? -1 : int(after - FOutline.begin()) - 1;
}

std::int32_t TDocumentTab::ContentsCheckpoint(int row) const
{
    return row >= 0 && std::size_t(row) < FOutline.size() ? FOutline[std::size_t(row)].Checkpoint : -1;
}

bool TDocumentTab::FoundFor(const QString& query, bool wholeWords) const
{
    return !FFindQuery.isNull() && FFindQuery == query && (FMarked || FFindWhole == wholeWords);
}

void TDocumentTab::Find(const QString& query, bool wholeWords, FindFrom from)
{
    TMatch anchor{};
    bool anchored = false;
    if (from == FindFrom::View) {
        anchor = {std::uint32_t(TopLine()), 0, 0};
        anchored = true;
    } else if (FCurrent >= 0 && std::size_t(FCurrent) < FMatches.size()) {
        anchor = FMatches[std::size_t(FCurrent)];
        anchored = true;
    }
    // Coming back to a document whose matches were made for this query keeps them (and
    // marks set by a search); otherwise find runs anew.
    if (!(from == FindFrom::View && FoundFor(query, wholeWords))) {
        FMatches.clear();
        std::string cp1250;
        // A query that Windows-1250 cannot hold matches nothing.
        if (Utf8ToCp1250(SuperscriptsToCarets(query.toStdString()), cp1250))
            FMatches = FindMatches(Folded(), cp1250, wholeWords);
        FFindQuery = query;
        FFindWhole = wholeWords;
        FMarked = false;
    }
    FCurrent = FMatches.empty() ? -1 : 0;
    if (anchored && !FMatches.empty()) {
        const auto at = std::find_if(FMatches.begin(), FMatches.end(), [&](const TMatch& m) { return !Before(m, anchor); });
        FCurrent = at == FMatches.end() ? 0 : int(at - FMatches.begin());
    }
    ShowMatches(from == FindFrom::Current);
}

void TDocumentTab::SetMarks(std::vector<TMatch> marks, const QString& label)
{
    FMatches = std::move(marks);
    FCurrent = FMatches.empty() ? -1 : 0;
    FFindQuery = label;
    FMarked = true;
    ShowMatches(false);
}

void TDocumentTab::ShowMatches(bool scroll)
{
    FViewer->SetHighlights(MatchRanges(FViewer->Document(), FMap, FMatches), FCurrent);
    if (scroll && FCurrent >= 0) FViewer->ScrollIntoView(FViewer->Highlights()[std::size_t(FCurrent)].Start);
    emit FindCounted(FCurrent, int(FMatches.size()));
}

void TDocumentTab::StepMatch(int delta)
{
    if (FMatches.empty()) return;
    const int count = int(FMatches.size());
    FCurrent = ((FCurrent + delta) % count + count) % count; // wrapping at both ends
    FViewer->SetCurrentHighlight(FCurrent);
    if (std::size_t(FCurrent) < FViewer->Highlights().size())
        FViewer->ScrollIntoView(FViewer->Highlights()[std::size_t(FCurrent)].Start);
    emit FindCounted(FCurrent, count);
}

void TDocumentTab::ClearFind()
{
    FMatches.clear();
    FCurrent = -1;
    FFindQuery = QString();
    FMarked = false;
    FViewer->ClearHighlights();
}

// "Zmienia: Kodeks cywilny art. 415, art. 417; Kodeks pracy art. 5", each provision a link.
void TDocumentTab::ShowChanges(const std::vector<TChangeLink>& changes)
{
    if (!FStrip) return;
    FChanges = changes;
    if (changes.empty()) {
        FStrip->hide();
        return;
    }
    QString html = QStringLiteral("Zmienia: ");
    std::string document;
    for (std::size_t i = 0; i < changes.size(); ++i) {
        const TChangeLink& c = changes[i];
        if (i == 0 || c.DocumentTitle != document) {
            if (i > 0) html += QStringLiteral("; ");
            html += QString::fromStdString(c.DocumentTitle).toHtmlEscaped() + QStringLiteral(" ");
            document = c.DocumentTitle;
        } else {
            html += QStringLiteral(", ");
        }
        // A provision the library does not hold is named, not linked.
        if (!c.Target.Document.IsCode() && !c.Target.Document.IsJournal()) {
            html += QString::fromStdString(c.Label).toHtmlEscaped();
            continue;
        }
        // The link's colour is written out: a label's links otherwise take the application's
        // colour, not the tinted one of the strip's palette.
        html += QStringLiteral("<a href=\"%1\" style=\"color:%2\">%3</a>")
                    .arg(i)
                    .arg(FStrip->palette().color(QPalette::Link).name(), QString::fromStdString(c.Label).toHtmlEscaped());
    }
    FStrip->setText(html);
    FStrip->show();
}

TComparisonView* TDocumentTab::ShowComparison()
{
    if (!FComparison) {
        FComparison = new TComparisonView(this);
        layout()->addWidget(FComparison);
    }
    FViewer->hide();
    FComparison->show();
    FComparison->ChangesList()->setFocus(Qt::OtherFocusReason);
    return FComparison;
}

void TDocumentTab::CloseComparison()
{
    if (!Comparing()) return;
    FComparison->hide();
    FViewer->show();
    FViewer->setFocus(Qt::OtherFocusReason);
}

bool TDocumentTab::Comparing() const { return FComparison && !FComparison->isHidden(); }

} // namespace lexoria
