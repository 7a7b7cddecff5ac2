/*
 * Joins rows of print into the blocks of an act and checks that its articles run in order. Segment
 * walks the rows once and decides for each, from its label, indent, gap, type size and the row
 * before it, whether it opens a block or runs on in the last one. ParseLabel reads the opening
 * tokens for it and, later, for CheckArticleOrder, which works on finished lines and passes over
 * those that QuotedLines finds inside a quotation. Nothing is kept between calls but constant word
 * lists.
 */
#include "ActUnits.h"

#include "Folding.h"
#include "ImportText.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace lexoria::conversion {

namespace {

// "5." "22^1." "10a." and with ")" instead of the full stop.
bool IsNumberLabel(std::string_view s, char end)
{
    if (s.size() < 2 || s.back() != end) return false;
    s.remove_suffix(1);
    std::size_t i = 0;
    while (i < s.size() && IsDigit(s[i])) ++i;
    // One to four digits: "2003." is still a label, "12345." is not. ArticleKey relies on this
    // bound when it adds the digits up.
    if (i == 0 || i > 4) return false;
    const std::size_t letters = i;
    while (i < s.size() && s[i] >= 'a' && s[i] <= 'z') ++i;
    // At most three small letters may follow the digits, as in "10a.".
    if (i - letters > 3) return false;
    if (i < s.size() && s[i] == '^') {
        ++i;
        const std::size_t sup = i;
        while (i < s.size() && (IsDigit(s[i]) || (s[i] >= 'a' && s[i] <= 'z'))) ++i;
        // A "^" must be followed by one to four digits or small letters, so "22^." is no label.
        if (i == sup || i - sup > 4) return false;
    }
    // The whole word has to be used up: "5.2." stops at its inner full stop and fails.
    return i == s.size();
}

// "a)" "bb)" "a^1)"
bool IsLetterLabel(std::string_view s)
{
    // One to three letters before the bracket, so that an ordinary word closing a parenthesis,
    // "ustawy)", is not taken for a letter.
    if (s.size() < 2 || s.back() != ')') return false;
    s.remove_suffix(1);
    std::size_t i = 0;
    while (i < s.size() && s[i] >= 'a' && s[i] <= 'z') ++i;
    if (i == 0 || i > 3) return false;
    if (i < s.size() && s[i] == '^') {
        const std::size_t sup = ++i;
        while (i < s.size() && (IsDigit(s[i]) || (s[i] >= 'a' && s[i] <= 'z'))) ++i;
        if (i == sup || i - sup > 4) return false;
    }
    return i == s.size();
}

bool IsTiret(std::string_view s) { return s == "-" || s == std::string_view(&EnDash, 1) || s == std::string_view(&EmDash, 1) || s == std::string_view(&BulletChar, 1); }


} // namespace

// Labels of two words are tried first, then those of one. Next counts the tokens the label takes,
// so "Art. 5. Kto" gives 2 and "<2. Jeżeli" gives an ustęp with Next 1 and Bracket '<'. The tokens
// themselves stay as they are.
TLabel ParseLabel(const std::vector<TToken>& tokens)
{
    TLabel label;
    if (tokens.empty() || tokens[0].IsMarker()) return label;
    std::string_view first = tokens[0].Text;
    if (!first.empty() && (first[0] == '<' || first[0] == '[')) {
        label.Bracket = first[0];
        first.remove_prefix(1);
    }
    const bool hasSecond = tokens.size() > 1 && !tokens[1].IsMarker();
    if ((first == "Art." || first == "ART.") && hasSecond && IsNumberLabel(tokens[1].Text, '.')) {
        label.Kind = LabelKind::Article;
        label.Next = 2;
    } else if (first == std::string_view(&SectionSign, 1) && hasSecond && IsNumberLabel(tokens[1].Text, '.')) {
        label.Kind = LabelKind::Paragraph;
        label.Next = 2;
    } else if (IsNumberLabel(first, '.')) {
        label.Kind = LabelKind::Ustep;
        label.Next = 1;
    } else if (IsNumberLabel(first, ')')) {
        label.Kind = LabelKind::Point;
        label.Next = 1;
    } else if (IsLetterLabel(first)) {
        label.Kind = LabelKind::Letter;
        label.Next = 1;
    } else if (IsTiret(first) && label.Bracket == 0 && tokens.size() > 1) {
        // A dash needs something after it to be a label, and one inside an opening bracket is left
        // as text.
        label.Kind = LabelKind::Tiret;
        label.Next = 1;
    }
    // A bracket is reported just with a label: a row that opens with "<Jeżeli" comes back as no
    // label at all, its bracket still in the text.
    if (label.Kind == LabelKind::None) label.Bracket = 0;
    return label;
}

