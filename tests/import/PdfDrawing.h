#pragma once
// Small PDFs drawn with QPdfWriter the way the Sejm's consolidated texts are set, so that the
// importer reads them through pdftotext exactly as it reads the official files. The page is
// A4 at 72 dpi, so every coordinate is in points with y growing downwards, as pdftotext
// reports them. The measures are taken from the official file of Kodeks cywilny: a 12 pt
// serif body from 56.64 to 467.9 justified, rows 20.7 apart, articles at 82.22, headings
// centred and bold, raised numbers 8 pt and 4 pt up, footnotes in 10 pt at the foot with
// their numbers raised, the running header in 9 pt and the date at the foot in 10 pt, the
// side box and margin notes in 10 pt right of the body (485.5 and 492.7).
//
// Text is written in the little markup of RaisedPieces.h ("22^1.", "pracy^1)").
//
// QPdfWriter needs a QGuiApplication (offscreen will do).

#include "RaisedPieces.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QString>

#include <cctype>
#include <filesystem>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace lexoria::test {

namespace pdf {
inline constexpr double PageWidth = 595.32, PageHeight = 841.92;
inline constexpr double Left = 56.64, Indent = 82.22, Right = 467.9, Centre = (Left + Right) / 2;
inline constexpr double Body = 12, Small = 10, Header = 9;
inline constexpr double Pitch = 20.7;       // body rows
inline constexpr double SmallPitch = 11.52; // footnote and margin rows
inline constexpr double FirstRow = 89.16;   // the baseline of a page's first body row
inline constexpr double SideBoxX = 485.5, MarginX = 492.7;
inline constexpr double FootnoteX = 70.82, FootnoteTop = 690; // the first footnote's baseline
} // namespace pdf

