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
#include "References.h"
#include "TextLayout.h"
#include "TextMapper.h"
#include "Versions.h"

#include <algorithm>
#include <iterator>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <string_view>
#include <unordered_map>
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

    std::vector<TLine> Opening(const std::vector<TBlock>& blocks, std::size_t begin, std::size_t end, int& titleLines);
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
    std::string FKind;    // the act's kind as its opening prints it ("USTAWA"), or empty
    std::string FAddress; // its journal line's address, or empty
};


// The opening: the act's kind, date and title first (they are the title lines), then what
// stands before the act's text (blocks before begin: a notice that announces it), then the
// journal line, then the rest that stands before the first heading or article.
std::vector<TLine> Converter::Opening(const std::vector<TBlock>& blocks, std::size_t begin, std::size_t end,
                                      int& titleLines)
{
    const auto text = [&](std::size_t b) { return JoinWords(blocks[b].Tokens); };
    const auto isJournal = [&](std::size_t b) {
        const std::string t = text(b);
        return StartsWith(t, "Dz. U") || StartsWith(t, "Dz.U") || StartsWith(t, "M.P.") || StartsWith(t, "M. P.") ||
               StartsWith(t, "Monitor Polski");
    };
    const auto isKind = [&](std::size_t b) {
        const TBlock& block = blocks[b];
        std::size_t words = 0;
        for (const TToken& t : block.Tokens) {
            if (t.IsMarker()) continue;
            if (!IsUpperWord(t.Text)) return false;
            ++words;
        }
        return words > 0 && words <= 6 && Centred(FFlow[std::size_t(block.FirstRow)]);
    };
    const auto isDate = [&](std::size_t b) { return StartsWith(LowerCase(text(b)), "z dnia "); };
    const auto line = [&](std::initializer_list<std::size_t> parts, bool mayPrefix) {
        TLine l;
        l.MayPrefix = mayPrefix;
        for (std::size_t b : parts) {
            if (l.Tokens.empty()) {
                l.Tokens = blocks[b].Tokens;
                l.FirstRow = blocks[b].FirstRow;
            } else {
                AppendRow(l.Tokens, blocks[b].Tokens);
            }
            l.LastRow = blocks[b].LastRow;
        }
        return l;
    };

    std::vector<bool> used(end, false);
    std::size_t i = begin;
    std::vector<std::size_t> journal;
    while (i < end && isJournal(i)) journal.push_back(i++);
    std::ptrdiff_t kind = -1, date = -1;
    if (i < end && isKind(i)) kind = std::ptrdiff_t(i++);
    for (std::size_t d = i; d < end && d < i + 4; ++d)
        if (isDate(d)) {
            date = std::ptrdiff_t(d);
            break;
        }
    std::vector<std::size_t> title;
    if (kind >= 0 && date > kind + 1) {
        // "KONSTYTUCJA" / "RZECZYPOSPOLITEJ POLSKIEJ" / "z dnia ...": the title before the date.
        for (std::ptrdiff_t b = kind; b < date; ++b) title.push_back(std::size_t(b));
    } else if (date >= 0) {
        // "USTAWA" / "z dnia ..." / the title, which may run on over centred rows. The title
        // is centred under the date: rows of a side box that the margin did not take (its
        // column reaching into the text's) start right of where the date ends, and are never
        // the title.
        const double dateEnd = FFlow[std::size_t(blocks[std::size_t(date)].LastRow)].X1;
        const auto aside = [&](std::size_t b) { return FFlow[std::size_t(blocks[b].FirstRow)].X0 >= dateEnd; };
        std::size_t t = std::size_t(date) + 1;
        while (t < end && t < std::size_t(date) + 4 && !isJournal(t) && aside(t)) ++t;
        if (t < end && !isJournal(t) && !StartsWith(text(t), "(") && !aside(t)) {
            title.push_back(t);
            while (t + 1 < end) {
                const TRow& a = FFlow[std::size_t(blocks[t].LastRow)];
                const TRow& b = FFlow[std::size_t(blocks[t + 1].FirstRow)];
                if (!Centred(b) || a.Page != b.Page || b.Y0 - a.Y1 > 0.75 * FL.BodyH) break;
                title.push_back(++t);
            }
        }
    }
    if (title.empty() && kind >= 0) {
        title.push_back(std::size_t(kind)); // "KODEKS CYWILNY" set as the act's kind
    } else if (title.empty() && date < 0) {
        for (std::size_t b = i; b < end; ++b)
            if (!isJournal(b)) {
                title.push_back(b);
                break;
            }
    }

    std::vector<TLine> lines;
    TLine titleLine;
    for (std::size_t b : title) {
        if (titleLine.Tokens.empty()) {
            titleLine = line({b}, true);
        } else {
            AppendRow(titleLine.Tokens, blocks[b].Tokens);
            titleLine.LastRow = blocks[b].LastRow;
        }
        used[b] = true;
    }
    FTitle = JoinWords(titleLine.Tokens);
    FKind = kind >= 0 ? text(std::size_t(kind)) : std::string();
    for (std::size_t b : journal)
        if (const auto address = ReadJournalLine(text(b)); address && FAddress.empty()) FAddress = address->Name();
    const bool kindInTitle = !title.empty() && std::ptrdiff_t(title.front()) == kind;
    if (kind >= 0 && !kindInTitle) {
        lines.push_back(line({std::size_t(kind)}, true));
        used[std::size_t(kind)] = true;
    }
    // The date stands where the act has it: before the title, or after a title set above it.
    if (date >= 0 && kindInTitle) {
        lines.push_back(std::move(titleLine));
        lines.push_back(line({std::size_t(date)}, true));
        // An entry of the Journal is cited with its subject after the date, which a title set
        // above it ("ROZPORZĄDZENIE" / "MINISTRA ZDROWIA") does not give: "w sprawie …".
        std::size_t t = std::size_t(date) + 1;
        if (!FAct.Journal.empty() && t < end && Centred(FFlow[std::size_t(blocks[t].FirstRow)])) {
            TLine subject = line({t}, true);
            used[t] = true;
            while (t + 1 < end) {
                const TRow& a = FFlow[std::size_t(blocks[t].LastRow)];
                const TRow& b = FFlow[std::size_t(blocks[t + 1].FirstRow)];
                if (!Centred(b) || a.Page != b.Page || b.Y0 - a.Y1 > 0.75 * FL.BodyH) break;
                AppendRow(subject.Tokens, blocks[++t].Tokens);
                subject.LastRow = blocks[t].LastRow;
                used[t] = true;
            }
            lines.push_back(std::move(subject));
        }
    } else {
        if (date >= 0) lines.push_back(line({std::size_t(date)}, true));
        if (!titleLine.Tokens.empty()) lines.push_back(std::move(titleLine));
    }
    if (date >= 0) used[std::size_t(date)] = true;
    titleLines = int(lines.size());
    // The text's own address, which its masthead gave, stands as its journal line.
    if (!FTextLine.empty()) {
        TLine own;
        std::size_t at = 0;
        for (std::size_t space; at < FTextLine.size(); at = space + 1) {
            space = std::min(FTextLine.find(' ', at), FTextLine.size());
            TToken t;
            t.Text = FTextLine.substr(at, space - at);
            own.Tokens.push_back(std::move(t));
        }
        lines.push_back(std::move(own));
    }
    for (std::size_t b = 0; b < begin; ++b) {
        lines.push_back(line({b}, false));
        used[b] = true;
    }
    for (std::size_t b : journal) {
        lines.push_back(line({b}, false));
        used[b] = true;
    }
    for (std::size_t b = 0; b < end; ++b)
        if (!used[b]) lines.push_back(line({b}, false));
    return lines;
}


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
    // Where the act's text starts, as its layout says: after the row that starts so and the
    // rows in its type right below it (an annex's heading over two rows), one line of the
    // opening; the act's units start after that.
    std::size_t textStart = 0;
    if (!FText->TextAfter.empty())
        for (std::size_t b = 0; b < blocks.size() && textStart == 0; ++b) {
            if (!StartsWith(Fold(JoinWords(blocks[b].Tokens)), FText->TextAfter)) continue;
            while (b + 1 < blocks.size()) {
                const TRow& last = FFlow[std::size_t(blocks[b].LastRow)];
                const TRow& next = FFlow[std::size_t(blocks[b + 1].FirstRow)];
                if (next.Page != last.Page || next.H >= 0.9 * FL.BodyH || std::fabs(next.H - last.H) > 0.1 * last.H ||
                    next.Y0 - last.Y1 > 0.75 * FL.BodyH)
                    break;
                AppendRow(blocks[b].Tokens, blocks[b + 1].Tokens);
                blocks[b].LastRow = blocks[b + 1].LastRow;
                blocks.erase(blocks.begin() + std::ptrdiff_t(b + 1));
            }
            textStart = b + 1;
        }
    std::size_t firstUnit = blocks.size();
    for (std::size_t b = textStart; b < blocks.size(); ++b)
        if (blocks[b].Kind == BlockKind::Heading || blocks[b].Kind == BlockKind::Article) {
            firstUnit = b;
            break;
        }
    // A regulation's units are paragraphs ("§ 1."), after its legal basis.
    if (firstUnit == blocks.size() && !FAct.Journal.empty())
        for (std::size_t b = 0; b < blocks.size(); ++b)
            if (blocks[b].Kind == BlockKind::Unit && blocks[b].Label == LabelKind::Paragraph) {
                firstUnit = b;
                break;
            }
    int titleLines = 0;
    std::vector<TLine> lines = Opening(blocks, std::min(textStart, firstUnit), firstUnit, titleLines);
    FAct.Title = Cp1250ToUtf8(ListTitle(FKind, FTitle));
    FAct.Address = FAddress;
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
    const char layout = FText == &JournalConsolidatedText ? 'T' : !FAct.Journal.empty() || FText == &JournalEntryText ? 'O' : 'U';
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



