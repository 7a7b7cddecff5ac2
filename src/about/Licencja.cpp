/*
 * Shows the licence in a dialog, turning RTF into HTML on the way. LoadText reads the file's
 * bytes, RtfToHtml writes the runs from ReadRtf as paragraphs, and LinkedHtml makes the web
 * addresses in each run into links. A clicked link passes through LinkTarget to OpenLink. The
 * constructor leaves the text empty, so LoadText has to be called to fill it.
 */
#include "Licencja.h"

#include "Cp1250.h"
#include "Errors.h"
#include "RtfReader.h"
#include "WebLinks.h"
#include "WindowPlacement.h"

#include <QPushButton>
#include <QRegularExpression>
#include <QTextBrowser>

#include <fstream>
#include <sstream>

namespace lexoria {

namespace {

// Web addresses in plain text: with a scheme, or starting with "www.".
const QRegularExpression& UrlPattern()
{
    static const QRegularExpression re(QStringLiteral(R"((?:https?://|www\.)[^\s<>"]+[^\s<>".,;:!?)])"));
    return re;
}

QString LinkedHtml(const QString& text)
{
    // Matching runs on the raw text and each piece is escaped afterwards; escaping first would put
    // entities into the addresses.
    QString out;
    qsizetype at = 0;
    for (auto it = UrlPattern().globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        out += text.mid(at, m.capturedStart() - at).toHtmlEscaped();
        // Both values go into one arg call, so a "%2" inside an address is not taken for the
        // second placeholder.
        out += QStringLiteral("<a href=\"%1\">%2</a>").arg(m.captured().toHtmlEscaped(), m.captured().toHtmlEscaped());
        at = m.capturedEnd();
    }
    return out + text.mid(at).toHtmlEscaped();
}

} // namespace

QString RtfToHtml(std::string_view rtf)
{
    QString html = QStringLiteral("<p>");
    for (const TRtfRun& run : ReadRtf(rtf)) {
        if (run.ParagraphEnd) {
            html += QStringLiteral("</p><p>");
            continue;
        }
        QString text = run.CodePoint ? QString::fromUcs4(&run.CodePoint, 1) : Cp1250::ToQString(run.Bytes);
        // Escaping comes before the bold and italic tags are added, which would otherwise be shown
        // as text.
        text = LinkedHtml(text);
        if (run.Bold) text = QStringLiteral("<b>") + text + QStringLiteral("</b>");
        if (run.Italic) text = QStringLiteral("<i>") + text + QStringLiteral("</i>");
        html += text;
    }
    return html + QStringLiteral("</p>");
}

QUrl TfLicencja::LinkTarget(const QString& linkText)
{
    // A text that carries its scheme opens as it is; any other gets "http://" in front.
    if (linkText.startsWith(QLatin1String("http://")) || linkText.startsWith(QLatin1String("https://")))
        return QUrl(linkText);
    return QUrl(QStringLiteral("http://") + linkText);
}

TfLicencja::TfLicencja(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Licencja"));
    setFixedSize(602, 305);
    FText = new QTextBrowser(this);
    FText->setGeometry(0, 0, 602, 257);
    // Otherwise the browser would load a clicked address itself, in place of the licence.
    FText->setOpenLinks(false);
    connect(FText, &QTextBrowser::anchorClicked, this, [](const QUrl& url) { OpenLink(LinkTarget(url.toString())); });
    auto* close = new QPushButton(QStringLiteral("Zamknij"), this);
    close->setGeometry(520, 272, 75, 25);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    MoveToScreenCentre(*this);
}

void TfLicencja::LoadText(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in) throw FileOpenError("Cannot open file \"" + file.string() + "\"");
    std::stringstream bytes;
    bytes << in.rdbuf();
    FText->setHtml(RtfToHtml(bytes.str()));
}

} // namespace lexoria
