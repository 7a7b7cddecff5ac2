// The main window's documents: opening them in tabs, closing them, the code list and the
// table of contents that follow them.
#include "Okienko.h"

#include "Cp1250.h"
#include "FootnoteRanges.h"
#include "Przypis.h"

#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QFontInfo>
#include <QStyleOptionViewItem>
#include <QMenu>
#include <QProgressBar>
#include <QTabBar>
#include <QUrl>
#include <QVBoxLayout>

namespace lexoria {

namespace {

// Items as low as their text allows, close to the classic 13-pixel list rows, instead of
// the style's roomier default.
class TCompactItemDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(std::max(13, QFontMetrics(option.font).height() + 1));
        return size;
    }
};

} // namespace

TUserListBox::TUserListBox(QWidget* parent) : QListWidget(parent)
{
    setItemDelegate(new TCompactItemDelegate(this));
    setUniformItemSizes(true);
}

void TUserListBox::FitFontToItems(QSize size)
{
    if (count() == 0) return;
    const auto widest = [this](const QFont& font) {
        const QFontMetrics fm(font);
        int w = 0;
        for (int i = 0; i < count(); ++i) w = std::max(w, fm.horizontalAdvance(item(i)->text()));
        return w;
    };
    // What an item needs beside its text: the check box and the margins of the style.
    const int extra = sizeHintForColumn(0) - widest(font());
    int room = size.width() - 2 * frameWidth() - extra;
    const int rows = std::max(1, size.height() - 2 * frameWidth()) / std::max(1, sizeHintForRow(0));
    if (rows < count()) room -= style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    if (widest(font()) <= room) return;
    QFont chosen = font();
    bool fits = false;
    for (const char* family : {"Liberation Sans Narrow", "Arial Narrow", "DejaVu Sans Condensed"}) {
        QFont f = font();
        f.setFamilies({QString::fromLatin1(family)});
        if (QFontInfo(f).family() == QLatin1String(family) && widest(f) <= room) {
            chosen = f;
            fits = true;
            break;
        }
    }
    for (int px = QFontInfo(chosen).pixelSize() - 1; !fits && px >= 9; --px) {
        chosen.setPixelSize(px);
        fits = widest(chosen) <= room;
    }
    setFont(chosen);
}

QRect TUserListBox::CheckBoxRect(int row) const
{
    const QModelIndex index = model()->index(row, 0);
    if (!index.isValid()) return {};
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.rect = visualRect(index);
    option.index = index;
    option.text = index.data().toString();
    option.features |= QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
    return style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, this);
}

int TUserListBox::BoxAt(const QPoint& pos) const
{
    const QModelIndex index = indexAt(pos);
    return index.isValid() && CheckBoxRect(index.row()).contains(pos) ? index.row() : -1;
}

void TUserListBox::mousePressEvent(QMouseEvent* event)
{
    const int row = event->button() == Qt::LeftButton && CheckBoxClicked ? BoxAt(event->position().toPoint()) : -1;
    if (row < 0) {
        QListWidget::mousePressEvent(event);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    FBoxPressed = row;
    event->accept();
}

void TUserListBox::mouseReleaseEvent(QMouseEvent* event)
{
    const int pressed = FBoxPressed;
    FBoxPressed = -1;
    if (pressed < 0) {
        QListWidget::mouseReleaseEvent(event);
        return;
    }
    event->accept();
    if (event->button() == Qt::LeftButton && BoxAt(event->position().toPoint()) == pressed) CheckBoxClicked(pressed);
}

// The second click of a double click on a box toggles it again, as a single click would.
void TUserListBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && CheckBoxClicked && BoxAt(event->position().toPoint()) >= 0)
        mousePressEvent(event);
    else
        QListWidget::mouseDoubleClickEvent(event);
}

namespace {

// The name a document is loaded under: the file-name part of a journal file's path, less
// ".txt"; a code title as it is.
std::string LoadName(const std::string& name)
{
    std::string s = name;
    const auto cut = s.find_last_of("\\:/");
    if (cut != std::string::npos) s = s.substr(cut + 1);
    if (s.size() >= 4 && s.compare(s.size() - 4, 4, ".txt") == 0) s.resize(s.size() - 4);
    return s;
}

} // namespace

QStringList TfLexoria::CodeTitles() const
{
    QStringList titles;
    for (int i = 0; i < FCodeList->count(); ++i) titles << FCodeList->item(i)->text();
    return titles;
}

