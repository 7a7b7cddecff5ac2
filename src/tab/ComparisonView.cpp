/*
 * Shows how two versions of an act differ, as a clickable list beside the marked text. Compare
 * keeps its result in FUnits, which the rest of the code reads, and lists the units that differ.
 * Fill renders FUnits as HTML, each paragraph anchored by "u" and the unit's index; Jump goes from
 * a list row to that anchor, and UnitAtTop reads the index back from the text. The checkbox and a
 * palette change only run Fill again, so neither repeats the comparison.
 */
#include "ComparisonView.h"

#include "Cp1250.h"
#include "Readability.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QScrollBar>
#include <QSplitter>
#include <QTextBlock>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace lexoria {

namespace {

// Raised labels drawn raised, as the contents list draws them ("art. 647¹").
QString Escaped(std::string_view cp1250) { return SuperscriptDigits(Cp1250::ToQString(std::string(cp1250))).toHtmlEscaped(); }
// Takes UTF-8, unlike Escaped, and leaves HTML characters alone: the list shows plain text, so
// Fill escapes the result itself.
QString LabelText(const std::string& utf8) { return SuperscriptDigits(QString::fromStdString(utf8)); }

QString ChangeCaption(UnitChangeKind change)
{
    switch (change) {
    case UnitChangeKind::Added: return QStringLiteral("dodany");
    case UnitChangeKind::Removed: return QStringLiteral("usunięty");
    case UnitChangeKind::Changed: return QStringLiteral("zmieniony");
    // Both callers pass over unchanged units, so the empty caption is never shown.
    case UnitChangeKind::Same: break;
    }
    return {};
}

} // namespace

QColor TComparisonView::RemovedColour(const QColor& background) { return ReadableTint(QColor(0xB0, 0x00, 0x20), background); }
QColor TComparisonView::AddedColour(const QColor& background) { return ReadableTint(QColor(0x00, 0x6B, 0x2E), background); }

TComparisonView::TComparisonView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("pPorownanie"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* head = new QHBoxLayout;
    head->setContentsMargins(6, 3, 6, 3);
    FCaption = new QLabel(this);
    FCaption->setWordWrap(true);
    FCaption->setTextFormat(Qt::PlainText);
    head->addWidget(FCaption, 1);
    FOnlyChanged = new QCheckBox(QStringLiteral("Tylko zmienione"), this);
    FOnlyChanged->setObjectName(QStringLiteral("cbTylkoZmienione"));
    head->addWidget(FOnlyChanged);
    layout->addLayout(head);

    auto* split = new QSplitter(Qt::Horizontal, this);
    FList = new QListWidget(split);
    FList->setObjectName(QStringLiteral("lbZmiany"));
    FText = new QTextBrowser(split);
    FText->setObjectName(QStringLiteral("sePorownanie"));
    FText->setOpenLinks(false);
    split->addWidget(FList);
    split->addWidget(FText);
    split->setStretchFactor(1, 3);
    layout->addWidget(split, 1);

    connect(FOnlyChanged, &QCheckBox::toggled, this, [this] { Fill(); });
    // Activation brings in the keyboard; the click serves the mouse on platforms where one click
    // does not activate an item.
    connect(FList, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) { Jump(FList->row(item)); });
    connect(FList, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { Jump(FList->row(item)); });
}

void TComparisonView::Compare(const TPlik& from, const TPlik& to, const QString& fromCaption, const QString& toCaption)
{
    FUnits = CompareUnits(SplitUnits(from), SplitUnits(to));
    int changed = 0;
    for (const TUnitChange& u : FUnits) changed += u.Change != UnitChangeKind::Same;
    FCaption->setText(QStringLiteral("Porównanie: %1 → %2 (zmienionych jednostek: %3)")
                          .arg(fromCaption, toCaption)
                          .arg(changed));
    FList->clear();
    FListed.clear();
    for (std::size_t i = 0; i < FUnits.size(); ++i) {
        const TUnitChange& u = FUnits[i];
        if (u.Change == UnitChangeKind::Same) continue;
        FList->addItem(LabelText(u.Label) + QStringLiteral(" — ") + ChangeCaption(u.Change));
        // Row n of the list stands for unit FListed[n], so both are cleared and filled together.
        // With units Same, Changed, Same, Added, FListed is {1, 3} and row 1 leads to unit 3.
        FListed.push_back(int(i));
    }
    Fill();
}

