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

int TPaginator::Paginate(const QPageLayout& pageLayout)
{
    FPages.clear();
    FLayouts.clear();
    if (!FDoc) return 0;
    FDpi = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->logicalDotsPerInch() : 96.0;
    const QSizeF mm = pageLayout.fullRect(QPageLayout::Millimeter).size();
    auto px = [this](double millimetres) { return millimetres / 25.4 * FDpi; };
    FPage = QSizeF(px(mm.width()), px(mm.height()));
    FMargin = px(MarginMM);
    const qreal width = FPage.width() - 2 * FMargin;
    const qreal height = FPage.height() - 2 * FMargin;

    FParas = SplitParagraphs(*FDoc);
    FPages.emplace_back();
    qreal y = 0;
    for (std::size_t p = 0; p < FParas.size(); ++p) {
        qreal total = 0;
        FLayouts.push_back(LayOutParagraph(*FDoc, *FStyles, FPalette, FParas[p], width, total, true));
        const QTextLayout& text = FLayouts.back()->Text;
        for (int i = 0; i < text.lineCount(); ++i) {
            const qreal h = text.lineAt(i).height();
            // A line that does not fit goes to the next page whole; a line taller than a
            // page stands alone on one.
            if (y + h > height && y > 0) {
                FPages.emplace_back();
                y = 0;
            }
            FPages.back().push_back({p, i, y});
            y += h;
        }
    }
    if (FPages.back().empty() && FPages.size() > 1) FPages.pop_back();
    return PagesCount();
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
    const QColor background = ResolveStyleColor(FPalette, FStyles->Color);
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
