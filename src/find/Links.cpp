#include "Links.h"

#include "Address.h"
#include "Folding.h"
#include "References.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace lexoria {

namespace {

constexpr char Section = '\xA7'; // "§" in Windows-1250
constexpr char EnDash = '\x96';
constexpr char EmDash = '\x97';

const std::array<bool, 256> WordBytes = [] {
    std::array<bool, 256> t{};
    for (int b = 0; b < 256; ++b) t[std::size_t(b)] = IsWordByte(std::uint8_t(b));
    return t;
}();

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsWord(char c) { return WordBytes[std::uint8_t(c)]; }
bool IsLetter(char c) { return IsWord(c) && !IsDigit(c); }
bool IsSpace(char c) { return c == ' ' || c == '\xA0'; }

// The first run of an article, paragraph or heading line is its prefix ("Art", "§",
// "Rozdział"): the decoder's, not the text's, so it never holds a reference.
bool IsPrefixKind(std::uint8_t kind)
{
    return (kind >= KindArtUpper && kind <= KindParagraph) || (kind >= KindFirstHeading && kind <= KindLastHeading);
}

// A line's text, its runs joined: straight from the document's buffer when the runs lie one
// after another there (as the decoder writes them), else copied into scratch.
std::string_view LineTextView(const TWiersz& line, std::string& scratch)
{
    const char* begin = nullptr;
    const char* end = nullptr;
    for (const TTekst run : line) {
        if (run.Text.empty()) continue;
        if (!begin) {
            begin = run.Text.data();
        } else if (run.Text.data() != end) {
            scratch.clear();
            for (const TTekst r : line) scratch.append(r.Text);
            return scratch;
        }
        end = run.Text.data() + run.Text.size();
    }
    return begin ? std::string_view(begin, std::size_t(end - begin)) : std::string_view();
}

// Every form of every code, keyed as CodeKey keys them, sorted, with its index in CodeTable.
using TCodeKeys = std::vector<std::pair<std::string, int>>;

const TCodeKeys& CodeKeys()
{
    static const TCodeKeys keys = [] {
        TCodeKeys k;
        for (const TCodeForms& code : CodeForms) {
            const auto it = std::find_if(CodeTable.begin(), CodeTable.end(),
                                         [&](const TCodeTitle& t) { return t.Title == code.Title; });
            if (it == CodeTable.end()) continue;
            const int index = int(it - CodeTable.begin());
            k.emplace_back(CodeKey(code.Title), index);
            for (std::string_view form : code.Forms)
                if (!form.empty()) k.emplace_back(CodeKey(form), index);
        }
        std::sort(k.begin(), k.end());
        return k;
    }();
    return keys;
}

// The letters that codes' keys begin with: after most references no code's name follows.
const std::array<bool, 256>& CodeInitials()
{
    static const std::array<bool, 256> initials = [] {
        std::array<bool, 256> t{};
        for (const auto& [key, code] : CodeKeys()) t[std::uint8_t(key[0])] = true;
        return t;
    }();
    return initials;
}

// Keys no code name reaches; longer word runs after a reference are not looked up.
constexpr std::size_t MaxKey = 64;
constexpr int MaxCodeWords = 6; // "kodeksu postępowania w sprawach o wykroczenia"

// The levels of a reference, coarse to fine: "art. 5 § 1 pkt 2 lit. a".
enum class Level : std::uint8_t { Article, Paragraph, Ust, Pkt, Lit };

// One link in the making: the text it covers and what it names, as written (not folded).
struct TPart {
    std::size_t Start = 0, End = 0;
    std::string_view Article;       // empty for a bare "§ N": the article it stands in
    std::string_view Paragraph;     // empty when the reference names no paragraph
    Level Deepest = Level::Article; // what a bare number after it continues
};

struct TUnit {
    Level Kind;
    std::size_t End;
    std::string_view Number;
};

enum class Where : std::uint8_t { Same, Code, Act, Elsewhere };
struct TWhere {
    Where Kind = Where::Same;
    int Code = -1;
    bool Said = false; // "niniejszej ustawy", "niniejszego kodeksu": the document says it is itself
    TCitedAct Act;     // Where::Act: the act named by its date and title
};

// Reads the references of one line's text, comparing folded.
class LineScanner {
public:
    explicit LineScanner(std::string_view s, const CitedActs* acts = nullptr) : S(s), Acts(acts) {}

