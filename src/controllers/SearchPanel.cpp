/*
 * Searches the library from a box with a scope and shows the results, grouped by document, in
 * place of the contents. The box and the list only send signals; TSearchPanel answers them, talks
 * to the worker and keeps the search on show in FShown. Run starts FShown afresh from the typed
 * text, Ask sends the request for a page and notes its ticket, and Answer adds the hits and has
 * the list redrawn. Scrolling to the end leads through More back to Ask. A ticket of 0 means that
 * no answer is awaited, and an answer with any other ticket than the noted one is dropped.
 */
#include "SearchPanel.h"

#include "Cp1250.h"
#include "FocusFrame.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTextDocument>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace lexoria {

namespace {

// HitRole holds the result's index in FShown.Hits, or -1 for a document's heading; HtmlRole holds
// what the delegate draws. The items have no ordinary text.
constexpr int HitRole = Qt::UserRole + 1;
constexpr int HtmlRole = Qt::UserRole + 2;

// "[word]" to bold, everything else as text; runs of spaces read as one. A raised part of a
// number ("449^10") is raised and smaller, as the document draws it, its "^" not shown: the
// same rule as the document's, a "^" with a letter or digit on each side, the brackets of
// the matched words looked through.
QString SnippetHtml(const QString& snippet)
{
    // Looks from i in the direction of step for the first character that is not a bracket, and
    // tells whether it is a letter or digit; running off either end gives false. In "[449]^10" the
    // "^" has "9" before it, past the bracket, and "1" after it, so the result is
    // "<b>449</b><sup>10</sup>".
    const auto wordAt = [&](qsizetype i, int step) {
        for (; i >= 0 && i < snippet.size(); i += step)
            if (snippet[i] != QLatin1Char('[') && snippet[i] != QLatin1Char(']')) return snippet[i].isLetterOrNumber();
        return false;
    };
    QString html;
    bool bold = false, raised = false;
    // A tag of the bold closes the raised part and opens it again, so the tags nest.
    const auto boldTag = [&](const char* tag) {
        // For "[449^1]0" this gives "<b>449<sup>1</sup></b><sup>0</sup>": the raised part goes on
        // after the bold ends, in a tag of its own.
        if (raised) html += QStringLiteral("</sup>");
        html += QLatin1String(tag);
        if (raised) html += QStringLiteral("<sup>");
    };
    for (qsizetype i = 0; i < snippet.size(); ++i) {
        const QChar c = snippet[i];
        if (c == QLatin1Char(' ') && i > 0 && snippet[i - 1] == QLatin1Char(' ')) continue;
        // A "[" inside a bold part, or a "]" outside one, matches neither branch and is shown as
        // text.
        if (c == QLatin1Char('[') && !bold) {
            boldTag("<b>");
            bold = true;
            continue;
        }
        if (c == QLatin1Char(']') && bold) {
            boldTag("</b>");
            bold = false;
            continue;
        }
        // The first character that is neither letter nor digit ends the raised part; brackets that
        // switch the bold were handled above and do not. This comes before the test for "^", so in
        // "1^2^3" the second "^" closes one raised part and then opens the next.
        if (raised && !c.isLetterOrNumber()) {
            html += QStringLiteral("</sup>");
            raised = false;
        }
        if (c == QLatin1Char('^') && !raised && wordAt(i - 1, -1) && wordAt(i + 1, 1)) {
            html += QStringLiteral("<sup>");
            raised = true;
            continue;
        }
        html += QString(c).toHtmlEscaped();
    }
    // The raised part is closed first because boldTag always leaves it inside the bold one.
    if (raised) html += QStringLiteral("</sup>");
    if (bold) html += QStringLiteral("</b>");
    return html;
}

// A result's row: when its line starts with the label ("art. 6" and "Art. 6. Ciężar …"),
// the line alone with that start in italics; otherwise the label, then the line.
QString RowHtml(const TResultRow& row)
{
    // Compared without the brackets, since "[Art]. 6" starts with the label "art. 6" only once
    // they are gone.
    QString plain = row.Snippet;
    plain.remove(QLatin1Char('[')).remove(QLatin1Char(']'));
    if (!row.Label.isEmpty() && plain.startsWith(row.Label, Qt::CaseInsensitive)) {
        // The label's characters, counted through the snippet's brackets.
        int at = 0, seen = 0;
        while (at < row.Snippet.size() && seen < row.Label.size()) {
            if (row.Snippet[at] != QLatin1Char('[') && row.Snippet[at] != QLatin1Char(']')) ++seen;
            ++at;
        }
        return QStringLiteral("<i>") + SnippetHtml(row.Snippet.left(at)) + QStringLiteral("</i>") +
               SnippetHtml(row.Snippet.mid(at));
    }
    return QStringLiteral("<i>") + SnippetHtml(row.Label) + QStringLiteral("</i>: ") + SnippetHtml(row.Snippet);
}

// Rows drawn from their HTML, wrapped to the list's width.
class TResultDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The style draws the row's background and selection with the text cleared, and the HTML is
    // laid out and drawn over that. The style is taken from o.widget, so this needs an option that
    // names its widget, as a view's does.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem o = option;
        initStyleOption(&o, index);
        const QString html = index.data(HtmlRole).toString();
        o.text.clear();
        o.widget->style()->drawControl(QStyle::CE_ItemViewItem, &o, painter, o.widget);
        QTextDocument doc;
        doc.setDefaultFont(o.font);
        doc.setHtml(html);
        // 6 less than the row leaves 3 pixels free on each side, matching the shift of 3 below.
        doc.setTextWidth(o.rect.width() - 6);
        painter->save();
        painter->translate(o.rect.topLeft() + QPoint(3, 1));
        QAbstractTextDocumentLayout::PaintContext context;
        context.palette = o.palette;
        // The document draws its text in the palette's Text colour and knows nothing of selection,
        // so a selected row gets the highlighted colour under that name.
        context.palette.setColor(QPalette::Text, o.state & QStyle::State_Selected ? o.palette.color(QPalette::HighlightedText)
                                                                                 : o.palette.color(QPalette::Text));
        doc.documentLayout()->draw(painter, context);
        painter->restore();
    }
    // The height depends on where the lines wrap, so the row is laid out here with the same HTML
    // paint uses. The 2 added leave a pixel above, where paint shifts the text, and one below. A
    // list narrower than 84 pixels is measured as if the text had 60; without a widget the width
    // is taken as 240.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QTextDocument doc;
        doc.setDefaultFont(option.font);
        doc.setHtml(index.data(HtmlRole).toString());
        const int width = option.widget ? option.widget->width() - 24 : 240;
        doc.setTextWidth(std::max(60, width));
        return {width, int(doc.size().height()) + 2};
    }
};

