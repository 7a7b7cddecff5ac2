// The conversion runs its stages in turn, each in a file of its own: the characters
// (TextMapper), words and rows (PageRows), the page furniture (PageFurniture), the notes of the
// page feet and the margin (ActNotes), the units (ActUnits) and the title block (TitleBlock);
// what sets a layout apart is its description (TextLayout.h). Here: the pages in, the stages
// in their order, the lines and the markup out.

#include "ActConverter.h"

#include "ActNotes.h"
#include "ActTitle.h"
#include "ActUnits.h"
#include "DecodedDocument.h"
#include "Folding.h"
#include "ImportText.h"
#include "Packer.h"
#include "PageFurniture.h"
#include "PageRows.h"
#include "TextLayout.h"
#include "TextMapper.h"
#include "TitleBlock.h"
#include "Versions.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>
#include <utility>

namespace lexoria {

namespace {

using namespace conversion;

class Converter {
public:
    Converter(WordList& words, TConvertedAct& act) : FWords(words), FAct(act), FMapper(act.Warnings) {}

    void AddPage(const TPdfPage& page);
    void Finish();

private:
    TStoredPage ReadWords(const TPdfPage& page, int pageNo)
    {
        bool cut = false;
        TStoredPage words = conversion::ReadWords(page, pageNo, FMapper, cut);
        if (cut) Warn(pageNo, "zbyt długi wyraz podzielony");
        return words;
    }

    bool Centred(const TRow& r) const { return conversion::Centred(r, FL); }
    std::vector<TBlock> Segment(std::vector<TRow>& rows, bool structure, bool releaseTokens = false)
    {
        return conversion::Segment(rows, FL, FWords, structure, releaseTokens);
    }
    void AppendRow(std::vector<TToken>& tokens, const std::vector<TToken>& row, std::size_t from = 0)
    {
        conversion::AppendRow(FWords, tokens, row, from);
    }

    std::string WriteLine(const TLine& line, std::vector<int>& order);
    std::string CheckArticleOrder(const std::vector<TLine>& lines, const std::vector<std::size_t>& articles) const;

    // Warnings past the first hundred are only counted.
    void Warn(int page, std::string text)
    {
        if (FWarnings++ < MostWarnings) FAct.Warnings.push_back({page, std::move(text)});
    }
    TWarn Warner()
    {
        return [this](int page, std::string text) { Warn(page, std::move(text)); };
    }
    void FinishWarnings()
    {
        FMapper.Finish();
        if (FWarnings > MostWarnings)
            FAct.Warnings.push_back({0, "pominięto " + std::to_string(FWarnings - MostWarnings) + " dalszych ostrzeżeń"});
    }