class PdfDrawing {
public:
    explicit PdfDrawing(const std::filesystem::path& file)
        : FWriter(std::make_unique<QPdfWriter>(QString::fromStdU16String(file.u16string())))
    {
        FWriter->setResolution(72);
        FWriter->setPageLayout(QPageLayout(QPageSize(QSizeF(pdf::PageWidth, pdf::PageHeight), QPageSize::Point),
                                           QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
        FPainter = std::make_unique<QPainter>(FWriter.get());
        const QStringList families = QFontDatabase::families();
        FFamily = families.contains(QStringLiteral("Liberation Serif")) ? QStringLiteral("Liberation Serif")
                                                                          : QStringLiteral("DejaVu Serif");
    }
    ~PdfDrawing() { Finish(); }
    PdfDrawing(const PdfDrawing&) = delete;
    PdfDrawing& operator=(const PdfDrawing&) = delete;

    // Writes the file out; nothing can be drawn after.
    void Finish()
    {
        if (FPainter) FPainter->end();
        FPainter.reset();
        FWriter.reset();
    }

    int Page() const { return FPage; }

    PdfDrawing& NewPage()
    {
        FWriter->newPage();
        ++FPage;
        Y = pdf::FirstRow;
        FootY = 0;
        return *this;
    }

    // ----- Page furniture

    // "©Kancelaria Sejmu" and "s. 3/12" above the text, as on every page of the current files.
    PdfDrawing& Header(int page, int pages)
    {
        Text(pdf::Left, 54.0, "©Kancelaria Sejmu", pdf::Header);
        const std::string count = "s. " + std::to_string(page) + "/" + std::to_string(pages);
        Text(467.76 - Width(count, pdf::Header), 54.0, count, pdf::Header);
        return *this;
    }

    // The date of the text at the foot, right-aligned.
    PdfDrawing& Date(const std::string& date = "2025-11-13")
    {
        Text(467.77 - Width(date, pdf::Small), 787.77, date, pdf::Small);
        return *this;
    }

    // A page number centred at the foot or above the text, as older files have it ("- 5 -",
    // "-5-").
    PdfDrawing& PageNumber(const std::string& number, bool top = false)
    {
        Text(pdf::Centre - Width(number, pdf::Small) / 2, top ? 54.0 : 805.0, number, pdf::Small);
        return *this;
    }

    // ----- The text column; Y is the baseline of the next row.

    double Y = pdf::FirstRow;

    // A centred row (titles and headings are bold), with the space that sets headings apart
    // after it.
    PdfDrawing& Centred(const std::string& text, bool bold = true) { return Centred(std::vector<std::string>{text}, bold); }

    // Centred rows of one title or heading name, at the body's row distance.
    PdfDrawing& Centred(const std::vector<std::string>& rows, bool bold = true)
    {
        for (const std::string& text : rows) {
            Words(pdf::Centre - Width(text, pdf::Body, bold) / 2, Y, text, pdf::Body, bold);
            Y += pdf::Pitch;
        }
        return Space();
    }

    // A title set with its letters spaced out, pieces as pdftotext sees them ("U S T AWA"):
    // narrower gaps than spaces.
    PdfDrawing& Spaced(const std::string& pieces, double gap = 2.7)
    {
        const std::vector<std::string> words = Split(pieces);
        double width = 0;
        for (const std::string& w : words) width += WordWidth(w, pdf::Body, true) + gap;
        double x = pdf::Centre - (width - gap) / 2;
        for (const std::string& w : words) x = Word(x, Y, w, pdf::Body, true) + gap;
        Y += pdf::Pitch;
        return Space();
    }

    // A row as it comes, from x: a paragraph's last row, or a short one.
    PdfDrawing& Row(double x, const std::string& text, double size = pdf::Body)
    {
        Words(x, Y, text, size, false);
        Y += RowPitch(size);
        return *this;
    }

    // A justified row: its words spread from x to the right edge.
    PdfDrawing& Full(double x, const std::string& text, double size = pdf::Body, double right = pdf::Right)
    {
        Justified(x, Y, text, size, right, 0);
        Y += RowPitch(size);
        return *this;
    }

    // A paragraph: its first row from first, the rest from next, wrapped at the right edge,
    // every row but the last justified. An article's label ("Art. 5.") is bold, as the
    // official files set it.
    PdfDrawing& Paragraph(double first, double next, const std::string& text, double size = pdf::Body)
    {
        for (const TRow& row : Wrap(first, next, text, size, pdf::Right)) {
            if (row.Last)
                Words(row.X, Y, row.Text, size, false, row.Bold);
            else
                Justified(row.X, Y, row.Text, size, pdf::Right, row.Bold);
            Y += RowPitch(size);
        }
        return *this;
    }

    // An article as the current files set it: its label at the indent, its text wrapping to
    // the left edge, a little space after it.
    PdfDrawing& Article(const std::string& text) { return Paragraph(pdf::Indent, pdf::Left, text).Space(); }

    // A point, letter or tiret: its label at labelX, its text from textX and wrapping there.
    PdfDrawing& Item(double labelX, double textX, const std::string& label, const std::string& text)
    {
        Words(labelX, Y, label, pdf::Body, false);
        for (const TRow& row : Wrap(textX, textX, text, pdf::Body, pdf::Right)) {
            if (row.Last)
                Words(row.X, Y, row.Text, pdf::Body, false);
            else
                Justified(row.X, Y, row.Text, pdf::Body, pdf::Right, 0);
            Y += pdf::Pitch;
        }
        return *this;
    }

    PdfDrawing& Space(double points = 6.0)
    {
        Y += points;
        return *this;
    }

    // ----- The foot and the margin

    // The footnotes of the page, from FootY down (pdf::FootnoteTop when the page has none
    // yet). number is drawn raised ("1)"); the text wraps at the body's right edge, every row
    // but the last justified. runsOn: the footnote goes on on the next page, so its last row
    // here is justified too.
    double FootY = 0;
    PdfDrawing& Footnote(const std::string& number, const std::string& text, bool runsOn = false)
    {
        if (FootY <= 0) FootY = pdf::FootnoteTop;
        const double raised = pdf::Small * 2 / 3;
        Text(pdf::Left, FootY - pdf::Small / 3, number, raised);
        FootText(text, runsOn);
        return *this;
    }

    // Small print at the foot that continues the last footnote of the page before.
    PdfDrawing& FootText(const std::string& text, bool runsOn = false)
    {
        if (FootY <= 0) FootY = pdf::FootnoteTop;
        const std::vector<TRow> rows = Wrap(pdf::FootnoteX, pdf::FootnoteX, text, pdf::Small, pdf::Right);
        for (const TRow& row : rows) {
            if (row.Last && !runsOn)
                Words(row.X, FootY, row.Text, pdf::Small, false);
            else
                Justified(row.X, FootY, row.Text, pdf::Small, pdf::Right, 0);
            FootY += pdf::SmallPitch;
        }
        return *this;
    }

    // A note in the right margin (the side box of the first page at pdf::SideBoxX), its rows
    // given as they stand, the first with its baseline at y.
    PdfDrawing& Margin(double y, const std::vector<std::string>& rows, double x = pdf::MarginX)
    {
        for (const std::string& r : rows) {
            Words(x, y, r, pdf::Small, false);
            y += pdf::SmallPitch;
        }
        return *this;
    }

    // A picture and no text.
    PdfDrawing& Picture()
    {
        QImage image(200, 100, QImage::Format_RGB32);
        image.fill(Qt::white);
        for (int x = 0; x < 200; ++x)
            for (int y = 40; y < 60; ++y) image.setPixel(x, y, qRgb(x, 0, 0));
        FPainter->drawImage(QRectF(pdf::Left, 100, 400, 200), image);
        return *this;
    }

    // Words from x at a baseline with the font's own spaces; returns where the last ends.
    double Words(double x, double baseline, const std::string& text, double size, bool bold, std::size_t boldWords = 0)
    {
        const double space = Width(" ", size, bold);
        std::size_t n = 0;
        for (const std::string& w : Split(text)) x = Word(x, baseline, w, size, bold || n++ < boldWords) + space;
        return x - space;
    }

    // Text drawn as it is, one run.
    double Text(double x, double baseline, const std::string& text, double size, bool bold = false)
    {
        const QFont font = Font(size, bold);
        const QString s = QString::fromStdString(text);
        FPainter->setFont(font);
        FPainter->drawText(QPointF(x, baseline), s);
        return x + QFontMetricsF(font, FWriter.get()).horizontalAdvance(s);
    }

    // The width of text in the markup, as drawn.
    double Width(const std::string& text, double size, bool bold = false)
    {
        double width = 0;
        const std::vector<std::string> words = Split(text);
        for (const std::string& w : words) width += WordWidth(w, size, bold);
        if (words.size() > 1) width += double(words.size() - 1) * Advance(" ", size, bold);
        if (words.empty()) width = Advance(text, size, bold);
        return width;
    }

private:
    using TPiece = raised::TPiece;
    static std::vector<TPiece> Pieces(const std::string& word) { return raised::Pieces(word); }
    struct TRow {
        double X = 0;
        std::string Text;
        bool Last = false;
        std::size_t Bold = 0; // words in bold at its start
    };

    static double RowPitch(double size) { return size >= pdf::Body ? pdf::Pitch : pdf::SmallPitch; }

    static std::vector<std::string> Split(const std::string& text)
    {
        std::istringstream in(text);
        std::vector<std::string> words;
        for (std::string w; in >> w;) words.push_back(w);
        return words;
    }

    QFont Font(double size, bool bold) const
    {
        QFont font(FFamily);
        font.setPointSizeF(size);
        font.setBold(bold);
        font.setKerning(false);
        return font;
    }

    double Advance(const std::string& text, double size, bool bold) const
    {
        return QFontMetricsF(Font(size, bold), FWriter.get()).horizontalAdvance(QString::fromStdString(text));
    }

    double WordWidth(const std::string& word, double size, bool bold) const
    {
        double width = 0;
        for (const TPiece& p : Pieces(word)) width += Advance(p.Text, p.Raised ? size * 2 / 3 : size, bold && !p.Raised);
        return width;
    }

    double Word(double x, double baseline, const std::string& word, double size, bool bold)
    {
        for (const TPiece& p : Pieces(word)) {
            if (p.Raised)
                x = Text(x, baseline - size / 3, p.Text, size * 2 / 3);
            else
                x = Text(x, baseline, p.Text, size, bold);
        }
        return x;
    }

    void Justified(double x, double baseline, const std::string& text, double size, double right, std::size_t boldWords)
    {
        const std::vector<std::string> words = Split(text);
        double width = 0;
        for (std::size_t i = 0; i < words.size(); ++i) width += WordWidth(words[i], size, i < boldWords);
        const double gap = words.size() > 1 ? (right - x - width) / double(words.size() - 1) : 0;
        if (words.size() > 1 && gap < Advance(" ", size, false) * 0.9) throw std::logic_error("too long for one row: " + text);
        for (std::size_t i = 0; i < words.size(); ++i) x = Word(x, baseline, words[i], size, i < boldWords) + gap;
    }

    // Rows of a paragraph; an article's label words are bold.
    std::vector<TRow> Wrap(double first, double next, const std::string& text, double size, double right)
    {
        const std::vector<std::string> words = Split(text);
        const std::size_t bold = words.size() >= 2 && words[0] == "Art." ? 2 : 0;
        const double space = Advance(" ", size, false);
        std::vector<TRow> rows;
        TRow row{first, {}, false, bold};
        double used = 0;
        for (std::size_t i = 0; i < words.size(); ++i) {
            const double width = WordWidth(words[i], size, i < bold);
            if (!row.Text.empty() && row.X + used + space + width > right + 0.01) {
                rows.push_back(row);
                row = TRow{next, {}, false, 0};
                used = 0;
            }
            used += (row.Text.empty() ? 0 : space) + width;
            row.Text += (row.Text.empty() ? "" : " ") + words[i];
        }
        row.Last = true;
        rows.push_back(row);
        return rows;
    }

    std::unique_ptr<QPdfWriter> FWriter;
    std::unique_ptr<QPainter> FPainter;
    QString FFamily;
    int FPage = 1;
};

} // namespace lexoria::test
