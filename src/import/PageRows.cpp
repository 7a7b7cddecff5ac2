#include "PageRows.h"

#include "Folding.h"
#include "ImportText.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

namespace lexoria::conversion {

namespace {

double Quantile(std::vector<double> v, double q)
{
    if (v.empty()) return 0;
    const std::size_t k = std::min(v.size() - 1, std::size_t(q * double(v.size() - 1)));
    std::nth_element(v.begin(), v.begin() + std::ptrdiff_t(k), v.end());
    return v[k];
}

// The outermost edge that several words share (the margin that rows start or end at), looked
// for among the outermost hundredth of the values, so that a few stray words past the margin
// do not move it; the outermost value when none is shared there.
double SharedEdge(std::vector<double> v, bool right)
{
    if (v.empty()) return 0;
    const std::size_t need = std::max<std::size_t>(3, v.size() / 500);
    const std::size_t look = std::max<std::size_t>(1, v.size() / 100);
    // Only the outermost values matter: split them off and sort those alone.
    const std::size_t keep = std::min(v.size(), look + need);
    const auto outer = [right](double a, double b) { return right ? a > b : a < b; };
    std::nth_element(v.begin(), v.begin() + std::ptrdiff_t(keep - 1), v.end(), outer);
    std::sort(v.begin(), v.begin() + std::ptrdiff_t(keep), outer);
    std::size_t end = 0;
    for (std::size_t i = 0; i < look && i < keep; ++i) {
        end = std::max(end, i);
        while (end < keep && std::fabs(v[end] - v[i]) <= 1.0) ++end;
        if (end - i >= need) return v[i];
    }
    return v.front();
}

} // namespace

TLayout MeasureLayout(const std::vector<TStoredPage>& pages, double pageWidth)
{
    TLayout l;
    // The body size is the size the articles' labels are set in; without any, the largest size
    // that holds a quarter of the text (a long footnote must not make small print the body).
    std::map<long long, double> labels, weight;
    double total = 0;
    for (const TStoredPage& page : pages)
        for (const TStoredWord& w : page.Words) {
            const double h = TStoredPage::H(w);
            if (h <= 0 || h > 1000) continue;
            const long long bin = std::llround(h * 10);
            weight[bin] += double(w.Size);
            total += double(w.Size);
            const std::string_view text = page.TextOf(w);
            if (text == "Art." || text == "ART.") labels[bin] += 1;
        }
    long long best = -1;
    if (!labels.empty()) {
        best = std::max_element(labels.begin(), labels.end(), [](const auto& a, const auto& b) { return a.second < b.second; })->first;
    } else {
        for (auto it = weight.rbegin(); it != weight.rend() && best < 0; ++it)
            if (it->second >= 0.25 * total) best = it->first;
    }
    if (best > 0) l.BodyH = double(best) / 10;
    // The margin column: right of a gutter that no word crosses, past where the body's rows end
    // (a sparse justified row has gaps as wide as the gutter, but not past its own end).
    double width = 0;
    std::vector<double> bodyEnds;
    std::vector<std::pair<double, double>> spans;
    for (const TStoredPage& page : pages)
        for (const TStoredWord& w : page.Words) {
            spans.emplace_back(w.X0, w.X1);
            width = std::max(width, w.X1);
            if (std::fabs(TStoredPage::H(w) - l.BodyH) <= 0.12 * l.BodyH) bodyEnds.push_back(w.X1);
        }
    if (pageWidth > 0 && pageWidth < CoordinateLimit) width = pageWidth;
    const double bodyRight = SharedEdge(std::move(bodyEnds), true);
    // Only words that reach past the body's right end can bound a gap there.
    spans.erase(std::remove_if(spans.begin(), spans.end(), [&](const auto& span) { return span.second < bodyRight - 1; }),
                spans.end());
    std::sort(spans.begin(), spans.end());
    l.SideFrom = std::numeric_limits<double>::max();
    double reach = std::numeric_limits<double>::lowest();
    for (const auto& [x0, x1] : spans) {
        if (reach >= bodyRight - 1 && reach > 0.5 * width && x0 - reach >= 0.75 * l.BodyH) {
            l.SideFrom = x0 - 0.25 * l.BodyH;
            break;
        }
        reach = std::max(reach, x1);
    }
    // The text column: where rows start and where justified rows end. Type far larger than
    // the body's (the Journal's masthead) stands wherever its design puts it.
    std::vector<double> starts, ends;
    for (const TStoredPage& page : pages)
        for (const TStoredWord& w : page.Words)
            if (w.X0 < l.SideFrom && w.Y1 - w.Y0 <= 1.5 * l.BodyH) {
                starts.push_back(w.X0);
                ends.push_back(w.X1);
            }
    l.Left = SharedEdge(std::move(starts), false);
    l.Right = std::max(l.Left, SharedEdge(std::move(ends), true));
    l.Centre = (l.Left + l.Right) / 2;
    return l;
}

int MarkerNumber(std::string_view s)
{
    if (s.size() < 2 || s.size() > 4 || s.back() != ')') return -1;
    const std::string_view mark = s.substr(0, s.size() - 1);
    if (std::all_of(mark.begin(), mark.end(), [](char c) { return c == '*'; })) return StarMarkers + int(mark.size());
    if (!AllDigits(mark)) return -1;
    return std::stoi(std::string(mark));
}

namespace {

// The markers of a raised word that prints several ("1),2)", "1),": the comma that sets them
// apart glued to one), or none. separatorAfter: it ends with such a comma.
std::vector<int> MarkerRun(std::string_view s, bool& separatorAfter)
{
    std::vector<int> numbers;
    separatorAfter = false;
    while (!s.empty()) {
        const std::size_t close = s.find(')');
        const int number = close == std::string_view::npos ? -1 : MarkerNumber(s.substr(0, close + 1));
        if (number < 0) return {};
        numbers.push_back(number);
        s.remove_prefix(close + 1);
        if (!s.empty() && s[0] == ',') {
            s.remove_prefix(1);
            separatorAfter = s.empty();
        }
    }
    return numbers;
}

bool IsMarkerSeparator(std::string_view s) { return s == ","; }

} // namespace

// A marker as printed, without its ")".
std::string MarkerText(int number)
{
    return number >= StarMarkers ? std::string(std::size_t(number - StarMarkers), '*') : std::to_string(number);
}

// Rows of one column of one page, top to bottom: words on one baseline, and the raised
// smaller words above a row's baseline (superscripts) taken into that row.
std::vector<TRow> BuildRows(std::vector<TWord> words, int page, const TLayout& l)
{
    std::vector<TRow> rows;
    if (words.empty()) return rows;
    std::sort(words.begin(), words.end(), [](const TWord& a, const TWord& b) {
        return a.Y1 < b.Y1 || (a.Y1 == b.Y1 && a.X0 < b.X0);
    });
    const double tolerance = 0.15 * l.BodyH;
    double anchor = 0;
    for (TWord& w : words) {
        if (rows.empty() || w.Y1 - anchor > tolerance) {
            rows.emplace_back();
            rows.back().Page = page;
            anchor = w.Y1;
        }
        rows.back().Words.push_back(std::move(w));
    }
    for (TRow& r : rows) {
        r.H = 0;
        r.Y0 = std::numeric_limits<double>::max();
        r.Y1 = std::numeric_limits<double>::lowest();
        for (const TWord& w : r.Words) {
            r.H = std::max(r.H, w.H());
            r.Y0 = std::min(r.Y0, w.Y0);
            r.Y1 = std::max(r.Y1, w.Y1);
        }
    }
    // A row of small words whose foot stands inside a taller row just below, well above its
    // baseline, is that row's superscripts. Only the next few rows can be it. Superscripts are
    // numbers, letters of a label and markers: a word of three letters or more is a word of
    // the row whose font gives it a box of its own (bold type does so).
    const auto mayBeRaised = [](const TRow& r) {
        for (const TWord& w : r.Words)
            if (w.Text.size() >= 3 && std::all_of(w.Text.begin(), w.Text.end(), IsLetter)) return false;
        return true;
    };
    for (std::size_t i = 0; i < rows.size(); ++i) {
        TRow& r = rows[i];
        const bool raised = mayBeRaised(r);
        for (std::size_t j = i + 1; j < rows.size() && j <= i + 3; ++j) {
            TRow& n = rows[j];
            if (n.Y1 - r.Y1 > 0.7 * n.H) break;
            if (r.H <= 0.8 * n.H && r.Y1 > n.Y0 + 0.5 * n.H * (raised ? 0 : 1) && r.Y1 < n.Y1 - 0.12 * n.H) {
                for (TWord& w : r.Words) {
                    w.Raised = raised;
                    n.Words.push_back(std::move(w));
                }
                r.Words.clear();
                break;
            }
        }
    }
    rows.erase(std::remove_if(rows.begin(), rows.end(), [](const TRow& r) { return r.Words.empty(); }), rows.end());
    for (TRow& r : rows) {
        std::sort(r.Words.begin(), r.Words.end(), [](const TWord& a, const TWord& b) { return a.X0 < b.X0; });
        r.X0 = std::numeric_limits<double>::max();
        r.X1 = std::numeric_limits<double>::lowest();
        r.H = 0;
        r.Y0 = std::numeric_limits<double>::max();
        r.Y1 = std::numeric_limits<double>::lowest();
        for (const TWord& w : r.Words) {
            r.X0 = std::min(r.X0, w.X0);
            r.X1 = std::max(r.X1, w.X1);
            if (w.Raised) continue;
            r.H = std::max(r.H, w.H());
            r.Y0 = std::min(r.Y0, w.Y0);
            r.Y1 = std::max(r.Y1, w.Y1);
        }
    }
    return rows;
}

namespace {

// A title set with spaces between its letters ("U S T AWA"): most words single letters.
// Returns the widest gap that still stands between two letters of one word, or a negative
// value when the row is not so set.
double LetterSpacing(const TRow& r, const TLayout& l)
{
    if (r.Words.size() < 3 || r.X1 >= l.Right - 0.5 * l.BodyH) return -1;
    std::size_t single = 0;
    for (const TWord& w : r.Words) {
        if (w.Raised || !std::all_of(w.Text.begin(), w.Text.end(), IsLetter)) return -1;
        single += w.Text.size() == 1;
    }
    if (single * 5 < r.Words.size() * 3) return -1;
    std::vector<double> gaps;
    for (std::size_t i = 1; i < r.Words.size(); ++i) gaps.push_back(r.Words[i].X0 - r.Words[i - 1].X1);
    const double median = Quantile(gaps, 0.5);
    return std::max(1.6 * median, median + 0.15 * r.H);
}

} // namespace

void BuildTokens(TRow& r, const TLayout& l, const TTextLayout& text)
{
    const double h = r.H > 0 ? r.H : l.BodyH;
    const double spacing = LetterSpacing(r, l);
    r.Tokens.clear();
    r.Tokens.reserve(r.Words.size());
    double prevX0 = std::numeric_limits<double>::lowest(), prevX1 = prevX0;
    const TWord* prev = nullptr;
    bool prevRaised = false;
    std::size_t lastWord = std::string::npos; // the last token that is not a marker
    // A comma after a marker sets it apart from the next marker ("Art. 1.¹⁾, ²⁾ Kodeks"), or
    // is the text's own punctuation after the word the marker follows: which, the next word
    // tells.
    std::string separator;
    const auto keepSeparator = [&] {
        if (separator.empty()) return;
        if (lastWord != std::string::npos && r.Tokens[lastWord].Text.size() + separator.size() < LongestWord)
            r.Tokens[lastWord].Text += separator;
        separator.clear();
    };
    const auto marker = [&](int number, double x0) {
        separator.clear();
        TToken t;
        t.Marker = number;
        t.Page = r.Page;
        t.X0 = x0;
        r.Tokens.push_back(std::move(t));
    };
    for (const TWord& w : r.Words) {
        const double gap = w.X0 - prevX1;
        // The same word drawn twice over itself (a bold effect) is read once.
        if (prev && w.Text == prev->Text && w.Raised == prev->Raised && std::fabs(w.X0 - prevX0) < 0.3 * h) continue;
        const bool afterMarker = !r.Tokens.empty() && r.Tokens.back().IsMarker();
        // A superscript in brackets ("22" and a raised "[1]") is the superscript itself.
        const std::string_view bracketed = w.Raised && text.BracketedSuperscripts ? BracketedSuperscript(w.Text) : std::string_view();
        const std::string_view word = bracketed.empty() ? std::string_view(w.Text) : bracketed;
        bool separatorAfter = false;
        std::vector<int> run;
        if (w.Raised) run = MarkerRun(afterMarker && word.size() > 1 && word[0] == ',' ? word.substr(1) : word, separatorAfter);
        if (!run.empty()) {
            for (int number : run) marker(number, w.X0);
            if (separatorAfter) separator = ",";
            prevRaised = true;
            prev = &w;
            prevX0 = w.X0;
            prevX1 = w.X1;
            continue;
        }
        if (afterMarker && IsMarkerSeparator(word)) {
            separator = std::string(word);
            prev = &w;
            prevX0 = w.X0;
            prevX1 = w.X1;
            continue;
        }
        keepSeparator();
        TToken* last = r.Tokens.empty() ? nullptr : &r.Tokens.back();
        if (w.Raised) {
            if (last && !last->IsMarker() && gap < 0.2 * h && last->Text.size() + word.size() < LongestWord) {
                if (!prevRaised) last->Text += '^';
                last->Text += word;
            } else {
                r.Tokens.push_back({"^" + std::string(word), -1, -1, r.Page, w.X0});
            }
            prevRaised = true;
        } else {
            const bool glue = last && (gap < 0.1 * h || (spacing > 0 && gap <= spacing)) &&
                              last->Text.size() + w.Text.size() < LongestWord;
            if (glue && last->IsMarker()) {
                // Text glued after a marker ("moc)1)." ) belongs to the word before it.
                if (lastWord != std::string::npos && r.Tokens[lastWord].Text.size() + w.Text.size() < LongestWord)
                    r.Tokens[lastWord].Text += w.Text;
                else
                    r.Tokens.push_back({w.Text, -1, -1, r.Page, w.X0});
            } else if (glue) {
                last->Text += w.Text;
            } else {
                r.Tokens.push_back({w.Text, -1, -1, r.Page, w.X0});
            }
            prevRaised = false;
        }
        if (!r.Tokens.empty() && !r.Tokens.back().IsMarker()) lastWord = r.Tokens.size() - 1;
        prev = &w;
        prevX0 = w.X0;
        prevX1 = w.X1;
    }
    keepSeparator();
    // The same glued to its number in the text layer ("22[1]").
    if (text.BracketedSuperscripts)
        for (TToken& t : r.Tokens)
            for (std::size_t at = t.Text.find('['); at != std::string::npos; at = t.Text.find('[', at + 1)) {
                if (at == 0 || !IsDigit(t.Text[at - 1])) continue;
                const std::size_t close = t.Text.find(']', at);
                if (close == std::string::npos) break;
                const std::string_view inner = BracketedSuperscript(std::string_view(t.Text).substr(at, close - at + 1));
                if (!inner.empty()) t.Text.replace(at, close - at + 1, "^" + std::string(inner));
            }
}

std::string JoinWords(const std::vector<TToken>& tokens)
{
    std::string out;
    for (const TToken& t : tokens) {
        if (t.IsMarker()) continue;
        if (!out.empty()) out += ' ';
        out += t.Text;
    }
    return out;
}

TStoredPage ReadWords(const TPdfPage& page, int pageNo, TextMapper& mapper, bool& cut)
{
    TStoredPage words;
    words.Width = page.Width;
    words.Height = page.Height;
    words.Words.reserve(page.Words.size());
    for (const TPdfWord& w : page.Words) {
        double x0 = w.XMin, y0 = w.YMin, x1 = w.XMax, y1 = w.YMax;
        if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1)) continue;
        if (std::fabs(x0) > CoordinateLimit || std::fabs(x1) > CoordinateLimit || std::fabs(y0) > CoordinateLimit ||
            std::fabs(y1) > CoordinateLimit)
            continue;
        if (x0 > x1) std::swap(x0, x1);
        if (y0 > y1) std::swap(y0, y1);
        std::string text = mapper.Convert(w.Text, pageNo);
        if (!text.empty() && text.size() <= LongestWord && text.find(' ') == std::string::npos) {
            words.Add(text, x0, y0, x1, y1); // the common case: one word as it is
            continue;
        }
        // Pieces between spaces, and pieces of overlong words, each get their share of the box.
        const double n = double(text.size());
        std::size_t at = 0;
        while (at < text.size()) {
            if (text[at] == ' ') {
                ++at;
                continue;
            }
            std::size_t end = text.find(' ', at);
            if (end == std::string::npos) end = text.size();
            if (end - at > LongestWord) {
                end = at + LongestWord;
                cut = true;
            }
            words.Add(std::string_view(text).substr(at, end - at), x0 + (x1 - x0) * double(at) / n, y0,
                      x0 + (x1 - x0) * double(end) / n, y1);
            at = end;
        }
    }
    words.Words.shrink_to_fit();
    words.Text.shrink_to_fit();
    return words;
}