// The results' list, with a frame while it has the keyboard.
class TResultsList final : public QListWidget {
public:
    using QListWidget::QListWidget;

protected:
    // The frame is painted after the rows, so that they do not cover it.
    void paintEvent(QPaintEvent* event) override
    {
        QListWidget::paintEvent(event);
        PaintFocusFrame(*this);
    }
    // An item view paints on its viewport, so it is the viewport that has to be redrawn for the
    // frame to appear here and to go in focusOutEvent.
    void focusInEvent(QFocusEvent* event) override
    {
        QListWidget::focusInEvent(event);
        viewport()->update();
    }
    void focusOutEvent(QFocusEvent* event) override
    {
        QListWidget::focusOutEvent(event);
        viewport()->update();
    }
};

} // namespace

TSearchBox::TSearchBox(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("pSzukajWBibliotece"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 2);
    row->setSpacing(2);
    FEdit = new QLineEdit(this);
    FEdit->setObjectName(QStringLiteral("eSzukajWBibliotece"));
    // The box is narrow: a shortcut cut off in the hint would read as another one (Ctrl+S),
    // so the hint names the search and the tooltip its key.
    FEdit->setPlaceholderText(QStringLiteral("Szukaj w bibliotece"));
    FEdit->setToolTip(QStringLiteral("Szukaj w bibliotece (Ctrl+Shift+F)"));
    FEdit->setClearButtonEnabled(true);
    // Lets eventFilter see Escape and Down before the line edit handles them.
    FEdit->installEventFilter(this);
    FScope = new QComboBox(this);
    FScope->setObjectName(QStringLiteral("cbZakres"));
    // The document shown stays last, where End finds it.
    FScope->addItems({QStringLiteral("Wszystko"), QStringLiteral("Kodeksy"), QStringLiteral("Dzienniki"),
                      QStringLiteral("Inne akty"), QStringLiteral("Dokument")});
    FScope->setItemData(3, QStringLiteral("Akty spoza kodeksów"), Qt::ToolTipRole);
    FScope->setItemData(4, QStringLiteral("Otwarty dokument"), Qt::ToolTipRole);
    FScope->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    FScope->setToolTip(QStringLiteral("Gdzie szukać"));
    row->addWidget(FEdit, 1);
    row->addWidget(FScope);
    connect(FEdit, &QLineEdit::returnPressed, this, &TSearchBox::Search);
    // A new scope repeats the search at once. With nothing typed it does not, as Run would put the
    // results' panel in place of the contents for an empty query.
    connect(FScope, &QComboBox::currentIndexChanged, this, [this] {
        if (!FEdit->text().trimmed().isEmpty()) emit Search();
    });
}

