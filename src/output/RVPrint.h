#pragma once
// The printing component: the document's pages (Paginator.h) for the printer's page size,
// rendered as images for the preview and printed as ranges of pages on a printer.

#include "Paginator.h"

class QPrinter;

namespace lexoria {

class TRVPrint {
public:
    static constexpr double MarginMM = TPaginator::MarginMM;

    // The document and the style table are shared, not copied: they must outlive the layout.
    // notes: the note of each marker picture, in order, printed at the foot of its page.
    void SetPrintSource(const TRVDocument& doc, const TRVStyle& styles, const QPalette& palette,
                        std::vector<TStringList> notes = {})
    {
        FPages.SetSource(doc, styles, palette);
        FNotes = std::move(notes);
    }
    // Lays the document out for the printer's page size; the page count.
    int PaginateForPrinter(const QPrinter& printer);
    int Paginate(const QPageLayout& page);
    int PagesCount() const { return FPages.PagesCount(); }
    QSize PageImageSize() const { return FPages.PageImageSize(); }
    const TPaginator& Pages() const { return FPages; }

    // Page numbers run from 1; any other is refused with the printing error.
    QImage RenderPageImage(int page) const { return FPages.RenderPageImage(page); }
    void PrintPageRange(QPrinter& printer, int first, int last, const QString& title) const;
    void PrintAllPages(QPrinter& printer, const QString& title) const;

private:
    TPageOptions Options() const;

    TPaginator FPages;
    std::vector<TStringList> FNotes;
};

} // namespace lexoria
