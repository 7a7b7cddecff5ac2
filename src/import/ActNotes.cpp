/*
 * Takes the notes out of a page's body and margin rows, ties each to a line of the text and writes
 * them out as the markup's note section. Pages go through the collecting steps in order, so
 * footnotes arrive in page order and the body rows left over form the flow. Tying then matches
 * markers to footnotes by number and appends the margin notes to the same vector. From there on a
 * note is known by its index in that vector, which the lines carry and the writing step receives
 * in marker order; notes may therefore be appended but not reordered or removed.
 */
#include "ActNotes.h"

#include "Folding.h"
#include "ImportText.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>
#include <map>

namespace lexoria::conversion {

namespace {

// A footnote's or a margin note's paragraph: markers there are plain text.
std::string Paragraph(const std::vector<TToken>& tokens)
{
    std::string out;
    for (const TToken& t : tokens) {
        // A marker inside a note becomes its number with a bracket, since notes are not tied to
        // further notes.
        std::string word = t.IsMarker() ? MarkerText(t.Marker) + ")" : t.Text;
        word.erase(std::remove(word.begin(), word.end(), SoftHyphen), word.end());
        if (word.empty()) continue;
        if (!out.empty()) out += ' ';
        out += word;
    }
    return out;
}

} // namespace

// Call once per page, in page order, with the same open flag: it tells whether the page before
// ended in footnotes, so that this page's may begin with the rest of one. The rows are moved out,
// either to the flow or to the notes.
void TakeFootnotes(std::vector<TRow>& rows, bool& open, const TLayout& l, const TTextLayout& layout, std::vector<TRow>& flow,
                   std::vector<TNote>& notes)
{
    // A footnote starts with its number raised ("1)", or "1" alone), or with stars ("*)").
    const auto startNumber = [](const TRow& r) {
        if (r.Tokens.empty()) return -1;
        const TToken& t = r.Tokens[0];
        if (t.IsMarker()) return t.Marker;
        // At most three digits follow the "^", so the number always fits an int.
        if (t.Text.size() > 1 && t.Text.size() <= 4 && t.Text[0] == '^' && AllDigits(std::string_view(t.Text).substr(1)))
            return std::stoi(t.Text.substr(1));
        const int stars = MarkerNumber(t.Text);
        return stars >= StarMarkers ? stars : -1;
    };
    // Footnotes can only lie in the unbroken run of small rows at the page's foot; k is where that
    // run starts. A larger row, or one without height, ends it.
    std::size_t k = rows.size();
    while (k > 0 && rows[k - 1].H > 0 && rows[k - 1].H <= layout.FootnoteSize * l.BodyH) --k;
    std::size_t first = rows.size();
    for (std::size_t i = k; i < rows.size(); ++i)
        if (startNumber(rows[i]) >= 0) {
            first = i;
            break;
        }
    // The small run counts as set apart when it fills the whole page or a gap of at least 0.9 of
    // the body height lies above it: with a body height of 10, a gap of 9.
    const bool apart = k == 0 || (k < rows.size() && rows[k].Y0 - rows[k - 1].Y1 >= 0.9 * l.BodyH);
    std::size_t area = first;
    // Small rows before the first number continue the last footnote of the page before, but only
    // if that page ended in one and the run stands apart; otherwise they stay in the text.
    if (open && apart && k < first && !notes.empty()) area = k;
    for (std::size_t i = 0; i < area; ++i) flow.push_back(std::move(rows[i]));
    for (std::size_t i = area; i < rows.size(); ++i) {
        const int number = startNumber(rows[i]);
        if (number >= 0) {
            TNote note;
            note.Number = number;
            note.Page = rows[i].Page;
            rows[i].Tokens.erase(rows[i].Tokens.begin());
            note.Rows.push_back(std::move(rows[i]));
            notes.push_back(std::move(note));
        } else {
            // A note is there to extend: the area starts either at a numbered row or, as a
            // continuation, only when notes is not empty.
            notes.back().Rows.push_back(std::move(rows[i]));
        }
    }
    open = area < rows.size();
}

void TakeMarginNotes(std::vector<TRow>& rows, std::vector<TNote>& margin)
{
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Rows belong to one note while the gap between them is at most 0.6 of the taller row: for
        // heights 10 and 8, up to 6.
        const bool together = i > 0 && rows[i].Y0 - rows[i - 1].Y1 <= 0.6 * std::max(rows[i].H, rows[i - 1].H);
        if (!together) {
            TNote note;
            note.Margin = true;
            note.Page = rows[i].Page;
            // The extent is the first row's alone and does not grow with the note, because
            // TieNotes places the note by where it begins.
            note.Y0 = rows[i].Y0;
            note.Y1 = rows[i].Y1;
            margin.push_back(std::move(note));
        }
        margin.back().Rows.push_back(std::move(rows[i]));
    }
}

