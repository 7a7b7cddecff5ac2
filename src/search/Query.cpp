/*
 * Turns typed text into a TQuery, the TQuery into an FTS5 expression, and later finds the words it
 * matched in a piece of text. ParseQuery first tries the text as a journal reference and only then
 * cuts it into pieces, terms and OR groups; it leaves each term's Forms and Variants empty. Once
 * those are filled, Alternatives spreads a term into phrases for FtsExpression, while
 * MatchedTokens tests the same forms against the words of a text. Offsets are shared between
 * folded and unfolded text throughout, which holds only while folding keeps one byte for one byte.
 */
#include "Query.h"

#include "Folding.h"
#include "Forms.h"
#include "JournalAddress.h"

#include <algorithm>
#include <optional>


namespace lexoria {

std::string TJournalRef::Name() const
{
    if (Number < 0) return std::to_string(Year) + "." + std::to_string(Position);
    return std::to_string(Year) + "." + std::to_string(Number) + "." + std::to_string(Position);
}

std::string TJournalRef::Title() const { return "Dz.U." + Name(); }

std::vector<TToken> Tokenize(std::string_view folded)
{
    std::vector<TToken> tokens;
    for (std::size_t i = 0; i < folded.size();) {
        // The cast matters: Windows-1250 letters above 0x7F are negative where char is signed.
        if (!IsWordByte(std::uint8_t(folded[i]))) {
            ++i;
            continue;
        }
        std::size_t j = i;
        while (j < folded.size() && IsWordByte(std::uint8_t(folded[j]))) ++j;
        tokens.push_back({std::uint32_t(i), std::uint32_t(j - i)});
        i = j;
    }
    return tokens;
}

namespace {

// The three written forms of a reference the name parser knows, as a whole query:
// "Dz.U.2005.12.345", "Dz. U. 2005. 12. 345", "Dz. U. z 2005 r. Nr 12, poz. 345". Read in one
// pass: a pattern with runs of optional spaces side by side takes time that grows with the
// power of their length, and a query is outside input.
std::optional<TJournalRef> JournalReference(std::string_view text)
{
    // The one read position, moved on by the small readers below. "Dz.U.2005.12.345" passes
    // through the year, a dot, 12, a dot and 345; the long form also takes the optional "r.", "Nr"
    // and "poz." on its way.
    std::size_t i = 0;
    const auto spaces = [&] {
        std::size_t n = 0;
        while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i, ++n;
        return n;
    };
    // Compares folded text with w, so w has to be given in folded form. On a mismatch the position
    // stays where it was, which lets the optional words be tried and passed over.
    const auto word = [&](std::string_view w) {
        if (i + w.size() > text.size()) return false;
        for (std::size_t k = 0; k < w.size(); ++k)
            if (FoldChar(text[i + k]) != w[k]) return false;
        i += w.size();
        return true;
    };
    const auto optional = [&](char c) {
        if (i < text.size() && text[i] == c) ++i;
    };
    // Refuses a run with more digits than most instead of cutting it: "123456" is no number of at
    // most 5 digits. The limit also keeps stoi within int. A failure can leave the position moved,
    // so callers give up at once.
    const auto number = [&](std::size_t least, std::size_t most, int& value) {
        const std::size_t start = i;
        while (i < text.size() && i - start < most && text[i] >= '0' && text[i] <= '9') ++i;
        if (i - start < least || (i < text.size() && text[i] >= '0' && text[i] <= '9')) return false;
        value = std::stoi(std::string(text.substr(start, i - start)));
        return true;
    };
    TJournalRef ref;
    spaces();
    if (!word("dz")) return std::nullopt;
    spaces();
    optional('.');
    spaces();
    if (!word("u")) return std::nullopt;
    spaces();
    optional('.');
    spaces();
    // After "z" a space is required, so "Dz.U. z2005" is not taken for a reference.
    if (word("z")) {
        if (spaces() == 0) return std::nullopt;
    }
    if (!number(4, 4, ref.Year)) return std::nullopt;
    spaces();
    if (word("r")) {
        spaces();
        optional('.');
    }
    spaces();
    if (i < text.size() && (text[i] == '.' || text[i] == ',')) ++i;
    spaces();
    if (word("nr")) {
        spaces();
        optional('.');
        spaces();
    }
    if (!number(1, 5, ref.Number)) return std::nullopt;
    spaces();
    if (i < text.size() && (text[i] == '.' || text[i] == ',')) ++i;
    spaces();
    if (word("poz")) {
        spaces();
        optional('.');
        spaces();
    }
    if (!number(1, 5, ref.Position)) return std::nullopt;
    spaces();
    optional('.');
    spaces();
    // The reference must be the whole query: any text left over, or a zero number or position,
    // sends the caller on to its other readings.
    if (i != text.size() || ref.Number == 0 || ref.Position == 0) return std::nullopt;
    return ref;
}

// Puts the tokens into one FTS5 string, which FTS5 reads as a phrase: kara and grzywny give "kara
// grzywny". A quotation mark inside a token is doubled, as FTS5 strings require, so it cannot end
// the string early.
std::string Quote(const std::vector<std::string>& tokens)
{
    std::string s = "\"";
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        if (i) s.push_back(' ');
        for (char c : tokens[i]) {
            if (c == '"') s.push_back('"');
            s.push_back(c);
        }
    }
    s.push_back('"');
    return s;
}

// The star stands outside the quotes, where FTS5 applies it to the last token of the phrase;
// inside them it would be plain text.
std::string PhraseExpression(const TQueryTerm& t) { return Quote(t.Tokens) + (t.Prefix ? "*" : ""); }

// A term with forms: any of its alternatives.
std::string TermExpression(const TQueryTerm& t)
{
    const std::vector<TQueryTerm> alternatives = Alternatives(t);
    if (alternatives.size() == 1) return PhraseExpression(t);
    std::string e = "(";
    for (std::size_t i = 0; i < alternatives.size(); ++i) e += (i ? " OR " : "") + PhraseExpression(alternatives[i]);
    return e + ")";
}

} // namespace

