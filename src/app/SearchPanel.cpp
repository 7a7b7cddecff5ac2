/*
 * Turns the typed query and chosen scope into signals, and draws the rows of hits handed in as
 * small HTML documents. TSearchBox runs no search itself: it emits Search or Cancel, and
 * CurrentScope tells where to look. TResultsPanel::Show builds list items that carry their HTML
 * under HtmlRole and their hit index under HitRole; TResultDelegate reads the first, HitOf the
 * second. Clicking a result or pressing Enter on it emits Open with that index. Reaching the end
 * of the list emits WantMore, and Show with more = true appends, FLastDocument letting a group
 * continue from one call to the next.
 */
#include "SearchPanel.h"

#include <QAbstractTextDocumentLayout>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTextDocument>
#include <QVBoxLayout>

namespace lexoria {

namespace {

constexpr int HitRole = Qt::UserRole + 1;
constexpr int HtmlRole = Qt::UserRole + 2;

// "[word]" to bold, everything else as text.
QString SnippetHtml(const QString& snippet)
{
    // Text is escaped piece by piece, so that the tags put between the pieces stay tags. "a [b]
    // <c" becomes "a ", a bold "b" and " <c" with its "<" escaped. A "[" inside a match and a "]"
    // outside one are kept as plain characters.
    QString html;
    QString plain;
    bool inside = false;
    for (QChar c : snippet) {
        if (c == QLatin1Char('[') && !inside) {
            html += plain.toHtmlEscaped() + QStringLiteral("<b>");
            plain.clear();
            inside = true;
        } else if (c == QLatin1Char(']') && inside) {
            html += plain.toHtmlEscaped() + QStringLiteral("</b>");
            plain.clear();
            inside = false;
        } else {
            plain += c;
        }
    }
    html += plain.toHtmlEscaped();
    // Without a closing "]" the bold runs to the end of the snippet; the tag is closed here to
    // keep the HTML balanced.
    if (inside) html += QStringLiteral("</b>");
    return html;
}

// Rows drawn from their HTML, wrapped to the list's width.
class TResultDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem o = option;
        initStyleOption(&o, index);
        const QString html = index.data(HtmlRole).toString();
        // With the text gone the style draws the row's background and selection but no caption,
        // which would otherwise lie under the document drawn below.
        o.text.clear();
        o.widget->style()->drawControl(QStyle::CE_ItemViewItem, &o, painter, o.widget);
        QTextDocument doc;
        doc.setDefaultFont(o.font);
        doc.setHtml(html);
        doc.setTextWidth(o.rect.width() - 6);
        painter->save();
        // The shift of 3 and 1 goes with the 6 taken off the text width (3 at each side) and the 2
        // that sizeHint adds to the height.
        painter->translate(o.rect.topLeft() + QPoint(3, 1));
        QAbstractTextDocumentLayout::PaintContext context;
        context.palette = o.palette;
        // The document's layout takes its default text colour from this palette, so the colour for
        // a selected row has to be passed in here.
        context.palette.setColor(QPalette::Text, o.state & QStyle::State_Selected ? o.palette.color(QPalette::HighlightedText)
                                                                                 : o.palette.color(QPalette::Text));
        doc.documentLayout()->draw(painter, context);
        painter->restore();
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QTextDocument doc;
        doc.setDefaultFont(option.font);
        doc.setHtml(index.data(HtmlRole).toString());
        // The height depends on the wrapping, so the HTML is laid out here as well. A list 300
        // wide gives 276; below 84 the text is still laid out at 60, which limits how tall a row
        // can grow.
        const int width = option.widget ? option.widget->width() - 24 : 240;
        doc.setTextWidth(std::max(60, width));
        return {width, int(doc.size().height()) + 2};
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
    FEdit->setPlaceholderText(QStringLiteral("Szukaj w bibliotece (Ctrl+Shift+F)"));
    FEdit->setClearButtonEnabled(true);
    FEdit->installEventFilter(this);
    FScope = new QComboBox(this);
    FScope->setObjectName(QStringLiteral("cbZakres"));
    // The order must match enum Scope, because CurrentScope casts the index: 0 is Library, 3 is
    // ActiveDocument.
    FScope->addItems({QStringLiteral("Wszystko"), QStringLiteral("Kodeksy"), QStringLiteral("Dzienniki"),
                      QStringLiteral("Dokument")});
    FScope->setItemData(3, QStringLiteral("Otwarty dokument"), Qt::ToolTipRole);
    FScope->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    FScope->setToolTip(QStringLiteral("Gdzie szukać"));
    row->addWidget(FEdit, 1);
    row->addWidget(FScope);
    connect(FEdit, &QLineEdit::returnPressed, this, &TSearchBox::Search);
    // Connected after addItems, since adding the first entry already moves the index from -1 to 0.
    // A new scope repeats the search unless the query is blank.
    connect(FScope, &QComboBox::currentIndexChanged, this, [this] {
        if (!FEdit->text().trimmed().isEmpty()) emit Search();
    });
}

TSearchBox::Scope TSearchBox::CurrentScope() const { return Scope(FScope->currentIndex()); }

bool TSearchBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == FEdit && event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        emit Cancel();
        return true;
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
    FList = new QListWidget(this);
    FList->setObjectName(QStringLiteral("lbWyniki"));
    // The view does not take ownership of its delegate, hence FList as the parent.
    FList->setItemDelegate(new TResultDelegate(FList));
    FList->setWordWrap(true);
    FList->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    FList->installEventFilter(this);
    column->addWidget(FSummary);
    column->addWidget(FList, 1);
    connect(FList, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        if (HitOf(item) >= 0) emit Open(HitOf(item));
    });
    connect(FList->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        // When the rows fit, the maximum is 0; value > 0 keeps a return to the top from asking for
        // more.
        if (value > 0 && value == FList->verticalScrollBar()->maximum()) emit WantMore();
    });
}

