#include "DatedWordings.h"

#include "Address.h"
#include "DocumentText.h"
#include "Folding.h"
#include "FootnoteRanges.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string.h>
#include <memory>

namespace lexoria {

namespace {

bool Digit(char c) { return c >= '0' && c <= '9'; }
bool Space(char c) { return c == ' ' || c == '\t'; }
bool SmallLetter(char c) { return c >= 'a' && c <= 'z'; }

// ---- notes ---------------------------------------------------------------------------------

constexpr std::array<std::string_view, 4> DatingPhrases = {"wejdzie w zycie", "wejda w zycie", "wchodzi w zycie",
                                                           "wchodza w zycie"};

struct TClause {
    bool Relative = false; // "która wejdzie …": the amending act's day, not the unit's
    std::optional<TCalendarDate> Day;
};

} // namespace

TNoteDate ReadNoteDate(std::string_view cp1250)
{
    const std::string folded = Fold(cp1250);
    std::vector<TClause> clauses;
    for (std::size_t at = 0; at < folded.size();) {
        std::size_t best = std::string::npos, length = 0;
        for (std::string_view phrase : DatingPhrases)
            if (const std::size_t k = folded.find(phrase, at); k < best) {
                best = k;
                length = phrase.size();
            }
        if (best == std::string::npos) break;
        TClause clause;
        std::size_t before = best;
        while (before > 0 && (Space(folded[before - 1]) || folded[before - 1] == ',')) --before;
        for (std::string_view pronoun : {"ktora", "ktore", "ktory"})
            if (before >= pronoun.size() && folded.compare(before - pronoun.size(), pronoun.size(), pronoun) == 0)
                clause.Relative = true;
        std::size_t k = best + length;
        while (k < folded.size() && Space(folded[k])) ++k;
        for (std::string_view lead : {"z dniem ", "z dn. ", "z dn ", "z dnia "})
            if (folded.compare(k, lead.size(), lead) == 0) {
                std::size_t d = k + lead.size();
                while (d < folded.size() && Space(folded[d])) ++d;
                clause.Day = ReadWrittenDate(std::string_view(cp1250).substr(d));
                break;
            }
        clauses.push_back(clause);
        at = best + length;
    }
    TNoteDate note;
    if (clauses.empty()) return note;
    note.Dates = true;
    const auto own = std::find_if(clauses.rbegin(), clauses.rend(), [](const TClause& c) { return !c.Relative; });
    note.Day = (own != clauses.rend() ? *own : clauses.back()).Day;
    return note;
}

namespace {

// ---- unit labels at a line's start --------------------------------------------------------

// "647^1", "10a", "2l": digits, small letters and raised parts. Returns its end, or `at` when
// there is none.
std::size_t LabelEnd(std::string_view t, std::size_t at)
{
    std::size_t k = at;
    if (k >= t.size() || !Digit(t[k])) return at;
    while (k < t.size() && (Digit(t[k]) || SmallLetter(t[k]) || t[k] == '^')) ++k;
    return k;
}

// How deep a unit a line starts: 0 a heading, 1 an article, 2 a paragraph (§), 3 a numbered
// ustęp ("2. "), 4 a point ("1) "), 5 a letter ("a) "), 6 a tiret, 7 any other text (the
// common part after a list, a heading's name).
int LineLevel(const TWiersz& line, std::string_view text)
{
    if (line.empty()) return 7;
    const std::uint8_t kind = line[0].Kind;
    if (kind >= KindFirstHeading && kind <= KindLastHeading) return 0;
    if (kind == KindArt || kind == KindArtUpper) return 1;
    if (kind == KindParagraph) return 2;
    std::size_t k = 0;
    while (k < text.size() && (Space(text[k]) || text[k] == '<' || text[k] == '[')) ++k;
    if (k < text.size() && text[k] == '\xA7') return 2;
    if (const std::size_t e = LabelEnd(text, k); e > k && e < text.size()) {
        if (text[e] == ')') return 4;
        if (text[e] == '.' && e + 1 < text.size() && Space(text[e + 1])) return 3;
    }
    if (std::size_t e = k; e < text.size() && SmallLetter(text[e])) {
        while (e < text.size() && SmallLetter(text[e])) ++e;
        if (e < text.size() && text[e] == ')' && e - k <= 3) return 5;
    }
    if (k < text.size() && (text[k] == '\x96' || text[k] == '-')) return 6;
    return 7;
}

// Whether a line's text holds nothing but unit labels ("Art. 647^1.", "§ 2.", "2)", "Art. 5. § 1.").
bool OnlyLabels(std::string_view t)
{
    std::size_t k = 0;
    bool any = false;
    for (;;) {
        while (k < t.size() && Space(t[k])) ++k;
        if (k == t.size()) return any;
        std::size_t e = k;
        if (t.compare(k, 3, "Art") == 0 || t.compare(k, 3, "ART") == 0) {
            e = k + 3;
            if (e < t.size() && t[e] == '.') ++e;
        } else if (t[k] == '\xA7') {
            e = k + 1;
        }
        while (e < t.size() && Space(t[e])) ++e;
        const std::size_t l = LabelEnd(t, e);
        if (l > e && l < t.size() && (t[l] == '.' || t[l] == ')')) {
            k = l + 1;
        } else if (l > e && l == t.size() && e > k) {
            k = l; // "§ 2" at the end
        } else {
            std::size_t s = e;
            while (s < t.size() && SmallLetter(t[s])) ++s;
            if (e == k && s > e && s - e <= 3 && s < t.size() && t[s] == ')') k = s + 1;
            else if (e == k && (t[k] == '\x96' || t[k] == '-')) k = k + 1;
            else return false;
        }
        any = true;
    }
}

// ---- brackets -----------------------------------------------------------------------------

// "<" opens a wording to come unless it is a comparison: "<=", "< 50" (a number that is no
// label: a label is followed by "." or ")").
bool OpensWording(std::string_view t, std::size_t p)
{
    std::size_t k = p + 1;
    if (k >= t.size() || t[k] == '=') return false;
    while (k < t.size() && Space(t[k])) ++k;
    if (k >= t.size()) return false;
    if (Digit(t[k])) {
        const std::size_t e = LabelEnd(t, k);
        return e < t.size() && (t[e] == ')' || t[e] == '.') && !(e + 1 < t.size() && Digit(t[e + 1]));
    }
    return true;
}

struct TSpan {
    WordingRole Role;
    std::uint32_t FromLine, FromPos; // the opening bracket
    std::uint32_t ToLine, ToPos;     // the closing bracket
};

struct TMarkerAt {
    std::uint32_t Line, Pos;
    std::int32_t Footnote; // from 0
};

// A span left open longer than this is taken for a stray bracket.
constexpr std::uint32_t LongestSpan = 400;

// A line's text after its first run (the prefix "Art" or "§").
std::string AfterFirstRun(const TWiersz& line)
{
    std::string text;
    for (std::size_t j = 1; j < line.size(); ++j) text.append(line[j].Text);
    return text;
}

std::string PolishDay(const TCalendarDate& d) { return d.InWords(); }

} // namespace

WordingState TWordingChange::StateOf(WordingRole role, const TCalendarDate& day) const
{
    if (!Date) return WordingState::InForce;
    const bool after = day >= *Date;
    if (role == WordingRole::New) return after ? WordingState::InForce : WordingState::ToCome;
    return after ? WordingState::Replaced : WordingState::InForce; // the old wording and the brackets
}

std::string TWordingChange::Remark(const TCalendarDate& day) const
{
    if (!Date) {
        if (Fault == DatingFault::Unreadable)
            return "nie mo\xC5\xBCna odczyta\xC4\x87 daty wej\xC5\x9B" "cia zmiany w \xC5\xBCycie z uwagi: oba brzmienia jak w tek\xC5\x9B" "cie";
        return "zmiana bez uwagi o dacie wej\xC5\x9B" "cia w \xC5\xBCycie: oba brzmienia jak w tek\xC5\x9B" "cie";
    }
    if (day < *Date) return "wejdzie w \xC5\xBCycie z dniem " + PolishDay(*Date);
    if (HasOld && !HasNew) return "brzmienie uchylone z dniem " + PolishDay(*Date);
    if (HasOld) return "brzmienie zast\xC4\x85pione z dniem " + PolishDay(*Date);
    return {};
}

TDatedWordings::TDatedWordings(const TPlik& plik, const TStringList& footnoteLines)
{
    const std::size_t count = plik.size();
    if (count == 0) return;

    const TDecodedDocument& doc = *plik.Document();

    // What is known of a line is read when it is asked for, once: a text is mostly lines with
    // no change, and reading every line would cost more than opening the text.
    std::vector<std::int8_t> levels(count, -1);
    std::vector<std::int32_t> regions(count, -2);
    const auto head = [&](std::size_t l) {
        std::string t;
        for (const TTekst run : plik[l]) {
            t.append(run.Text.substr(0, 32 - std::min<std::size_t>(32, t.size())));
            if (t.size() >= 32) break;
        }
        return t;
    };
    const auto Level = [&](std::size_t l) -> int {
        if (levels[l] < 0) levels[l] = std::int8_t(LineLevel(plik[l], head(l)));
        return levels[l];
    };
    // The article or heading line a line stands under (-1 before any): what "the same article" means.
    const auto RegionOf = [&](std::size_t l) -> std::int32_t {
        std::size_t k = l;
        while (regions[k] == -2 && Level(k) > 1 && k > 0) --k;
        std::int32_t r = regions[k] != -2 ? regions[k] : Level(k) <= 1 ? std::int32_t(k) : -1;
        for (std::size_t j = k; j <= l; ++j) {
            if (regions[j] == -2 && Level(j) <= 1) r = std::int32_t(j);
            if (regions[j] == -2) regions[j] = r;
            else r = regions[j];
        }
        return regions[l];
    };
    const auto ArticleLineOf = [&](std::size_t l) -> std::int32_t {
        const std::int32_t r = RegionOf(l);
        return r >= 0 && Level(std::size_t(r)) == 1 ? r : -1;
    };
    const auto ParagraphLineOf = [&](std::size_t l) -> std::int32_t {
        const std::int32_t r = RegionOf(l);
        for (std::int32_t k = std::int32_t(l); k > r && k >= 0; --k)
            if (Level(std::size_t(k)) == 2) return k;
        return -1;
    };
    const auto LengthOf = [&](std::size_t l) {
        std::uint32_t n = 0;
        for (const TTekst run : plik[l]) n += std::uint32_t(run.Text.size());
        return n;
    };

    // Markers, in order: their ordinal is their footnote's index. Runs laid out one after the
    // other in the text buffer (as the decoder lays them) let the brackets be found in the
    // buffer at once.
    std::vector<TMarkerAt> markers;
    {
        std::size_t line = 0;
        const TRun* runs = doc.Runs.data();
        const std::size_t runCount = doc.Runs.size();
        for (std::size_t k = 0; k < runCount; ++k) {
            if (runs[k].Kind != KindMarker) continue;
            while (line + 1 < count && doc.LineStarts[line + 1] <= k) ++line;
            std::uint32_t pos = 0;
            for (std::size_t j = doc.LineStarts[line]; j < k; ++j) pos += doc.Runs[j].Length;
            markers.push_back({std::uint32_t(line), pos, std::int32_t(markers.size())});
        }
    }

    // Opening brackets: (line, position), in the text's order.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> openers;
    bool ordered = true;
    {
        std::vector<std::uint32_t> offsets;
        const char* text = doc.Text.Data();
        const std::size_t size = doc.Text.Size();
        for (const char c : {'[', '<'})
            for (const char* at = size ? static_cast<const char*>(std::memchr(text, c, size)) : nullptr; at;
                 at = static_cast<const char*>(std::memchr(at + 1, c, size - std::size_t(at + 1 - text))))
                offsets.push_back(std::uint32_t(at - text));
        std::sort(offsets.begin(), offsets.end());
        std::size_t run = 0, line = 0;
        for (const std::uint32_t off : offsets) {
            while (run < doc.Runs.size() && doc.Runs[run].Offset + doc.Runs[run].Length <= off) {
                ++run;
                if (run < doc.Runs.size() && doc.Runs[run].Offset < doc.Runs[run - 1].Offset) ordered = false;
            }
            if (run == doc.Runs.size()) break;
            if (off < doc.Runs[run].Offset) continue; // bytes no run shows
            while (line + 1 < count && doc.LineStarts[line + 1] <= run) ++line;
            std::uint32_t pos = off - doc.Runs[run].Offset;
            for (std::size_t j = doc.LineStarts[line]; j < run; ++j) pos += doc.Runs[j].Length;
            openers.push_back({std::uint32_t(line), pos});
        }
    }
    if (!ordered) {
        // Runs not laid out in order (a text built by hand): each line read for its brackets.
        openers.clear();
        for (std::size_t l = 0; l < count; ++l) {
            const std::string t = LineText(plik[l]);
            for (std::size_t p = t.find_first_of("[<"); p != std::string::npos; p = t.find_first_of("[<", p + 1))
                openers.push_back({std::uint32_t(l), std::uint32_t(p)});
        }
    }

    // Brackets that pair up: from each opening bracket to its closing one, unless another
    // opening bracket comes first (this one then paired with nothing) or it stays open too long.
    std::vector<TSpan> spans;
    {
        std::uint32_t cachedLine = UINT32_MAX;
        std::string cached;
        const auto textOf = [&](std::uint32_t l) -> const std::string& {
            if (l != cachedLine) {
                cached = LineText(plik[l]);
                cachedLine = l;
            }
            return cached;
        };
        std::vector<std::pair<std::uint32_t, std::uint32_t>> valid;
        for (const auto& [l, p] : openers) {
            const std::string& t = textOf(l);
            if (t[p] == '[' || OpensWording(t, p)) valid.push_back({l, p});
        }
        for (std::size_t o = 0; o < valid.size(); ++o) {
            const auto [l0, p0] = valid[o];
            const bool old = textOf(l0)[p0] == '[';
            const std::pair<std::uint32_t, std::uint32_t> stop =
                o + 1 < valid.size() ? valid[o + 1] : std::pair<std::uint32_t, std::uint32_t>{UINT32_MAX, 0};
            bool closed = false;
            for (std::uint32_t l = l0; l < count && l <= l0 + LongestSpan && l <= stop.first && !closed; ++l) {
                const std::string& t = textOf(l);
                const std::size_t end = l == stop.first ? stop.second : t.size();
                for (std::size_t p = l == l0 ? p0 + 1 : 0; p < end; ++p) {
                    const char c = t[p];
                    if ((old && c == ']') || (!old && c == '>' && !(p + 1 < t.size() && t[p + 1] == '='))) {
                        spans.push_back({old ? WordingRole::Old : WordingRole::New, l0, p0, l, std::uint32_t(p)});
                        closed = true;
                        break;
                    }
                }
            }
        }
    }

    // The notes and what each says of a day.
    const AZapisPrzypisu notes = BuildFootnoteRanges(footnoteLines);
    std::vector<TNoteDate> noteDates(notes.Ranges.size());
    std::vector<std::string> noteTexts(notes.Ranges.size()); // of the notes that date
    for (std::size_t f = 0; f < notes.Ranges.size(); ++f) {
        std::string note;
        for (std::int32_t l = notes.Ranges[f].First; l <= notes.Ranges[f].Last && l < std::int32_t(notes.Lines.size()); ++l) {
            note += notes.Lines[std::size_t(l)];
            note += ' ';
        }
        // Every dating phrase ends "w życie": a note without it dates nothing (most do not).
        if (!memmem(note.data(), note.size(), "w \xBFycie", 7)) continue;
        noteDates[f] = ReadNoteDate(note);
        if (noteDates[f].Dates && !noteDates[f].Day) ++FUnreadableNotes;
        if (noteDates[f].Dates) noteTexts[f] = std::move(note);
    }
    const auto dating = [&](const TMarkerAt& m) {
        return m.Footnote >= 0 && std::size_t(m.Footnote) < noteDates.size() && noteDates[std::size_t(m.Footnote)].Dates;
    };


    // The markers on lines from to to, as a range of `markers`.
    const auto firstMarker = [&](std::size_t line) {
        return std::uint32_t(std::lower_bound(markers.begin(), markers.end(), line,
                                              [](const TMarkerAt& m, std::size_t l) { return m.Line < l; }) -
                             markers.begin());
    };
    // The articles a margin note names before it says when ("Dodany art. 131^2 wejdzie …",
    // "… § 1 w art. 647^1 wejdzie …"), folded: a note set beside another article's line still
    // finds its own. Footnotes name the amending act's articles ("Dodany przez art. 2 …"): none.
    std::vector<std::vector<std::string>> named(noteDates.size());
    for (std::size_t f = 0; f < notes.Ranges.size(); ++f) {
        if (!noteDates[f].Dates || !IsMarginNote(FootnoteLabel(notes, std::int32_t(f)))) continue;
        std::string folded = Fold(noteTexts[f]);
        std::size_t until = std::string::npos;
        for (std::string_view phrase : DatingPhrases) until = std::min(until, folded.find(phrase));
        folded.resize(std::min(folded.size(), until));
        for (std::size_t k = folded.find("art. "); k != std::string::npos; k = folded.find("art. ", k + 1)) {
            std::string label;
            ReadLabel(std::string_view(folded).substr(k + 4), label);
            if (!label.empty()) named[f].push_back(label);
        }
    }
    // The note of the lines first to last: a dating note marked on them, else in their article,
    // else one near them that names their article; a margin note that names another article is
    // never theirs. -1 when none.
    const auto NoteFor = [&](std::uint32_t first, std::uint32_t last) -> std::int32_t {
        constexpr std::uint32_t Near = 40;
        const std::int32_t article = ArticleLineOf(first);
        const std::string label = article >= 0 ? LineLabel(plik[std::size_t(article)]).value_or("") : std::string();
        const std::uint32_t from = first > Near ? first - Near : 0;
        const std::uint32_t to = std::min<std::uint32_t>(std::uint32_t(count - 1), last + Near);
        std::int32_t best = -1;
        std::uint32_t bestRank = UINT32_MAX, bestDistance = UINT32_MAX;
        for (std::uint32_t m = firstMarker(from); m < firstMarker(to + 1); ++m) {
            if (!dating(markers[m])) continue;
            const std::vector<std::string>& names = named[std::size_t(markers[m].Footnote)];
            const bool namesOwn = !label.empty() && std::find(names.begin(), names.end(), label) != names.end();
            if (!names.empty() && !namesOwn) continue;
            const std::uint32_t l = markers[m].Line;
            const std::uint32_t rank = l >= first && l <= last ? 0 : RegionOf(l) == RegionOf(first) ? 1 : namesOwn ? 2 : UINT32_MAX;
            if (rank == UINT32_MAX) continue;
            const std::uint32_t distance = l < first ? first - l : l > last ? l - last : 0;
            if (rank < bestRank || (rank == bestRank && distance < bestDistance)) {
                best = std::int32_t(m);
                bestRank = rank;
                bestDistance = distance;
            }
        }
        return best;
    };
    std::vector<bool> noteUsed(markers.size(), false);

    // The unit a change stands in: its article, and the paragraph its wording starts with, else
    // the line's or the one above it; a wording that runs over paragraphs is the article's.
    const auto unitOf = [&](std::uint32_t lineIndex, std::optional<std::uint32_t> bracket, std::uint32_t lastLine) {
        std::string unit;
        const std::int32_t a = ArticleLineOf(lineIndex);
        if (a < 0) return unit;
        unit = "art. " + Cp1250ToUtf8(LineLabel(plik[std::size_t(a)]).value_or(""));
        // A wording over several paragraphs names the first and the last ("§ 1^1–1^2").
        std::string lastParagraph;
        for (std::uint32_t l = lineIndex + 1; l <= lastLine && l < count; ++l)
            if (Level(l) == 2) lastParagraph = LineLabel(plik[l]).value_or("");
        const std::string line = LineText(plik[lineIndex]);
        std::string paragraph;
        std::size_t k = bracket ? *bracket + 1 : line.size();
        while (k < line.size() && Space(line[k])) ++k;
        if (k < line.size() && line[k] == '\xA7') {
            ReadLabel(std::string_view(line).substr(k + 1), paragraph);
        } else if (const std::int32_t pline = ParagraphLineOf(lineIndex); pline > a) {
            const TWiersz pl = plik[std::size_t(pline)];
            paragraph = LineLabel(pl).value_or("");
            if (paragraph.empty()) {
                const std::string t = LineText(pl);
                if (const std::size_t s = t.find('\xA7'); s != std::string::npos)
                    ReadLabel(std::string_view(t).substr(s + 1), paragraph);
            }
        } else if (std::int32_t(lineIndex) == a) {
            const std::string rest = AfterFirstRun(plik[lineIndex]);
            std::string label;
            const std::size_t end = ReadLabel(rest, label);
            const std::size_t prefix = plik[lineIndex][0].Text.size();
            if (const std::size_t s = InlineParagraph(rest, end);
                s != std::string::npos && (!bracket || prefix + s <= *bracket + 1))
                ReadLabel(std::string_view(rest).substr(s), paragraph);
        }
        if (!lastParagraph.empty() && paragraph.empty()) {
            // The wording starts the article ("Art. 255b. <§ 1. …" to its last paragraph).
            const std::string line0 = LineText(plik[lineIndex]);
            const std::size_t s = line0.find('\xA7', bracket ? *bracket : 0);
            if (s != std::string::npos) ReadLabel(std::string_view(line0).substr(s + 1), paragraph);
        }
        if (!paragraph.empty()) {
            unit += " \xC2\xA7 " + Cp1250ToUtf8(paragraph);
            if (!lastParagraph.empty() && lastParagraph != paragraph) unit += "\xE2\x80\x93" + Cp1250ToUtf8(lastParagraph);
        }
        return unit;
    };

    const auto dateChange = [&](TWordingChange& change, std::int32_t markerIndex) {
        if (markerIndex < 0) {
            change.Fault = DatingFault::NoNote;
            return;
        }
        noteUsed[std::size_t(markerIndex)] = true;
        change.Note = markers[std::size_t(markerIndex)].Footnote;
        change.Date = noteDates[std::size_t(change.Note)].Day;
        change.Fault = change.Date ? DatingFault::None : DatingFault::Unreadable;
    };

    // Spans into changes: an old wording followed at once by a new one (a label between them at
    // most) is one change; either alone is a change of its own.
    const auto gapIsLabel = [&](const TSpan& old, const TSpan& next) {
        if (next.FromLine != old.ToLine && next.FromLine != old.ToLine + 1) return false;
        std::string gap;
        const std::string a = LineText(plik[old.ToLine]);
        if (next.FromLine == old.ToLine) {
            gap = a.substr(old.ToPos + 1, next.FromPos - old.ToPos - 1);
        } else {
            gap = a.substr(old.ToPos + 1) + " " + LineText(plik[next.FromLine]).substr(0, next.FromPos);
        }
        const auto squeeze = [](std::string_view t) {
            std::string k;
            for (char c : t)
                if (!Space(c)) k.push_back(c);
            return k;
        };
        const std::string kept = squeeze(gap);
        if (kept.empty()) return true;
        if (kept.size() > 16 || !OnlyLabels(gap)) return false;
        // A label between them must be the old wording's own: the one before its bracket
        // ("Art. 289. [" … "Art. 289. <") or the one it starts with ("[§ 1." … "§ 1. <"); the
        // old wording of one unit and a new unit after it are two changes.
        const std::string from = LineText(plik[old.FromLine]);
        const std::string before = squeeze(std::string_view(from).substr(0, old.FromPos));
        const std::string inside = squeeze(std::string_view(from).substr(old.FromPos + 1, 24));
        return (before.size() >= kept.size() && before.compare(before.size() - kept.size(), kept.size(), kept) == 0) ||
               inside.compare(0, kept.size(), kept) == 0;
    };
    for (std::size_t s = 0; s < spans.size();) {
        TWordingChange change;
        const std::size_t first = s;
        std::size_t last = s;
        if (spans[s].Role == WordingRole::Old && s + 1 < spans.size() && spans[s + 1].Role == WordingRole::New &&
            gapIsLabel(spans[s], spans[s + 1]))
            last = s + 1;
        for (std::size_t k = first; k <= last; ++k) (spans[k].Role == WordingRole::Old ? change.HasOld : change.HasNew) = true;
        change.FirstLine = spans[first].FromLine;
        change.LastLine = spans[last].ToLine;
        change.Unit = unitOf(spans[first].FromLine, spans[first].FromPos, spans[first].ToLine);
        // The note: a dating one marked on the change's lines, else the nearest in its article.
        const std::int32_t chosen = NoteFor(change.FirstLine, change.LastLine);
        dateChange(change, chosen);
        const std::uint32_t index = std::uint32_t(FChanges.size());
        for (std::size_t k = first; k <= last; ++k) {
            const TSpan& sp = spans[k];
            FPieces.push_back({sp.FromLine, sp.FromPos, 1, index, WordingRole::Bracket, sp.Role});
            for (std::uint32_t l = sp.FromLine; l <= sp.ToLine; ++l) {
                const std::uint32_t from = l == sp.FromLine ? sp.FromPos + 1 : 0;
                const std::uint32_t to = l == sp.ToLine ? sp.ToPos : LengthOf(l);
                if (to > from) FPieces.push_back({l, from, to - from, index, sp.Role, sp.Role});
            }
            FPieces.push_back({sp.ToLine, sp.ToPos, 1, index, WordingRole::Bracket, sp.Role});
        }
        FChanges.push_back(std::move(change));
        s = last + 1;
    }

    // Dating notes that dated no bracket: the official text's units added later, printed once.
    // The unit is the one the marker follows: the last label before it, or the line's own; it
    // runs to the next unit of its depth or above.
    std::vector<bool> bracketed(count, false);
    for (const TWordingPiece& p : FPieces) bracketed[p.Line] = true;
    std::vector<TWordingPiece> unitPieces;
    std::uint32_t coveredTo = 0;
    for (std::size_t m = 0; m < markers.size(); ++m) {
        if (noteUsed[m] || !dating(markers[m])) continue;
        const std::uint32_t l = markers[m].Line;
        if (bracketed[l] || l < coveredTo) continue;
        const TWiersz line = plik[l];
        const std::string t = LineText(line);
        int level = Level(l);
        if (level == 1) {
            // "Art. 446^1. [marker] Z chwilą …" is the article; "Art. 187. § 1. [marker]" its paragraph.
            std::string label;
            const std::string rest = AfterFirstRun(line);
            const std::size_t end = ReadLabel(rest, label);
            const std::size_t prefix = line[0].Text.size();
            if (const std::size_t s = InlineParagraph(rest, end); s != std::string::npos && prefix + s <= markers[m].Pos) level = 2;
        }
        if (level == 0 || level == 7) continue; // a note on a heading or on loose text dates no unit
        std::uint32_t last = l;
        while (last + 1 < count) {
            const int next = Level(last + 1);
            if (next <= level) break;
            if (level >= 4 && next == 7) break; // the list's common part
            ++last;
        }
        bool clear = true;
        for (std::uint32_t k = l; k <= last; ++k) clear = clear && !bracketed[k];
        if (!clear) continue;
        TWordingChange change;
        change.Bracketed = false;
        change.HasNew = true;
        change.FirstLine = l;
        change.LastLine = last;
        change.Unit = unitOf(l, std::nullopt, last);
        dateChange(change, std::int32_t(m));
        const std::uint32_t index = std::uint32_t(FChanges.size());
        for (std::uint32_t k = l; k <= last; ++k)
            if (const std::uint32_t n = LengthOf(k); n > 0) unitPieces.push_back({k, 0, n, index, WordingRole::New, WordingRole::New});
        FChanges.push_back(std::move(change));
        coveredTo = last + 1;
    }
    // Lines whose text outside the changes is more than labels: only partly changed.
    for (std::size_t k = 0; k < FPieces.size();) {
        const std::uint32_t l = FPieces[k].Line;
        const std::string t = LineText(plik[l]);
        std::string rest;
        std::uint32_t at = 0;
        std::vector<const TWordingPiece*> own;
        for (; k < FPieces.size() && FPieces[k].Line == l; ++k) own.push_back(&FPieces[k]);
        std::sort(own.begin(), own.end(), [](auto* x, auto* y) { return x->Start < y->Start; });
        for (const TWordingPiece* piece : own) {
            if (piece->Start > at) rest += t.substr(at, piece->Start - at) + " ";
            at = std::max(at, piece->Start + piece->Length);
        }
        if (at < t.size()) rest += t.substr(at);
        if (rest.find_first_not_of(" \t") != std::string::npos && !OnlyLabels(rest)) FOtherText.push_back(l);
    }
    if (!unitPieces.empty()) {
        FPieces.insert(FPieces.end(), unitPieces.begin(), unitPieces.end());
        std::stable_sort(FPieces.begin(), FPieces.end(), [](const TWordingPiece& a, const TWordingPiece& b) {
            return a.Line != b.Line ? a.Line < b.Line : a.Start < b.Start;
        });
    }
}

std::vector<TLineOnDate> TDatedWordings::LinesOn(const TCalendarDate& day) const
{
    std::vector<TLineOnDate> lines;
    for (std::size_t i = 0; i < FPieces.size();) {
        const std::uint32_t line = FPieces[i].Line;
        TLineOnDate state;
        state.Line = line;
        bool first = true, mixed = false;
        for (; i < FPieces.size() && FPieces[i].Line == line; ++i) {
            const TWordingPiece& p = FPieces[i];
            if (p.Role == WordingRole::Bracket) continue;
            const TWordingChange& change = FChanges[p.Change];
            const WordingState s = change.StateOf(p.Role, day);
            if (first) {
                state.State = s;
                state.Change = p.Change;
                state.Undated = !change.Dated();
                first = false;
            } else if (s != state.State) {
                mixed = true;
                // A line that holds both wordings is named by the one that is not in force.
                if (state.State == WordingState::InForce) {
                    state.State = s;
                    state.Change = p.Change;
                }
            }
        }
        if (first) continue; // brackets only
        state.Partly = mixed || std::binary_search(FOtherText.begin(), FOtherText.end(), line);
        lines.push_back(state);
    }
    return lines;
}

TPlik WithHeadLine(const TPlik& plik, std::string_view cp1250Line)
{
    auto doc = std::make_shared<TDecodedDocument>();
    doc->LineStarts.push_back(0);
    doc->Runs.push_back({0, std::uint32_t(cp1250Line.size()), KindText});
    doc->Text.Put(cp1250Line);
    if (const TDecodedDocument* source = plik.Document()) {
        const std::uint32_t shift = std::uint32_t(doc->Text.Size());
        doc->Text.Put(std::string_view(source->Text.Data(), source->Text.Size()));
        for (const std::uint32_t start : source->LineStarts) doc->LineStarts.push_back(start + 1);
        for (TRun run : source->Runs) {
            run.Offset += shift;
            doc->Runs.push_back(run);
        }
    }
    return TPlik(doc);
}

std::size_t TDateView::ViewLine(std::size_t storedLine) const
{
    const auto at = std::upper_bound(StoredLine.begin(), StoredLine.end(), std::uint32_t(storedLine));
    return at == StoredLine.begin() ? 0 : std::size_t(at - StoredLine.begin()) - 1;
}

namespace {

struct TViewLine {
    std::uint32_t Stored = 0;
    std::vector<std::pair<std::uint8_t, std::string>> Runs;
    std::vector<int> MarkersAfter; // markers moved here from lines left out (count)
    bool Changed = false;
    bool LabelOnly = false;
    bool Repealed = false; // its text was a wording a change repealed
    bool Dropped = false;
    int Level = 7;
};

bool SeamPunctuation(char c) { return c == '.' || c == ',' || c == ';' || c == ':' || c == ')'; }

} // namespace

TDateView BuildDateView(const TPlik& plik, const TDatedWordings& wordings, const TCalendarDate& day, bool showReplaced)
{
    TDateView view;
    view.Day = day;
    const std::vector<TWordingPiece>& pieces = wordings.Pieces();
    const std::vector<TWordingChange>& changes = wordings.Changes();
    const TDecodedDocument* source = plik.Document();
    auto doc = std::make_shared<TDecodedDocument>();
    if (!source) {
        view.Plik = TPlik(doc);
        return view;
    }
    // The stored text whole, so that unchanged runs keep their places; rebuilt lines follow it.
    doc->Text.Reserve(source->Text.Size() + 4096);
    doc->Text.Put(std::string_view(source->Text.Data(), source->Text.Size()));
    doc->Runs.reserve(source->Runs.size());
    doc->LineStarts.reserve(source->LineStarts.size());
    view.StoredLine.reserve(plik.size());

    const auto appendMarkers = [&](int n) {
        for (int k = 0; k < n; ++k) doc->Runs.push_back({std::uint32_t(doc->Text.Size()), 0, KindMarker});
    };

    // Lines without changes are copied as they are; each changed line is rebuilt, and a few
    // lines around it wait in `pending` for the label-only rule, which looks at the next line.
    std::size_t p = 0;
    int carried = 0; // markers of left-out lines with no line before them to take them
    std::vector<TViewLine> changed;
    const std::size_t count = plik.size();
    std::size_t i = 0;
    const auto flushChanged = [&](const TWiersz* nextLine, std::string_view nextText) {
        // Decide each waiting line's fate, then write them out.
        for (std::size_t k = 0; k < changed.size(); ++k) {
            TViewLine& v = changed[k];
            if (!v.LabelOnly || v.Dropped) continue;
            if (v.Repealed) {
                v.Runs.push_back({KindText, " (uchylony)"});
                continue;
            }
            // Kept where a deeper unit of it follows ("Art. 647^1." above its new "§ 1. …").
            int nextLevel = 0;
            bool found = false;
            for (std::size_t j = k + 1; j < changed.size(); ++j)
                if (!changed[j].Dropped) {
                    nextLevel = changed[j].Level;
                    found = true;
                    break;
                }
            if (!found && nextLine) {
                nextLevel = LineLevel(*nextLine, nextText);
                found = true;
            }
            if (!found || nextLevel <= v.Level) v.Dropped = true;
        }
        for (TViewLine& v : changed) {
            int moved = 0;
            for (const auto& [kind, text] : v.Runs)
                if (kind == KindMarker) ++moved;
            if (v.Dropped) {
                if (doc->LineStarts.empty()) carried += moved;
                else appendMarkers(moved);
                continue;
            }
            doc->LineStarts.push_back(std::uint32_t(doc->Runs.size()));
            appendMarkers(carried);
            carried = 0;
            for (const auto& [kind, text] : v.Runs) {
                doc->Runs.push_back({std::uint32_t(doc->Text.Size()), std::uint32_t(text.size()), kind});
                doc->Text.Put(text);
            }
            view.StoredLine.push_back(v.Stored);
        }
        changed.clear();
    };

    while (i < count) {
        const TWiersz line = plik[i];
        if (p >= pieces.size() || pieces[p].Line != i) {
            // A stretch of lines without changes: their runs as they are, over the text copied whole.
            const std::size_t j = p < pieces.size() ? pieces[p].Line : count;
            if (!changed.empty()) {
                std::string head;
                for (const TTekst run : line) {
                    head.append(run.Text.substr(0, 32));
                    if (head.size() >= 32) break;
                }
                flushChanged(&line, head);
            }
            const std::size_t firstRun = source->LineStarts[i];
            const std::size_t lastRun = j < count ? source->LineStarts[j] : source->Runs.size();
            doc->LineStarts.push_back(std::uint32_t(doc->Runs.size()));
            appendMarkers(carried);
            carried = 0;
            const std::int64_t shift = std::int64_t(doc->Runs.size()) - std::int64_t(firstRun);
            doc->Runs.insert(doc->Runs.end(), source->Runs.begin() + std::ptrdiff_t(firstRun),
                             source->Runs.begin() + std::ptrdiff_t(lastRun));
            view.StoredLine.push_back(std::uint32_t(i));
            for (std::size_t l = i + 1; l < j; ++l) {
                doc->LineStarts.push_back(std::uint32_t(std::int64_t(source->LineStarts[l]) + shift));
                view.StoredLine.push_back(std::uint32_t(l));
            }
            i = j;
            continue;
        }
        // The dropped ranges of this line.
        std::vector<std::pair<std::uint32_t, std::uint32_t>> dropped;
        bool repealed = false, anyDrop = false;
        for (; p < pieces.size() && pieces[p].Line == i; ++p) {
            const TWordingPiece& piece = pieces[p];
            const TWordingChange& change = changes[piece.Change];
            if (!change.Dated()) continue;
            const bool replacedShown = showReplaced && piece.Of == WordingRole::Old &&
                                       change.StateOf(WordingRole::Old, day) == WordingState::Replaced;
            const bool drop = !replacedShown &&
                              (piece.Role == WordingRole::Bracket || change.StateOf(piece.Role, day) != WordingState::InForce);
            if (!drop) continue;
            if (piece.Role == WordingRole::Old && change.HasOld && !change.HasNew) repealed = true;
            if (!dropped.empty() && dropped.back().second >= piece.Start)
                dropped.back().second = std::max(dropped.back().second, piece.Start + piece.Length);
            else
                dropped.push_back({piece.Start, piece.Start + piece.Length});
            anyDrop = true;
        }
        TViewLine v;
        v.Stored = std::uint32_t(i);
        if (!anyDrop) {
            // An undated change, or brackets only kept: the line as it is.
            for (const TTekst run : line) v.Runs.push_back({run.Kind, std::string(run.Text)});
            v.Level = LineLevel(line, LineText(line));
            changed.push_back(std::move(v));
            ++i;
            continue;
        }
        v.Changed = true;
        // Rebuild: kept text run by run, spaces mended where something was left out.
        std::string all; // what was kept, for the seams
        bool seam = false, atStart = true;
        std::size_t d = 0;
        std::uint32_t pos = 0;
        int movedMarkers = 0;
        const auto put = [&](std::uint8_t kind, std::string_view text) {
            if (text.empty()) return;
            std::string piece(text);
            if (seam || atStart) {
                const char left = all.empty() ? ' ' : all.back();
                if (Space(left)) {
                    std::size_t k = 0;
                    while (k < piece.size() && Space(piece[k])) ++k;
                    piece.erase(0, k);
                    if (piece.empty()) return;
                    if (SeamPunctuation(piece[0]) && !all.empty()) {
                        // "zł >." : no space before the full stop
                        while (!v.Runs.empty() && !v.Runs.back().second.empty() && Space(v.Runs.back().second.back())) {
                            v.Runs.back().second.pop_back();
                            all.pop_back();
                        }
                    }
                } else if ((left == '.' || left == ':') && seam &&
                           (IsWordByte(std::uint8_t(piece[0])) || piece[0] == '\xA7')) {
                    piece.insert(piece.begin(), ' ');
                }
                seam = false;
                atStart = false;
            }
            all += piece;
            v.Runs.push_back({kind, std::move(piece)});
        };
        for (const TTekst run : line) {
            if (run.Kind == KindMarker) {
                // A marker inside what is left out stays, at the end of what is kept.
                bool inside = false;
                for (const auto& [from, to] : dropped)
                    if (pos > from && pos < to) inside = true;
                if (inside) ++movedMarkers;
                else v.Runs.push_back({KindMarker, std::string()});
                continue;
            }
            const std::uint32_t runEnd = pos + std::uint32_t(run.Text.size());
            std::uint32_t at = pos;
            while (at < runEnd) {
                while (d < dropped.size() && dropped[d].second <= at) ++d;
                if (d < dropped.size() && dropped[d].first <= at) {
                    at = std::min(runEnd, dropped[d].second);
                    seam = true;
                    continue;
                }
                const std::uint32_t until = d < dropped.size() ? std::min(runEnd, dropped[d].first) : runEnd;
                put(run.Kind, run.Text.substr(at - pos, until - at));
                at = until;
            }
            pos = runEnd;
        }
        // Trailing spaces where the end was left out (markers there stay where they are).
        for (std::size_t k = v.Runs.size(); k-- > 0;) {
            if (v.Runs[k].first == KindMarker) continue;
            std::string& last = v.Runs[k].second;
            while (!last.empty() && Space(last.back())) last.pop_back();
            if (!last.empty()) break;
        }
        v.Runs.erase(std::remove_if(v.Runs.begin(), v.Runs.end(),
                                    [](const auto& r) { return r.first != KindMarker && r.second.empty(); }),
                     v.Runs.end());
        for (int k = 0; k < movedMarkers; ++k) v.Runs.push_back({KindMarker, std::string()});
        // Pieces of one run of text that were cut apart are one run again.
        for (std::size_t k = 1; k < v.Runs.size();) {
            if (v.Runs[k].first == KindText && v.Runs[k - 1].first == KindText) {
                v.Runs[k - 1].second += v.Runs[k].second;
                v.Runs.erase(v.Runs.begin() + std::ptrdiff_t(k));
            } else {
                ++k;
            }
        }
        // A line that now starts with "§ 1." as text reads as a paragraph line, as it would printed.
        if (!v.Runs.empty() && v.Runs[0].first == KindText && v.Runs[0].second.size() > 1 && v.Runs[0].second[0] == '\xA7') {
            std::string rest = v.Runs[0].second.substr(1);
            v.Runs[0] = {KindParagraph, "\xA7"};
            v.Runs.insert(v.Runs.begin() + 1, {KindText, std::move(rest)});
        }
        std::string kept;
        for (const auto& [kind, text] : v.Runs) kept += text;
        bool hasText = false;
        for (const auto& r : v.Runs)
            if (r.first != KindMarker && !r.second.empty()) hasText = true;
        if (!hasText) {
            v.Dropped = true;
        } else {
            v.LabelOnly = OnlyLabels(kept);
            v.Repealed = repealed;
            // The level from the rebuilt line's first run and text.
            const std::uint8_t firstKind = v.Runs[0].first;
            if (firstKind >= KindFirstHeading && firstKind <= KindLastHeading) v.Level = 0;
            else if (firstKind == KindArt || firstKind == KindArtUpper) v.Level = 1;
            else if (firstKind == KindParagraph) v.Level = 2;
            else {
                TRun r{0, std::uint32_t(kept.size()), KindText};
                v.Level = LineLevel(TWiersz(kept.data(), &r, 1), kept);
            }
        }
        changed.push_back(std::move(v));
        ++i;
    }
    flushChanged(nullptr, {});
    if (carried > 0) {
        doc->LineStarts.push_back(std::uint32_t(doc->Runs.size()));
        appendMarkers(carried);
        view.StoredLine.push_back(count ? std::uint32_t(count - 1) : 0);
    }
    view.Plik = TPlik(doc);
    return view;
}

} // namespace lexoria
