#pragma once
// What leaves the program from a document: saving as HTML or text, the print preview and
// printing, PDF files, and the clipboard. Each command works on the document it is given
// (the active tab); without one it says to open a code first.

#include "Dialogs.h"
#include "RVPrint.h"

#include <QObject>

#include <filesystem>
#include <functional>
#include <memory>

class QPrinter;
class QWidget;

namespace lexoria {

class TDocumentTab;
class TfrmPrint;
class TRVStyleTable;

class TDocumentOutput final : public QObject {
    Q_OBJECT
public:
    // window: the main window, over which dialogs and the preview stand.
    TDocumentOutput(QWidget* window, std::shared_ptr<Dialogs> dialogs, TRVStyleTable* styles);

    // The given save (HTML or text, the text alone), and the same with the footnotes after
    // the text.
    void Save(TDocumentTab* tab);
    void SaveWithFootnotes(TDocumentTab* tab);
    void Print(TDocumentTab* tab);
    // Lines fromLine..toLine (-1: to the end) as a PDF file.
    void SavePdf(TDocumentTab* tab, int fromLine = 0, int toLine = -1);
    void Copy(TDocumentTab* tab);
    void SelectAll(TDocumentTab* tab);
    // The preview asks for the image of the page it shows.
    void ShowPreviewPage();
    TfrmPrint* Preview() const { return FPreview; }

    // Where print jobs go: the default printer, or nothing when there is none. Tests put a
    // PDF file in its place.
    std::function<std::unique_ptr<QPrinter>()> PrinterFactory;

private:
    void Save(TDocumentTab* tab, bool withFootnotes);
    bool Refuse(TDocumentTab* tab);
    bool CanWriteTo(const std::filesystem::path& path, const QString& file);
    void CannotSave(const QString& file, const QString& reason);

    QWidget* FWindow;
    std::shared_ptr<Dialogs> FDialogs;
    TRVStyleTable* FStyles;
    TfrmPrint* FPreview;
    TRVPrint FPrint;
    int FSaveFilter = 1;
};

} // namespace lexoria
