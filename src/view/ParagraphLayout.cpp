#include "ParagraphLayout.h"

#include "Folding.h"

#include "Cp1250.h"
#include "MarkerPicture.h"

#include <cmath>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextLine>

namespace lexoria {

// Items checkpoint, text, checkpoint, text, with both texts starting a line, give the ranges 0 to
// 3 and 3 to 4, the end not included. The ranges cover all items without gaps, which lookups by
// item depend on.
std::vector<TParagraphRange> SplitParagraphs(const TRVDocument& doc)
{
    std::vector<TParagraphRange> paras;
    bool hasContent = false;
    const auto& items = doc.Items();
    for (std::size_t i = 0; i < items.size(); ++i) {
        const TRVItem& item = items[i];
        const bool content = item.Kind != ItemKind::Checkpoint;
        // A paragraph that so far holds only checkpoints takes the next line-starting item instead
        // of ending before it.
        if (paras.empty() || (content && item.StartsLine && hasContent)) {
            paras.push_back({});
            paras.back().FirstItem = std::uint32_t(i);
            hasContent = false;
        }
        TParagraphRange& para = paras.back();
        para.EndItem = std::uint32_t(i + 1);
        // The first text or hotspot decides the alignment for the whole paragraph; one that begins
        // with a hotspot is not centred.
        if (content && !hasContent) {
            para.Centred = item.Kind == ItemKind::Text && item.Centred;
            hasContent = true;
        }
        if (item.Kind == ItemKind::Text) para.Chars += item.TextLength;
        if (item.Kind == ItemKind::Hotspot) para.Chars += 1;
    }
    return paras;
}

QFont StyleFont(const TRVStyle& styles, int style)
{
    // Style numbers beyond the table wrap around by the remainder.
    const TFontInfo& f = styles.TextStyles[std::size_t(style % StyleCount)];
    QFont font(QString::fromStdString(f.FontName));
    // Qt accepts only point sizes above zero, so smaller ones become 1.
    font.setPointSize(std::max(1, f.Size));
    font.setBold(f.Bold);
    font.setItalic(f.Italic);
    font.setUnderline(f.Underline);
    font.setStrikeOut(f.StrikeOut);
    return font;
}

QColor ResolveStyleColor(const QPalette& palette, TColor color)
{
    if (IsSystemColor(color)) {
        if (color == clHighlight) return palette.color(QPalette::Highlight);
        if (color == clHighlightText) return palette.color(QPalette::HighlightedText);
        if (color == clWindow) return palette.color(QPalette::Base);
        // System colours other than the three above are all treated as text.
        return palette.color(QPalette::Text);
    }
    const std::uint32_t bgr = std::uint32_t(color);
    return QColor(RedOf(bgr), GreenOf(bgr), BlueOf(bgr));
}

QColor ResolveTextColor(const QPalette& palette, TColor color, TColor background)
{
    const QColor resolved = ResolveStyleColor(palette, color);
    if (color == clWindow || color == clHighlight || color == clHighlightText) return resolved;
    const QColor ground = ResolveStyleColor(palette, background);
    // A system text colour on the document's own background: black or white, whichever reads.
    if (IsSystemColor(color)) return ReadableOn(resolved, ground);
    // A colour of the document's own (a heading's black, a link's green, the colour chosen
    // with the font) on whatever background it stands on, the document's chosen one or the
    // desktop's: its own hue, made light or dark enough to read there. Colours that read are
    // drawn as they are.
    return ReadableTint(resolved, ground);
}

namespace {

bool Alphanumeric(char c) { return IsWordByte(std::uint8_t(c)); }

} // namespace

// A raised part of a number is stored as "^" and the raised letters or digits ("22^1",
// "449^10"): it is drawn raised and smaller, and its "^" takes no room (a zero-width joiner
// in its place keeps every character where the item starts say). A "^" without a letter or
// digit on both sides is drawn as it is.
void RaiseSuperscripts(std::string_view bytes, QString& text, QList<QTextLayout::FormatRange>& formats)
{
    for (std::size_t caret = bytes.find('^'); caret != std::string_view::npos; caret = bytes.find('^', caret + 1)) {
        if (caret == 0 || caret + 1 >= bytes.size() || !Alphanumeric(bytes[caret - 1]) || !Alphanumeric(bytes[caret + 1]))
            continue;
        // The raised part runs to the first byte that is not a letter or digit, and may cross from
        // one item into the next.
        std::size_t end = caret + 1;
        while (end < bytes.size() && Alphanumeric(bytes[end])) ++end;
        text[qsizetype(caret)] = QChar(0x2060);
        QTextLayout::FormatRange raised;
        raised.start = int(caret + 1);
        raised.length = int(end - caret - 1);
        // Only the vertical alignment is set, so the font and colour from the item's own range
        // still apply.
        raised.format.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
        formats.push_back(raised);
    }
}

// The ranges for the items come first and the raised ones after them, both in character positions
// of the same text.
std::unique_ptr<TParagraphLayout> LayOutParagraph(const TRVDocument& doc, const TRVStyle& styles, const QPalette& palette,
                                                  const TParagraphRange& para, qreal width, qreal& height,
                                                  bool plainGlyphs)
{
    const auto font = [plainGlyphs](QFont f) {
        if (plainGlyphs) f.setStyleStrategy(QFont::PreferNoShaping);
        return f;
    };
    auto layout = std::make_unique<TParagraphLayout>();
    std::string bytes;
    bytes.reserve(para.Chars);
    QList<QTextLayout::FormatRange> formats;
    QFont markerFont = font(StyleFont(styles, BodyStyle));
    // Letter spacing is added to the space's own advance: if that is 5, the spacing is 11 and the
    // sum is the picture's 16. The advance is measured before the spacing is set.
    markerFont.setLetterSpacing(QFont::AbsoluteSpacing,
                                MarkerWidth - QFontMetricsF(markerFont).horizontalAdvance(QChar(0xA0)));
    for (std::size_t i = para.FirstItem; i < para.EndItem; ++i) {
        const TRVItem& item = doc.Item(i);
        // Recorded for checkpoints as well, before they are skipped, so that ItemStart can be
        // indexed by item number minus FirstItem.
        layout->ItemStart.push_back(std::uint32_t(bytes.size()));
        QTextLayout::FormatRange range;
        range.start = int(bytes.size());
        if (item.Kind == ItemKind::Text) {
            bytes.append(doc.TextOf(item));
            range.length = int(item.TextLength);
            range.format.setFont(font(StyleFont(styles, item.Style)));
            range.format.setForeground(ResolveTextColor(palette, styles.TextStyles[item.Style % StyleCount].Color, styles.Color));
        } else if (item.Kind == ItemKind::Hotspot) {
            // The no-break space of Windows-1250, the encoding of the document's text.
            bytes.push_back('\xA0');
            range.length = 1;
            range.format.setFont(markerFont);
        } else {
            continue;
        }
        if (range.length) formats.push_back(range);
    }
    // One character for every byte, so item starts are character positions too.
    QString text = Cp1250::ToQStringPerByte(bytes);
    RaiseSuperscripts(bytes, text, formats);
    layout->Text.setText(text);
    layout->Text.setFont(font(StyleFont(styles, BodyStyle)));
    layout->Text.setFormats(formats);
    QTextOption option;
    // Breaks between words where it can, and inside a word that is wider than the line.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setAlignment(para.Centred ? Qt::AlignHCenter : Qt::AlignLeft);
    layout->Text.setTextOption(option);
    layout->Text.setCacheEnabled(true);
    layout->Text.beginLayout();
    qreal y = 0;
    for (QTextLine line = layout->Text.createLine(); line.isValid(); line = layout->Text.createLine()) {
        // The width must be set before the height is read, since this is what fills the line with
        // text.
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout->Text.endLayout();
    height = y;
    return layout;
}

void DrawParagraphPictures(QPainter& painter, const TRVDocument& doc, const TParagraphLayout& layout,
                           const TParagraphRange& para, QPointF origin, QColor background, int firstLine, int lastLine)
{
    for (std::size_t i = para.FirstItem; i < para.EndItem; ++i) {
        if (doc.Item(i).Kind != ItemKind::Hotspot) continue;
        const int c = int(layout.ItemStart[i - para.FirstItem]);
        const QTextLine line = layout.Text.lineForTextPosition(c);
        if (!line.isValid() || line.lineNumber() < firstLine || line.lineNumber() > lastLine) continue;
        const QRectF rect(origin.x() + line.cursorToX(c), origin.y() + line.y() + (line.height() - MarkerHeight) / 2,
                          MarkerWidth, MarkerHeight);
        painter.fillRect(rect, background);
        DrawMarker(painter, rect, background);
    }
}

} // namespace lexoria