    // The folded character at i; none past the end.
    char At(std::size_t i) const { return i < S.size() ? FoldChar(S[i]) : '\0'; }

    // Whether the folded text at i starts with a word given folded.
    bool Is(std::size_t i, std::string_view word) const
    {
        if (i > S.size() || S.size() - i < word.size()) return false;
        for (std::size_t k = 0; k < word.size(); ++k)
            if (FoldChar(S[i + k]) != word[k]) return false;
        return true;
    }

    std::size_t SkipSpaces(std::size_t i) const
    {
        while (i < S.size() && IsSpace(S[i])) ++i;
        return i;
    }

    // A LABEL or the N of a unit: digits, then letters, then perhaps a raised part "^1",
    // "^1a", "^a", kept apart as go to keeps it.
    bool ReadLabel(std::size_t& i, std::string_view& label) const
    {
        std::size_t k = i;
        if (!IsDigit(At(k))) return false;
        while (IsDigit(At(k))) ++k;
        while (IsLetter(At(k))) ++k;
        if (At(k) == '^') {
            std::size_t r = k + 1;
            while (IsDigit(At(r))) ++r;
            while (IsLetter(At(r))) ++r;
            if (r > k + 1) k = r;
        }
        label = S.substr(i, k - i);
        i = k;
        return true;
    }

    // "art", "ust", "pkt", "lit" as a word followed by "." or a space, and then the spaces:
    // where what it introduces begins, or npos.
    std::size_t AfterAbbreviation(std::size_t i, std::string_view word) const
    {
        if (!Is(i, word)) return std::string_view::npos;
        std::size_t k = i + word.size();
        const bool dot = At(k) == '.';
        if (dot) ++k;
        const std::size_t after = SkipSpaces(k);
        if (!dot && after == k) return std::string_view::npos;
        return after;
    }

    // The letter of "lit. a": one or two letters, a word of their own.
    bool ReadLetter(std::size_t& i, std::string_view& n) const
    {
        std::size_t k = i;
        while (IsLetter(At(k))) ++k;
        if (k == i || k - i > 2 || IsWord(At(k))) return false;
        n = S.substr(i, k - i);
        i = k;
        return true;
    }

    // A unit finer than `above` at i: "§ N", "ust. N", "pkt N", "lit. a".
    bool ReadUnit(std::size_t i, Level above, TUnit& unit) const
    {
        if (At(i) == Section) {
            if (above >= Level::Paragraph) return false;
            std::size_t k = SkipSpaces(i + 1);
            std::string_view n;
            if (!ReadLabel(k, n)) return false;
            unit = {Level::Paragraph, k, n};
            return true;
        }
        static constexpr std::pair<std::string_view, Level> words[] = {
            {"ust", Level::Ust}, {"pkt", Level::Pkt}, {"lit", Level::Lit}};
        for (const auto& [word, level] : words) {
            if (level <= above) continue;
            std::size_t k = AfterAbbreviation(i, word);
            if (k == std::string_view::npos) continue;
            std::string_view n;
            if (level == Level::Lit ? !ReadLetter(k, n) : !ReadLabel(k, n)) return false;
            unit = {level, k, n};
            return true;
        }
        return false;
    }

    // Finer units right after a part: "art. 5 § 1 pkt 2" is one reference.
    void ReadFiner(TPart& part) const
    {
        for (;;) {
            TUnit unit;
            if (!ReadUnit(SkipSpaces(part.End), part.Deepest, unit)) return;
            if (unit.Kind == Level::Paragraph) part.Paragraph = unit.Number;
            part.Deepest = unit.Kind;
            part.End = unit.End;
        }
    }

    // "art. LABEL" at c, at the start of a word, with its finer units.
    bool ReadArticle(std::size_t c, TPart& part) const
    {
        if (c > 0 && IsWord(S[c - 1])) return false;
        std::size_t k = AfterAbbreviation(c, "art");
        if (k == std::string_view::npos) return false;
        std::string_view label;
        if (!ReadLabel(k, label)) return false;
        part = {c, k, label, {}, Level::Article};
        ReadFiner(part);
        return true;
    }

