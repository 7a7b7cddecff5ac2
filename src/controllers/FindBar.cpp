#include "FindBar.h"

#include "DocumentTab.h"
#include "Folding.h"
#include "Forms.h"
#include "Query.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QToolButton>

namespace lexoria {

namespace {
const QString NoDocument = QStringLiteral("Najpierw otwórz jakiś kodeks z listy kodeksów.");

// Every word of the document that is a form of one of the query's words (of each of its
// dictionary forms; a word the dictionary does not know as it is written), the words of a
// query of several in their order. Each word is a match of its own. Nothing when the query
// is no words at all.
std::optional<std::vector<TMatch>> EveryForm(const TPlik& plik, const QString& query, const TPolishForms& forms)
{
    std::string text = SuperscriptsToCarets(query.toStdString());
    std::erase(text, '"');
    TQuery q = ParseQuery("\"" + text + "\"");
    if (!q.Error.empty() || q.Reference || q.Groups.size() != 1) return std::nullopt;
    AddForms(q, forms);
    std::vector<TMatch> matches;
    for (std::size_t i = 0; i < plik.size(); ++i) {
        const std::vector<std::string> line{LineText(plik[i])};
        for (const TWordSpan& s : MatchedWords(q, line)) matches.push_back({std::uint32_t(i), s.Start, s.Length});
    }
    return matches;
}
}

TFindBar::TFindBar(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("pSzukaj"));
    setAutoFillBackground(true);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 2, 4, 2);
    auto* label = new QLabel(QStringLiteral("&Znajdź:"), this);
    FEdit = new QLineEdit(this);
    FEdit->setObjectName(QStringLiteral("eSzukaj"));
    FEdit->setClearButtonEnabled(true);
    FEdit->setMinimumWidth(220);
    label->setBuddy(FEdit);
    FEdit->installEventFilter(this);
    auto* previous = new QToolButton(this);
    previous->setObjectName(QStringLiteral("bPoprzedni"));
    previous->setArrowType(Qt::UpArrow);
    previous->setToolTip(QStringLiteral("Poprzedni (Shift+F3)"));
    auto* next = new QToolButton(this);
    next->setObjectName(QStringLiteral("bNastepny"));
    next->setArrowType(Qt::DownArrow);
    next->setToolTip(QStringLiteral("Następny (F3)"));
    FWholeWords = new QCheckBox(QStringLiteral("&Całe wyrazy"), this);
    FWholeWords->setObjectName(QStringLiteral("cbCaleWyrazy"));
    FAllForms = new QCheckBox(QStringLiteral("wszystkie formy"), this);
    FAllForms->setObjectName(QStringLiteral("cbWszystkieFormy"));
    FAllForms->setToolTip(QStringLiteral("Każda forma szukanych słów (szkoda: szkody, szkodę, szkodzie…)"));
    FCount = new QLabel(this);
    FCount->setObjectName(QStringLiteral("lWyniki"));
    auto* close = new QToolButton(this);
    close->setObjectName(QStringLiteral("bZamknijSzukanie"));
    close->setText(QStringLiteral("×"));
    close->setAutoRaise(true);
    close->setToolTip(QStringLiteral("Zamknij (Esc)"));
    row->addWidget(label);
    row->addWidget(FEdit);
    row->addWidget(previous);
    row->addWidget(next);
    row->addWidget(FWholeWords);
    row->addWidget(FAllForms);
    row->addWidget(FCount, 1);
    row->addWidget(close);
    // Typing, or a change of the option, makes it an ordinary find of what the bar holds.
    connect(FEdit, &QLineEdit::textChanged, this, &TFindBar::Run);
    connect(FWholeWords, &QCheckBox::toggled, this, &TFindBar::Run);
    connect(FAllForms, &QCheckBox::toggled, this, &TFindBar::Run);
    connect(previous, &QToolButton::clicked, this, &TFindBar::Previous);
    connect(next, &QToolButton::clicked, this, &TFindBar::Next);
    connect(close, &QToolButton::clicked, this, &TFindBar::Close);
    setFixedHeight(sizeHint().height());
    TPolishForms::LoadInBackground();
}

QString TFindBar::Query() const { return FEdit->text(); }
bool TFindBar::WholeWords() const { return FWholeWords->isChecked(); }
bool TFindBar::AllForms() const { return FAllForms->isChecked(); }

