#pragma once
// Laying out one paragraph of a document model with QTextLayout: the viewer uses it for the
// screen, the printing component for pages. A paragraph is the run of items from one that
// starts a line up to the next; a footnote-marker picture holds its place in the text as a
// no-break space as wide as the picture.

#include "RVStyle.h"
#include "RVDocument.h"
#include "Readability.h"

#include <QPalette>
#include <QTextLayout>

#include <climits>
#include <memory>
#include <vector>

class QPainter;

namespace lexoria {

struct TParagraphRange {
    std::uint32_t FirstItem = 0, EndItem = 0;
    std::uint32_t Chars = 0;
    bool Centred = false;
};

struct TParagraphLayout {
    QTextLayout Text;
    std::vector<std::uint32_t> ItemStart; // character where each item of the paragraph starts
};

// Checkpoints take no room: one before a paragraph's first item belongs to the paragraph
// before it, one at the very start to the first paragraph.
std::vector<TParagraphRange> SplitParagraphs(const TRVDocument& doc);

QFont StyleFont(const TRVStyle& styles, int style);
QColor ResolveStyleColor(const QPalette& palette, TColor color);
// The raised parts of numbers ("22^1") in a paragraph's text, as formats, their "^" made a
// character of no width.
void RaiseSuperscripts(std::string_view bytes, QString& text, QList<QTextLayout::FormatRange>& formats);

// A style's text colour as drawn on the style table's background. A system text colour comes
// from the desktop's palette, which a dark theme makes light, while the document keeps its
// own pale background: it is made black or white, whichever reads there. The style table's
// fixed colours are made readable on the background too (a black one chosen, or the
// desktop's own in a footnote window), their hues kept. The palette's background and
// selection colours are taken as they are.
QColor ResolveTextColor(const QPalette& palette, TColor color, TColor background);
inline TColor StyleColorOf(const QColor& c) { return TColor(c.red() | c.green() << 8 | c.blue() << 16); }

// Lays the paragraph out in lines of the given width; height receives the total height.
// plainGlyphs: one glyph for every character, no ligatures ("fi" drawn as one glyph would be
// read back from a PDF as another character), for pages printed or saved.
std::unique_ptr<TParagraphLayout> LayOutParagraph(const TRVDocument& doc, const TRVStyle& styles, const QPalette& palette,
                                                  const TParagraphRange& para, qreal width, qreal& height,
                                                  bool plainGlyphs = false);

// Draws the marker pictures of the lines first..last of a laid-out paragraph at origin.
void DrawParagraphPictures(QPainter& painter, const TRVDocument& doc, const TParagraphLayout& layout,
                           const TParagraphRange& para, QPointF origin, QColor background, int firstLine = 0,
                           int lastLine = INT_MAX);

} // namespace lexoria