bool StartsWithHeadingWord(const std::vector<TToken>& tokens)
{
    static const std::set<std::string> words = [] {
        std::set<std::string> w;
        for (const char* s : {"Księga", "KSIĘGA", "Część", "CZĘŚĆ", "Tytuł", "TYTUŁ", "Dział", "DZIAŁ", "Rozdział",
                              "ROZDZIAŁ", "Oddział", "ODDZIAŁ"})
            w.insert(Cp(s));
        return w;
    }();
    // Numbers written as words; they are needed because an ordinal in small letters would fail the
    // tests for a digit or a capital below.
    static const std::set<std::string> ordinals = [] {
        std::set<std::string> w;
        for (const char* s : {"pierwsza", "druga", "trzecia", "czwarta", "piąta", "szósta", "siódma", "ósma", "dziewiąta",
                              "dziesiąta", "ogólna", "szczególna", "wojskowa"})
            w.insert(Cp(s));
        return w;
    }();
    if (tokens.empty() || tokens[0].IsMarker() || words.count(tokens[0].Text) == 0) return false;
    // The heading word alone on its row is enough, since the number may stand elsewhere.
    if (tokens.size() == 1 || tokens[1].IsMarker()) return true;
    std::string number = tokens[1].Text;
    while (!number.empty() && (number.back() == '.' || number.back() == ':')) number.pop_back();
    // A digit ("1"), a capital somewhere in the word ("II", "OGÓLNA") or a known ordinal numbers a
    // heading. "Dział spadku" has none of these, so it can still be a heading's name.
    return !number.empty() && (IsDigit(number[0]) || LowerCase(number) != number || ordinals.count(number) != 0);
}

namespace {

// Words that end with a full stop yet end no sentence, so that a number after them on the
// next row is no ustęp.
bool IsAbbreviation(std::string_view word)
{
    static const std::set<std::string> words = {"art.", "ust.", "pkt.", "lit.", "poz.", "nr.", "str.", "zd.",
                                                "par.", "dz.", "u.", "tzw.", "np.", "m.in.", "ok.", "godz.",
                                                "ww.", "wg.", "tj.", "t.j.", "sygn.", "z.", "w.", "urz."};
    // The full stop is part of the entries, and case is dropped first, so "Art." is found as
    // "art.".
    return words.count(LowerCase(word)) != 0;
}

} // namespace

std::optional<TArticleKey> ArticleKey(std::string_view s)
{
    // The check also bounds the digits, so the sums below stay small: "22^1a." gives Number 22, no
    // Letters, Raised 1 and RaisedLetters "a".
    if (!IsNumberLabel(s, '.')) return std::nullopt;
    s.remove_suffix(1);
    TArticleKey key;
    std::size_t i = 0;
    for (; i < s.size() && IsDigit(s[i]); ++i) key.Number = key.Number * 10 + (s[i] - '0');
    for (; i < s.size() && s[i] != '^'; ++i) key.Letters += s[i];
    if (i < s.size()) ++i;
    for (; i < s.size() && IsDigit(s[i]); ++i) key.Raised = key.Raised * 10 + (s[i] - '0');
    key.RaisedLetters = std::string(s.substr(i));
    return key;
}