void JoinTrackedCapitals(TRow& r, WordList& words)
{
    if (r.Words.size() < 2) return;
    for (const TWord& w : r.Words)
        if (!w.Raised && !IsUpperWord(w.Text)) return;
    const double narrow = 0.16 * r.H;
    std::vector<TWord> out;
    for (std::size_t i = 0; i < r.Words.size();) {
        std::size_t chain = i;
        while (chain + 1 < r.Words.size() && !r.Words[chain].Raised && !r.Words[chain + 1].Raised &&
               r.Words[chain + 1].X0 - r.Words[chain].X1 < narrow)
            ++chain;
        std::size_t joinedTo = i;
        for (std::size_t j = chain; j > i && joinedTo == i; --j) {
            std::string word;
            bool piecesAreWords = true;
            for (std::size_t k = i; k <= j; ++k) {
                word += r.Words[k].Text;
                // (a letter alone is too little to tell: "S" "EJ" "MU" is "SEJMU")
                piecesAreWords = piecesAreWords && r.Words[k].Text.size() > 1 && KnownWord(words, r.Words[k].Text);
            }
            if (!piecesAreWords && word.size() < LongestWord && KnownWord(words, word)) joinedTo = j;
        }
        TWord w = std::move(r.Words[i]);
        for (std::size_t k = i + 1; k <= joinedTo; ++k) {
            w.Text += r.Words[k].Text;
            w.X1 = r.Words[k].X1;
        }
        out.push_back(std::move(w));
        i = joinedTo + 1;
    }
    r.Words = std::move(out);
}