TQuery ParseQuery(std::string_view utf8)
{
    TQuery q;
    // Works on q itself, so its result may be ignored. The reason has to be picked before Excluded
    // is cleared, since it depends on whether there were exclusions.
    const auto refuse = [&] {
        q.Reason = q.Excluded.empty() ? "Brak słów do szukania."
                                      : "Potrzebne jest choć jedno słowo, które ma się znaleźć.";
        q.Groups.clear();
        q.Excluded.clear();
        q.Error = "Nie rozumiem zapytania: " + std::string(utf8);
        return q;
    };
    std::string text;
    if (!Utf8ToCp1250(utf8, text)) return refuse();
    if (auto ref = JournalReference(text)) {
        q.Reference = *ref;
        return q;
    }
    // The forms that cite by year ("Dz. U. z 2025 r. poz. 1172", "DU/2025/1172"): a reference
    // too; one of before 2012 without its issue ("DU/1964/93") has its number -1, for the
    // library's search to find among the entries it holds.
    if (const std::optional<TJournalAddress> address = ParseJournalAddress(text)) {
        q.Reference = TJournalRef{address->Year, address->Number, address->Position};
        return q;
    }
    // Pieces: words and quoted phrases, with a leading "-" and a trailing "*".
    struct Piece {
        std::string Text;
        bool Quoted = false, Excluded = false, Prefix = false, Exact = false;
    };
    std::vector<Piece> pieces;
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] == ' ' || text[i] == '\t') {
            ++i;
            continue;
        }
        Piece p;
        // A minus excludes only at the start of a piece and with something other than a space
        // after it. It is read before "=", so "-=word" sets both flags.
        if (text[i] == '-' && i + 1 < text.size() && text[i + 1] != ' ') {
            p.Excluded = true;
            ++i;
        }
        if (i + 1 < text.size() && text[i] == '=' && text[i + 1] != ' ' && text[i + 1] != '\t') {
            p.Exact = true;
            ++i;
        }
        if (i < text.size() && text[i] == '"') {
            // A quotation mark that is not closed takes the rest of the query as its phrase.
            const std::size_t end = text.find('"', i + 1);
            p.Quoted = true;
            p.Text = text.substr(i + 1, (end == std::string::npos ? text.size() : end) - i - 1);
            i = end == std::string::npos ? text.size() : end + 1;
            if (i < text.size() && text[i] == '*') {
                p.Prefix = true;
                ++i;
            }
        } else {
            // A quotation mark ends a bare word as a space does, so kara"bez winy" gives a word
            // and then a phrase.
            const std::size_t end = std::min(text.find_first_of(" \t\"", i), text.size());
            p.Text = text.substr(i, end - i);
            i = end;
            if (!p.Text.empty() && p.Text.back() == '*') {
                p.Prefix = true;
                while (!p.Text.empty() && p.Text.back() == '*') p.Text.pop_back();
            }
        }
        pieces.push_back(std::move(p));
    }
    // Terms. A piece whose text holds no word ("***") is dropped before OR is read, so that it
    // neither joins nor parts two terms.
    std::vector<std::pair<Piece, TQueryTerm>> terms;
    for (Piece& p : pieces) {
        TQueryTerm term;
        const std::string folded = Fold(p.Text);
        // A piece without quotes can give several tokens too, and is then matched as a phrase:
        // "art.5" becomes art followed by 5.
        for (const TToken& t : Tokenize(folded)) {
            term.Tokens.push_back(Cp1250ToUtf8(std::string_view(folded).substr(t.Start, t.Length)));
            // The token was cut from the folded text, but its offsets are used on the text as
            // typed, to keep the letters the dictionary needs.
            term.Written.push_back(p.Text.substr(t.Start, t.Length));
        }
        term.Prefix = p.Prefix;
        term.Excluded = p.Excluded;
        term.Exact = p.Exact;
        if (!term.Tokens.empty()) terms.emplace_back(std::move(p), std::move(term));
    }
    // OR (upper case, bare) joins the terms on either side into one group, binding tighter than
    // the implicit AND. Anywhere else — first, last, twice in a row, beside an exclusion — it
    // joins nothing, and searching for the word "or" instead would answer a question nobody
    // asked: the query is refused (the word itself is found written in lower case).
    const auto isOr = [&](std::size_t k) {
        const Piece& p = terms[k].first;
        return !p.Quoted && !p.Excluded && !p.Prefix && !p.Exact && p.Text == "OR";
    };
    bool joinNext = false;
    for (std::size_t k = 0; k < terms.size(); ++k) {
        if (isOr(k)) {
            // The term before has already been moved into q, but its Excluded flag is a plain bool
            // that a move only copies, so it can still be read here.
            const bool between = k > 0 && !isOr(k - 1) && !terms[k - 1].second.Excluded && k + 1 < terms.size() &&
                                 !isOr(k + 1) && !terms[k + 1].second.Excluded;
            if (!between) {
                // Called for clearing q and setting Error; the general reason it gives is replaced
                // on the next line.
                refuse();
                q.Reason = "OR musi stać między dwoma słowami, np. kara OR grzywna.";
                return q;
            }
            joinNext = true;
            continue;
        }
        TQueryTerm& term = terms[k].second;
        // For "a OR b c": a opens a group, OR sets joinNext, b joins a's group and c opens the
        // second, giving {a, b} and {c}. Groups.back() exists in the joining case, because an OR
        // is accepted only after a term that was not excluded.
        if (term.Excluded)
            q.Excluded.push_back(std::move(term));
        else if (joinNext)
            q.Groups.back().push_back(std::move(term));
        else
            q.Groups.push_back({std::move(term)});
        joinNext = false;
    }
    // Exclusions alone are refused as well: NOT in FTS5 needs an expression on its left.
    if (q.Groups.empty()) return refuse();
    return q;
}

