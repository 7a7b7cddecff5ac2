#include "DocumentOutput.h"

#include "Cp1250.h"
#include "DocumentTab.h"
#include "PrintFrm.h"
#include "SaveFiles.h"
#include "TRichView.h"

#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>

namespace lexoria {

TDocumentOutput::TDocumentOutput(QWidget* window, std::shared_ptr<Dialogs> dialogs, TRVStyleTable* styles)
    : QObject(window), FWindow(window), FDialogs(std::move(dialogs)), FStyles(styles)
{
    // The print preview exists from the start, hidden; print jobs go to the default printer.
    FPreview = new TfrmPrint(window);
    PrinterFactory = []() -> std::unique_ptr<QPrinter> {
        const QPrinterInfo info = QPrinterInfo::defaultPrinter();
        if (info.isNull()) return nullptr;
        return std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    };
}

bool TDocumentOutput::Refuse(TDocumentTab* tab)
{
    if (tab) return false;
    FDialogs->Message(FWindow, QStringLiteral("Najpierw otwórz jakiś kodeks z listy kodeksów."));
    return true;
}

void TDocumentOutput::Print(TDocumentTab* tab)
{
    if (Refuse(tab)) return;
    TRichView* viewer = tab->Viewer();
    // Without a printer the preview still opens, on A4, so that pages can be looked at and
    // saved as PDF; only printing itself is refused.
    std::unique_ptr<QPrinter> printer = PrinterFactory ? PrinterFactory() : nullptr;
    FPrint.SetPrintSource(viewer->Document(), FStyles->Style, viewer->palette(),
                          MarkerFootnotes(tab->Footnotes(), tab->Markers()));
    if (printer)
        FPrint.PaginateForPrinter(*printer);
    else
        FPrint.Paginate(A4Page());
    FPreview->SetPageImage(FPrint.RenderPageImage(1));
    FPreview->SetPages(FPrint.PagesCount(), 1);
    for (;;) {
        FPreview->setResult(QDialog::Rejected);
        FDialogs->Run(*FPreview);
        if (FPreview->result() == TfrmPrint::SavePdfResult) {
            // The lines of the pages chosen, laid out again on paper.
            const auto lines = [&](int first, int last) {
                SavePdf(tab, FPrint.Pages().LinesOf(first).first, FPrint.Pages().LinesOf(last).second);
            };
            switch (FPreview->Chosen()) {
            case TfrmPrint::Range::All: SavePdf(tab); break;
            case TfrmPrint::Range::Current: lines(FPreview->CurrentPage(), FPreview->CurrentPage()); break;
            case TfrmPrint::Range::FromTo: lines(FPreview->From(), FPreview->To()); break;
            }
            return;
        }
        if (FPreview->result() != QDialog::Accepted) return;
        if (printer) break;
        // Printing is refused, but the preview comes back as it was (page, range), so that
        // what was chosen there can still be saved with its own button.
        FDialogs->Error(FWindow, QStringLiteral("Nie można drukować: w systemie nie ma drukarki domyślnej.") +
                                     QStringLiteral("\r\nDokument można zapisać jako PDF przyciskiem „Zapisz jako PDF…” podglądu."));
    }
    // The job is named after the document as it was opened.
    const QString title = Cp1250::ToQString(tab->OpenedAs());
    switch (FPreview->Chosen()) {
    case TfrmPrint::Range::All:
        FPrint.PrintAllPages(*printer, QStringLiteral("Drukowanie:") + title + QStringLiteral(" "));
        break;
    case TfrmPrint::Range::Current: {
        const int page = FPreview->CurrentPage();
        FPrint.PrintPageRange(*printer, page, page, QStringLiteral("Drukowanie:%1 strony %2 ").arg(title).arg(page));
        break;
    }
    case TfrmPrint::Range::FromTo: {
        const int from = FPreview->From(), to = FPreview->To();
        FPrint.PrintPageRange(*printer, from, to, QStringLiteral("Drukowanie:%1 od %2 do %3 ").arg(title).arg(from).arg(to));
        break;
    }
    }
}

void TDocumentOutput::ShowPreviewPage()
{
    if (FPrint.PagesCount() == 0) return;
    FPreview->SetPageImage(FPrint.RenderPageImage(FPreview->CurrentPage()));
}

void TDocumentOutput::CannotSave(const QString& file, const QString& reason)
{
    FDialogs->Error(FWindow, QStringLiteral("Nie można zapisać pliku: ") + file + QStringLiteral("\r\n") + reason);
}

// What the save dialogs refuse (a folder that does not exist, a file that may not be
// written) and the replace question; checked here for every save, so that every way of
// naming the file meets the same rules. False: nothing is to be written.
bool TDocumentOutput::CanWriteTo(const std::filesystem::path& path, const QString& file)
{
    std::error_code ec;
    const std::filesystem::path folder = path.parent_path();
    if (!folder.empty() && !std::filesystem::is_directory(folder, ec)) {
        CannotSave(file, QStringLiteral("Nie ma folderu: ") + QString::fromStdU16String(folder.u16string()));
        return false;
    }
    const bool exists = std::filesystem::exists(path, ec);
    if (exists && ReadOnly(path)) {
        CannotSave(file, QStringLiteral("Plik jest tylko do odczytu."));
        return false;
    }
    return !exists || FDialogs->ConfirmReplace(FWindow, file);
}

// On the default printer's page when there is one, on A4 otherwise.
void TDocumentOutput::SavePdf(TDocumentTab* tab, int fromLine, int toLine)
{
    if (Refuse(tab)) return;
    TRichView* viewer = tab->Viewer();
    // A journal entry's PDF is titled with its reference, as its tab is.
    const QString title = tab->Caption();
    const auto chosen = FDialogs->SavePdfFile(FWindow, title + QStringLiteral(".pdf"));
    if (!chosen) return;
    QString file = *chosen;
    if (!file.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)) file += QStringLiteral(".pdf");
    const std::filesystem::path path(file.toStdU16String());
    if (!CanWriteTo(path, file)) return;
    std::unique_ptr<QPrinter> printer = PrinterFactory ? PrinterFactory() : nullptr;
    const QPageLayout page = printer ? printer->pageLayout() : A4Page();
    std::string reason;
    const std::vector<TStringList> notes = MarkerFootnotes(tab->Footnotes(), tab->Markers());
    if (!SaveAsPdf(viewer->Document(), FStyles->Style, viewer->palette(), page, path, title, fromLine, toLine, &reason,
                   &notes))
        CannotSave(file, QString::fromUtf8(reason.c_str()));
}

