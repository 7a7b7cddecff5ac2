#include "Navigator.h"

#include "Address.h"
#include "Cp1250.h"
#include "DocumentText.h"
#include "Folding.h"
#include "Provisions.h"
#include "TRichView.h"

#include <QAction>
#include <QGuiApplication>
#include <QScreen>
#include <QIcon>
#include <QLabel>
#include <QVBoxLayout>

namespace lexoria {

// The ToolTip flag makes it a window of its own though it has a parent, so it is positioned in
// screen coordinates.
TLinkPreview::TLinkPreview(QWidget* parent) : QFrame(parent, Qt::ToolTip)
{
    setObjectName(QStringLiteral("pPodglad"));
    setFrameShape(QFrame::Box);
    setBackgroundRole(QPalette::ToolTipBase);
    setForegroundRole(QPalette::ToolTipText);
    setAutoFillBackground(true);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(8, 6, 8, 6);
    FLabel = new QLabel(this);
    FLabel->setObjectName(QStringLiteral("lPodgladEtykieta"));
    QFont bold = FLabel->font();
    bold.setBold(true);
    FLabel->setFont(bold);
    FText = new QLabel(this);
    FText->setObjectName(QStringLiteral("lPodgladTekst"));
    FText->setWordWrap(true);
    // Plain text keeps characters such as "<" in a provision from being read as markup.
    FText->setTextFormat(Qt::PlainText);
    FText->setFixedWidth(420);
    for (QLabel* l : {FLabel, FText}) l->setForegroundRole(QPalette::ToolTipText);
    column->addWidget(FLabel);
    column->addWidget(FText);
}

void TLinkPreview::Show(const QString& label, const QString& text, const QRect& link)
{
    FLabel->setText(label);
    FText->setText(text);
    // The size must be settled first, since the placing below uses width() and height().
    adjustSize();
    // Below the link, kept on its screen: moved left at the right edge, above the link at
    // the bottom.
    QPoint at = link.bottomLeft() + QPoint(0, 4);
    if (const QScreen* screen = QGuiApplication::screenAt(link.center())) {
        const QRect room = screen->availableGeometry();
        // QRect::right() is the last column inside, hence the + 1. On a screen of columns 0 to
        // 1919 a preview 436 wide starts at 1484 at most, so a link at 1700 has it moved left. If
        // it is wider than the screen, the left edge wins.
        at.setX(std::max(room.left(), std::min(at.x(), room.right() + 1 - width())));
        if (at.y() + height() > room.bottom() + 1) at.setY(std::max(room.top(), link.top() - 4 - height()));
    }
    move(at);
    show();
    raise();
}

QString TLinkPreview::Label() const { return FLabel->text(); }
QString TLinkPreview::Text() const { return FText->text(); }

TNavigator::TNavigator(QWidget* window) : QObject(window), FWindow(window)
{
    FBack = new QAction(QIcon(QStringLiteral(":/icons/back.svg")), QStringLiteral("Ws&tecz"), this);
    FBack->setObjectName(QStringLiteral("Wstecz1"));
    FBack->setShortcut(QKeySequence(QStringLiteral("Alt+Left")));
    FBack->setToolTip(QStringLiteral("Wstecz (Alt+Strzałka w lewo)"));
    FBack->setStatusTip(QStringLiteral("Miejsce sprzed ostatniego przejścia"));
    FForward = new QAction(QIcon(QStringLiteral(":/icons/forward.svg")), QStringLiteral("&Dalej"), this);
    FForward->setObjectName(QStringLiteral("Dalej1"));
    FForward->setShortcut(QKeySequence(QStringLiteral("Alt+Right")));
    FForward->setToolTip(QStringLiteral("Dalej (Alt+Strzałka w prawo)"));
    FForward->setStatusTip(QStringLiteral("Miejsce, z którego się wróciło"));
    UpdateActions();
    FPreview = new TLinkPreview(window);
    FHoverTimer.setSingleShot(true);
    FHoverTimer.setInterval(PreviewDelay);
    connect(&FHoverTimer, &QTimer::timeout, this, [this] {
        // The pointer is null if the tab was destroyed during the delay.
        if (FHoverTab) ShowPreview(FHoverTab, FHoverIndex);
    });
}

void TNavigator::SetLibrary(TLibrary* library)
{
    FLibrary = library;
    FCodes.clear();
    FDocuments.clear();
    FVersions.clear();
}

const TPlik* TNavigator::Text(const TDocumentId& id, const std::string& version)
{
    if (version.empty()) {
        const TCode* text = DocumentText(id);
        return text ? &text->Plik : nullptr;
    }
    const auto key = std::make_pair(id, version);
    const auto known = FVersions.find(key);
    if (known != FVersions.end()) return known->second.Index ? &known->second.Plik : nullptr;
    const TCode* text = Load(FVersions[key], id, version);
    return text ? &text->Plik : nullptr;
}

const TNavigator::TCode* TNavigator::DocumentText(const TDocumentId& id)
{
    if (id.IsCode()) return CodeText(id.Code);
    const auto known = FDocuments.find(id);
    if (known != FDocuments.end()) return known->second.Index ? &known->second : nullptr;
    return Load(FDocuments[id], id);
}

const TNavigator::TCode* TNavigator::CodeText(int code)
{
    const auto known = FCodes.find(code);
    if (known != FCodes.end()) return known->second.Index ? &known->second : nullptr;
    return Load(FCodes[code], TDocumentId::ForCode(code));
}

const TNavigator::TCode* TNavigator::Load(TCode& entry, const TDocumentId& id, const std::string& version)
{
    if (!FLibrary || !FLibrary->Holds(id)) return nullptr;
    try {
        entry.Plik = FLibrary->Open(id, version).Plik;
    } catch (const std::exception&) {
        return nullptr;
    }
    entry.Index = std::make_unique<TArticleIndex>(entry.Plik);
    return &entry;
}

void TNavigator::FindLinksOf(TDocumentTab& tab)
{
    const int ownCode = tab.Id().IsCode() ? tab.Id().Code : -1;
    // A code's own index, made from its tab's text, serves also the links into it from other
    // documents, so that the code is not read and indexed a second time for them.
    std::unique_ptr<TArticleIndex> local;
    const TArticleIndex* own = nullptr;
    // A day's text (DocumentTab.h) has lines of its own: its index is its own too; so has a
    // tab that shows another version than the default: the codes' cache holds the default
    // one, which the links into the code from elsewhere count in.
    if (ownCode >= 0 && !tab.Day() && tab.Version().empty()) {
        TCode& entry = FCodes[ownCode];
        if (!entry.Index) {
            entry.Plik = tab.Plik();
            entry.Index = std::make_unique<TArticleIndex>(entry.Plik);
        }
        own = entry.Index.get();
    } else {
        local = std::make_unique<TArticleIndex>(tab.Plik());
        own = local.get();
    }
    tab.SetTextLinks(FindLinks(
        tab.Plik(), *own,
        [this](int code) -> const TArticleIndex* {
            const TCode* text = CodeText(code);
            return text ? text->Index.get() : nullptr;
        },
        ownCode,
        [this, &tab](const TJournalAddress& address) -> std::optional<TDocumentId> {
            // An address that names the document itself is no link.
            const std::optional<TDocumentId> id = FLibrary ? FLibrary->ResolveAddress(address) : std::nullopt;
            if (id && *id == tab.Id()) return std::nullopt;
            return id;
        },
        [this, &tab](std::string_view date, std::string_view after) -> std::optional<TCitedAct> {
            const std::optional<TDocumentId> id = FLibrary ? FLibrary->ActCited(date, after) : std::nullopt;
            if (!id || *id == tab.Id()) return std::nullopt;
            const TCode* text = DocumentText(*id);
            if (!text) return std::nullopt;
            return TCitedAct{*id, text->Index.get()};
        }));
}

void TNavigator::Record(const std::optional<TPlace>& from, const TPlace& to)
{
    FHistory.Jump(from, to);
    UpdateActions();
}

// Only gives the place and moves along the trail; going there is left to the caller.
std::optional<TPlace> TNavigator::Back(const TPlace& here)
{
    const auto place = FHistory.Back(here);
    UpdateActions();
    return place;
}

std::optional<TPlace> TNavigator::Forward(const TPlace& here)
{
    const auto place = FHistory.Forward(here);
    UpdateActions();
    return place;
}

void TNavigator::UpdateActions()
{
    FBack->setEnabled(FHistory.CanGoBack());
    FForward->setEnabled(FHistory.CanGoForward());
}

std::optional<std::uint32_t> TNavigator::ArticleLine(int code, const std::string& foldedLabel)
{
    const TCode* text = CodeText(code);
    return text ? text->Index->Article(foldedLabel) : std::nullopt;
}

TNavigationTarget TNavigator::TargetOf(const TDocumentTab& tab, int index) const
{
    TNavigationTarget target;
    if (index < 0 || std::size_t(index) >= tab.TextLinks().size()) return target;
    const TTextLink& link = tab.TextLinks()[std::size_t(index)];
    if (link.Code == JournalLink && link.Whole) {
        target.Document = link.Document; // the document as it is: where it was, or its start
        return target;
    }
    target.Document = link.Code == JournalLink ? link.Document : link.Code < 0 ? tab.Id() : TDocumentId::ForCode(link.Code);
    // A link within the text leads within the version shown; one into another document counts
    // in that document's default text, as its index was made from it.
    if (link.Code != JournalLink && link.Code < 0) target.Version = tab.Version();
    target.Line = std::int32_t(link.Target);
    target.Length = UINT32_MAX; // the whole line is flashed: a length past its end ends with it
    return target;
}

void TNavigator::Hover(TDocumentTab* tab, int index)
{
    FHoverTab = tab;
    FHoverIndex = index;
    if (index < 0) {
        // Without the stop, a preview already waiting would appear after the mouse had left the
        // link.
        FHoverTimer.stop();
        HidePreview();
        return;
    }
    // Starting a running timer begins its delay anew, so passing quickly over several links shows
    // only the one rested on. A preview already on the screen stays until the next replaces it.
    FHoverTimer.start();
}

void TNavigator::HidePreview() { FPreview->hide(); }

void TNavigator::ShowPreview(TDocumentTab* tab, int index)
{
    if (!tab || index < 0 || std::size_t(index) >= tab->TextLinks().size()) return;
    const TTextLink& link = tab->TextLinks()[std::size_t(index)];
    if (link.Whole) return; // a whole document, not a provision to quote
    const TCode* other = link.Code == JournalLink ? DocumentText(link.Document) : link.Code >= 0 ? CodeText(link.Code) : nullptr;
    if (link.Code == JournalLink && !other) return;
    const TPlik& plik = other ? other->Plik : tab->Plik();
    if (link.Target >= plik.size()) return;
    // The provision: its line and those that go on from it, up to the next provision.
    std::string text = LineText(plik[link.Target]);
    for (std::size_t i = link.Target + 1; i < plik.size() && text.size() < std::size_t(PreviewLength) + 1; ++i) {
        if (StartsProvision(plik[i]) || IsParagraphLine(plik[i])) break;
        text += " " + LineText(plik[i]);
    }
    QString shown = SuperscriptDigits(Cp1250::ToQString(text).simplified());
    if (shown.size() > PreviewLength) shown = shown.left(PreviewLength) + QChar(0x2026);
    // Named with its document, also in the same one, as a bookmark is named.
    const std::string title = link.Code == JournalLink ? (FLibrary ? FLibrary->Title(link.Document) : std::string())
                              : other                  ? std::string(CodeTable[std::size_t(link.Code)].Title)
                                                       : tab->Title();
    const QString label = Cp1250::ToQString(title) + QStringLiteral(", ") +
                          SuperscriptDigits(QString::fromStdString(ProvisionLabel(plik, link.Target)));
    const QRect at = tab->Viewer()->TextLinkRect(index);
    FPreview->Show(label, shown, QRect(tab->Viewer()->viewport()->mapToGlobal(at.topLeft()), at.size()));
}

} // namespace lexoria