    WordList& FWords;
    TConvertedAct& FAct;
    int FWarnings = 0;
    TextMapper FMapper;
    TLayout FL;
    const TTextLayout* FText = &ChancelleryText; // as the first page shows
    std::vector<TStoredPage> FPages; // until the rows are built
    std::vector<TRow> FFlow;      // the rows of the text, all pages in reading order
    std::vector<TNote> FNotes;    // footnotes in page order, then margin notes
    std::vector<TNote> FMargin;
    std::string FTitle;
    std::string FTextLine; // the text's own address as a journal line, where its masthead gives it
};



// One source line: words with single spaces, "[*]" after the word it follows; only one
// marker fits between two words, so a second one there moves to the line's end.
std::string Converter::WriteLine(const TLine& line, std::vector<int>& order)
{
    struct TItem {
        std::string Word;
        std::vector<int> Notes;
    };
    std::vector<TItem> items;
    std::vector<int> leading;
    for (const TToken& t : line.Tokens) {
        if (t.IsMarker()) {
            if (t.Note < 0) continue;
            (items.empty() ? leading : items.back().Notes).push_back(t.Note);
            continue;
        }
        std::string word = t.Text;
        word.erase(std::remove(word.begin(), word.end(), SoftHyphen), word.end());
        if (!word.empty()) items.push_back({std::move(word), {}});
    }
    if (items.empty()) return std::string();
    items.front().Notes.insert(items.front().Notes.begin(), leading.begin(), leading.end());
    std::vector<int> atEnd;
    std::string out;
    for (std::size_t k = 0; k < items.size(); ++k) {
        if (k) out += ' ';
        out += items[k].Word;
        if (k + 1 < items.size() && !items[k].Notes.empty()) {
            out += " [*]";
            order.push_back(items[k].Notes.front());
            atEnd.insert(atEnd.end(), items[k].Notes.begin() + 1, items[k].Notes.end());
        }
    }
    atEnd.insert(atEnd.end(), items.back().Notes.begin(), items.back().Notes.end());
    atEnd.insert(atEnd.end(), line.EndNotes.begin(), line.EndNotes.end());
    for (int note : atEnd) {
        out += "[*]";
        order.push_back(note);
    }
    // A line that would start with a line prefix it is not ("Kodeks niniejszy ..." as text),
    // or with a character the markup reads itself, starts with "\".
    bool escape = out[0] == '#' || out[0] == '@' || out[0] == '\\';
    for (std::uint8_t kind = 1; kind <= KindLastHeading && !escape; ++kind) {
        const std::string_view prefix = RunPrefixes[kind];
        if (prefix.empty() || !StartsWith(out, prefix)) continue;
        const std::string_view rest = std::string_view(out).substr(prefix.size());
        const bool article = kind == KindArt || kind == KindArtUpper;
        const bool wellFormed = article ? StartsWith(rest, ". ") || rest == "."
                                        : rest.empty() || rest[0] == ' ';
        escape = !line.MayPrefix || !wellFormed;
    }
    if (escape) out.insert(out.begin(), '\\');
    return out;
}

// The order of the articles; a footnote says which wordings stand outside it.
std::string Converter::CheckArticleOrder(const std::vector<TLine>& lines, const std::vector<std::size_t>& articles) const
{
    return conversion::CheckArticleOrder(lines, articles, FFlow, UntilChange(FNotes));
}

void Converter::AddPage(const TPdfPage& page)
{
    FPages.push_back(ReadWords(page, int(FPages.size()) + 1));
    if (FPages.size() == 1) {
        std::string text;
        for (const TStoredWord& w : FPages[0].Words) (text += FPages[0].TextOf(w)) += ' ';
        FText = &LayoutOfFirstPage(Fold(text));
    }
}

void Converter::Finish()
{
    FAct.Pages = int(FPages.size());
    FAct.Layout = std::string(FText->Name);
    std::size_t total = 0;
    for (const TStoredPage& page : FPages) total += page.Words.size();
    if (total == 0) {
        FinishWarnings();
        FAct.Error = "brak warstwy tekstowej";
        return;
    }
    FL = MeasureLayout(FPages, FPages.front().Width);

    // Columns, rows and the page edges; each page's words go once its rows hold them.
    std::vector<std::vector<TRow>> body(FPages.size()), side(FPages.size());
    std::vector<double> heights(FPages.size(), 0);
    for (std::size_t p = 0; p < FPages.size(); ++p) {
        TStoredPage page = std::move(FPages[p]);
        if (page.Words.empty()) {
            Warn(int(p) + 1, "strona bez tekstu");
            continue;
        }
        double height = page.Height;
        if (!std::isfinite(height) || height <= 0 || height > CoordinateLimit) {
            height = 0;
            for (const TStoredWord& w : page.Words) height = std::max(height, w.Y1);
        }
        heights[p] = height;
        std::vector<TWord> main, margin;
        main.reserve(page.Words.size());
        for (const TStoredWord& w : page.Words) (w.X0 >= FL.SideFrom ? margin : main).push_back(page.Word(w));
        page = {};
        body[p] = BuildRows(std::move(main), int(p), FL);
        side[p] = BuildRows(std::move(margin), int(p), FL);
        // Past its tokens a row needs only its measures.
        for (std::vector<TRow>* rows : {&body[p], &side[p]})
            for (TRow& r : *rows) {
                if (rows == &body[p]) JoinTrackedCapitals(r, FWords);
                BuildTokens(r, FL, *FText);
                std::vector<TWord>().swap(r.Words);
            }
    }
    FPages = {};
    FAct.Date = FileDate(body, side, heights);
    // An entry as the Journal announced it: its masthead names it, and is no part of its text.
    const TMasthead masthead = body.empty() ? TMasthead{} : ReadMasthead(body[0]);
    if (masthead.Rows > 0) {
        body[0].erase(body[0].begin(), body[0].begin() + masthead.Rows);
        FAct.Journal = "Dz.U." + std::to_string(masthead.Year) + "." + std::to_string(masthead.Number) + "." +
                       std::to_string(masthead.Position);
    }
    const TTextAddress address = RemoveFurniture(body, side, heights, *FText);
    FAct.TextAddress = address.Name;
    FTextLine = address.Line;
    bool open = false;
    for (std::size_t p = 0; p < body.size(); ++p) {
        TakeFootnotes(body[p], open, FL, *FText, FFlow, FNotes);
        TakeMarginNotes(side[p], FMargin);
    }

    // Units.
    std::vector<TBlock> blocks = Segment(FFlow, true, true);
    for (TRow& r : FFlow) std::vector<TToken>().swap(r.Tokens);
    const std::size_t textStart = JoinTextStart(blocks, FFlow, FL, FWords, *FText);
    const std::size_t firstUnit = FirstUnit(blocks, textStart, !FAct.Journal.empty());
    TOpening opening =
        ReadOpening(blocks, std::min(textStart, firstUnit), firstUnit, FFlow, FL, FWords, !FAct.Journal.empty(), FTextLine);
    std::vector<TLine> lines = std::move(opening.Lines);
    const int titleLines = opening.TitleLines;
    FTitle = std::move(opening.Title);
    FAct.Title = Cp1250ToUtf8(ListTitle(opening.Kind, FTitle));
    FAct.Address = opening.Address;
    if (!FAct.Journal.empty()) {
        // As the entry is cited: "Ustawa z dnia … o zmianie …".
        std::vector<std::string> title;
        for (int n = 0; n < titleLines; ++n) title.push_back(JoinWords(lines[std::size_t(n)].Tokens));
        FAct.Title = Cp1250ToUtf8(CitedTitle(title));
    }

    // The side box beside the opening is one line of it; the other margin notes are notes.
    int boxPage = std::numeric_limits<int>::max();
    double boxBottom = 0;
    if (firstUnit < blocks.size()) {
        const TRow& r = FFlow[std::size_t(blocks[firstUnit].FirstRow)];
        boxPage = r.Page;
        boxBottom = r.Y0;
    }
    TLine box = TakeSideBox(FMargin, boxPage, boxBottom, FWords);
    if (!box.Tokens.empty()) lines.push_back(std::move(box));

    std::vector<std::size_t> articles; // the lines that are articles
    for (std::size_t b = firstUnit; b < blocks.size(); ++b) {
        TBlock& block = blocks[b];
        TLine l;
        l.Tokens = std::move(block.Tokens);
        l.FirstRow = block.FirstRow;
        l.LastRow = block.LastRow;
        l.MayPrefix = block.Kind == BlockKind::Heading || block.Kind == BlockKind::Article ||
                      (block.Kind == BlockKind::Unit && block.Label == LabelKind::Paragraph);
        if (block.Kind == BlockKind::Article) {
            ++FAct.Articles;
            articles.push_back(lines.size());
        }
        lines.push_back(std::move(l));
    }
    // Quoted units are text of the act: no line of their own, and not counted as its units.
    const std::vector<bool> quoted = QuotedLines(lines);
    bool paragraphs = false;
    for (std::size_t n = 0; n < lines.size(); ++n) {
        if (!quoted[n]) {
            const TLabel label = ParseLabel(lines[n].Tokens);
            paragraphs |= lines[n].MayPrefix && label.Kind == LabelKind::Paragraph;
            continue;
        }
        if (lines[n].MayPrefix && ParseLabel(lines[n].Tokens).Kind == LabelKind::Article) --FAct.Articles;
        lines[n].MayPrefix = false;
    }
    if (FAct.Articles == 0 && !(paragraphs && !FAct.Journal.empty())) {
        FinishWarnings();
        FAct.Error = "to nie jest akt prawny z artykułami";
        return;
    }

    TieNotes(lines, FFlow, FNotes, std::move(FMargin), FText->SharedFootnotes, Warner());

    FAct.Error = CheckArticleOrder(lines, articles);
    if (!FAct.Error.empty()) {
        FinishWarnings();
        return;
    }

    // The markup.
    std::string out;
    out.reserve(FFlow.size() * 64);
    std::string name = FAct.Journal.empty() ? FTitle : FAct.Journal;
    if (name.empty()) {
        Warn(1, "nie rozpoznano tytułu aktu");
        name = "Akt prawny";
    }
    const std::string folded = Fold(name);
    for (const TCodeTitle& code : CodeTable)
        if (Fold(code.Title) == folded) {
            name = std::string(code.Title);
            break;
        }
    out += "@name " + name + "\n";
    if (titleLines > 0) out += "@title-lines " + std::to_string(titleLines) + "\n";
    std::vector<int> order;
    for (const TLine& l : lines) {
        const std::string text = WriteLine(l, order);
        if (!text.empty()) out += text + "\n";
    }
    if (!order.empty())
        out += "@footnotes\n" + WriteNotes(order, FNotes, FL, FWords, FAct.Footnotes, FAct.MarginNotes, Warner());
    FinishWarnings();
    FAct.Markup = Cp1250ToUtf8(out);
    // A text whose masthead names an entry is that entry as announced, unless its layout sets
    // the act's text after what the entry announces it with (the Marshal's notice).
    const char layout = !FAct.Journal.empty() && FText->TextAfter.empty() ? 'O' : FText->Letter;
    FAct.Version = VersionFacts(layout, FAct.Date, FAct.TextAddress, FAct.Journal, FAct.Markup);
}

} // namespace

struct ActConversion::TState {
    explicit TState(WordList& words) : Work(words, Act) {}
    TConvertedAct Act;
    Converter Work;
};

ActConversion::ActConversion(WordList& words) : F(std::make_unique<TState>(words)) {}
ActConversion::~ActConversion() = default;

void ActConversion::AddPage(const TPdfPage& page) { F->Work.AddPage(page); }

TConvertedAct ActConversion::Finish()
{
    F->Work.Finish();
    return std::move(F->Act);
}

TConvertedAct ConvertAct(const std::vector<TPdfPage>& pages, WordList& words)
{
    ActConversion conversion(words);
    for (const TPdfPage& page : pages) conversion.AddPage(page);
    return conversion.Finish();
}

} // namespace lexoria