void TDocumentOutput::Save(TDocumentTab* tab) { Save(tab, false); }

void TDocumentOutput::SaveWithFootnotes(TDocumentTab* tab) { Save(tab, true); }

void TDocumentOutput::Save(TDocumentTab* tab, bool withFootnotes)
{
    if (Refuse(tab)) return;
    TRichView* viewer = tab->Viewer();
    const auto choice = FDialogs->SaveFile(FWindow, tab->Caption(), FSaveFilter);
    if (!choice) return;
    FSaveFilter = choice->FilterIndex;
    static const char* Extensions[] = {".html", ".htm", ".txt"};
    const int type = std::clamp(choice->FilterIndex, 1, 3);
    // The extension goes onto every name, even one that has an extension already.
    const QString file = choice->FileName + QString::fromLatin1(Extensions[type - 1]);
    const std::filesystem::path path(file.toStdU16String());
    if (!CanWriteTo(path, file)) return;
    std::string reason;
    bool saved;
    const TNotes notes = withFootnotes ? FootnoteTexts(tab->Footnotes()) : TNotes();
    if (type == 3) {
        saved = SaveAsText(viewer->Document(), path, TextLineWidth, &reason, notes);
    } else {
        // The colours the user saw, text made readable on the background as on the screen.
        const ColorResolver colors = [viewer](TColor c) { return std::uint32_t(StyleColorOf(viewer->ResolveTextColor(c))); };
        saved = SaveAsHtml(viewer->Document(), FStyles->Style, path, "Lexoria", "rvimg", true, colors, &reason, notes);
    }
    if (!saved) CannotSave(file, QString::fromUtf8(reason.c_str()));
}

void TDocumentOutput::Copy(TDocumentTab* tab)
{
    if (!Refuse(tab)) tab->Viewer()->CopySelectionAsText();
}

void TDocumentOutput::SelectAll(TDocumentTab* tab)
{
    if (Refuse(tab)) return;
    tab->Viewer()->SelectAllText();
    tab->Viewer()->viewport()->repaint();
}

} // namespace lexoria