    // A bare "§ N" at c: a paragraph of the article the text stands in.
    bool ReadBareParagraph(std::size_t c, TPart& part) const
    {
        std::size_t k = SkipSpaces(c + 1);
        std::string_view n;
        if (!ReadLabel(k, n)) return false;
        part = {c, k, {}, n, Level::Paragraph};
        ReadFiner(part);
        return true;
    }

    // What continues the part before: ", N", " i N", " oraz N", " lub N", " albo N", "–N",
    // "-N"; N a bare number (of the kind the part before ended with), or a unit of its own
    // ("i § 2", "oraz art. 7").
    bool ReadContinuation(const TPart& before, TPart& part) const
    {
        std::size_t k = SkipSpaces(before.End);
        const char c = At(k);
        if (c == ',' || c == EnDash || c == '-') {
            k = SkipSpaces(k + 1);
        } else {
            if (k == before.End) return false;
            static constexpr std::string_view joins[] = {"i", "oraz", "lub", "albo"};
            const auto join = std::find_if(std::begin(joins), std::end(joins),
                                           [&](std::string_view w) { return Is(k, w) && IsSpace(At(k + w.size())); });
            if (join == std::end(joins)) return false;
            k = SkipSpaces(k + join->size());
        }
        // "i art. 7" goes on with a group of articles; after a bare "§ 1" it starts a group
        // of its own, since the words after it may name another act.
        if (!before.Article.empty() && ReadArticle(k, part)) return true;
        part = before;
        part.Start = k;
        TUnit unit;
        if (ReadUnit(k, Level::Article, unit)) {
            if (unit.Kind == Level::Paragraph) part.Paragraph = unit.Number;
            part.Deepest = unit.Kind;
            part.End = unit.End;
            ReadFiner(part);
            return true;
        }
        std::string_view n;
        std::size_t end = k;
        if (before.Deepest == Level::Lit ? !ReadLetter(end, n) : !ReadLabel(end, n)) return false;
        part.End = end;
        if (before.Deepest == Level::Article) {
            part.Article = n;
            part.Paragraph = {};
        } else if (before.Deepest == Level::Paragraph) {
            part.Paragraph = n;
        }
        ReadFiner(part);
        return true;
    }

    // The words right after a group: the longest run of up to six that names a code, and the
    // first two (folded, dots removed) for the rest.
    struct TWords {
        int Code = -1;
        std::string_view First, Second;
        bool FirstIsDz = false;   // the first word begins "dz." ("Dz. U.", "Dz.U.2005...")
        std::size_t FirstEnd = 0; // where the first word ends
    };

    TWords ReadWords(std::size_t i, std::array<char, MaxKey>& key) const
    {
        TWords words;
        if (!IsLetter(At(i))) return words;
        const TCodeKeys& codes = CodeKeys();
        bool mayBeCode = CodeInitials()[std::uint8_t(At(i))]; // some code's key begins with the words so far
        std::size_t length = 0, firstLength = 0;
        for (int count = 1; count <= MaxCodeWords; ++count) {
            const std::size_t start = i;
            for (char c; (c = At(i)) != '\0' && (IsWord(c) || c == '.'); ++i) {
                if (c == '.') continue;
                if (length == key.size()) return words; // longer than any code's name
                key[std::size_t(length++)] = c;
            }
            const std::string_view sofar(key.data(), length);
            if (count == 1) {
                words.First = sofar;
                words.FirstIsDz = Is(start, "dz.");
                words.FirstEnd = i;
                firstLength = length;
            } else if (count == 2) {
                words.Second = sofar.substr(firstLength);
            }
            if (mayBeCode) {
                const auto it = std::lower_bound(codes.begin(), codes.end(), sofar,
                                                 [](const auto& code, std::string_view k) { return code.first < k; });
                if (it != codes.end() && it->first == sofar) words.Code = it->second;
                mayBeCode = it != codes.end() && std::string_view(it->first).starts_with(sofar);
            }
            if (!mayBeCode && count >= 2) break;
            const std::size_t next = SkipSpaces(i);
            if (next == i || !IsLetter(At(next))) break;
            i = next;
        }
        return words;
    }

