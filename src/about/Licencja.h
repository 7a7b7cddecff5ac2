#pragma once
// The licence window: the text of "Licencja.rtf" from the program's folder, with its web
// addresses as links.

#include <QDialog>

#include <filesystem>

class QTextBrowser;

namespace lexoria {

class TfLicencja : public QDialog {
    Q_OBJECT
public:
    // Throws FileOpenError when the file cannot be read; the window is then shown empty by
    // the caller after the error.
    explicit TfLicencja(QWidget* parent = nullptr);
    void LoadText(const std::filesystem::path& file);
    QTextBrowser* Text() const { return FText; }
    // What a click on a link opens: "http://" before a text without a scheme.
    static QUrl LinkTarget(const QString& linkText);

private:
    QTextBrowser* FText;
};

// The RTF as HTML for a text browser, with web addresses made links.
QString RtfToHtml(std::string_view rtf);

} // namespace lexoria
