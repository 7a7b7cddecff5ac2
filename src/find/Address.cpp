#include "Address.h"

#include "DocumentText.h"
#include "Folding.h"
#include "JournalAddress.h"
#include "References.h"

#include <array>
#include <cstdint>

namespace lexoria {

namespace {

constexpr char Section = '\xA7'; // "§" in Windows-1250

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// The cast keeps bytes above 127 from turning negative where char is signed.
bool IsLetter(char c) { return IsWordByte(std::uint8_t(c)) && !IsDigit(c); }

// The text of a line after its first run.
std::string AfterFirstRun(const TWiersz& line)
{
    // The first run tells the line's kind; the label is read from the runs after it. A line with
    // fewer than two runs gives an empty text.
    std::string text;
    for (std::size_t j = 1; j < line.size(); ++j) text.append(line[j].Text);
    return text;
}

std::string LabelFrom(std::string_view text, std::size_t& end)
{
    std::string label;
    end = ReadLabel(text, label);
    return label;
}

void SkipSpaces(std::string_view s, std::size_t& i)
{
    while (i < s.size() && s[i] == ' ') ++i;
}

bool TakeWord(std::string_view s, std::size_t& i, std::string_view word)
{
    // The position moves on a match only, and a longer word matches by its start: "ustawa" passes
    // as "ust", so callers must check what follows.
    if (s.substr(i, word.size()) != word) return false;
    i += word.size();
    return true;
}

// Digits, then letters.
bool ReadPlainNumber(std::string_view s, std::size_t& i, std::string& number)
{
    const std::size_t start = i;
    while (i < s.size() && IsDigit(s[i])) ++i;
    // At least one digit is needed; on failure i hasn't moved.
    if (i == start) return false;
    while (i < s.size() && IsLetter(s[i])) ++i;
    number = std::string(s.substr(start, i - start));
    return true;
}

// A LABEL, or the N of "§ N", "ust. N", "pkt N": digits, then letters, then perhaps a raised
// part, written "^1", "¹" or " ind. 1".
bool ReadNumber(std::string_view s, std::size_t& i, std::string& number)
{
    if (!ReadPlainNumber(s, i, number)) return false;
    // The raised part is tried on a copy of the position. If it turns out not to be there, i still
    // stands right after the plain number: in "415 kc" the space and "kc" are left for the caller.
    std::size_t k = i;
    std::string raised;
    if (k < s.size() && s[k] == '^') {
        ++k;
    } else {
        SkipSpaces(s, k);
        if (!TakeWord(s, k, "ind")) return true;
        if (k < s.size() && s[k] == '.') ++k;
        SkipSpaces(s, k);
    }
    if (!ReadPlainNumber(s, k, raised) && !(k < s.size() && IsLetter(s[k]))) return true;
    if (raised.empty())
        while (k < s.size() && IsLetter(s[k])) raised.push_back(s[k++]);
    // The written forms end up alike: "556^4" and "556 ind. 4" both give "556^4".
    number += "^" + raised;
    i = k;
    return true;
}

} // namespace

// Folded, with spaces and dots removed: how CODE and the forms of the table compare.
std::string CodeKey(std::string_view cp1250)
{
    // "k. p. c." and "kpc" both become "kpc", so spacing and dots don't matter.
    std::string key;
    for (char c : cp1250)
        if (c != ' ' && c != '.') key.push_back(FoldChar(c));
    return key;
}

// The codes and what an address may call them (Windows-1250); the title itself always
// counts too.
const std::array<TCodeForms, 15> CodeForms = {{
    {"Kodeks cywilny", {"kc", "kodeksu cywilnego"}},
    {"Kodeks karny", {"kk", "kodeksu karnego"}},
    {"Kodeks karny skarbowy", {"kks", "kodeksu karnego skarbowego"}},
    {"Kodeks karny wykonawczy", {"kkw", "kodeksu karnego wykonawczego"}},
    {"Kodeks morski", {"km", "kodeksu morskiego"}},
    {"Kodeks post\xEApowania administracyjnego", {"kpa", "kodeksu post\xEApowania administracyjnego"}},
    {"Kodeks post\xEApowania cywilnego", {"kpc", "kodeksu post\xEApowania cywilnego"}},
    {"Kodeks post\xEApowania karnego", {"kpk", "kodeksu post\xEApowania karnego"}},
    {"Kodeks post\xEApowania w sprawach o wykroczenia", {"kpw", "kodeksu post\xEApowania w sprawach o wykroczenia"}},
    {"Kodeks pracy", {"kp", "kodeksu pracy"}},
    {"Kodeks rodzinny i opieku\xF1\x63zy", {"kro", "kodeksu rodzinnego i opieku\xF1\x63zego"}},
    {"Kodeks sp\xF3\xB3\x65k handlowych", {"ksh", "kodeksu sp\xF3\xB3\x65k handlowych"}},
    {"Kodeks wykrocze\xF1", {"kw", "kodeksu wykrocze\xF1"}},
    {"Konstytucja Rzeczypospolitej Polskiej", {"konstytucja", "konstytucji", "konst", "krp"}},
    {"Ordynacja podatkowa", {"op", "ordynacji podatkowej"}},
}};

// Acts other than the codes, by the short forms lawyers cite them with (keyed as CodeKey keys
// them), with their titles (Windows-1250) and original addresses in the Journal.
const std::array<TActShortForm, 10> ActShortForms = {{
    {"prbud", "Prawo budowlane", "Dz.U.1994.89.414"},
    {"pb", "Prawo budowlane", "Dz.U.1994.89.414"},
    {"pu", "Prawo upad\xB3o\x9C\x63iowe", "Dz.U.2003.60.535"},
    {"ugn", "Ustawa o gospodarce nieruchomo\x9C\x63iami", "Dz.U.1997.115.741"},
    {"prd", "Prawo o ruchu drogowym", "Dz.U.1997.98.602"},
    {"prnot", "Prawo o notariacie", "Dz.U.1991.22.91"},
    {"ukwh", "Ustawa o ksi\xEAgach wieczystych i hipotece", "Dz.U.1982.19.147"},
    {"ppsa", "Prawo o post\xEApowaniu przed s\xB9\x64\x61mi administracyjnymi", "Dz.U.2002.153.1270"},
    {"usg", "Ustawa o samorz\xB9\x64zie gminnym", "Dz.U.1990.16.95"},
    {"uodo", "Ustawa o ochronie danych osobowych", "Dz.U.2018.0.1000"},
}};

std::size_t ReadLabel(std::string_view text, std::string& label)
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '<')) ++i;
    // One leading dot is passed over, or the search for the closing dot would stop at it and give
    // an empty label.
    if (i < text.size() && text[i] == '.') ++i;
    // Returns the place of the dot that ends the label, or the text's size when there is none: "
    // 3. § 1." gives the label "3" and 2.
    const std::size_t end = std::min(text.find('.', i), text.size());
    label.clear();
    for (std::size_t k = i; k < end; ++k)
        if (text[k] != ' ' && text[k] != '<' && text[k] != '>') label.push_back(FoldChar(text[k]));
    return end;
}