TRichView* TfLexoria::ActiveViewer() const
{
    if (!FTabs || FTabs->currentIndex() < 0) return nullptr;
    QWidget* page = FTabs->currentWidget();
    return page ? page->findChild<TRichView*>() : nullptr;
}

void TfLexoria::CreateTabs()
{
    FTabs = new TPageExtControl(FField);
    FTabs->setObjectName(QStringLiteral("pcTablica"));
    FTabs->tabBar()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(FTabs->tabBar(), &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { FTabsMenu->popup(FTabs->tabBar()->mapToGlobal(p)); });
    connect(FTabs, &TPageExtControl::Changed, this, [this] {
        UpdateCaption();
        RefreshCodeList(false);
        SyncActiveDocument();
        FFindCurrent = -1; // another document: its own first match
        RunFind();
    });
    connect(FTabs, &TPageExtControl::TabClose, this, [this](int index, bool&) {
        CloseDocument(index, true);
        tOtwarcie.start();
    });
    FTabs->SetSmallCloseBtn(FLargeButtons->text() == QStringLiteral("Duże wyłączniki"));
    pPoleResize();
    FTabs->show();
}

void TfLexoria::OpenDocument(const std::string& name, bool fromCodeList)
{
    if (!FTabs) CreateTabs();
    if (!ActivateIfOpen(name)) return;
    ++FDocumentCounter;
    AddDocumentEntry(name, fromCodeList ? FCodeList->currentRow() : FDocumentCounter + 11);
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("ts_plik%1").arg(FDocumentCounter));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    if (!fromCodeList) {
        // A journal entry: the provisions it changed, above the document and not part of it.
        auto* strip = new QLabel(page);
        strip->setObjectName(QStringLiteral("lZmienia"));
        strip->setWordWrap(true);
        strip->setTextFormat(Qt::RichText);
        strip->setContentsMargins(6, 3, 6, 3);
        strip->hide();
        connect(strip, &QLabel::linkActivated, this, [this](const QString& link) {
            // "zmiana:LINE:DOCUMENT"
            const QStringList parts = link.split(QLatin1Char(':'));
            if (parts.size() < 3) return;
            const QString document = QUrl::fromPercentEncoding(parts.mid(2).join(QLatin1Char(':')).toLatin1());
            OpenAtLine(Cp1250::FromQString(document), parts[1].toInt());
        });
        layout->addWidget(strip);
    }
    auto* viewer = new TRichView(page);
    viewer->setObjectName(QStringLiteral("se_plik%1").arg(FDocumentCounter));
    viewer->SetStyleTable(FStyles);
    layout->addWidget(viewer);
    // A journal's tab shows its reference ("Dz.U.2003.49.408"), the name its file is loaded
    // under; the document itself keeps its full path as its name.
    const int index = FTabs->AddPage(page, Cp1250::ToQString(fromCodeList ? name : LoadName(name)));
    FTabs->ShowPage(index);
    UpdateCaption();
    connect(viewer, &TRichView::PopupRequested, this, [this](const QPoint& at) { FViewerMenu->popup(at); });
    try {
        RenderDocument(name, viewer);
        // The viewer's events, attached only once it has been laid out.
        connect(viewer, &TRichView::Jump, this, &TfLexoria::rvTekstJump);
        connect(viewer, &TRichView::LinkHover, this, &TfLexoria::rvTekstRVMouseMove);
    } catch (...) {
        // The document could not be read at all: neither a tab nor entries stand for it.
        RemoveDocumentEntry(FDocuments.size() - 1);
        FTabs->DestroyActivePage();
        UpdateCaption();
        FProgressLabel->hide();
        FProgressBar->hide();
        if (FTabs->count() == 0) FTabs->hide();
        throw;
    }
    if (!fromCodeList) FillChangesStrip(page, LoadName(name));
    // A new page comes forward without the tab control's change event: an open find bar
    // searches the new document, as after a switch of tabs.
    FFindCurrent = -1;
    RunFind();
}

bool TfLexoria::ActivateIfOpen(const std::string& name)
{
    for (std::size_t i = 0; i < FDocumentPaths.size(); ++i) {
        if (FDocumentPaths[i] == name) {
            FTabs->ShowPage(int(i));
            UpdateCaption();
            return false;
        }
    }
    return true;
}

void TfLexoria::UpdateCaption()
{
    if (!FTabs) return;
    const int active = FTabs->currentIndex();
    if (active >= 0 && std::size_t(active) < FDocumentTitles.size())
        setWindowTitle(QStringLiteral("Lexoria: ") + Cp1250::ToQString(FDocumentTitles[std::size_t(active)]));
}