// For the groups {kara, grzywna} and {wyrok} with areszt excluded, the result is (("kara" OR
// "grzywna") AND "wyrok") NOT "areszt". A reference has no groups and would give an empty string.
std::string FtsExpression(const TQuery& query)
{
    std::string e;
    for (std::size_t g = 0; g < query.Groups.size(); ++g) {
        if (g) e += " AND ";
        const auto& group = query.Groups[g];
        // OR binds looser than AND in FTS5, so without the parentheses kara OR grzywna AND wyrok
        // would find kara on its own.
        if (group.size() > 1) e += "(";
        for (std::size_t t = 0; t < group.size(); ++t) {
            if (t) e += " OR ";
            e += TermExpression(group[t]);
        }
        if (group.size() > 1) e += ")";
    }
    if (!query.Excluded.empty()) {
        e = "(" + e + ")";
        for (const TQueryTerm& t : query.Excluded) e += " NOT " + TermExpression(t);
    }
    return e;
}

bool TQueryTerm::HasForms() const
{
    return std::any_of(Forms.begin(), Forms.end(), [](const auto& f) { return !f.empty(); });
}

std::vector<TQueryTerm> Alternatives(const TQueryTerm& term)
{
    std::vector<TQueryTerm> out;
    TQueryTerm written;
    written.Tokens = term.Tokens;
    written.Prefix = term.Prefix;
    out.push_back(std::move(written));
    // The loop below indexes Forms by token, so a list of another length than Tokens leaves just
    // the written alternative.
    if (!term.HasForms() || term.Forms.size() != term.Tokens.size()) return out;
    // Every choice of one form per token, the first forms first, as far as the limit allows.
    std::vector<std::size_t> choice(term.Tokens.size(), 0);
    // Counts through the choices like an odometer, the last token turning fastest. Forms {a, b}
    // and {c, d} give, after the written phrase, ~a ~c, ~a ~d, ~b ~c and ~b ~d. A token without
    // forms passes the carry on to its left, and a carry out of the first token ends the count.
    while (out.size() < MaxAlternatives) {
        // Prefix stays false here: only the written alternative is matched as a prefix, marked
        // forms are matched whole.
        TQueryTerm a;
        for (std::size_t k = 0; k < term.Tokens.size(); ++k)
            a.Tokens.push_back(term.Forms[k].empty() ? term.Tokens[k] : FormMark + term.Forms[k][choice[k]]);
        out.push_back(std::move(a));
        std::size_t k = term.Tokens.size();
        while (k > 0) {
            --k;
            if (!term.Forms[k].empty() && ++choice[k] < term.Forms[k].size()) break;
            choice[k] = 0;
            if (k == 0) return out;
        }
        if (term.Tokens.empty()) break;
    }
    return out;
}

