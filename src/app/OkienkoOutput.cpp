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
    std::unique_ptr<QPrinter> printer = PrinterFactory ? PrinterFactory() : nullptr;
    if (!printer) {
        FDialogs->Error(this, QStringLiteral("Nie można drukować: w systemie nie ma drukarki domyślnej."));
        return;
    }
    FPrint.SetPrintSource(viewer->Document(), FStyles->Style, viewer->palette());
    FPrint.PaginateForPrinter(*printer);
    FPrintPreview->SetPageImage(FPrint.RenderPageImage(1));
    FPrintPreview->SetPages(FPrint.PagesCount(), 1);
    FPrintPreview->setResult(QDialog::Rejected);
    FDialogs->Run(*FPrintPreview);
    if (FPrintPreview->result() != QDialog::Accepted) return;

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
    const auto cannotSave = [&](const QString& reason) {
        FDialogs->Error(this, QStringLiteral("Nie można zapisać pliku: ") + file + QStringLiteral("\r\n") + reason);
    };
    // What the save dialog refuses: a folder that does not exist, a file that may not be
    // written. Checked here, so that every way of naming the file meets the same rules.
    std::error_code ec;
    const std::filesystem::path folder = path.parent_path();
    if (!folder.empty() && !std::filesystem::is_directory(folder, ec)) {
        cannotSave(QStringLiteral("Nie ma folderu: ") + QString::fromStdU16String(folder.u16string()));
        return;
    }
    const bool exists = std::filesystem::exists(path, ec);
    if (exists && ReadOnly(path)) {
        cannotSave(QStringLiteral("Plik jest tylko do odczytu."));
        return;
    }
    if (exists && !FDialogs->ConfirmReplace(this, file)) return;
    std::string reason;
    bool saved;
    if (type == 3) {
        saved = SaveAsText(viewer->Document(), path, TextLineWidth, &reason);
    } else {
        // The colours the user saw, text made readable on the background as on the screen.
        const ColorResolver colors = [viewer](TColor c) { return std::uint32_t(StyleColorOf(viewer->ResolveTextColor(c))); };
        saved = SaveAsHtml(viewer->Document(), FStyles->Style, path, "Lexoria", "rvimg", true, colors, &reason);
    }
    if (!saved) cannotSave(QString::fromLocal8Bit(reason.c_str()));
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