// The per-document lists hold one element per tab, in tab order. These two are the only
// places that add or remove their elements, so that they cannot drift apart.
void TfLexoria::AddDocumentEntry(const std::string& name, std::int32_t codeIndex)
{
    FDocumentTitles.push_back(name);
    FDocumentPaths.push_back(name);
    FFootnoteRanges.emplace_back();
    FDocuments.emplace_back();
    FDocuments.back().CodeIndex = codeIndex;
}

void TfLexoria::RemoveDocumentEntry(std::size_t index)
{
    if (index >= FDocuments.size()) return;
    const auto at = std::ptrdiff_t(index);
    FDocumentTitles.erase(FDocumentTitles.begin() + at);
    FDocumentPaths.erase(FDocumentPaths.begin() + at);
    FFootnoteRanges.erase(FFootnoteRanges.begin() + at);
    FDocuments.erase(FDocuments.begin() + at);
}

// Loads a document into the viewer of the newest tab, whose entries it fills.
void TfLexoria::RenderDocument(const std::string& name, TRichView* viewer)
{
    FMainLines.clear();
    viewer->ClearDocument();
    viewer->Document().FirstJumpNo = FirstMarkerJump;
    FPlik = TPlik();
    FFootnoteLines.clear();
    FPliki->LoadDocument(FDataFolder, LoadName(name), FMainLines, FFootnoteLines, FPlik, LineMode::Collect, BlockRead::Block, FCatalogueList);
    FFootnoteRanges.back() = BuildFootnoteRanges(FFootnoteLines);

    ShowProgress(QStringLiteral("Wczytywanie"), 100);
    ShowContents(nullptr);
    TDocumentEntry& entry = FDocuments.back();
    entry.Plik = FPlik;
    RenderLines(
        FPlik, viewer->Document(), entry.Contents, FAktywne,
        [this](int percent) {
            FProgressBar->setValue(percent);
            FProgressBar->repaint();
        },
        &entry.Map);
    viewer->FormatDocument();
    viewer->viewport()->update();
    ShowContents(&entry.Contents);
    tZegar.start();
}

void TfLexoria::SyncActiveDocument()
{
    if (FDocuments.empty() || !FTabs) return;
    const int active = FTabs->currentIndex();
    if (active < 0 || std::size_t(active) >= FDocuments.size()) return;
    const TDocumentEntry& e = FDocuments[std::size_t(active)];
    for (TFootnoteWindowSlot& slot : FFootnoteWindows)
        if (slot.Window) slot.Window->setVisible(slot.Document == e.CodeIndex);
    FUpdatingList = true;
    if (e.CodeIndex >= 0 && e.CodeIndex < FCodeList->count()) FCodeList->setCurrentRow(e.CodeIndex);
    FUpdatingList = false;
    ShowContents(&e.Contents);
}

// Replaces the table of contents (nothing: empties it); a replacement is not a selection.
void TfLexoria::ShowContents(const TStringList* contents)
{
    const bool updating = FUpdatingList;
    FUpdatingList = true;
    FContentsList->clear();
    if (contents)
        for (const std::string& line : *contents) FContentsList->addItem(Cp1250::ToQString(line));
    FUpdatingList = updating;
}

void TfLexoria::RefreshCodeList(bool recheck)
{
    FUpdatingList = true;
    if (FDocuments.empty()) {
        for (int i = 0; i < FCodeList->count(); ++i) FCodeList->item(i)->setCheckState(Qt::Unchecked);
        ShowContents(nullptr);
        FUpdatingList = false;
        return;
    }
    const int active = FTabs ? FTabs->currentIndex() : -1;
    const bool known = active >= 0 && std::size_t(active) < FDocuments.size();
    ShowContents(known ? &FDocuments[std::size_t(active)].Contents : nullptr);
    if (recheck) {
        for (int i = 0; i < FCodeList->count(); ++i) FCodeList->item(i)->setCheckState(Qt::Unchecked);
        // Below 14, not 15: the last code never gets its mark back here.
        for (const TDocumentEntry& e : FDocuments)
            if (e.CodeIndex < 14 && e.CodeIndex >= 0 && e.CodeIndex < FCodeList->count())
                FCodeList->item(e.CodeIndex)->setCheckState(Qt::Checked);
        if (active >= 0 && std::size_t(active) < FDocuments.size()) {
            const int index = FDocuments[std::size_t(active)].CodeIndex;
            if (index >= 0 && index < FCodeList->count()) FCodeList->setCurrentRow(index);
        }
    }
    FUpdatingList = false;
}