bool KnownWord(WordList& words, const std::string& cp)
{
    if (words.Contains(Cp1250ToUtf8(cp))) return true;
    const std::string lower = LowerCase(cp);
    return lower != cp && words.Contains(Cp1250ToUtf8(lower));
}

void AppendRow(WordList& words, std::vector<TToken>& tokens, const std::vector<TToken>& row, std::size_t from)
{
    if (from < row.size() && !tokens.empty() && !tokens.back().IsMarker() && !row[from].IsMarker()) {
        std::string& left = tokens.back().Text;
        const std::string& right = row[from].Text;
        // (no join that would make a word longer than the library can store)
        const char hyphen = left.size() >= 2 && !right.empty() && left.size() + right.size() < 2 * LongestWord ? left.back() : 0;
        const bool repeated = right.size() >= 2 && right[0] == '-' && IsLetter(right[1]);
        const bool numbers = hyphen == '-' && IsDigit(left[left.size() - 2]) && IsDigit(right[0]);
        if (numbers) {
            left += right; // a range of numbers ("1964-" "1965")
            ++from;
        } else if ((hyphen == '-' || hyphen == SoftHyphen) && IsLetter(left[left.size() - 2]) &&
                   (IsLetter(right[0]) || repeated)) {
            const std::string head = left.substr(0, left.size() - 1);
            if (hyphen == SoftHyphen) {
                left = head + right;
            } else if (repeated) {
                left += right.substr(1);
            } else {
                // The letters on each side of the break make the words to look up.
                std::size_t a = head.size();
                while (a > 0 && IsLetter(head[a - 1])) --a;
                std::size_t b = 0;
                while (b < right.size() && IsLetter(right[b])) ++b;
                const std::string tail = right.substr(0, b);
                const bool keep = !KnownWord(words, head.substr(a) + tail) && KnownWord(words, tail);
                left = keep ? head + "-" + right : head + right;
            }
            ++from;
        }
    }
    tokens.insert(tokens.end(), row.begin() + std::ptrdiff_t(std::min(from, row.size())), row.end());
}

} // namespace lexoria::conversion