// A plain cast of the index, so the items added in the constructor must keep the order of the
// Scope enumeration.
TSearchBox::Scope TSearchBox::CurrentScope() const { return Scope(FScope->currentIndex()); }

// Returning true ends the key's journey, so neither the line edit nor the widgets around it act on
// it as well. Enter is not handled here; it arrives as returnPressed.
bool TSearchBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == FEdit && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Escape) {
            emit Cancel();
            return true;
        }
        if (key == Qt::Key_Down) {
            emit Down();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

TResultsPanel::TResultsPanel(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("pWyniki"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(1);
    FSummary = new QLabel(this);
    FSummary->setObjectName(QStringLiteral("lWynikiWyszukiwania"));
    FSummary->setWordWrap(true);
    FList = new TResultsList(this);
    FList->setObjectName(QStringLiteral("lbWyniki"));
    FList->setItemDelegate(new TResultDelegate(FList));
    FList->setWordWrap(true);
    FList->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    FList->installEventFilter(this);
    column->addWidget(FSummary);
    column->addWidget(FList, 1);
    // A click on a document's heading has the hit -1 and opens nothing.
    connect(FList, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        if (HitOf(item) >= 0) emit Open(HitOf(item));
    });
    // A list that fits without scrolling has its value and maximum both at 0; the first test keeps
    // it from asking for more, as it does when clearing the list resets the bar.
    connect(FList->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        if (value > 0 && value == FList->verticalScrollBar()->maximum()) emit WantMore();
    });
}

// No item gives -1, the same as a heading, so callers need only one test for "not a result".
int TResultsPanel::HitOf(const QListWidgetItem* item) { return item ? item->data(HitRole).toInt() : -1; }

QString TResultsPanel::Summary() const { return FSummary->text(); }

void TResultsPanel::ShowMessage(const QString& text)
{
    FList->clear();
    FSummary->setText(text);
}

void TResultsPanel::SetSummary(const QString& text) { FSummary->setText(text); }

// Rows holds the results of every page so far and the list is rebuilt whole, because a new page
// may add to a document that already has its heading. Hits 0 and 2 of document A and hit 1 of B
// appear as A, 0, 2, B, 1; a row's number is therefore not its hit's, and HitRole carries that.
void TResultsPanel::Show(const QString& summary, const std::vector<TResultRow>& rows, bool more)
{
    // Both are read before clear(), which loses them.
    const int scrolled = FList->verticalScrollBar()->value();
    const int current = HitOf(FList->currentItem());
    FList->clear();
    FSummary->setText(summary);
    // The documents in the order of their best result; each one's results in their order.
    std::vector<QString> documents;
    for (const TResultRow& row : rows)
        if (std::find(documents.begin(), documents.end(), row.Document) == documents.end()) documents.push_back(row.Document);
    for (const QString& document : documents) {
        auto* heading = new QListWidgetItem(FList);
        heading->setData(HtmlRole, QStringLiteral("<b>") + document.toHtmlEscaped() + QStringLiteral("</b>"));
        heading->setData(HitRole, -1);
        // Enabled, so that it is not drawn greyed, but not selectable.
        heading->setFlags(Qt::ItemIsEnabled);
        for (const TResultRow& row : rows) {
            if (row.Document != document) continue;
            auto* item = new QListWidgetItem(FList);
            item->setData(HtmlRole, RowHtml(row));
            item->setData(HitRole, row.Hit);
            item->setToolTip(SuperscriptDigits(row.Label));
            // New hits go after the old ones, so within one search the index still names the same
            // result. In a new search it would name another, hence the test of more.
            if (more && row.Hit == current) FList->setCurrentItem(item);
        }
    }
    if (more) {
        FList->verticalScrollBar()->setValue(scrolled);
    } else {
        // Row 0 is the first document's heading, so the best result is in row 1.
        if (FList->count() > 1) FList->setCurrentRow(1);
        FList->scrollToTop();
    }
}

// Moves the keyboard into the list. With only a message shown there are no items and the focus
// stays where it was. A result that is already current is kept; from a heading or from nothing,
// the first result becomes current.
void TResultsPanel::Enter()
{
    if (FList->count() == 0) return;
    FList->setFocus(Qt::TabFocusReason);
    if (HitOf(FList->currentItem()) < 0)
        for (int i = 0; i < FList->count(); ++i)
            if (HitOf(FList->item(i)) >= 0) {
                FList->setCurrentRow(i);
                break;
            }
}

