#include "TitleBlock.h"

#include "ActTitle.h"
#include "Folding.h"
#include "ImportText.h"

#include <cmath>
#include <cstddef>
#include <initializer_list>

namespace lexoria::conversion {

// Where the act's text starts, as its layout says: after the row that starts so and the
// rows in its type right below it (an annex's heading over two rows), one line of the
// opening; the act's units start after that.
std::size_t JoinTextStart(std::vector<TBlock>& blocks, const std::vector<TRow>& flow, const TLayout& column, WordList& words,
                          const TTextLayout& layout)
{
    std::size_t textStart = 0;
    if (!layout.TextAfter.empty())
        for (std::size_t b = 0; b < blocks.size() && textStart == 0; ++b) {
            if (!StartsWith(Fold(JoinWords(blocks[b].Tokens)), layout.TextAfter)) continue;
            while (b + 1 < blocks.size()) {
                const TRow& last = flow[std::size_t(blocks[b].LastRow)];
                const TRow& next = flow[std::size_t(blocks[b + 1].FirstRow)];
                if (next.Page != last.Page || next.H >= 0.9 * column.BodyH || std::fabs(next.H - last.H) > 0.1 * last.H ||
                    next.Y0 - last.Y1 > 0.75 * column.BodyH)
                    break;
                AppendRow(words, blocks[b].Tokens, blocks[b + 1].Tokens);
                blocks[b].LastRow = blocks[b + 1].LastRow;
                blocks.erase(blocks.begin() + std::ptrdiff_t(b + 1));
            }
            textStart = b + 1;
        }
    return textStart;
}

std::size_t FirstUnit(const std::vector<TBlock>& blocks, std::size_t textStart, bool entry)
{
    std::size_t firstUnit = blocks.size();
    for (std::size_t b = textStart; b < blocks.size(); ++b)
        if (blocks[b].Kind == BlockKind::Heading || blocks[b].Kind == BlockKind::Article) {
            firstUnit = b;
            break;
        }
    // A regulation's units are paragraphs ("§ 1."), after its legal basis.
    if (firstUnit == blocks.size() && entry)
        for (std::size_t b = 0; b < blocks.size(); ++b)
            if (blocks[b].Kind == BlockKind::Unit && blocks[b].Label == LabelKind::Paragraph) {
                firstUnit = b;
                break;
            }
    return firstUnit;
}

// The opening: the act's kind, date and title first (they are the title lines), then what
// stands before the act's text (blocks before begin: a notice that announces it), then the
// journal line, then the rest that stands before the first heading or article.
TOpening ReadOpening(const std::vector<TBlock>& blocks, std::size_t begin, std::size_t end, const std::vector<TRow>& flow,
                     const TLayout& column, WordList& wordList, bool entry, const std::string& ownLine)
{
    TOpening opening;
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
        return words > 0 && words <= 6 && Centred(flow[std::size_t(block.FirstRow)], column);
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
                AppendRow(wordList, l.Tokens, blocks[b].Tokens);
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
        const double dateEnd = flow[std::size_t(blocks[std::size_t(date)].LastRow)].X1;
        const auto aside = [&](std::size_t b) { return flow[std::size_t(blocks[b].FirstRow)].X0 >= dateEnd; };
        std::size_t t = std::size_t(date) + 1;
        while (t < end && t < std::size_t(date) + 4 && !isJournal(t) && aside(t)) ++t;
        if (t < end && !isJournal(t) && !StartsWith(text(t), "(") && !aside(t)) {
            title.push_back(t);
            while (t + 1 < end) {
                const TRow& a = flow[std::size_t(blocks[t].LastRow)];
                const TRow& b = flow[std::size_t(blocks[t + 1].FirstRow)];
                if (!Centred(b, column) || a.Page != b.Page || b.Y0 - a.Y1 > 0.75 * column.BodyH) break;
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
            AppendRow(wordList, titleLine.Tokens, blocks[b].Tokens);
            titleLine.LastRow = blocks[b].LastRow;
        }
        used[b] = true;
    }
    opening.Title = JoinWords(titleLine.Tokens);
    opening.Kind = kind >= 0 ? text(std::size_t(kind)) : std::string();
    for (std::size_t b : journal)
        if (const auto address = ReadJournalLine(text(b)); address && opening.Address.empty()) opening.Address = address->Name();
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
        if (entry && t < end && Centred(flow[std::size_t(blocks[t].FirstRow)], column)) {
            TLine subject = line({t}, true);
            used[t] = true;
            while (t + 1 < end) {
                const TRow& a = flow[std::size_t(blocks[t].LastRow)];
                const TRow& b = flow[std::size_t(blocks[t + 1].FirstRow)];
                if (!Centred(b, column) || a.Page != b.Page || b.Y0 - a.Y1 > 0.75 * column.BodyH) break;
                AppendRow(wordList, subject.Tokens, blocks[++t].Tokens);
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
    opening.TitleLines = int(lines.size());
    // The text's own address, which its masthead gave, stands as its journal line.
    if (!ownLine.empty()) {
        TLine own;
        std::size_t at = 0;
        for (std::size_t space; at < ownLine.size(); at = space + 1) {
            space = std::min(ownLine.find(' ', at), ownLine.size());
            TToken t;
            t.Text = ownLine.substr(at, space - at);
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
    opening.Lines = std::move(lines);
    return opening;
}


} // namespace lexoria::conversion
