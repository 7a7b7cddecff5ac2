#include "FootnoteWindows.h"

#include "Przypis.h"
#include "TRichView.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMargins>
#include <QScreen>
#include <QScrollBar>

#include <algorithm>

namespace lexoria {

namespace {

// The footnote's own label, or its place among the document's footnotes where its line has none.
QString LabelOf(const TDocumentTab& tab, std::int32_t footnote)
{
    const std::string label = FootnoteLabel(tab.Footnotes(), footnote - 1);
    return label.empty() ? QString::number(footnote) : QString::fromLatin1(label.data(), qsizetype(label.size()));
}

constexpr int Gap = 4; // between a window and its marker's line, and between two windows

// The frame the window system draws around a window: as a window already shown has it, else
// as the main window has it (a tool window's is no larger).
QMargins FrameOf(const QWidget* shown, const QWidget* owner)
{
    for (const QWidget* w : {shown, owner}) {
        if (!w || !w->isVisible()) continue;
        const QRect f = w->frameGeometry(), g = w->geometry();
        const QMargins m(g.left() - f.left(), g.top() - f.top(), f.right() - g.right(), f.bottom() - g.bottom());
        if (!m.isNull()) return m;
    }
    return {};
}

} // namespace

QRect PlaceBeside(const QRect& marker, const QSize& size, const QRect& area, const std::vector<QRect>& taken)
{
    const auto inTheWay = [&](const QRect& r, const QRect& t) { return t.adjusted(-Gap, -Gap, Gap, Gap).intersects(r); };
    const auto clear = [&](const QRect& r) {
        return area.contains(r) && std::none_of(taken.begin(), taken.end(), [&](const QRect& t) { return inTheWay(r, t); });
    };
    const auto clampX = [&](int x) { return std::clamp(x, area.left(), std::max(area.left(), area.right() + 1 - size.width())); };
    const auto clampY = [&](int y) { return std::clamp(y, area.top(), std::max(area.top(), area.bottom() + 1 - size.height())); };
    // From a first place, step along one side past whatever window is in the way.
    const auto along = [&](QRect r, bool down) -> QRect {
        while (down ? r.bottom() <= area.bottom() : r.top() >= area.top()) {
            if (clear(r)) return r;
            int next = r.top();
            for (const QRect& t : taken)
                if (inTheWay(r, t)) next = down ? std::max(next, t.bottom() + 1 + Gap) : std::min(next, t.top() - Gap - size.height());
            if (next == r.top()) break; // out of the area sideways: this side has no room
            r.moveTop(next);
        }
        return {};
    };
    const int x = clampX(marker.left());
    for (const QRect& r : {along(QRect(QPoint(x, marker.bottom() + 1 + Gap), size), true),
                           along(QRect(QPoint(x, marker.top() - Gap - size.height()), size), false),
                           along(QRect(QPoint(marker.right() + 1 + Gap, clampY(marker.top())), size), true),
                           along(QRect(QPoint(marker.left() - Gap - size.width(), clampY(marker.top())), size), true)})
        if (!r.isNull()) return r;
    // No room beside the marker: the first clear place of the area, nearest its top.
    for (int y = area.top(); y + size.height() <= area.bottom() + 1; y += 2 * Gap)
        for (int left = area.left(); left + size.width() <= area.right() + 1; left += 2 * Gap)
            if (const QRect r(QPoint(left, y), size); clear(r)) return r;
    return {};
}

QString FootnoteHoverText(const TDocumentTab& tab, std::int32_t footnote)
{
    const QString label = LabelOf(tab, footnote);
    if (IsMarginNote(label.toStdString()))
        return QStringLiteral("Odwołanie do uwagi na marginesie o zmianie, która dopiero wejdzie w życie.");
    return QStringLiteral("Odwołanie do %1 przypisu z datą i opisem zmiany.").arg(label);
}

TFootnoteWindows::TFootnoteWindows(QWidget* owner) : QObject(owner), FOwner(owner) { owner->installEventFilter(this); }

TFootnoteWindows::~TFootnoteWindows()
{
    // Emptied slots hold null, on which delete does nothing.
    for (TFootnoteWindowSlot& slot : FSlots) delete slot.Window;
}

TfPrzypis* TFootnoteWindows::Open(const TDocumentTab& tab, std::int32_t footnote, const QString& caption, int jump)
{
    auto* window = new TfPrzypis(FOwner);
    FSlots.push_back({window, tab.CodeIndex()});
    TStringList lines;
    CopyFootnoteLines(tab.Footnotes(), footnote - 1, lines);
    ShowFootnoteText(*window, lines);
    window->lKodeks()->setText(caption);
    // By the name the user sees in the text: the act's own footnote number, or a margin note.
    const QString label = LabelOf(tab, footnote);
    window->setWindowTitle(IsMarginNote(label.toStdString()) ? label : QStringLiteral("Zmiana: %1").arg(label));
    // The window's requests are taken once its own handler has returned, as posted messages
    // are: the window may be freed by what they start.
    connect(window, &TfPrzypis::JournalRequested, this, &TFootnoteWindows::JournalRequested, Qt::QueuedConnection);
    connect(window, &TfPrzypis::Closed, this, [this, window] { Free(window); }, Qt::QueuedConnection);
    window->installEventFilter(this);
    FShown = tab.CodeIndex();

    TFootnoteWindowSlot& slot = FSlots.back();
    slot.Viewer = tab.Viewer();
    slot.Front = ++FFrontCount;
    if (const std::optional<std::size_t> marker = jump >= 0 ? tab.LinkItem(jump) : std::nullopt) {
        slot.Marker = *marker;
        connect(tab.Viewer()->verticalScrollBar(), &QScrollBar::valueChanged, this, &TFootnoteWindows::Follow,
                Qt::UniqueConnection);
        slot.Beside = PlaceAtMarker(slot, TakenBesides(window));
    }
    if (!slot.Beside) {
        // No marker in view to stand by: over the middle of the main window, clear of the others.
        const QSize size = window->size().grownBy(FrameOf(nullptr, FOwner));
        const QRect centre(FOwner->geometry().center() - QPoint(size.width() / 2, size.height() / 2), size);
        const QScreen* screen = FOwner->screen();
        const QRect at = PlaceBeside(QRect(centre.left(), centre.top() - Gap - 1, size.width(), 1), size,
                                     screen ? screen->availableGeometry() : centre, TakenBesides(window));
        window->move(at.isNull() ? centre.topLeft() : at.topLeft());
    }
    window->show();
    return window;
}

std::vector<QRect> TFootnoteWindows::TakenBesides(const TfPrzypis* window) const
{
    std::vector<QRect> taken;
    for (const TFootnoteWindowSlot& other : FSlots)
        if (other.Window && other.Window != window && other.Window->isVisible()) taken.push_back(other.Window->frameGeometry());
    return taken;
}

bool TFootnoteWindows::PlaceAtMarker(TFootnoteWindowSlot& slot, const std::vector<QRect>& taken)
{
    TRichView* viewer = slot.Viewer;
    if (!slot.Window || !viewer || !viewer->isVisible() || slot.Marker >= viewer->Document().ItemCount()) return false;
    const QRect inView = viewer->ItemRect(slot.Marker).translated(0, -viewer->ScrollY());
    if (!viewer->viewport()->rect().intersects(inView)) return false;
    const QRect marker(viewer->viewport()->mapToGlobal(inView.topLeft()), inView.size());
    const QScreen* screen = QGuiApplication::screenAt(marker.center());
    if (!screen) screen = viewer->screen();
    const QMargins frame = FrameOf(slot.Window, FOwner);
    const QSize size = slot.Window->size().grownBy(frame);
    const QRect area = screen ? screen->availableGeometry() : QRect(marker.topLeft(), size);
    QRect at = PlaceBeside(marker, size, area, taken);
    // A screen full of footnote windows: under the marker all the same.
    if (at.isNull()) at = QRect(QPoint(marker.left(), marker.bottom() + 1 + Gap), size);
    FPlacing = true;
    slot.Window->move(at.topLeft());
    FPlacing = false;
    slot.PlacedAt = slot.Window->pos();
    return true;
}

void TFootnoteWindows::Follow()
{
    // The windows placed in this round and those that stand where they were put are taken.
    std::vector<QRect> taken;
    for (const TFootnoteWindowSlot& slot : FSlots)
        if (slot.Window && !slot.Beside && slot.Window->isVisible()) taken.push_back(slot.Window->frameGeometry());
    for (TFootnoteWindowSlot& slot : FSlots) {
        if (!slot.Window || !slot.Beside || slot.Document != FShown) continue;
        const bool inView = PlaceAtMarker(slot, taken);
        slot.Window->setVisible(inView);
        if (inView) taken.push_back(QRect(slot.Window->pos(), slot.Window->frameGeometry().size()));
    }
}

bool TFootnoteWindows::CloseFront(std::int32_t document)
{
    TfPrzypis* front = nullptr;
    std::uint64_t order = 0;
    for (const TFootnoteWindowSlot& slot : FSlots)
        if (slot.Window && slot.Document == document && slot.Window->isVisible() && slot.Front >= order) {
            front = slot.Window;
            order = slot.Front;
        }
    if (front) front->close();
    return front != nullptr;
}

bool TFootnoteWindows::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::WindowActivate || event->type() == QEvent::Move) {
        for (TFootnoteWindowSlot& slot : FSlots) {
            if (slot.Window != watched) continue;
            if (event->type() == QEvent::WindowActivate)
                slot.Front = ++FFrontCount;
            else if (!FPlacing && slot.Beside && slot.Window->isVisible() && slot.Window->pos() != slot.PlacedAt)
                slot.Beside = false; // moved by the user: it stays where it was put
        }
    }
    if (watched == FOwner && (event->type() == QEvent::Move || event->type() == QEvent::Resize)) Follow();
    return QObject::eventFilter(watched, event);
}

// The pointer is only compared until a slot is found to hold it; one that no slot holds is
// ignored.
void TFootnoteWindows::Free(TfPrzypis* window)
{
    for (TFootnoteWindowSlot& slot : FSlots) {
        if (slot.Window == window) {
            delete slot.Window;
            slot.Window = nullptr;
            return;
        }
    }
}

void TFootnoteWindows::ShowOnly(std::int32_t document)
{
    FShown = document;
    for (TFootnoteWindowSlot& slot : FSlots)
        if (slot.Window && !(slot.Beside && slot.Document == document)) slot.Window->setVisible(slot.Document == document);
    Follow();
}

void TFootnoteWindows::CloseFor(std::int32_t document)
{
    bool any = false;
    for (TFootnoteWindowSlot& slot : FSlots) {
        if (slot.Window && slot.Document == document) {
            delete slot.Window;
            slot.Window = nullptr;
        }
        // Tested after the deletion above, so it counts only windows that remain, those of other
        // documents.
        any |= slot.Window != nullptr;
    }
    if (!any) FSlots.clear();
}

} // namespace lexoria