    // Which document a group that ends at `end` refers to, by the words after it.
    TWhere DecideWhere(std::size_t end) const
    {
        std::size_t i = SkipSpaces(end);
        if (At(i) == '(') i = SkipSpaces(i + 1);
        if (i == end) return {};
        std::array<char, MaxKey> key;
        const TWords words = ReadWords(i, key);
        if (words.Code >= 0) return {Where::Code, words.Code};
        const std::string_view first = words.First, second = words.Second;
        if ((first == "niniejszej" || first == "niniejszego") && (second == "ustawy" || second == "kodeksu"))
            return {Where::Same, -1, true};
        if (first == "ustawy") {
            // "ustawy – Kodeks pracy", "ustawy z dnia 23 kwietnia 1964 r. – Kodeks cywilny": the
            // act is that code, named by its title, whatever address follows.
            const std::size_t dated = SkipSpaces(words.FirstEnd);
            std::size_t dateStart = 0, dateEnd = 0;
            const std::size_t afterDate = AfterDate(dated, dateStart, dateEnd);
            const std::size_t k = SkipSpaces(afterDate);
            const char c = At(k);
            if (c == EnDash || c == EmDash || c == '-') {
                std::array<char, MaxKey> titleKey;
                const TWords title = ReadWords(SkipSpaces(k + 1), titleKey);
                if (title.Code >= 0) return {Where::Code, title.Code};
            }
            // Another act named by its date and title, when the library holds it.
            if (afterDate != dated && Acts && *Acts)
                if (const std::optional<TCitedAct> act = (*Acts)(S.substr(dateStart, dateEnd - dateStart), S.substr(k)))
                    if (act->Index) return {Where::Act, -1, false, *act};
            return {Where::Elsewhere};
        }
        static constexpr std::string_view acts[] = {
            "rozporzadzenia", "dekretu", "prawa", "przepisow", "konwencji", "umowy", "traktatu",
            "dyrektywy", "regulaminu", "statutu", "zarzadzenia", "uchwaly"};
        if (std::find(std::begin(acts), std::end(acts), first) != std::end(acts)) return {Where::Elsewhere};
        if (words.FirstIsDz && (first.starts_with("dzu") || (first == "dz" && second.starts_with("u"))))
            return {Where::Elsewhere};
        // "tej ustawy", "powołanego kodeksu": an act named earlier, which only a reader knows.
        static constexpr std::string_view pointing[] = {
            "tej", "tejze", "tego", "tegoz", "powolanej", "powolanego", "wymienionej", "wymienionego", "tamtej"};
        static constexpr std::string_view namedActs[] = {"ustawy", "kodeksu", "rozporzadzenia", "dekretu"};
        if (std::find(std::begin(pointing), std::end(pointing), first) != std::end(pointing) &&
            std::find(std::begin(namedActs), std::end(namedActs), second) != std::end(namedActs))
            return {Where::Elsewhere};
        // "kodeksu wyborczego", "kodeksu postępowania w sprawach nieletnich": a code the table
        // does not know; "kodeksu" alone, or "kodeksu w brzmieniu ...", is this one.
        if (first == "kodeksu" && (second.ends_with("ego") || second == "postepowania")) return {Where::Elsewhere};
        return {};
    }

    // "z dnia 23 kwietnia 1964 r." at i: where it ends, and where its date ("23 kwietnia 1964")
    // lies; i itself when no date stands there.
    std::size_t AfterDate(std::size_t i, std::size_t& dateStart, std::size_t& dateEnd) const
    {
        if (!Is(i, "z") || !IsSpace(At(i + 1))) return i;
        std::size_t k = SkipSpaces(i + 1);
        if (!Is(k, "dnia") || !IsSpace(At(k + 4))) return i;
        k = SkipSpaces(k + 4);
        const std::size_t day = k;
        dateStart = k;
        while (IsDigit(At(k))) ++k;
        if (k == day || k - day > 2 || !IsSpace(At(k))) return i;
        k = SkipSpaces(k);
        const std::size_t month = k;
        while (IsLetter(At(k))) ++k;
        if (k == month || !IsSpace(At(k))) return i;
        k = SkipSpaces(k);
        const std::size_t year = k;
        while (IsDigit(At(k))) ++k;
        if (k - year != 4) return i;
        dateEnd = k;
        k = SkipSpaces(k);
        if (At(k) != 'r') return i;
        ++k;
        if (At(k) == '.') ++k;
        return k;
    }

private:
    std::string_view S;
    const CitedActs* Acts;
};

// A label as written, folded as the index keeps labels: the text itself when folding changes
// nothing (digits, small letters), else a folded copy in scratch.
std::string_view Folded(std::string_view raw, std::string& scratch)
{
    if (std::all_of(raw.begin(), raw.end(), [](char c) { return FoldChar(c) == c; })) return raw;
    scratch.assign(raw);
    FoldInPlace(scratch);
    return scratch;
}

// The indexes of other codes, each asked for once, and only when the text names that code.
class OtherCodes {
public:
    explicit OtherCodes(const CodeIndexes& others) : FOthers(others) {}

