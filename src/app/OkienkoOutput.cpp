// The main window's save, clipboard and print commands.
#include "Okienko.h"

#include "Cp1250.h"
#include "PrintFrm.h"
#include "SaveFiles.h"

#include <QPrinter>
#include <filesystem>

namespace lexoria {

void TfLexoria::Drukuj1Click()
{
    TRichView* viewer = ActiveViewer();
    if (!viewer) {
        ShowNoDocumentMessage();
        return;
    }
    // Without a printer the preview still opens, on A4, so that pages can be looked at and
    // saved as PDF; only printing itself is refused.
    std::unique_ptr<QPrinter> printer = PrinterFactory ? PrinterFactory() : nullptr;
    FPrint.SetPrintSource(viewer->Document(), FStyles->Style, viewer->palette());
    if (printer)
        FPrint.PaginateForPrinter(*printer);
    else
        FPrint.Paginate(A4Page());
    FPrintPreview->SetPageImage(FPrint.RenderPageImage(1));
    FPrintPreview->SetPages(FPrint.PagesCount(), 1);
    FPrintPreview->setResult(QDialog::Rejected);
    FDialogs->Run(*FPrintPreview);
    if (FPrintPreview->result() == TfrmPrint::SavePdfResult) {
        // The lines of the pages chosen, laid out again on paper.
        const auto lines = [this](int first, int last) {
            SavePdf(FPrint.Pages().LinesOf(first).first, FPrint.Pages().LinesOf(last).second);
        };
        switch (FPrintPreview->Chosen()) {
        case TfrmPrint::Range::All: SavePdf(0, -1); break;
        case TfrmPrint::Range::Current: lines(FPrintPreview->CurrentPage(), FPrintPreview->CurrentPage()); break;
        case TfrmPrint::Range::FromTo: lines(FPrintPreview->From(), FPrintPreview->To()); break;
        }
        return;
    }
    if (FPrintPreview->result() != QDialog::Accepted) return;
    if (!printer) {
        FDialogs->Error(this, QStringLiteral("Nie można drukować: w systemie nie ma drukarki domyślnej.") +
                                  QStringLiteral("\r\nDokument można zapisać jako PDF: Pliki, Zapisz jako PDF…"));
        return;
    }

    const QString title = Cp1250::ToQString(FDocumentTitles[std::size_t(FTabs->currentIndex())]);
    switch (FPrintPreview->Chosen()) {
    case TfrmPrint::Range::All:
        FPrint.PrintAllPages(*printer, QStringLiteral("Drukowanie:") + title + QStringLiteral(" "));
        break;
    case TfrmPrint::Range::Current: {
        const int page = FPrintPreview->CurrentPage();
        FPrint.PrintPageRange(*printer, page, page, QStringLiteral("Drukowanie:%1 strony %2 ").arg(title).arg(page));
        break;
    }
    case TfrmPrint::Range::FromTo: {
        const int from = FPrintPreview->From(), to = FPrintPreview->To();
        FPrint.PrintPageRange(*printer, from, to, QStringLiteral("Drukowanie:%1 od %2 do %3 ").arg(title).arg(from).arg(to));
        break;
    }
    }
}

void TfLexoria::CannotSave(const QString& file, const QString& reason)
{
    FDialogs->Error(this, QStringLiteral("Nie można zapisać pliku: ") + file + QStringLiteral("\r\n") + reason);
}

void TfLexoria::ZapiszPdfClick()
{
    if (!ActiveViewer()) {
        ShowNoDocumentMessage();
        return;
    }
    SavePdf(0, -1);
}

// What the save dialogs refuse (a folder that does not exist, a file that may not be
// written) and the replace question; checked here for every save, so that every way of
// naming the file meets the same rules. False: nothing is to be written.
bool TfLexoria::CanWriteTo(const std::filesystem::path& path, const QString& file)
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
    return !exists || FDialogs->ConfirmReplace(this, file);
}

// Lines fromLine..toLine (-1: to the end) of the active document as a PDF file, on the
// default printer's page when there is one and on A4 otherwise.
void TfLexoria::SavePdf(int fromLine, int toLine)
{
    TRichView* viewer = ActiveViewer();
    if (!viewer) return;
    // A journal entry's PDF is titled with its reference, as its tab is.
    const QString title = FTabs->tabText(FTabs->currentIndex());
    const auto chosen = FDialogs->SavePdfFile(this, title + QStringLiteral(".pdf"));
    if (!chosen) return;
    QString file = *chosen;
    if (!file.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)) file += QStringLiteral(".pdf");
    const std::filesystem::path path(file.toStdU16String());
    if (!CanWriteTo(path, file)) return;
    std::unique_ptr<QPrinter> printer = PrinterFactory ? PrinterFactory() : nullptr;
    const QPageLayout page = printer ? printer->pageLayout() : A4Page();
    std::string reason;
    if (!SaveAsPdf(viewer->Document(), FStyles->Style, viewer->palette(), page, path, title, fromLine, toLine, &reason))
        CannotSave(file, QString::fromUtf8(reason.c_str()));
}

void TfLexoria::StronaWydruku()
{
    if (FPrint.PagesCount() == 0) return;
    FPrintPreview->SetPageImage(FPrint.RenderPageImage(FPrintPreview->CurrentPage()));
}

void TfLexoria::Zapisz1Click()
{
    TRichView* viewer = ActiveViewer();
    if (!viewer) {
        ShowNoDocumentMessage();
        return;
    }
    const auto choice = FDialogs->SaveFile(this, FTabs->tabText(FTabs->currentIndex()), FSaveFilter);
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
    if (type == 3) {
        saved = SaveAsText(viewer->Document(), path, TextLineWidth, &reason);
    } else {
        // The colours the user saw, text made readable on the background as on the screen.
        const ColorResolver colors = [viewer](TColor c) { return std::uint32_t(StyleColorOf(viewer->ResolveTextColor(c))); };
        saved = SaveAsHtml(viewer->Document(), FStyles->Style, path, "Lexoria", "rvimg", true, colors, &reason);
    }
    if (!saved) CannotSave(file, QString::fromUtf8(reason.c_str()));
}

void TfLexoria::KopiujClick()
{
    if (TRichView* viewer = ActiveViewer())
        viewer->CopySelectionAsText();
    else
        ShowNoDocumentMessage();
}

void TfLexoria::ZaznaczWszystkoClick()
{
    if (TRichView* viewer = ActiveViewer()) {
        viewer->SelectAllText();
        viewer->viewport()->repaint();
    } else {
        ShowNoDocumentMessage();
    }
}

} // namespace lexoria
