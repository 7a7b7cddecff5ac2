#include "Przypis.h"

#include "TRichView.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QKeyEvent>
#include <QMenu>
#include <QVBoxLayout>

namespace lexoria {

namespace {

// The footnote window's own style table: Times New Roman 10 on the window colour,
// references in the green underlined link style.
TRVStyle FootnoteStyleTable()
{
    TRVStyle s;
    const char* font = "Times New Roman";
    s.TextStyles = {{
        {font, 10, clWindowText, false, false, false, false, DefaultCharset},
        {font, 10, TColor(0xFF0000), true, false, false, false, DefaultCharset}, // blue
        {font, 10, TColor(0x800000), true, false, false, false, DefaultCharset}, // navy
        {font, 10, clMaroon, false, true, false, false, DefaultCharset},
        {font, 10, clGreen, false, false, true, false, DefaultCharset},
        {font, 10, clGreen, false, false, true, false, DefaultCharset},
        {font, 10, clWindowText, false, false, false, false, DefaultCharset},
        {font, 10, clWindowText, false, false, false, false, DefaultCharset},
        {font, 10, clWindowText, false, false, false, false, DefaultCharset},
    }};
    s.Color = clWindow;
    return s;
}

constexpr int FootnoteText = 0;
constexpr int ReferenceLink = 4;

} // namespace

TfPrzypis::TfPrzypis(QWidget* owner) : QWidget(owner, Qt::Tool | Qt::WindowStaysOnTopHint)
{
    setWindowTitle(QStringLiteral("Przypis"));
    resize(309, 100);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    FKodeks = new QLabel(this);
    FKodeks->setFixedHeight(15);
    layout->addWidget(FKodeks);
    FStyles = new TRVStyleTable(FootnoteStyleTable(), this);
    FViewer = new TRichView(this);
    FViewer->SetStyleTable(FStyles);
    FViewer->Document().FirstJumpNo = 0;
    layout->addWidget(FViewer, 1);
    FMenu = new QMenu(this);
    FMenu->addAction(QStringLiteral("&Kopiuj"), QKeySequence(QStringLiteral("Ctrl+C")), this, &TfPrzypis::Copy);
    FMenu->addAction(QStringLiteral("&Zaznacz wszystko"), QKeySequence(QStringLiteral("Ctrl+A")), this,
                     &TfPrzypis::SelectAll);
    // The menu's keys must work while the window is active, also when the menu is not shown.
    // Qt counts a tool window's shortcuts as its owner's, so the main window's Kopiuj and
    // Zaznacz wszystko would take them: this window claims the two keys before any shortcut.
    FViewer->installEventFilter(this);
    installEventFilter(this);
    connect(FViewer, &TRichView::PopupRequested, this, [this](const QPoint& at) { FMenu->popup(at); });
    connect(FViewer, &TRichView::Jump, this, &TfPrzypis::rvPrzypisJump);
    // Opens centred on the main window until its owner places it beside its marker.
    if (owner) move(owner->geometry().center() - QPoint(width() / 2, height() / 2));
}

void TfPrzypis::Copy() { FViewer->CopySelectionAsText(); }

void TfPrzypis::SelectAll()
{
    FViewer->SelectAllText();
    FViewer->viewport()->repaint();
}

bool TfPrzypis::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Esc closes the window, as the close box of its caption does.
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
            event->accept();
            if (event->type() == QEvent::KeyPress) close();
            return true;
        }
        const bool copy = key->matches(QKeySequence::Copy);
        const bool selectAll = key->matches(QKeySequence::SelectAll);
        if (copy || selectAll) {
            event->accept();
            if (event->type() == QEvent::KeyPress) {
                if (copy)
                    Copy();
                else
                    SelectAll();
            }
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TfPrzypis::rvPrzypisJump(int id)
{
    if (id < 0 || std::size_t(id) >= FReferences.size()) return;
    emit JournalRequested("Dz.U." + FReferences[std::size_t(id)].Name);
}

void TfPrzypis::closeEvent(QCloseEvent* event)
{
    // The window only hides; its owner frees it once this handler has returned.
    event->accept();
    emit Closed();
}

void ShowFootnoteText(TfPrzypis& window, const TStringList& lines)
{
    TRVDocument& doc = window.FViewer->Document();
    for (const std::string& line : lines) {
        TDziennikiUstaw refs;
        if (!ScanAllJournalReferences(line, refs)) {
            doc.AppendRun(line, FootnoteText);
            continue;
        }
        window.FReferences.insert(window.FReferences.end(), refs.begin(), refs.end());
        if (refs.front().From > 1) doc.AppendRun(SliceText(line, 0, refs.front().From - 1), FootnoteText);
        for (std::size_t r = 0; r < refs.size(); ++r) {
            doc.AppendRun(SliceText(line, refs[r].From - 1, refs[r].To - 2), ReferenceLink);
            if (r + 1 < refs.size()) {
                const std::string between = SliceText(line, refs[r].To - 2, refs[r + 1].From - 1);
                if (!between.empty()) doc.AppendRun(between, FootnoteText);
            }
        }
        // The rest of the line, also when it is empty.
        doc.AppendRun(SliceText(line, refs.back().To - 2, int(line.size())), FootnoteText);
    }
    window.FViewer->FormatDocument();
    window.FViewer->viewport()->update();
}

} // namespace lexoria