// Takes the notes above bottom on the given page and all those of earlier pages; a page number
// beyond the last therefore takes every note. The rest stay in margin in their order.
TLine TakeSideBox(std::vector<TNote>& margin, int page, double bottom, WordList& words)
{
    TLine box;
    std::vector<TNote> rest;
    for (TNote& note : margin) {
        if (note.Page < page || (note.Page == page && note.Y0 < bottom)) {
            for (const TRow& r : note.Rows) AppendRow(words, box.Tokens, r.Tokens);
        } else {
            rest.push_back(std::move(note));
        }
    }
    margin = std::move(rest);
    for (TToken& t : box.Tokens) t.Marker = -1; // no markers in the box: its text only
    box.Tokens.erase(std::remove_if(box.Tokens.begin(), box.Tokens.end(), [](const TToken& t) { return t.Text.empty(); }),
                     box.Tokens.end());
    return box;
}

// Needs flow sorted by page, and at least one line if a note has to go to a line's end.
void TieNotes(std::vector<TLine>& lines, const std::vector<TRow>& flow, std::vector<TNote>& notes, std::vector<TNote> margin,
              bool shared, const TWarn& warn)
{
    // Which line holds each row of the text.
    std::vector<int> lineOfRow(flow.size(), -1);
    for (std::size_t n = 0; n < lines.size(); ++n)
        for (int r = lines[n].FirstRow; r >= 0 && r <= lines[n].LastRow && std::size_t(r) < flow.size(); ++r)
            lineOfRow[std::size_t(r)] = int(n);
    // The line that holds the last row of a page or of the pages before it.
    const auto lineByPage = [&](int page) {
        auto after = std::upper_bound(flow.begin(), flow.end(), page, [](int pg, const TRow& r) { return pg < r.Page; });
        for (std::size_t r = std::size_t(after - flow.begin()); r > 0; --r)
            if (lineOfRow[r - 1] >= 0) return lineOfRow[r - 1];
        return int(lines.size()) - 1;
    };

    // Footnote markers to footnotes: by number, the first footnote not yet taken that stands
    // on the marker's page or later.
    const std::size_t footnotes = notes.size();
    // Numbers may start again on later pages, so each has a queue in page order. Say footnotes 1
    // stand on pages 0 and 3. If a marker 1 on page 0 took the first, another on page 2 takes the
    // one on page 3, or, with shared footnotes, the first again, since the next lies further on.
    std::map<int, std::deque<std::size_t>> waiting;
    std::map<int, std::size_t> taken; // the footnote each number was last given
    for (std::size_t n = 0; n < footnotes; ++n) waiting[notes[n].Number].push_back(n);
    std::vector<std::size_t> orphans;
    for (TLine& l : lines)
        for (TToken& t : l.Tokens) {
            if (!t.IsMarker()) continue;
            auto& queue = waiting[t.Marker];
            // A footnote on a page before the marker's can no longer be met by this or a later
            // marker, so it is set aside as an orphan.
            while (!queue.empty() && notes[queue.front()].Page < t.Page) {
                orphans.push_back(queue.front());
                queue.pop_front();
            }
            // A footnote that serves several markers, on its page or after.
            const auto last = taken.find(t.Marker);
            if (shared && last != taken.end() && (queue.empty() || notes[queue.front()].Page > t.Page)) {
                t.Note = int(last->second);
                continue;
            }
            if (queue.empty()) {
                warn(t.Page + 1, "odsyłacz " + MarkerText(t.Marker) + ") bez treści przypisu pominięty");
                continue;
            }
            t.Note = int(queue.front());
            taken[t.Marker] = queue.front();
            queue.pop_front();
        }
    for (auto& [number, queue] : waiting) orphans.insert(orphans.end(), queue.begin(), queue.end());
    // Orphans were gathered by number; sorting by index brings back page order, so those that end
    // on one line are marked in the order they were printed.
    std::sort(orphans.begin(), orphans.end());
    for (std::size_t n : orphans) {
        warn(notes[n].Page + 1, "przypis " + MarkerText(notes[n].Number) + ") bez odsyłacza w tekście: odsyłacz na końcu strony");
        lines[std::size_t(lineByPage(notes[n].Page))].EndNotes.push_back(int(n));
    }
    // Margin notes: at the end of the line that holds the row they stand beside.
    for (TNote& note : margin) {
        const int id = int(notes.size());
        auto first = std::lower_bound(flow.begin(), flow.end(), note.Page, [](const TRow& r, int pg) { return r.Page < pg; });
        auto last = std::upper_bound(first, flow.end(), note.Page, [](int pg, const TRow& r) { return pg < r.Page; });
        int target = -1;
        if (first != last) {
            // Rows of a page lie top to bottom: the note's first row is beside one of the
            // two around its middle.
            const double middle = (note.Y0 + note.Y1) / 2;
            // The first row that ends at or below the note's middle, and the one before it, are
            // compared. For a note at 100 to 110 and rows at 88 to 98 and 102 to 112, the first
            // scores -12 by distance and the second 8 by overlap, so the second wins; an overlap
            // beats any distance.
            auto at = std::lower_bound(first, last, middle, [](const TRow& r, double y) { return r.Y1 < y; });
            double best = -std::numeric_limits<double>::max();
            for (auto it = at == first ? at : at - 1; it != last && it <= at; ++it) {
                const double overlap = std::min(it->Y1, note.Y1) - std::max(it->Y0, note.Y0);
                const double score = overlap > 0 ? overlap : -std::fabs((it->Y0 + it->Y1) / 2 - middle);
                if (score > best && lineOfRow[std::size_t(it - flow.begin())] >= 0) {
                    best = score;
                    target = lineOfRow[std::size_t(it - flow.begin())];
                }
            }
        }
        // Reached when the page has no rows in the flow or the rows compared belong to no line.
        if (target < 0) target = lineByPage(note.Page);
        lines[std::size_t(target)].EndNotes.push_back(id);
        notes.push_back(std::move(note));
    }
}