std::size_t InlineParagraph(std::string_view rest, std::size_t labelEnd, std::string_view openings)
{
    std::size_t k = labelEnd < rest.size() ? labelEnd + 1 : labelEnd;
    while (k < rest.size() && (rest[k] == ' ' || openings.find(rest[k]) != std::string_view::npos)) ++k;
    return k < rest.size() && rest[k] == Section ? k + 1 : std::string_view::npos;
}

bool IsArticleLine(const TWiersz& line)
{
    return !line.empty() && (line[0].Kind == KindArt || line[0].Kind == KindArtUpper);
}

bool IsParagraphLine(const TWiersz& line) { return !line.empty() && line[0].Kind == KindParagraph; }

std::optional<std::string> LineLabel(const TWiersz& line)
{
    // No value means the line is neither an article nor a paragraph, which differs from an empty
    // label on a line that is one.
    if (!IsArticleLine(line) && !IsParagraphLine(line)) return std::nullopt;
    std::size_t end = 0;
    return LabelFrom(AfterFirstRun(line), end);
}

std::string CodeTitle(std::string_view cp1250Code)
{
    const std::string key = CodeKey(cp1250Code);
    // Text of spaces and dots alone has an empty key and gives the same empty answer as an unknown
    // code.
    if (key.empty()) return {};
    for (const TCodeForms& code : CodeForms) {
        // The result is the table's spelling, whichever form was typed: "kc" gives "Kodeks
        // cywilny".
        if (CodeKey(code.Title) == key) return std::string(code.Title);
        for (std::string_view form : code.Forms)
            if (!form.empty() && CodeKey(form) == key) return std::string(code.Title);
    }
    return {};
}