// An item without HitRole would read as 0, which is a valid hit, so headings must store -1
// explicitly.
int TResultsPanel::HitOf(const QListWidgetItem* item) { return item ? item->data(HitRole).toInt() : -1; }

QString TResultsPanel::Summary() const { return FSummary->text(); }

void TResultsPanel::ShowMessage(const QString& text)
{
    FList->clear();
    // The headings are gone, so the next Show has to write one even for the document shown last.
    FLastDocument.clear();
    FSummary->setText(text);
}

void TResultsPanel::Show(const QString& summary, const std::vector<TResultRow>& rows, bool more)
{
    if (!more) {
        FList->clear();
        FLastDocument.clear();
    }
    FSummary->setText(summary);
    for (const TResultRow& row : rows) {
        // Rows must arrive grouped by document. With "A" shown last, appended rows of A and B add
        // A's row, then a heading for B and its row. A document that comes back after another gets
        // a second heading.
        if (row.Document != FLastDocument) {
            auto* heading = new QListWidgetItem(FList);
            heading->setData(HtmlRole, QStringLiteral("<b>") + row.Document.toHtmlEscaped() + QStringLiteral("</b>"));
            heading->setData(HitRole, -1);
            heading->setFlags(Qt::ItemIsEnabled);
            FLastDocument = row.Document;
        }
        auto* item = new QListWidgetItem(FList);
        item->setData(HtmlRole, QStringLiteral("<i>") + row.Label.toHtmlEscaped() + QStringLiteral("</i>: ") + SnippetHtml(row.Snippet));
        item->setData(HitRole, row.Hit);
        item->setToolTip(row.Label);
    }
    // Row 0 is the heading and row 1 its first result. Appending leaves the current row where the
    // user has it.
    if (!more && FList->count() > 1) FList->setCurrentRow(1);
}

bool TResultsPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == FList && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // The key is consumed even on a heading or with no current row, where nothing is
            // opened.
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

} // namespace lexoria