bool TResultsPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == FList && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Enter is consumed on a heading too, where it opens nothing.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (HitOf(FList->currentItem()) >= 0) emit Open(HitOf(FList->currentItem()));
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            emit Cancel();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// ---- The panel ------------------------------------------------------------------------------

namespace {

constexpr std::size_t Page = 50;
const QString NoDocument = QStringLiteral("Najpierw otwórz jakiś kodeks z listy kodeksów.");

} // namespace

// Works on three widgets made elsewhere and creates none. There is no worker yet: until SetLibrary
// is called, Ask answers each search with a message.
TSearchPanel::TSearchPanel(TSearchBox* box, TResultsPanel* results, QWidget* contents, QObject* parent)
    : QObject(parent), FBox(box), FResults(results), FContents(contents)
{
    connect(FBox, &TSearchBox::Search, this, &TSearchPanel::Run);
    connect(FBox, &TSearchBox::Cancel, this, &TSearchPanel::Close);
    connect(FBox, &TSearchBox::Down, this, [this] {
        if (FResults->isVisible()) FResults->Enter();
    });
    connect(FResults, &TResultsPanel::Open, this, [this](int hit) {
        // The index comes from a row of the list, so it is checked against the hits held now
        // before it is used.
        if (hit >= 0 && std::size_t(hit) < FShown.Hits.size())
            emit OpenRequested(FShown.Hits[std::size_t(hit)], FShown.Query, FShown.Typed);
    });
    connect(FResults, &TResultsPanel::WantMore, this, &TSearchPanel::More);
    connect(FResults, &TResultsPanel::Cancel, this, &TSearchPanel::Close);
}

TSearchPanel::~TSearchPanel() = default;

// Replaces any earlier worker, and the connections to that one end with it.
void TSearchPanel::SetLibrary(const std::filesystem::path& dataFolder, const std::filesystem::path& dictionary)
{
    FWorker = std::make_unique<TSearchWorker>(dataFolder, dictionary);
    connect(FWorker.get(), &TSearchWorker::Answered, this, &TSearchPanel::Answer);
    connect(FWorker.get(), &TSearchWorker::Built, this, &TSearchPanel::IndexBuilt);
    connect(FWorker.get(), &TSearchWorker::Progress, this, [this](int percent) {
        FProgress = percent;
        emit StatusMessage(QStringLiteral("Indeksowanie: %1%").arg(percent), 0);
        // A search waiting for the index says how far it is.
        if (FShown.Ticket && FShown.Hits.empty() && FResults->isVisible())
            FResults->SetSummary(QStringLiteral("Indeksowanie: %1%…").arg(percent));
    });
}

void TSearchPanel::Focus()
{
    FBox->Edit()->setFocus(Qt::ShortcutFocusReason);
    FBox->Edit()->selectAll();
}

// Emptying FShown first also drops the ticket of a search still out, so its answer is ignored even
// when this run stops at an error and asks nothing.
void TSearchPanel::Run()
{
    FShown = TShown{};
    FShown.Typed = FBox->Edit()->text();
    FShown.Query = ParseQuery(FShown.Typed.toStdString());
    FContents->hide();
    FResults->show();
    if (!FShown.Query.Error.empty()) {
        FResults->ShowMessage(QString::fromStdString(FShown.Query.Error) + QStringLiteral("\n") +
                              QString::fromStdString(FShown.Query.Reason));
        return;
    }
    switch (FBox->CurrentScope()) {
    case TSearchBox::Codes: FShown.Scope = SearchScope::Codes; break;
    case TSearchBox::Journals: FShown.Scope = SearchScope::Journals; break;
    case TSearchBox::OtherActs: FShown.Scope = SearchScope::OtherActs; break;
    case TSearchBox::ActiveDocument:
        FShown.Scope = SearchScope::Document;
        if (FActive.empty()) {
            FResults->ShowMessage(NoDocument);
            return;
        }
        // Kept with the search, so further pages come from this document even if another becomes
        // active in the meantime.
        FShown.Only = FActive;
        break;
    // Also covers a box with no item chosen: whatever is none of the scopes above searches the
    // whole library.
    default: FShown.Scope = SearchScope::Library; break;
    }
    Ask();
}

// Asks for the next page of results (the first, for a new search).
void TSearchPanel::Ask()
{
    if (!FWorker) {
        FResults->ShowMessage(QStringLiteral("Nie znaleziono biblioteki kodeksów."));
        return;
    }
    // The hits already held decide everything about the request: none means a first page, which
    // replaces the list with a waiting message, while 50 means that the next request starts at 50
    // and the list stays on show until the answer comes.
    FShown.More = !FShown.Hits.empty();
    FShown.Ticket = FWorker->Search(FShown.Query, FShown.Scope, FShown.Only, FShown.Hits.size(), Page);
    if (!FShown.More) FResults->ShowMessage(FWorker->Building() && FProgress >= 0
                                                ? QStringLiteral("Indeksowanie: %1%…").arg(FProgress)
                                                : QStringLiteral("Szukanie…"));
}