TAddressResult ParseAddress(std::string_view utf8, const std::vector<std::string>& actTitles)
{
    TAddressResult result;
    const auto garbage = [&] {
        result.Error = "To nie jest adres artyku\xC5\x82u: " + std::string(utf8);
        return result;
    };
    if (utf8.find_first_not_of(" \t") == std::string_view::npos) {
        // Nothing typed: say what is wanted rather than what is wrong.
        result.Error = "Wpisz adres artyku\xC5\x82u, np. art. 415 kc.";
        return result;
    }
    std::string typed; // Windows-1250, as typed
    if (!Utf8ToCp1250(SuperscriptsToCarets(utf8), typed)) return garbage();
    const std::string s = Fold(typed);
    std::size_t i = 0;
    TAddress address;
    // One of "§ N", "ust. N", "pkt N"; shown (" § 2") as it follows the label. False when none
    // stands at i, or when "ust"/"pkt" is not followed by a number (perhaps a CODE that starts
    // so), with i unmoved.
    std::string finerShown;
    const auto readFiner = [&](bool& bad) {
        const std::size_t before = i;
        bad = false;
        if (i < s.size() && s[i] == Section) {
            ++i;
            SkipSpaces(s, i);
            if (!ReadNumber(s, i, address.Paragraph)) return !(bad = true);
            finerShown = " \xC2\xA7 " + address.Paragraph;
        } else if (TakeWord(s, i, "ust") || TakeWord(s, i, "pkt")) {
            const std::string_view word = std::string_view(s).substr(before, 3);
            if (i < s.size() && s[i] == '.') ++i;
            SkipSpaces(s, i);
            std::string finer;
            if (!ReadNumber(s, i, finer)) {
                i = before;
                return false;
            }
            address.Finer = true;
            finerShown = " " + std::string(word) + (word == "ust" ? ". " : " ") + finer;
        } else {
            return false;
        }
        if (i < s.size() && s[i] != ' ' && s[i] != '.') return !(bad = true);
        if (i < s.size() && s[i] == '.') ++i;
        SkipSpaces(s, i);
        return true;
    };
    bool bad = false;
    SkipSpaces(s, i);
    // "§ 2 art. 8 kc", as one says it, is "art. 8 § 2 kc": the finer part first, then "art".
    const bool finerFirst = readFiner(bad);
    if (bad) return garbage();
    if (TakeWord(s, i, "art")) {
        if (i < s.size() && s[i] == '.') ++i;
        SkipSpaces(s, i);
    } else if (finerFirst) {
        return garbage();
    }
    // LABEL: digits, then letters; it ends at a space, ".", "§" or the end.
    if (!ReadNumber(s, i, address.Label)) return garbage();
    if (i < s.size() && s[i] != ' ' && s[i] != '.' && s[i] != Section) return garbage();
    if (i < s.size() && s[i] == '.') ++i;
    SkipSpaces(s, i);
    // Then (unless it came first) one of "§ N", "ust. N", "pkt N".
    if (!finerFirst) {
        readFiner(bad);
        if (bad) return garbage();
    }
    address.Shown = address.Label + finerShown;
    // The rest is CODE.
    std::size_t last = s.size();
    while (last > i && s[last - 1] == ' ') --last;
    if (last > i) {
        address.CodeText = Cp1250ToUtf8(std::string_view(typed).substr(i, last - i));
        const std::string_view code = std::string_view(typed).substr(i, last - i);
        address.Code = CodeTitle(code);
        // CODE may be the act's address in the Journal, in any of its forms: a code's own
        // address names that code; another stays an address for the library to resolve.
        if (address.Code.empty())
            if (const std::optional<TJournalAddress> journal = ParseJournalAddress(code)) {
                address.Code = journal->Name();
                for (std::size_t c = 0; c < CodeAddresses.size(); ++c) {
                    const TJournalAddress& own = CodeAddresses[c];
                    if (own.Year == journal->Year && own.Position == journal->Position &&
                        (!journal->NumberKnown() || own.Number == journal->Number))
                        address.Code = std::string(CodeTable[c].Title);
                }
            }
        // The common short forms of the most cited acts other than the codes.
        if (address.Code.empty()) {
            const std::string key = CodeKey(code);
            // By its title where the library holds the act so titled (a consolidated text is
            // kept under its own address), else by its original address.
            for (const TActShortForm& act : ActShortForms)
                if (key == act.Key) {
                    address.Code = std::string(act.Address);
                    for (const std::string& title : actTitles)
                        if (CodeKey(title) == CodeKey(act.Title)) address.Code = title;
                }
        }
        // The title of an other act the library holds.
        if (address.Code.empty())
            for (const std::string& title : actTitles)
                if (CodeKey(title) == CodeKey(code)) address.Code = title;
        if (address.Code.empty()) {
            result.Error = "Nie znam kodeksu: " + address.CodeText;
            return result;
        }
    }
    result.Address = std::move(address);
    return result;
}

