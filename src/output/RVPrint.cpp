/*
 * Hands the document to a paginator, then draws ranges of its pages on a printer through a
 * painter. The source must be set first and the pages laid out next, because the printing methods
 * draw whatever layout the last pagination left.
 */
#include "RVPrint.h"

#include "Errors.h"

#include <QPainter>
#include <QPrinter>

namespace lexoria {

TPageOptions TRVPrint::Options() const
{
    TPageOptions options;
    if (!FNotes.empty()) options.Notes = &FNotes;
    return options;
}

int TRVPrint::PaginateForPrinter(const QPrinter& printer) { return FPages.Paginate(printer.pageLayout(), Options()); }

int TRVPrint::Paginate(const QPageLayout& page) { return FPages.Paginate(page, Options()); }

void TRVPrint::PrintPageRange(QPrinter& printer, int first, int last, const QString& title) const
{
    // Both ends are checked before the printer's settings change or a job starts.
    FPages.CheckPage(first);
    FPages.CheckPage(last);
    printer.setDocName(title);
    printer.setCopyCount(1);
    printer.setCollateCopies(false);
    // Full page puts the painter's origin at the paper's corner, not at the corner of the
    // printable area.
    printer.setFullPage(true);
    QPainter painter;
    if (!painter.begin(&printer)) throw PlatformError("The printer could not start the job");
    FPages.DrawPages(painter, printer, printer.resolution(), first, last);
    painter.end();
}

void TRVPrint::PrintAllPages(QPrinter& printer, const QString& title) const
{
    PrintPageRange(printer, 1, PagesCount(), title);
}

} // namespace lexoria