// Takes its own copy, so the caller's query keeps its forms. Variants go together with Forms, and
// each term is then left with its written alternative alone.
TQuery WithoutForms(TQuery query)
{
    for (auto& group : query.Groups)
        for (TQueryTerm& t : group) t.Forms.clear(), t.Variants.clear();
    for (TQueryTerm& t : query.Excluded) t.Forms.clear(), t.Variants.clear();
    return query;
}

std::vector<bool> MatchedTokens(const TQuery& query, std::string_view folded, const std::vector<TToken>& tokens,
                                std::string_view written)
{
    std::vector<bool> matched(tokens.size(), false);
    std::vector<std::string> words;
    words.reserve(tokens.size());
    for (const TToken& t : tokens) words.push_back(Cp1250ToUtf8(folded.substr(t.Start, t.Length)));
    const auto fits = [](const std::string& word, const std::string& token, bool prefix) {
        return prefix ? word.compare(0, token.size(), token) == 0 : word == token;
    };
    // The words' own forms, asked of the dictionary only when a term has forms.
    const auto anyForms = [&] {
        for (const auto& group : query.Groups)
            for (const TQueryTerm& term : group)
                if (term.HasForms() && term.Variants.size() != term.Tokens.size()) return true;
        return false;
    };
    // The dictionary is used only when written has the same length as folded, since token offsets
    // index both. It stays null too when every term with forms has its Variants; formOf then
    // answers false.
    const TPolishForms* dictionary = written.size() == folded.size() && anyForms() ? TPolishForms::Shared() : nullptr;
    std::vector<std::optional<std::vector<std::string>>> stems(tokens.size());
    const auto formOf = [&](std::size_t i, const std::vector<std::string>& forms) {
        if (!dictionary || forms.empty()) return false;
        // Looked up at most once for each word and kept, however many terms and phrase positions
        // ask about it.
        if (!stems[i]) stems[i] = dictionary->Stems(written.substr(tokens[i].Start, tokens[i].Length));
        for (const std::string& s : *stems[i])
            if (std::find(forms.begin(), forms.end(), s) != forms.end()) return true;
        return false;
    };
    // Only Groups are looked at, so an excluded term marks nothing.
    for (const auto& group : query.Groups) {
        for (const TQueryTerm& term : group) {
            const std::size_t n = term.Tokens.size();
            const bool forms = term.HasForms() && term.Forms.size() == n;
            const bool variants = forms && term.Variants.size() == n;
            // Tries the term at every position where all n tokens still fit; adding n to i, not
            // subtracting it from the size, avoids unsigned wraparound when the phrase is longer
            // than the text. In "kara grzywny albo kara" the phrase kara grzywny marks words 0 and
            // 1 but not the last one.
            for (std::size_t i = 0; i + n <= words.size(); ++i) {
                bool all = true;
                for (std::size_t k = 0; all && k < n; ++k)
                    all = fits(words[i + k], term.Tokens[k], term.Prefix && k + 1 == n) ||
                          (variants ? std::binary_search(term.Variants[k].begin(), term.Variants[k].end(), words[i + k])
                                    : forms && formOf(i + k, term.Forms[k]));
                if (all)
                    for (std::size_t k = 0; k < n; ++k) matched[i + k] = true;
            }
        }
    }
    return matched;
}

std::vector<TWordSpan> MatchedWords(const TQuery& query, const std::vector<std::string>& lines)
{
    std::string text;
    std::vector<std::uint32_t> starts;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i) text.push_back(' ');
        starts.push_back(std::uint32_t(text.size()));
        text += lines[i];
    }
    // Copied before FoldInPlace overwrites the text, as MatchedTokens needs both versions.
    const std::string written = text;
    FoldInPlace(text);
    const std::vector<TToken> tokens = Tokenize(text);
    const std::vector<bool> matched = MatchedTokens(query, text, tokens, written);
    std::vector<TWordSpan> spans;
    for (std::size_t k = 0; k < tokens.size(); ++k) {
        if (!matched[k]) continue;
        // A token never crosses the space between two lines.
        const auto line = std::size_t(std::upper_bound(starts.begin(), starts.end(), tokens[k].Start) - starts.begin()) - 1;
        spans.push_back({line, tokens[k].Start - starts[line], tokens[k].Length});
    }
    return spans;
}

} // namespace lexoria
