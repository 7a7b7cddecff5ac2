#pragma once
// Pages of a document model: the page less 20 mm margins on every side, no line split across
// pages, marker pictures in their places, and the notes of the markers at the foot of the
// page that holds them, under a short rule, as the official texts print them. Printing, the
// print preview and PDF files all lay pages out here, so what is printed and what is saved as
// PDF are the same pages.

#include "DecodedDocument.h"
#include "ParagraphLayout.h"

#include <QImage>
#include <QPageLayout>
#include <QPalette>
#include <QSizeF>

#include <memory>
#include <vector>

class QPagedPaintDevice;
class QPainter;

namespace lexoria {

// How pages are made beyond their size. Printing takes the defaults: the text area in the
// documents' background and lines placed as they come.
struct TPageOptions {
    // Paper, not a screen: white pages and the documents' text in black where it takes the
    // screen's colour (a PDF file).
    bool Paper = false;
    // A heading never ends a page: it goes to the next page with the text it heads.
    bool KeepHeadingsWithText = false;
    // Only lines From..To (inclusive, counted through the whole document from 0), when To >= 0.
    int FromLine = 0, ToLine = -1;
    // The note of each marker picture, in the document's order (its footnote's lines as the
    // library gives them; blank ones are left out), shown at the foot of the marker's page; a
    // note that does not fit there goes on at the foot of the next page. None: no notes.
    const std::vector<TStringList>* Notes = nullptr;
};

class TPaginator {
public:
    static constexpr double MarginMM = 20.0;
    // The room the rule above the notes takes, the rule in its middle.
    static constexpr double RuleMM = 4.0;

    // The document and the style table are shared, not copied: they must outlive the pages.
    void SetSource(const TRVDocument& doc, const TRVStyle& styles, const QPalette& palette);
    // Lays the document out for a page of this size (the whole page; the margins are ours).
    int Paginate(const QPageLayout& page, const TPageOptions& options = {});
    // The lines a page shows, counted through the whole document: the first and the last.
    std::pair<int, int> LinesOf(int page) const;
    int PagesCount() const { return int(FPages.size()); }
    bool HasLines() const { return !FPages.empty() && !FPages.front().empty(); }
    QSize PageImageSize() const;

    // Page numbers run from 1; any other is refused with the printing error.
    QImage RenderPageImage(int page) const;
    // Draws pages first..last on a device of that resolution, a new page before each but the
    // first; the painter is begun on the device already.
    void DrawPages(QPainter& painter, QPagedPaintDevice& device, qreal resolution, int first, int last) const;
    void CheckPage(int page) const;

private:
    struct PlacedLine {
        std::size_t Paragraph;
        int Line;
        qreal Y;     // top of the line within the page's text area
        int Ordinal; // the line's number through the whole document
    };
    // A line of a note at a page's foot: Y from the top of the notes, under the rule.
    struct PlacedNoteLine {
        std::size_t Paragraph;
        int Line;
        qreal Y;
    };
    struct Foot {
        std::vector<PlacedNoteLine> Lines;
        qreal Height = 0; // the rule's room and the lines
    };
    // The notes as paragraphs of a model of their own, in the body's font made smaller; the
    // layout lines of each marker's note.
    struct NoteLine {
        std::size_t Paragraph;
        int Line;
        qreal Height;
    };
    std::vector<std::vector<NoteLine>> LayOutNotes(const std::vector<TStringList>& notes, qreal width);
    void DrawPage(QPainter& painter, int page) const;

    const TRVDocument* FDoc = nullptr;
    const TRVStyle* FStyles = nullptr;
    const TRVStyle* FPageStyles = nullptr; // what the pages are laid out with: on paper, a white ground
    TRVStyle FPaperStyles;
    QPalette FPalette;
    std::vector<TParagraphRange> FParas;
    std::vector<std::unique_ptr<TParagraphLayout>> FLayouts;
    std::vector<std::vector<PlacedLine>> FPages;
    std::vector<Foot> FFeet; // one a page
    TRVDocument FNoteDoc;
    TRVStyle FNoteStyles;
    std::vector<TParagraphRange> FNoteParas;
    std::vector<std::unique_ptr<TParagraphLayout>> FNoteLayouts;
    qreal FDpi = 96;
    QSizeF FPage;   // pixels at FDpi
    qreal FMargin = 0;
    qreal FRule = 0;
    bool FPaper = false;
};

} // namespace lexoria