// Half a body height of slack: with Right at 500 and BodyH 10, a row that ends at 495 or beyond is
// full.
bool Full(const TRow& r, const TLayout& l) { return r.X1 >= l.Right - 0.5 * l.BodyH; }

bool Centred(const TRow& r, const TLayout& l)
{
    const double width = l.Right - l.Left;
    // The row must be set in on both sides and have its middle near the column's. With a column
    // from 100 to 500 and BodyH 10, the middle may be off by 12 (3% of 400, more than half of
    // BodyH).
    return r.X0 > l.Left + 0.5 * l.BodyH && r.X1 < l.Right - 0.5 * l.BodyH &&
           std::fabs((r.X0 + r.X1) / 2 - l.Centre) <= std::max(0.03 * width, 0.5 * l.BodyH);
}

namespace {

// Where the text after a row's label starts (a hanging indent continues there).
double TextStart(const TRow& r)
{
    TLabel label = ParseLabel(r.Tokens);
    // A quoted unit ("„2) tworzenie …", new wording an amending act gives) hangs its rows
    // after its label as the act's own units do.
    if (label.Kind == LabelKind::None && !r.Tokens.empty() && r.Tokens[0].Text.size() > 1 &&
        r.Tokens[0].Text[0] == OpeningQuote) {
        // The quotation mark is taken off a copy, used just for parsing. No token is dropped, so
        // Next fits the row's own tokens too.
        std::vector<TToken> unquoted = r.Tokens;
        unquoted[0].Text.erase(0, 1);
        label = ParseLabel(unquoted);
    }
    for (std::size_t i = label.Next; i < r.Tokens.size(); ++i)
        if (!r.Tokens[i].IsMarker()) return r.Tokens[i].X0;
    // A row with nothing but a label gives its own left edge.
    return r.X0;
}

// Whether a row ends a sentence or a clause, so that a label on the next row starts a unit.
bool EndsClause(const TRow& r, bool ustep)
{
    // Footnote markers after the last word are skipped, and closing brackets and quotation marks
    // are stripped below, so that the sentence's own punctuation is what counts.
    auto last = std::find_if(r.Tokens.rbegin(), r.Tokens.rend(), [](const TToken& t) { return !t.IsMarker(); });
    if (last == r.Tokens.rend()) return false;
    std::string_view w = last->Text;
    while (!w.empty() && (w.back() == '>' || w.back() == ']' || w.back() == '"' || w.back() == ClosingQuote)) w.remove_suffix(1);
    if (w.empty()) return false;
    if (w.back() == ';' || w.back() == ':') return true;
    // An abbreviation matters just before a possible ustęp: "w art." followed by "5. ..." on the
    // next row is a reference, while a row that opens with "3)" may start a point there.
    return w.back() == '.' && !(ustep && IsAbbreviation(w));
}

void StartBlock(std::vector<TBlock>& blocks, BlockKind kind, const TLabel& label, const TRow& row, int index)
{
    TBlock block;
    block.Kind = kind;
    block.Label = label.Kind;
    block.FirstRow = block.LastRow = index;
    // Copied, not moved: Segment looks at the row's tokens again when it places the next row.
    block.Tokens = row.Tokens;
    // "<§ 1^1. Jeżeli" is stored as "§ 1^1. <Jeżeli": the unit starts its line all the same.
    if (label.Bracket) {
        auto next = std::find_if(block.Tokens.begin() + std::ptrdiff_t(label.Next), block.Tokens.end(),
                                 [](const TToken& t) { return !t.IsMarker(); });
        // When no text follows the label yet, the bracket stays where it was printed.
        if (next != block.Tokens.end()) {
            block.Tokens[0].Text.erase(0, 1);
            next->Text.insert(next->Text.begin(), label.Bracket);
        }
    }
    block.LabelOnly = kind == BlockKind::Article &&
                      std::none_of(block.Tokens.begin() + std::ptrdiff_t(label.Next), block.Tokens.end(),
                                   [](const TToken& t) { return !t.IsMarker(); });
    blocks.push_back(std::move(block));
}

} // namespace