    const TArticleIndex* operator()(int code)
    {
        if (code < 0 || code >= CodeCount || !FOthers) return nullptr;
        const std::size_t c = std::size_t(code);
        if (!FAsked[c]) {
            FIndex[c] = FOthers(code);
            FAsked[c] = true;
        }
        return FIndex[c];
    }

private:
    const CodeIndexes& FOthers;
    std::array<const TArticleIndex*, CodeCount> FIndex{};
    std::array<bool, CodeCount> FAsked{};
};

// Where a line's own label ends, so that scanning starts after it: "Art. 10. § 1. ..." and
// "Art. 556^4. <§ 1.> ..." name their own units there, which no reader takes for a reference.
std::size_t AfterOwnLabel(std::string_view s, std::size_t prefix, bool article)
{
    std::size_t i = prefix;
    while (i < s.size() && (s[i] == ' ' || s[i] == '<')) ++i;
    if (i < s.size() && s[i] == '.') ++i;
    const std::size_t end = std::min(s.find('.', i), s.size());
    if (!article || end == s.size()) return end;
    std::size_t k = end + 1;
    while (k < s.size() && (IsSpace(s[k]) || s[k] == '<')) ++k;
    if (k >= s.size() || s[k] != Section) return end;
    // The paragraph's label, up to its "." when it has one.
    ++k;
    while (k < s.size() && IsSpace(s[k])) ++k;
    while (k < s.size() && !IsSpace(s[k]) && s[k] != '.') ++k;
    return k;
}

// The next digit at or after i, or the end. Digits are rare in legal text and every
// reference holds one, so this is the one loop that touches every byte: eight at a time.
std::size_t NextDigit(std::string_view s, std::size_t i)
{
    constexpr std::uint64_t ones = 0x0101010101010101ull, high = 0x8080808080808080ull;
    const std::size_t n = s.size();
    for (;;) {
        for (; i + 8 <= n; i += 8) {
            std::uint64_t x;
            std::memcpy(&x, s.data() + i, 8);
            x ^= ones * '0'; // a digit becomes a byte below 10
            if (((x - ones * 10) & ~x & high) != 0) break;
        }
        for (const std::size_t end = std::min(i + 8, n); i < end; ++i)
            if (IsDigit(s[i])) return i;
        if (i >= n) return n;
    }
}

// Where the reference whose number starts at digit d begins, "art. 5", "art 5", "art.5",
// "§ 5", no earlier than `from`; npos when nothing there could start one. Whether it is one,
// reading it forward decides.
std::size_t HeadBefore(const LineScanner& scan, std::string_view s, std::size_t d, std::size_t from)
{
    std::size_t j = d;
    while (j > from && IsSpace(s[j - 1])) --j;
    if (j == from) return std::string_view::npos;
    if (s[j - 1] == Section) return j - 1;
    if (s[j - 1] == '.') --j;
    else if (j == d) return std::string_view::npos; // "art" needs a "." or a space before its number
    if (j - from < 3 || !scan.Is(j - 3, "art")) return std::string_view::npos;
    return j - 3;
}

} // namespace

std::uint64_t TArticleIndex::Hash(std::string_view label)
{
    // FNV-1a: labels are a few bytes, for which it is quick and spreads well enough.
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (char c : label) h = (h ^ std::uint8_t(c)) * 0x100000001b3ull;
    return h ^ (h >> 29);
}