std::string ProvisionLabel(const TPlik& plik, std::size_t line)
{
    std::string paragraph;
    // Walks up from the line itself, with a line past the end brought back to the last one. The
    // nearest paragraph is kept until an article is met: a line under § 2 of article 3 gives "art.
    // 3 § 2".
    for (std::size_t l = std::min(line + 1, plik.size()); l-- > 0;) {
        const TWiersz w = plik[l];
        if (IsArticleLine(w)) {
            std::string label = "art. " + Cp1250ToUtf8(LineLabel(w).value_or(""));
            if (!paragraph.empty()) label += " \xC2\xA7 " + paragraph;
            return label;
        }
        if (paragraph.empty() && IsParagraphLine(w)) paragraph = Cp1250ToUtf8(LineLabel(w).value_or(""));
    }
    // No article stands at or above the line.
    return {};
}

std::optional<std::size_t> FindArticle(const TPlik& plik, const TAddress& address)
{
    const std::size_t count = plik.size();
    for (std::size_t i = 0; i < count; ++i) {
        const TWiersz line = plik[i];
        if (!IsArticleLine(line)) continue;
        const std::string rest = AfterFirstRun(line);
        std::size_t end = 0;
        // Labels are compared whole, so 55 doesn't match 556.
        if (LabelFrom(rest, end) != address.Label) continue;
        if (address.Paragraph.empty()) return i;
        // "Art. 3. § 1. ..." (or "Art. 556^4. <§ 1.> ..."): the article line itself holds that paragraph.
        if (const std::size_t k = InlineParagraph(rest, end); k != std::string_view::npos) {
            std::size_t inlineEnd = 0;
            if (LabelFrom(std::string_view(rest).substr(k), inlineEnd) == address.Paragraph) return i;
        }
        for (std::size_t j = i + 1; j < count; ++j) {
            const TWiersz next = plik[j];
            // The next article ends the search, as a § of the same number there belongs to another
            // provision.
            if (IsArticleLine(next)) break;
            if (IsParagraphLine(next) && LineLabel(next) == address.Paragraph) return j;
        }
        // The first article with the label decides; later ones aren't tried when it lacks the
        // paragraph.
        return std::nullopt;
    }
    return std::nullopt;
}

std::string NoArticleMessage(const TAddress& address, std::string_view title)
{
    // Shown already has its § in UTF-8, so just the title is converted.
    return "Nie ma artyku\xC5\x82u " + address.Shown + " w: " + Cp1250ToUtf8(title);
}

std::string NotInLibraryMessage(std::string_view title) { return "Nie ma w bibliotece: " + Cp1250ToUtf8(title); }

} // namespace lexoria