// Writes one entry per element of order, which keeps entries and "[*]" markers in step; an id that
// repeats is written again in full.
std::string WriteNotes(const std::vector<int>& order, std::vector<TNote>& notes, const TLayout& l, WordList& words,
                       int& footnotes, int& marginNotes, const TWarn& warn)
{
    std::string out;
    std::vector<bool> counted(notes.size(), false);
    for (int id : order) {
        TNote& note = notes[std::size_t(id)];
        // (a footnote that serves several markers is written for each, counted once)
        const bool first = !counted[std::size_t(id)];
        counted[std::size_t(id)] = true;
        std::vector<std::string> paragraphs;
        if (note.Margin) {
            std::vector<TToken> tokens;
            for (const TRow& r : note.Rows) AppendRow(words, tokens, r.Tokens);
            paragraphs.push_back(Paragraph(tokens));
            marginNotes += first;
        } else {
            for (const TBlock& b : Segment(note.Rows, l, words, false)) paragraphs.push_back(Paragraph(b.Tokens));
            footnotes += first;
        }
        paragraphs.erase(std::remove(paragraphs.begin(), paragraphs.end(), std::string()), paragraphs.end());
        if (paragraphs.empty()) {
            if (first) warn(note.Page + 1, "przypis bez treści");
            // An empty note still gets an entry, as dropping it would shift every later note to
            // the wrong marker.
            paragraphs.push_back(Cp("(przypis bez treści)"));
        }
        // Each keeps the name the act gives it: its number ("*7 "), a margin note's mark
        // ("*m "); stars of older files have no number to keep and go by their order.
        std::string start = "* ";
        if (note.Margin)
            start = "*m ";
        else if (note.Number >= 0 && note.Number < StarMarkers)
            start = "*" + std::to_string(note.Number) + " ";
        // Further paragraphs of a note are indented by two spaces, which sets them off from the
        // "*" that starts a new one.
        for (std::size_t k = 0; k < paragraphs.size(); ++k) out += (k ? "  " : start) + paragraphs[k] + "\n";
    }
    return out;
}

// The returned function refers to notes and sizes its memory from them now, so call this after the
// last note is added and keep the vector alive as long as the function. Margin notes and indices
// out of range give false.
std::function<bool(int)> UntilChange(const std::vector<TNote>& notes)
{
    static const std::string untilChange = Fold(Cp("W tym brzmieniu obowiązuje do wejścia w życie"));
    // whether each note says so; -1 not yet looked at
    return [&notes, known = std::vector<int>(notes.size(), -1)](int note) mutable {
        if (note < 0 || std::size_t(note) >= notes.size() || notes[std::size_t(note)].Margin) return false;
        int& says = known[std::size_t(note)];
        if (says < 0) {
            std::string text;
            // Rows are joined by a space so that the phrase is found even when it runs over a
            // row's end.
            for (const TRow& r : notes[std::size_t(note)].Rows) text += JoinWords(r.Tokens) + " ";
            says = Fold(text).find(untilChange) != std::string::npos;
        }
        return says == 1;
    };
}

} // namespace lexoria::conversion
