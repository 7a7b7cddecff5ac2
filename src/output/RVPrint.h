#pragma once
// The printing component: lays a document model out in pages (the page less 20 mm margins on
// every side, no line split across pages), renders a page as an image at screen resolution
// for the preview, and prints ranges of pages on a printer.

#include "ParagraphLayout.h"

#include <QImage>
#include <QPalette>
#include <QSizeF>

#include <memory>
#include <vector>

class QPainter;
class QPrinter;

namespace lexoria {

class TRVPrint {
public:
    static constexpr double MarginMM = 20.0;

    // The document and the style table are shared, not copied: they must outlive the layout.
    void SetPrintSource(const TRVDocument& doc, const TRVStyle& styles, const QPalette& palette);
    // Lays the document out for the printer's page size; the page count.
    int PaginateForPrinter(const QPrinter& printer);
    int PagesCount() const { return int(FPages.size()); }
    QSize PageImageSize() const;

    // Page numbers run from 1; any other is refused with the printing error.
    QImage RenderPageImage(int page) const;
    void PrintPageRange(QPrinter& printer, int first, int last, const QString& title) const;
    void PrintAllPages(QPrinter& printer, const QString& title) const;

private:
    struct PlacedLine {
        std::size_t Paragraph;
        int Line;
        qreal Y; // top of the line within the page's text area
    };
    void DrawPage(QPainter& painter, int page) const;
    void CheckPage(int page) const;

    const TRVDocument* FDoc = nullptr;
    const TRVStyle* FStyles = nullptr;
    QPalette FPalette;
    std::vector<TParagraphRange> FParas;
    std::vector<std::unique_ptr<TParagraphLayout>> FLayouts;
    std::vector<std::vector<PlacedLine>> FPages;
    qreal FDpi = 96;
    QSizeF FPage;   // pixels at FDpi
    qreal FMargin = 0;
};

} // namespace lexoria