void TComparisonView::changeEvent(QEvent* event)
{
    // The marks' colours follow the theme.
    if (event->type() == QEvent::PaletteChange && !FUnits.empty()) Fill();
    QWidget::changeEvent(event);
}

// The text as HTML: each unit a paragraph led by its label and anchored by its index; the
// words removed in colour and struck out, the words added in colour and underlined.
void TComparisonView::Fill()
{
    // The view's own palette: the text's follows it, but may not have yet when it changes.
    const QColor background = palette().color(QPalette::Base);
    const QString removed =
        QStringLiteral("<span style=\"color:%1; text-decoration: line-through;\">").arg(RemovedColour(background).name());
    const QString added =
        QStringLiteral("<span style=\"color:%1; text-decoration: underline;\">").arg(AddedColour(background).name());
    const bool only = FOnlyChanged->isChecked();
    QString html;
    for (std::size_t i = 0; i < FUnits.size(); ++i) {
        const TUnitChange& u = FUnits[i];
        if (only && u.Change == UnitChangeKind::Same) continue;
        // The index counts the units the filter leaves out as well, so the anchor agrees with
        // FListed in either mode. The label is put in last, so a percent sign in it is not taken
        // for a place marker.
        html += QStringLiteral("<p><a name=\"u%1\"></a><b>%2</b>").arg(i).arg(LabelText(u.Label).toHtmlEscaped());
        if (u.Change != UnitChangeKind::Same) html += QStringLiteral(" <i>(%1)</i>").arg(ChangeCaption(u.Change));
        html += QStringLiteral("<br>");
        switch (u.Change) {
        case UnitChangeKind::Same: html += Escaped(u.Text); break;
        case UnitChangeKind::Added: html += added + Escaped(u.Text) + QStringLiteral("</span>"); break;
        case UnitChangeKind::Removed: html += removed + Escaped(u.Text) + QStringLiteral("</span>"); break;
        case UnitChangeKind::Changed:
            // The operations are joined in order with a space between them: Same "w terminie",
            // Removed "7", Added "14", Same "dni" reads "w terminie 7 14 dni", with 7 struck out
            // and 14 underlined.
            for (std::size_t k = 0; k < u.Ops.size(); ++k) {
                const TWordOp& op = u.Ops[k];
                if (k) html += QLatin1Char(' ');
                if (op.Kind == WordOpKind::Same)
                    html += Escaped(op.Text);
                else
                    html += (op.Kind == WordOpKind::Removed ? removed : added) + Escaped(op.Text) + QStringLiteral("</span>");
            }
            break;
        }
        html += QStringLiteral("</p>");
    }
    // Read before setHtml, which replaces the document and loses the scroll position. The unit
    // then returns to the top; when the filter has just hidden it, its anchor is missing and the
    // text stays at its start.
    const int top = UnitAtTop();
    FText->setHtml(html);
    if (top >= 0) FText->scrollToAnchor(QStringLiteral("u%1").arg(top));
}

void TComparisonView::Jump(int row)
{
    if (row < 0 || row >= int(FListed.size())) return;
    // The units listed all differ, so the filter never hides one and its anchor is there.
    FText->scrollToAnchor(QStringLiteral("u%1").arg(FListed[std::size_t(row)]));
    emit UnitChosen(FListed[std::size_t(row)]);
}

int TComparisonView::UnitAtTop() const
{
    if (FUnits.empty() || FText->document()->isEmpty()) return -1;
    // The point lies just inside the top left corner of the viewport. Fill separates label and
    // text by a line break, not a new paragraph, so a unit scrolled halfway still gives the block
    // that holds its anchor.
    QTextBlock block = FText->cursorForPosition(QPoint(2, 2)).block();
    // The anchor stands at the start of each unit's paragraph.
    for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
        const QStringList names = it.fragment().charFormat().anchorNames();
        for (const QString& name : names)
            if (name.startsWith(QLatin1Char('u'))) return name.mid(1).toInt();
    }
    return -1;
}

} // namespace lexoria