// The scroll bar can reach its end again while a page is on its way, and the ticket keeps that
// from asking twice. With a total of 120 the pages bring 50, 100 and then 120 hits, after which
// nothing more is asked.
void TSearchPanel::More()
{
    if (FShown.Ticket || FShown.Hits.empty() || std::int64_t(FShown.Hits.size()) >= FShown.Total) return;
    Ask();
}

void TSearchPanel::Answer(int ticket, const TSearchAnswer& answer)
{
    if (ticket != FShown.Ticket) return; // a search the user has gone past
    // Releases More for the next page; left set, it would block paging for good.
    FShown.Ticket = 0;
    FShown.Total = answer.Results.Total;
    FShown.Hits.insert(FShown.Hits.end(), answer.Results.Hits.begin(), answer.Results.Hits.end());
    FShown.Note = QString::fromStdString(answer.Note);
    // The words' forms, so that a result opened marks every form the search matched.
    if (!answer.Query.Groups.empty()) FShown.Query = answer.Query;
    std::vector<TResultRow> rows;
    // Rows are made for all the hits so far, not just the new ones, since Show rebuilds the list.
    // The index i becomes the row's hit.
    for (std::size_t i = 0; i < FShown.Hits.size(); ++i) {
        const TSearchHit& h = FShown.Hits[i];
        QString label = QString::fromStdString(h.Label);
        if (h.Kind == ProvisionKind::Footnote) label = QStringLiteral("przypis %1").arg(h.Footnote);
        rows.push_back({QString::fromStdString(h.DocumentTitle), label, QString::fromStdString(h.Snippet), int(i)});
    }
    QString summary = FShown.Total ? QStringLiteral("Wyników: %1").arg(FShown.Total) : QStringLiteral("Brak wyników");
    // A note goes before the message about missing word forms. That message is then not marked as
    // said, and a later answer without a note can still bring it.
    if (!FShown.Note.isEmpty()) {
        summary += QStringLiteral("\n") + FShown.Note;
        emit StatusMessage(FShown.Note, 10000);
    } else if (answer.WithoutForms && !FSaidWithoutForms) {
        // Said once: every later search is as exact as this one.
        FSaidWithoutForms = true;
        // The first search waits for the index's build, and its answer may come before the
        // build's end does: the end's message would then hide this one at once.
        FWithoutFormsDuringBuild = FProgress >= 0;
        emit StatusMessage(QStringLiteral("Wyszukiwanie bez odmiany: brak słownika języka polskiego"), 10000);
    }
    FResults->Show(summary, rows, FShown.More);
}

void TSearchPanel::IndexBuilt(bool ok, const QString& error)
{
    // Ask and Answer take a value of 0 or more for a build under way, so it is reset before the
    // failure branch returns as well. After a success, the search is run again only if its answer
    // had a note, none is awaited and the results are visible; it then starts from the box's
    // present text and the first page.
    FProgress = -1;
    if (!ok) {
        emit StatusMessage(QStringLiteral("Nie udało się zbudować indeksu: ") + error, 10000);
        return;
    }
    // The answer shown already says that the index answers.
    if (!std::exchange(FWithoutFormsDuringBuild, false)) emit StatusMessage(QStringLiteral("Indeks biblioteki jest gotowy."), 5000);
    // Results shown without the changed volumes, or from memory, are made whole again.
    if (!FShown.Note.isEmpty() && !FShown.Ticket && FResults->isVisible()) Run();
}

// FShown and its ticket are kept: an answer that comes later still fills the list, but does not
// bring the panel back.
void TSearchPanel::Close()
{
    FResults->hide();
    FContents->show();
    emit Closed();
}

// isHidden tells whether the panel itself was hidden, so this stays true when the whole window is
// not visible, where isVisible would say false.
bool TSearchPanel::ResultsShown() const { return !FResults->isHidden(); }

// Keeps events going in turns of up to 20 ms until the worker is idle, with no limit on the whole
// wait. Slots run meanwhile, so the panel's state may have changed when it returns.
void TSearchPanel::WaitIdle()
{
    while (FWorker && FWorker->Busy()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // One more round after the worker is done, for signals it queued at the very end.
    QCoreApplication::processEvents();
}

} // namespace lexoria