void TFindBar::FindIn(FindFrom where)
{
    if (!FTab) return;
    if (AllForms() && !Query().trimmed().isEmpty()) {
        // Coming back to a tab whose marks are this query's keeps them.
        if (where == FindFrom::View && FTab->FoundFor(Query(), WholeWords())) {
            FTab->Find(Query(), WholeWords(), where);
            return;
        }
        // Without the dictionary on the system the bar finds the written forms.
        if (const TPolishForms* forms = TPolishForms::Shared())
            if (std::optional<std::vector<TMatch>> matches = EveryForm(FTab->Plik(), Query(), *forms)) {
                FTab->SetMarks(std::move(*matches), Query());
                if (where == FindFrom::Current) FTab->StepMatch(0);
                return;
            }
    }
    FTab->Find(Query(), WholeWords(), where);
}
QString TFindBar::CountText() const { return FCount->text(); }

void TFindBar::SetDocument(TDocumentTab* tab)
{
    if (FTab) disconnect(FTab, &TDocumentTab::FindCounted, this, nullptr);
    FTab = tab;
    if (!tab) {
        if (isVisible()) FCount->setText(NoDocument);
        return;
    }
    connect(tab, &TDocumentTab::FindCounted, this, &TFindBar::ShowCount);
    if (isVisible()) FindIn(FindFrom::View);
}

void TFindBar::Open()
{
    const bool opening = !isVisible();
    show();
    FEdit->setFocus(Qt::ShortcutFocusReason);
    FEdit->selectAll();
    if (opening) emit VisibilityChanged();
    if (!FTab)
        FCount->setText(NoDocument);
    else if (opening)
        FindIn(FindFrom::Current);
}

void TFindBar::Run()
{
    if (!isVisible()) return;
    if (FTab)
        FindIn(FindFrom::Current);
    else
        FCount->setText(NoDocument);
}

// On a closed bar the first press only opens it and runs the query; stepping begins with the next
// press. Previous does the same.
void TFindBar::Next()
{
    if (!isVisible()) {
        Open();
        return;
    }
    if (FTab) FTab->StepMatch(+1);
}

void TFindBar::Previous()
{
    if (!isVisible()) {
        Open();
        return;
    }
    if (FTab) FTab->StepMatch(-1);
}

void TFindBar::Resync()
{
    if (isVisible() && FTab) FindIn(FindFrom::View);
}

// The text stays scrolled where the current match was.
void TFindBar::Close()
{
    // A bar already closed emits nothing, so the listeners hear of each closing once.
    if (!isVisible()) return;
    // Hidden before the signals go out, so that a slot asking isVisible() gets the new state.
    hide();
    emit VisibilityChanged();
    emit Closed();
}

void TFindBar::ShowQuery(const QString& text)
{
    {
        // setText emits textChanged just as typing does, and that would call Run on an open bar
        // and replace the marks the document holds. The block ends with this scope, so later
        // typing searches again.
        const QSignalBlocker block(FEdit);
        FEdit->setText(text);
    }
    const bool opening = !isVisible();
    show();
    if (opening) emit VisibilityChanged();
    // No search was run, so no signal brings the counts; they are read from the tab. The text has
    // to be in the field by now, since ShowCount looks at it.
    if (FTab) ShowCount(FTab->CurrentMatch(), FTab->MatchCount());
}

// current counts from 0 and is shown from 1: current 2 of count 7 reads "3 z 7". A query of blanks
// alone clears the label whatever the count.
void TFindBar::ShowCount(int current, int count)
{
    if (Query().trimmed().isEmpty())
        FCount->clear();
    else if (count == 0)
        FCount->setText(QStringLiteral("Brak wyników"));
    else
        FCount->setText(QStringLiteral("%1 z %2").arg(current + 1).arg(count));
}

// Enter and Shift+Enter step through the matches, Esc closes the bar; F3 and Shift+F3 are
// the window's, so they work from the document too.
bool TFindBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == FEdit && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (key->modifiers() & Qt::ShiftModifier)
                Previous();
            else
                Next();
            // Returning true ends the key's handling here, so that neither the field nor a parent
            // widget acts on it as well.
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            Close();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace lexoria
