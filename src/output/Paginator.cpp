#include "Paginator.h"

#include "Errors.h"

#include <QGuiApplication>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPen>
#include <QScreen>
#include <QTextLine>

#include <algorithm>
#include <cmath>
#include <deque>

namespace lexoria {

void TPaginator::SetSource(const TRVDocument& doc, const TRVStyle& styles, const QPalette& palette)
{
    FDoc = &doc;
    FStyles = &styles;
    FPalette = palette;
    FPages.clear();
    FLayouts.clear();
}

namespace {

// Whether a paragraph holds any text to read: not only spaces (the decoder's line ends).
bool Blank(const TRVDocument& doc, const TParagraphRange& para)
{
    for (std::size_t i = para.FirstItem; i < para.EndItem; ++i) {
        const TRVItem& item = doc.Item(i);
        if (item.Kind == ItemKind::Hotspot) return false;
        if (item.Kind == ItemKind::Text && doc.TextOf(item).find_first_not_of(' ') != std::string_view::npos) return false;
    }
    return true;
}

bool Heading(const TRVDocument& doc, const TParagraphRange& para)
{
    return para.FirstItem < para.EndItem && doc.Item(para.FirstItem).Centred;
}

} // namespace

std::vector<std::vector<TPaginator::NoteLine>> TPaginator::LayOutNotes(const std::vector<TStringList>& notes, qreal width)
{
    // The notes' font is the body's, smaller, as official texts set their footnotes.
    FNoteStyles = *FPageStyles;
    TFontInfo& font = FNoteStyles.TextStyles[BodyStyle];
    font.Size = std::max(6, (font.Size * 4 + 2) / 5);
    std::vector<std::size_t> ends(notes.size());
    for (std::size_t k = 0; k < notes.size(); ++k) {
        for (const std::string& line : notes[k])
            if (line.find_first_not_of(" \0", 0, 2) != std::string::npos) FNoteDoc.AppendTextNewLine(line, BodyStyle);
        ends[k] = FNoteDoc.ItemCount();
    }
    FNoteParas = SplitParagraphs(FNoteDoc);
    std::vector<std::vector<NoteLine>> lines(notes.size());
    std::size_t k = 0;
    for (std::size_t p = 0; p < FNoteParas.size(); ++p) {
        qreal total = 0;
        FNoteLayouts.push_back(LayOutParagraph(FNoteDoc, FNoteStyles, FPalette, FNoteParas[p], width, total, true));
        while (k < notes.size() && FNoteParas[p].FirstItem >= ends[k]) ++k;
        if (k == notes.size()) break;
        const QTextLayout& text = FNoteLayouts.back()->Text;
        for (int i = 0; i < text.lineCount(); ++i) lines[k].push_back({p, i, text.lineAt(i).height()});
    }
    return lines;
}

int TPaginator::Paginate(const QPageLayout& pageLayout, const TPageOptions& options)
{
    FPages.clear();
    FFeet.clear();
    FLayouts.clear();
    FNoteDoc.ClearDocument();
    FNoteParas.clear();
    FNoteLayouts.clear();
    if (!FDoc) return 0;
    FPaper = options.Paper;
    if (FPaper) {
        // What takes the screen's text colour is black on paper.
        FPalette.setColor(QPalette::Text, Qt::black);
        FPalette.setColor(QPalette::WindowText, Qt::black);
        FPalette.setColor(QPalette::Base, Qt::white);
    }
    // Text is made readable on what it is drawn on: the white of paper, not the screen's
    // background (white text for a black screen would vanish on the page).
    FPageStyles = FStyles;
    if (FPaper) {
        FPaperStyles = *FStyles;
        FPaperStyles.Color = clWhite;
        FPageStyles = &FPaperStyles;
    }
    FDpi = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->logicalDotsPerInch() : 96.0;
    const QSizeF mm = pageLayout.fullRect(QPageLayout::Millimeter).size();
    auto px = [this](double millimetres) { return millimetres / 25.4 * FDpi; };
    FPage = QSizeF(px(mm.width()), px(mm.height()));
    FMargin = px(MarginMM);
    const qreal width = FPage.width() - 2 * FMargin;
    const qreal height = FPage.height() - 2 * FMargin;
    FRule = px(RuleMM);

    FParas = SplitParagraphs(*FDoc);
    for (std::size_t p = 0; p < FParas.size(); ++p) {
        qreal total = 0;
        FLayouts.push_back(LayOutParagraph(*FDoc, *FPageStyles, FPalette, FParas[p], width, total, true));
    }
    const std::vector<std::vector<NoteLine>> notes =
        options.Notes ? LayOutNotes(*options.Notes, width) : std::vector<std::vector<NoteLine>>();
    // What must stay on one page with a heading: the heading's lines, the headings and blank
    // lines that follow it, and the first line of the text after them.
    const auto keepHeight = [&](std::size_t p) {
        qreal h = 0;
        for (; p < FParas.size(); ++p) {
            const QTextLayout& text = FLayouts[p]->Text;
            if (!Heading(*FDoc, FParas[p]) && !Blank(*FDoc, FParas[p])) {
                if (text.lineCount() > 0) h += text.lineAt(0).height();
                break;
            }
            for (int i = 0; i < text.lineCount(); ++i) h += text.lineAt(i).height();
        }
        return h;
    };
    // The lines of notes that did not fit at the foot of their page, for the next one.
    std::deque<NoteLine> pending;
    qreal y = 0;
    const auto placeNote = [&](const NoteLine& line) {
        Foot& foot = FFeet.back();
        if (foot.Lines.empty()) foot.Height = FRule;
        foot.Lines.push_back({line.Paragraph, line.Line, foot.Height - FRule});
        foot.Height += line.Height;
    };
    const auto ruleFor = [&]() { return FFeet.back().Lines.empty() ? FRule : 0; };
    // A new page starts with what the notes of the last one left over, as much as fits in
    // room: half the page while the text goes on beside them, so that it does, else all of it.
    const auto newPage = [&](qreal room) {
        FPages.emplace_back();
        FFeet.emplace_back();
        y = 0;
        while (!pending.empty() &&
               (FFeet.back().Lines.empty() || FFeet.back().Height + pending.front().Height <= room)) {
            placeNote(pending.front());
            pending.pop_front();
        }
    };
    newPage(height);
    int ordinal = -1;
    std::int32_t marker = 0;
    bool inHeading = false;
    std::vector<const std::vector<NoteLine>*> own;
    for (std::size_t p = 0; p < FParas.size(); ++p) {
        const TParagraphLayout& layout = *FLayouts[p];
        const QTextLayout& text = layout.Text;
        const bool heading = Heading(*FDoc, FParas[p]);
        std::size_t item = FParas[p].FirstItem;
        for (int i = 0; i < text.lineCount(); ++i) {
            ++ordinal;
            const QTextLine line = text.lineAt(i);
            // The markers on this line, each numbered through the document.
            own.clear();
            const std::uint32_t lineEnd = std::uint32_t(line.textStart() + line.textLength());
            for (; item < FParas[p].EndItem; ++item) {
                if (FDoc->Item(item).Kind != ItemKind::Hotspot) continue;
                if (i + 1 < text.lineCount() && layout.ItemStart[item - FParas[p].FirstItem] >= lineEnd) break;
                const std::size_t k = std::size_t(marker++);
                if (k < notes.size() && !notes[k].empty()) own.push_back(&notes[k]);
            }
            if (ordinal < options.FromLine || (options.ToLine >= 0 && ordinal > options.ToLine)) continue;
            const qreal h = line.height();
            qreal needed = h;
            if (options.KeepHeadingsWithText && heading && i == 0 && !inHeading) {
                const qreal keep = keepHeight(p);
                if (keep <= height) needed = keep; // a block taller than a page cannot be kept whole
            }
            // A note starts at the foot of its marker's page, after any note left over there;
            // the notes of a line stand whole, but for the last, which may go on overleaf.
            const auto notesNeed = [&] {
                if (own.empty()) return qreal(0);
                qreal need = ruleFor();
                for (std::size_t n = 0; n + 1 < own.size(); ++n)
                    for (const NoteLine& l : *own[n]) need += l.Height;
                return need + own.back()->front().Height;
            };
            if (!own.empty())
                while (!pending.empty()) newPage(height);
            // A line that does not fit goes to the next page whole; a line taller than a
            // page stands alone on one.
            while (y + needed + FFeet.back().Height + notesNeed() > height && (y > 0 || !FFeet.back().Lines.empty()))
                newPage(own.empty() ? height / 2 : height);
            FPages.back().push_back({p, i, y, ordinal});
            y += h;
            for (const std::vector<NoteLine>* note : own) {
                for (std::size_t l = 0; l < note->size(); ++l) {
                    const NoteLine& noteLine = (*note)[l];
                    const bool fits = y + FFeet.back().Height + ruleFor() + noteLine.Height <= height;
                    if (pending.empty() && (fits || l == 0))
                        placeNote(noteLine);
                    else
                        pending.push_back(noteLine);
                }
            }
        }
        if (heading)
            inHeading = true;
        else if (!Blank(*FDoc, FParas[p]))
            inHeading = false;
    }
    while (!pending.empty()) newPage(height);
    if (FPages.back().empty() && FFeet.back().Lines.empty() && FPages.size() > 1) {
        FPages.pop_back();
        FFeet.pop_back();
    }
    return PagesCount();
}

std::pair<int, int> TPaginator::LinesOf(int page) const
{
    CheckPage(page);
    // A page of notes alone, which a long note carried over to, goes with the last line of
    // the text before it.
    for (int p = page; p >= 1; --p) {
        const auto& lines = FPages[std::size_t(p - 1)];
        if (lines.empty()) continue;
        if (p == page) return {lines.front().Ordinal, lines.back().Ordinal};
        return {lines.back().Ordinal, lines.back().Ordinal};
    }
    return {0, -1}; // the one page of an empty document
}

QSize TPaginator::PageImageSize() const { return QSize(int(std::ceil(FPage.width())), int(std::ceil(FPage.height()))); }

void TPaginator::CheckPage(int page) const
{
    if (page < 1 || page > PagesCount()) throw PlatformError("Invalid page number is specified for printing");
}

// Draws page `page` in page coordinates at screen resolution: the text area in the style
// table's background, then the page's lines with their marker pictures.
void TPaginator::DrawPage(QPainter& painter, int page) const
{
    const QColor background = FPaper ? QColor(Qt::white) : ResolveStyleColor(FPalette, FStyles->Color);
    const QRectF area(FMargin, FMargin, FPage.width() - 2 * FMargin, FPage.height() - 2 * FMargin);
    painter.fillRect(area, background);
    for (const PlacedLine& placed : FPages[std::size_t(page - 1)]) {
        const TParagraphLayout& layout = *FLayouts[placed.Paragraph];
        const QTextLine line = layout.Text.lineAt(placed.Line);
        const QPointF origin(FMargin, FMargin + placed.Y - line.y());
        line.draw(&painter, origin);
        DrawParagraphPictures(painter, *FDoc, layout, FParas[placed.Paragraph], origin, background, placed.Line,
                              placed.Line);
    }
    const Foot& foot = FFeet[std::size_t(page - 1)];
    if (foot.Lines.empty()) return;
    // The notes at the foot of the text area, under a rule a third of its width.
    const qreal top = FPage.height() - FMargin - foot.Height;
    const QColor ink = ResolveStyleColor(FPalette, FNoteStyles.TextStyles[BodyStyle].Color);
    painter.save();
    painter.setPen(QPen(ink, FRule / 16));
    painter.drawLine(QPointF(FMargin, top + FRule / 2), QPointF(FMargin + area.width() / 3, top + FRule / 2));
    painter.restore();
    for (const PlacedNoteLine& placed : foot.Lines) {
        const TParagraphLayout& layout = *FNoteLayouts[placed.Paragraph];
        const QTextLine line = layout.Text.lineAt(placed.Line);
        line.draw(&painter, QPointF(FMargin, top + FRule + placed.Y - line.y()));
    }
}

QImage TPaginator::RenderPageImage(int page) const
{
    CheckPage(page);
    QImage image(PageImageSize(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    DrawPage(painter, page);
    return image;
}

void TPaginator::DrawPages(QPainter& painter, QPagedPaintDevice& device, qreal resolution, int first, int last) const
{
    CheckPage(first);
    CheckPage(last);
    const qreal scale = resolution / FDpi;
    for (int page = first; page <= last; ++page) {
        if (page > first) device.newPage();
        painter.save();
        painter.scale(scale, scale);
        DrawPage(painter, page);
        painter.restore();
    }
}

} // namespace lexoria