// The row before is judged along with the block it went into, so the order of the tests below
// matters: headings, then a heading's name, then the text of a lone article label, then labels,
// then plain text. A row that passes none of them is joined to the last block.
std::vector<TBlock> Segment(std::vector<TRow>& rows, const TLayout& l, WordList& words, bool structure, bool releaseTokens)
{
    std::vector<TBlock> blocks;
    const double tol = 0.25 * l.BodyH;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Swapping with an empty vector gives the memory back, which clear() would not do. Row i -
        // 1 must keep its tokens, because TextStart and EndsClause still read them.
        if (releaseTokens && i >= 2) std::vector<TToken>().swap(rows[i - 2].Tokens);
        const TRow& r = rows[i];
        const TLabel label = ParseLabel(r.Tokens);
        const bool centred = Centred(r, l);
        const BlockKind unitKind = label.Kind == LabelKind::Article ? BlockKind::Article : BlockKind::Unit;
        if (blocks.empty()) {
            const bool heading = structure && label.Kind == LabelKind::None && centred && StartsWithHeadingWord(r.Tokens);
            StartBlock(blocks, heading ? BlockKind::Heading : label.Kind != LabelKind::None ? unitKind : BlockKind::Text,
                       label, r, int(i));
            continue;
        }
        const TRow& p = rows[i - 1];
        TBlock& cur = blocks.back();
        const bool samePage = r.Page == p.Page;
        // Gaps are measured within a page; across a page break the vertical positions tell
        // nothing.
        const bool farApart = samePage && r.Y0 - p.Y1 > 0.75 * l.BodyH;
        // A change of more than a tenth counts: a row of height 8.9 after one of 10 is resized,
        // one of 9 is not. A height of 0 settles nothing.
        const bool resized = r.H > 0 && p.H > 0 && (r.H < 0.9 * p.H || p.H < 0.9 * r.H);
        const bool unitEnded = !Full(p, l) || farApart || resized;
        // A heading may also stand at the left edge if it is short, at most three tokens, but it
        // must not fill the column.
        const bool heading = structure && label.Kind == LabelKind::None && StartsWithHeadingWord(r.Tokens) &&
                             !Full(r, l) && (centred || r.Tokens.size() <= 3);
        const bool afterHeading = cur.Kind == BlockKind::Heading || cur.Kind == BlockKind::Name;
        // Where a row that continues p may start.
        double lo = p.X0, hi = p.X0;
        // After a block's first row the text may go on at the column's edge, under that row or
        // under the text after its label; later rows must line up with the one before. With Left
        // 100, a label at 120, its text at 140 and BodyH 10, a row starting between 97.5 and 142.5
        // is neither indented nor outdented.
        if (cur.FirstRow == int(i - 1)) {
            const double text = TextStart(p);
            lo = std::min({l.Left, p.X0, text});
            hi = std::max({l.Left, p.X0, text});
        }
        const bool indented = r.X0 > hi + tol;
        const bool outdented = r.X0 < lo - tol;

        if (heading && (unitEnded || afterHeading || centred)) {
            StartBlock(blocks, BlockKind::Heading, label, r, int(i));
        } else if (structure && afterHeading && centred && label.Kind == LabelKind::None) {
            // The heading's name; a long name runs on to a second centred row.
            if (cur.Kind == BlockKind::Name && samePage && !farApart && !resized) {
                AppendRow(words, cur.Tokens, r.Tokens);
                cur.LastRow = int(i);
            } else {
                StartBlock(blocks, BlockKind::Name, label, r, int(i));
            }
        } else if (structure && cur.Kind == BlockKind::Article && cur.LabelOnly && label.Kind != LabelKind::Article &&
                   !heading) {
            // An article label centred on a row of its own (older files): its text follows.
            AppendRow(words, cur.Tokens, r.Tokens);
            cur.LastRow = int(i);
            // Cleared after one row, so that the rows after it are judged by the usual rules. That
            // one row is joined even when it opens with a label such as "§ 1.".
            cur.LabelOnly = false;
        } else if (label.Kind != LabelKind::None &&
                   (unitEnded || indented || outdented || EndsClause(p, label.Kind == LabelKind::Ustep))) {
            StartBlock(blocks, unitKind, label, r, int(i));
        } else if (label.Kind == LabelKind::None && (unitEnded || indented || afterHeading)) {
            // An outdent alone starts no paragraph; it counts just for rows with a label.
            StartBlock(blocks, BlockKind::Text, label, r, int(i));
        } else {
            AppendRow(words, cur.Tokens, r.Tokens);
            cur.LastRow = int(i);
        }
    }
    return blocks;
}