TArticleIndex::TArticleIndex(const TPlik& plik)
{
    std::string scratch, label;
    const std::size_t count = plik.size();
    std::size_t articles = 0, paragraphs = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const TWiersz line = plik[i];
        articles += IsArticleLine(line);
        paragraphs += IsParagraphLine(line);
    }
    FArticles.reserve(articles);
    FParagraphs.reserve(paragraphs + articles);
    for (std::size_t i = 0; i < count; ++i) {
        const TWiersz line = plik[i];
        const bool article = IsArticleLine(line);
        if (!article && !(IsParagraphLine(line) && !FArticles.empty())) continue;
        const std::string_view rest = LineTextView(line, scratch).substr(line[0].Text.size());
        const std::size_t end = ReadLabel(rest, label);
        if (article) {
            const auto p = std::uint32_t(FParagraphs.size());
            FArticles.push_back({label, std::uint32_t(i), p, p});
            // "Art. 3. § 1. ...": the article line holds its own § 1, found as go to finds it.
            const std::size_t k = InlineParagraph(rest, end);
            if (k == std::string_view::npos) continue;
            ReadLabel(rest.substr(k), label);
        }
        FParagraphs.push_back({label, std::uint32_t(i)});
        FArticles.back().ParagraphsEnd = std::uint32_t(FParagraphs.size());
    }

    std::size_t slots = 16;
    while (slots < 2 * FArticles.size()) slots *= 2;
    FSlots.assign(slots, 0);
    for (std::uint32_t a = 0; a < FArticles.size(); ++a) {
        const std::string& key = FArticles[a].Label;
        for (std::size_t s = Hash(key) & (slots - 1);; s = (s + 1) & (slots - 1)) {
            if (FSlots[s] == 0) {
                FSlots[s] = a + 1;
                break;
            }
            if (FArticles[FSlots[s] - 1].Label == key) break; // a repeated label: the first stays
        }
    }
}

const TArticleIndex::TArticle* TArticleIndex::First(std::string_view foldedLabel) const
{
    if (FSlots.empty()) return nullptr;
    const std::size_t mask = FSlots.size() - 1;
    for (std::size_t s = Hash(foldedLabel) & mask;; s = (s + 1) & mask) {
        if (FSlots[s] == 0) return nullptr;
        const TArticle& a = FArticles[FSlots[s] - 1];
        if (a.Label == foldedLabel) return &a;
    }
}

std::optional<std::uint32_t> TArticleIndex::Article(std::string_view foldedLabel) const
{
    const TArticle* a = First(foldedLabel);
    if (!a) return std::nullopt;
    return a->Line;
}

std::optional<std::uint32_t> TArticleIndex::Paragraph(std::string_view foldedLabel, std::string_view foldedN) const
{
    const TArticle* a = First(foldedLabel);
    if (!a) return std::nullopt;
    if (foldedN.empty()) return a->Line; // no paragraph named, as go to reads it
    return ParagraphOf(*a, foldedN);
}

std::optional<std::uint32_t> TArticleIndex::ParagraphIn(std::uint32_t articleLine, std::string_view foldedN) const
{
    const auto it = std::lower_bound(FArticles.begin(), FArticles.end(), articleLine,
                                     [](const TArticle& a, std::uint32_t line) { return a.Line < line; });
    if (it == FArticles.end() || it->Line != articleLine) return std::nullopt;
    if (foldedN.empty()) return articleLine;
    return ParagraphOf(*it, foldedN);
}

std::optional<std::uint32_t> TArticleIndex::ParagraphOf(const TArticle& article, std::string_view foldedN) const
{
    for (std::uint32_t p = article.ParagraphsBegin; p < article.ParagraphsEnd; ++p)
        if (FParagraphs[p].Label == foldedN) return FParagraphs[p].Line;
    return std::nullopt;
}

namespace {

// The Journal addresses of one line that lead somewhere, appended in text order: a citation by
// year gives each of its positions, a dotted address ("Dz.U.2005.12.345") itself.
void JournalLinks(std::string_view text, std::uint32_t line, const JournalDocuments& journals, std::vector<TTextLink>& links)
{
    for (std::size_t at = text.find("Dz"); at != std::string_view::npos; at = text.find("Dz", at + 1)) {
        std::vector<TCitedPosition> cited = ReadJournalCitation(text, at);
        if (cited.empty()) {
            TJournalAddress address;
            const std::size_t end = ReadJournalAddress(text, at, address);
            if (end == std::string_view::npos) continue;
            cited.push_back({address, at, end});
        }
        for (const TCitedPosition& p : cited)
            if (const std::optional<TDocumentId> id = journals(p.Address))
                links.push_back({line, std::uint32_t(p.Start), std::uint32_t(p.End - p.Start), JournalLink, 0, *id, true});
        at = cited.back().End;
    }
}

} // namespace

