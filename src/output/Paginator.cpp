#include "Paginator.h"

#include "Errors.h"

#include <QGuiApplication>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QScreen>
#include <QTextLine>

#include <cmath>

namespace lexoria {

void TPaginator::SetSource(const TRVDocument& doc, const TRVStyle& styles, const QPalette& palette)
{
    FDoc = &doc;
    FStyles = &styles;
    FPalette = palette;
    FPages.clear();
    FLayouts.clear();
}

namespace {

// Whether a paragraph holds any text to read: not only spaces (the decoder's line ends).
bool Blank(const TRVDocument& doc, const TParagraphRange& para)
{
    for (std::size_t i = para.FirstItem; i < para.EndItem; ++i) {
        const TRVItem& item = doc.Item(i);
        if (item.Kind == ItemKind::Hotspot) return false;
        if (item.Kind == ItemKind::Text && doc.TextOf(item).find_first_not_of(' ') != std::string_view::npos) return false;
    }
    return true;
}

bool Heading(const TRVDocument& doc, const TParagraphRange& para)
{
    return para.FirstItem < para.EndItem && doc.Item(para.FirstItem).Centred;
}

} // namespace

int TPaginator::Paginate(const QPageLayout& pageLayout, const TPageOptions& options)
{
    FPages.clear();
    FLayouts.clear();
    if (!FDoc) return 0;
    FPaper = options.Paper;
    if (FPaper) {
        // What takes the screen's text colour is black on paper.
        FPalette.setColor(QPalette::Text, Qt::black);
        FPalette.setColor(QPalette::WindowText, Qt::black);
        FPalette.setColor(QPalette::Base, Qt::white);
    }
    FDpi = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->logicalDotsPerInch() : 96.0;
    const QSizeF mm = pageLayout.fullRect(QPageLayout::Millimeter).size();
    auto px = [this](double millimetres) { return millimetres / 25.4 * FDpi; };
    FPage = QSizeF(px(mm.width()), px(mm.height()));
    FMargin = px(MarginMM);
    const qreal width = FPage.width() - 2 * FMargin;
    const qreal height = FPage.height() - 2 * FMargin;

    FParas = SplitParagraphs(*FDoc);
    for (std::size_t p = 0; p < FParas.size(); ++p) {
        qreal total = 0;
        FLayouts.push_back(LayOutParagraph(*FDoc, *FStyles, FPalette, FParas[p], width, total, true));
    }
    // What must stay on one page with a heading: the heading's lines, the headings and blank
    // lines that follow it, and the first line of the text after them.
    const auto keepHeight = [&](std::size_t p) {
        qreal h = 0;
        for (; p < FParas.size(); ++p) {
            const QTextLayout& text = FLayouts[p]->Text;
            if (!Heading(*FDoc, FParas[p]) && !Blank(*FDoc, FParas[p])) {
                if (text.lineCount() > 0) h += text.lineAt(0).height();
                break;
            }
            for (int i = 0; i < text.lineCount(); ++i) h += text.lineAt(i).height();
        }
        return h;
    };
    FPages.emplace_back();
    qreal y = 0;
    int ordinal = -1;
    bool inHeading = false;
    for (std::size_t p = 0; p < FParas.size(); ++p) {
        const QTextLayout& text = FLayouts[p]->Text;
        const bool heading = Heading(*FDoc, FParas[p]);
        for (int i = 0; i < text.lineCount(); ++i) {
            ++ordinal;
            if (ordinal < options.FromLine || (options.ToLine >= 0 && ordinal > options.ToLine)) continue;
            const qreal h = text.lineAt(i).height();
            qreal needed = h;
            if (options.KeepHeadingsWithText && heading && i == 0 && !inHeading) {
                const qreal keep = keepHeight(p);
                if (keep <= height) needed = keep; // a block taller than a page cannot be kept whole
            }
            // A line that does not fit goes to the next page whole; a line taller than a
            // page stands alone on one.
            if (y + needed > height && y > 0) {
                FPages.emplace_back();
                y = 0;
            }
            FPages.back().push_back({p, i, y, ordinal});
            y += h;
        }
        if (heading)
            inHeading = true;
        else if (!Blank(*FDoc, FParas[p]))
            inHeading = false;
    }
    if (FPages.back().empty() && FPages.size() > 1) FPages.pop_back();
    return PagesCount();
}

std::pair<int, int> TPaginator::LinesOf(int page) const
{
    CheckPage(page);
    const auto& lines = FPages[std::size_t(page - 1)];
    if (lines.empty()) return {0, -1}; // the one page of an empty document
    return {lines.front().Ordinal, lines.back().Ordinal};
}

QSize TPaginator::PageImageSize() const { return QSize(int(std::ceil(FPage.width())), int(std::ceil(FPage.height()))); }

void TPaginator::CheckPage(int page) const
{
    if (page < 1 || page > PagesCount()) throw PlatformError("Invalid page number is specified for printing");
}

// Draws page `page` in page coordinates at screen resolution: the text area in the style
// table's background, then the page's lines with their marker pictures.
void TPaginator::DrawPage(QPainter& painter, int page) const
{
    const QColor background = FPaper ? QColor(Qt::white) : ResolveStyleColor(FPalette, FStyles->Color);
    const QRectF area(FMargin, FMargin, FPage.width() - 2 * FMargin, FPage.height() - 2 * FMargin);
    painter.fillRect(area, background);
    for (const PlacedLine& placed : FPages[std::size_t(page - 1)]) {
        const TParagraphLayout& layout = *FLayouts[placed.Paragraph];
        const QTextLine line = layout.Text.lineAt(placed.Line);
        const QPointF origin(FMargin, FMargin + placed.Y - line.y());
        line.draw(&painter, origin);
        DrawParagraphPictures(painter, *FDoc, layout, FParas[placed.Paragraph], origin, background, placed.Line,
                              placed.Line);
    }
}

QImage TPaginator::RenderPageImage(int page) const
{
    CheckPage(page);
    QImage image(PageImageSize(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    DrawPage(painter, page);
    return image;
}

void TPaginator::DrawPages(QPainter& painter, QPagedPaintDevice& device, qreal resolution, int first, int last) const
{
    CheckPage(first);
    CheckPage(last);
    const qreal scale = resolution / FDpi;
    for (int page = first; page <= last; ++page) {
        if (page > first) device.newPage();
        painter.save();
        painter.scale(scale, scale);
        DrawPage(painter, page);
        painter.restore();
    }
}

} // namespace lexoria