void TfLexoria::CloseDocument(int index, bool keepSheet)
{
    if (!FTabs || FTabs->count() == 0) {
        FDialogs->Message(this, QStringLiteral("Nie ma żadnego otwartego dokumentu."));
        return;
    }
    if (index < 0 || std::size_t(index) >= FDocuments.size()) return;
    const std::int32_t code = FDocuments[std::size_t(index)].CodeIndex;
    bool any = false;
    for (TFootnoteWindowSlot& slot : FFootnoteWindows) {
        if (slot.Window && slot.Document == code) {
            delete slot.Window;
            slot.Window = nullptr;
        }
        any |= slot.Window != nullptr;
    }
    if (!any) FFootnoteWindows.clear();
    RemoveDocumentEntry(std::size_t(FTabs->currentIndex()));
    if (!keepSheet) FTabs->DestroyActivePage();
    UpdateCaption();
    tOdswiezTablica.start();
}

void TfLexoria::CloseActiveDocument()
{
    if (!FTabs || FTabs->count() == 0) {
        ShowNoDocumentMessage();
        return;
    }
    CloseDocument(FTabs->currentIndex(), false);
    RefreshCodeList(true);
    tOtwarcie.start();
}

void TfLexoria::ShowNoDocumentMessage()
{
    FDialogs->Message(this, QStringLiteral("Najpierw otwórz jakiś kodeks z listy kodeksów."));
}

void TfLexoria::OnCodeListSelection(int row)
{
    if (row < 0 || std::size_t(row) >= FCatalogue.size()) return;
    RefreshCodeList(false);
    OpenDocument(FCatalogue[std::size_t(row)], true);
    SyncActiveDocument();
    FUpdatingList = true;
    if (QListWidgetItem* item = FCodeList->item(FCodeList->currentRow())) item->setCheckState(Qt::Checked);
    FUpdatingList = false;
    FTabs->show();
}

void TfLexoria::OpenFromCodeList(int row)
{
    // Selected first, as a click would select it, then opened with its mark.
    FUpdatingList = true;
    FCodeList->setCurrentRow(row);
    FUpdatingList = false;
    OnCodeListSelection(row);
}

void TfLexoria::OnCodeListCheck(QListWidgetItem*)
{
    const int row = FCodeList->currentRow();
    QListWidgetItem* item = FCodeList->item(row);
    if (!item || std::size_t(row) >= FCatalogue.size()) return;
    if (item->checkState() == Qt::Checked) {
        OpenDocument(FCatalogue[std::size_t(row)], true);
        FTabs->show();
    } else if (FDialogs->OkCancel(this, QStringLiteral("Próba zamknięcia"),
                                  QStringLiteral("Czy na pewno zamknąć: \r\n") +
                                      Cp1250::ToQString(FCatalogue[std::size_t(row)]) + QStringLiteral("?"),
                                  BoxIcon::Question)) {
        CloseActiveDocument();
    }
}

// A click on a code's check box: the code is selected first (which opens it, or activates
// it when open), then its mark is toggled from what the user saw, and the check handler acts
// on that code: a box that was empty opens it, a marked one asks to close it.
void TfLexoria::OnCodeListBoxClick(int row)
{
    QListWidgetItem* item = FCodeList->item(row);
    if (!item) return;
    const bool wasChecked = item->checkState() == Qt::Checked;
    if (FCodeList->currentRow() != row) FCodeList->setCurrentRow(row);
    FUpdatingList = true;
    item->setCheckState(wasChecked ? Qt::Unchecked : Qt::Checked);
    FUpdatingList = false;
    OnCodeListCheck(item);
}

void TfLexoria::OnContentsSelection(int row)
{
    TRichView* viewer = ActiveViewer();
    if (!viewer || row < 0) return;
    // An entry without a checkpoint of its own (a heading whose text went on after its
    // marker) has nothing sound to scroll to: the view stays where it is.
    if (std::size_t(row) >= viewer->Document().CheckpointCount()) return;
    viewer->ScrollToY(viewer->CheckpointY(row));
}

void TfLexoria::tOtwarcieTimer()
{
    RefreshCodeList(true);
    if (FTabs && FTabs->count() == 0) FTabs->hide();
}

void TfLexoria::tOdswiezTablicaTimer()
{
    if (FTabs) FTabs->update();
    SyncActiveDocument();
}

} // namespace lexoria