std::vector<TTextLink> FindLinks(const TPlik& plik, const TArticleIndex& own, const CodeIndexes& others, int ownCode,
                                 const JournalDocuments& journals, const CitedActs& acts)
{
    std::vector<TTextLink> links;
    OtherCodes otherCodes(others);
    std::string scratch, articleScratch, paragraphScratch;
    std::vector<TPart> group;
    std::optional<std::uint32_t> article; // the article line the text stands in
    const std::size_t count = plik.size();
    for (std::size_t l = 0; l < count; ++l) {
        const TWiersz line = plik[l];
        if (line.empty()) continue;
        const std::string_view text = LineTextView(line, scratch);
        const std::size_t prefix = IsPrefixKind(line[0].Kind) ? line[0].Text.size() : 0;
        std::size_t i = prefix;
        const bool isArticle = IsArticleLine(line);
        if (isArticle) article = std::uint32_t(l);
        if (isArticle || IsParagraphLine(line)) i = AfterOwnLabel(text, prefix, isArticle);

        const LineScanner scan(text, &acts);
        const std::size_t lineLinks = links.size();
        for (std::size_t d = i; (d = NextDigit(text, d)) < text.size();) {
            const std::size_t head = HeadBefore(scan, text, d, i);
            while (d < text.size() && IsDigit(text[d])) ++d;
            if (head == std::string_view::npos) continue;
            group.clear();
            TPart part;
            if (text[head] == Section ? !scan.ReadBareParagraph(head, part) : !scan.ReadArticle(head, part)) continue;
            group.push_back(part);
            while (scan.ReadContinuation(group.back(), part)) group.push_back(part);
            i = d = group.back().End;

            TWhere where = scan.DecideWhere(group.back().End);
            if (where.Kind == Where::Code && where.Code == ownCode) where = {};
            if (where.Kind == Where::Elsewhere) continue;
            // A journal entry amends a code: its "art. 1 otrzymuje brzmienie" and the quoted
            // new wording speak of the code's articles, not its own. Only a reference that
            // says it is the entry's own, or names a code, leads somewhere.
            if (ownCode < 0 && where.Kind == Where::Same && !where.Said) continue;
            // Before its first article a document speaks of other acts: the Marshal's notice
            // over a consolidated text quotes the amending acts' "art. 2, art. 9".
            if (!article && where.Kind == Where::Same && !where.Said) continue;
            const TArticleIndex* index = where.Kind == Where::Code  ? otherCodes(where.Code)
                                         : where.Kind == Where::Act ? where.Act.Index
                                                                    : &own;
            if (!index) continue;
            for (const TPart& p : group) {
                const std::string_view n = Folded(p.Paragraph, paragraphScratch);
                std::optional<std::uint32_t> target;
                if (p.Article.empty()) {
                    // A bare "§ N" means the article in hand, which another code cannot.
                    if (where.Kind == Where::Same && article) target = own.ParagraphIn(*article, n);
                } else {
                    const std::string_view a = Folded(p.Article, articleScratch);
                    target = n.empty() ? index->Article(a) : index->Paragraph(a, n);
                }
                if (target)
                    links.push_back({std::uint32_t(l), std::uint32_t(p.Start), std::uint32_t(p.End - p.Start),
                                     where.Kind == Where::Code  ? where.Code
                                     : where.Kind == Where::Act ? JournalLink
                                                                : -1,
                                     *target, where.Kind == Where::Act ? where.Act.Document : TDocumentId{}});
            }
        }
        if (journals && text.find("Dz", prefix) != std::string_view::npos) {
            const std::size_t articles = links.size();
            JournalLinks(text, std::uint32_t(l), journals, links);
            if (links.size() > articles && articles > lineLinks)
                std::inplace_merge(links.begin() + std::ptrdiff_t(lineLinks), links.begin() + std::ptrdiff_t(articles), links.end(),
                                   [](const TTextLink& a, const TTextLink& b) { return a.Start < b.Start; });
        }
    }
    return links;
}

} // namespace lexoria