std::vector<bool> QuotedLines(const std::vector<TLine>& lines)
{
    std::vector<bool> quoted(lines.size(), false);
    // The depth carries over from line to line, so a quotation of several units marks all the
    // lines that start within it.
    int depth = 0;
    for (std::size_t n = 0; n < lines.size(); ++n) {
        bool first = true;
        for (const TToken& t : lines[n].Tokens)
            for (char c : t.Text) {
                if (c == OpeningQuote) ++depth;
                else if ((c == ClosingQuote || c == EnglishClosingQuote) && depth > 0) --depth;
                // Judged after the line's first character is counted: a line opening with a
                // quotation mark is quoted, and one that opens with the mark closing the last
                // quotation is not.
                if (first) quoted[n] = depth > 0;
                first = false;
            }
        // A line without characters takes the depth reached before it.
        if (first) quoted[n] = depth > 0;
    }
    return quoted;
}

std::string CheckArticleOrder(const std::vector<TLine>& lines, const std::vector<std::size_t>& articles,
                              const std::vector<TRow>& flow, const std::function<bool(int)>& untilChange)
{
    // Articles quoted from other acts are not the act's own.
    const std::vector<bool> quoted = QuotedLines(lines);
    std::optional<TArticleKey> last;
    std::string lastLabel;
    int lastPage = 0;
    for (std::size_t n : articles) {
        const TLine& line = lines[n];
        if (quoted[n]) continue;
        const TLabel label = ParseLabel(line.Tokens);
        if (label.Kind != LabelKind::Article) continue;
        // The label's last token is its number: "5." in "Art. 5.".
        const std::string& word = line.Tokens[label.Next - 1].Text;
        const std::optional<TArticleKey> key = ArticleKey(word);
        if (!key) continue;
        auto text = std::find_if(line.Tokens.begin() + std::ptrdiff_t(label.Next), line.Tokens.end(),
                                 [](const TToken& t) { return !t.IsMarker(); });
        // StartBlock moves a bracket printed before "Art." onto the first word of the text, so it
        // is looked for there.
        bool outside = text != line.Tokens.end() && !text->Text.empty() && (text->Text[0] == '<' || text->Text[0] == '[');
        for (const TToken& t : line.Tokens)
            if (t.IsMarker() && untilChange(t.Note)) outside = true;
        // An article outside the order is not remembered either, so the next one is compared with
        // the last that counted.
        if (outside) continue;
        // Page plus one is what the message shows; 0 stands for a line whose first row is not in
        // flow.
        const int page = line.FirstRow >= 0 && std::size_t(line.FirstRow) < flow.size() ? flow[std::size_t(line.FirstRow)].Page + 1 : 0;
        const std::string shown = word.substr(0, word.size() - 1);
        // Equal keys fail as well, which catches a repeated article. The members are compared in
        // the order they are declared, so "22a" follows "22^1": its Letters decide before Raised
        // is looked at.
        if (last && *key <= *last)
            return "s. " + std::to_string(page) + ": art. " + Cp1250ToUtf8(shown) + " po art. " + Cp1250ToUtf8(lastLabel) +
                   (lastPage != page ? " ze s. " + std::to_string(lastPage) : std::string()) +
                   " — artykuły powtarzają się albo cofają, więc tekst jest uszkodzony albo źle odczytany";
        last = key;
        lastLabel = shown;
        lastPage = page;
    }
    return std::string();
}

} // namespace lexoria::conversion
