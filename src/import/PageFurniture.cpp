#include "PageFurniture.h"

#include "Folding.h"
#include "ImportText.h"

#include <algorithm>
#include <iterator>
#include <set>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace lexoria::conversion {

namespace {

bool IsPageCount(std::string_view s)
{
    // Splits at the first slash, so "5/242" passes, while "5/242/3" leaves "242/3" after it and
    // fails.
    const std::size_t slash = s.find('/');
    return slash != std::string_view::npos && AllDigits(s.substr(0, slash)) && AllDigits(s.substr(slash + 1));
}

// outermost: the row is the first or the last of its page, where a bare page number stands.
bool LooksLikeFurniture(const std::vector<TToken>& tokens, bool outermost)
{
    const std::string text = JoinWords(tokens);
    if (text.empty()) return false;
    if (text[0] == CopyrightSign || text.find("Kancelaria Sejmu") != std::string::npos) return true;
    // The count may stand anywhere in the row, as long as the word "s." comes directly before it.
    for (std::size_t i = 0; i + 1 < tokens.size(); ++i)
        if (tokens[i].Text == "s." && IsPageCount(tokens[i + 1].Text)) return true;
    // Spaces are dropped so that a number or date set with gaps, such as "- 5 -", is judged like
    // "-5-".
    std::string compact;
    for (char c : text)
        if (c != ' ') compact += c;
    // "-5-", "5", "5/242"
    std::string_view core = compact;
    if (!core.empty() && (core.front() == '-' || core.front() == EnDash)) core.remove_prefix(1);
    if (!core.empty() && (core.back() == '-' || core.back() == EnDash)) core.remove_suffix(1);
    // A bare number further in may belong to the text, so it counts as a page number just in the
    // outermost row, and with at most four digits.
    if (outermost && AllDigits(core) && core.size() <= 4) return true;
    if (IsPageCount(compact)) return true;
    // "2025-11-13", "13.11.2025"
    const auto shaped = [&](std::string_view shape) {
        // In a shape, 9 stands for any digit and every other character for itself.
        if (compact.size() != shape.size()) return false;
        for (std::size_t i = 0; i < shape.size(); ++i)
            if (shape[i] == '9' ? !IsDigit(compact[i]) : compact[i] != shape[i]) return false;
        return true;
    };
    if (shaped("9999-99-99") || shaped("99.99.9999")) return true;
    const std::string lower = LowerCase(text);
    // "strona " is seven characters long, so index 7 is the first one after it: "strona 5" is
    // furniture, a sentence starting "strona pozwana" is not.
    if (StartsWith(lower, "strona ") && lower.size() > 7 && IsDigit(lower[7])) return true;
    // The Journal of Laws' running header: "Dziennik Ustaw – 2 – Poz. 5".
    if (StartsWith(lower, "dziennik ustaw") && lower.find("poz.") != std::string::npos) return true;
    return false;
}

// The address of the text itself that the Journal's masthead gives: the year of its date,
// the issue ("Nr 12", up to 2011; none since, the number 0 then) and the position ("Poz. 795").
TTextAddress ReadTextAddress(const std::vector<TRow>& masthead, std::size_t rows)
{
    int year = 0, number = 0, position = 0;
    TTextAddress address;
    const auto numberOf = [](std::string_view w) {
        while (!w.empty() && (w.back() == ',' || w.back() == '.')) w.remove_suffix(1);
        // At most six digits keep std::stoi within int; anything that is not a number gives 0,
        // which the check below treats as not found.
        return AllDigits(w) && w.size() <= 6 ? std::stoi(std::string(w)) : 0;
    };
    for (std::size_t r = 0; r < rows && r < masthead.size(); ++r) {
        const std::vector<TToken>& t = masthead[r].Tokens;
        for (std::size_t i = 0; i + 1 < t.size(); ++i) {
            const std::string word = Fold(t[i].Text);
            if (word == "nr") number = numberOf(t[i + 1].Text);
            else if (word == "poz.") position = numberOf(t[i + 1].Text);
            else if (t[i].Text.size() == 4 && AllDigits(t[i].Text) && t[i + 1].Text == "r.") year = std::stoi(t[i].Text);
        }
    }
    // Without a year, a position or, before 2012, an issue number there is no usable address, and
    // an empty one is returned.
    if (year < 1918 || position <= 0 || (year < 2012 && number <= 0)) return {};
    // For 2026 and position 795 this gives "Dz.U.2026.0.795" and the line "Dz. U. 2026 poz. 795";
    // for 2003, number 60, position 535 it gives "Dz.U.2003.60.535" and "Dz. U. 2003 Nr 60 poz.
    // 535".
    address.Name = "Dz.U." + std::to_string(year) + "." + std::to_string(year < 2012 ? number : 0) + "." +
                      std::to_string(position);
    address.Line = "Dz. U. " + std::to_string(year) + (year < 2012 ? " Nr " + std::to_string(number) : std::string()) + " poz. " +
                   std::to_string(position);
    return address;
}

// The number a word ends a label with ("5", "12,"), or -1.
int NumberWord(std::string_view w)
{
    while (!w.empty() && (w.back() == ',' || w.back() == '.')) w.remove_suffix(1);
    return AllDigits(w) && w.size() <= 6 ? std::stoi(std::string(w)) : -1;
}

} // namespace

// Looks first for a numeric date in the last two rows of each page, body before side, and takes
// the first found; failing that, it reads the date written in words in the first page's masthead.
// Returns the form "2025-11-13", or an empty string.
std::string FileDate(const std::vector<std::vector<TRow>>& body, const std::vector<std::vector<TRow>>& side,
                     const std::vector<double>& heights)
{
    const auto shaped = [](const std::string& s, std::string_view shape) {
        if (s.size() != shape.size()) return false;
        for (std::size_t i = 0; i < shape.size(); ++i)
            if (shape[i] == '9' ? !IsDigit(s[i]) : s[i] != shape[i]) return false;
        return true;
    };
    for (std::size_t p = 0; p < body.size(); ++p)
        for (const std::vector<TRow>* rows : {&body[p], &side[p]})
            for (std::size_t i = rows->size() >= 2 ? rows->size() - 2 : 0; i < rows->size(); ++i) {
                // The row has to start in the lowest 12 percent of the page, from 704 on a page
                // 800 high, so a date in a short page's text is not taken.
                if (heights[p] <= 0 || (*rows)[i].Y0 < 0.88 * heights[p]) continue;
                std::string compact;
                for (char c : JoinWords((*rows)[i].Tokens))
                    if (c != ' ') compact += c;
                if (shaped(compact, "9999-99-99")) return compact;
                // The day-first form is turned round: "13.11.2025" has its year at 6, month at 3
                // and day at 0, giving "2025-11-13".
                if (shaped(compact, "99.99.9999"))
                    return compact.substr(6, 4) + "-" + compact.substr(3, 2) + "-" + compact.substr(0, 2);
            }
    // Spelled without diacritics because they are compared with folded words; the place in the
    // list plus one is the month's number.
    static const char* const Months[] = {"stycznia", "lutego",   "marca",    "kwietnia",    "maja",      "czerwca",
                                         "lipca",    "sierpnia", "wrzesnia", "pazdziernika", "listopada", "grudnia"};
    // Only a masthead's date: an act's own "z dnia ..." is the date it was passed.
    std::string head;
    for (std::size_t r = 0; !body.empty() && r < body[0].size() && r < 2; ++r) head += Fold(JoinWords(body[0][r].Tokens)) + " ";
    // Also guards the loop below: with no pages head is empty, so body[0] is not reached.
    if (!StartsWith(head, "dziennik ustaw")) return {};
    for (std::size_t r = 2; r < body[0].size() && r < 8; ++r) {
        const std::vector<TToken>& t = body[0][r].Tokens;
        // Five words are needed in one row: "dnia 13 listopada 2025 r." gives "2025-11-13".
        for (std::size_t i = 0; i + 4 < t.size(); ++i) {
            if (Fold(t[i].Text) != "dnia" || !AllDigits(t[i + 1].Text) || t[i + 1].Text.size() > 2) continue;
            const std::string month = Fold(t[i + 2].Text);
            const auto m = std::find(std::begin(Months), std::end(Months), month);
            if (m == std::end(Months) || t[i + 3].Text.size() != 4 || !AllDigits(t[i + 3].Text) || Fold(t[i + 4].Text) != "r.")
                continue;
            const int day = std::stoi(t[i + 1].Text), number = int(m - std::begin(Months)) + 1;
            if (day < 1 || day > 31) continue;
            return t[i + 3].Text + (number < 10 ? "-0" : "-") + std::to_string(number) + (day < 10 ? "-0" : "-") +
                   std::to_string(day);
        }
    }
    return {};
}

// Recognises a first page that opens a journal entry and returns its year, number, position and
// count of masthead rows; an empty result means it is not one. The first two rows are joined
// before the test, so "Dziennik" and "Ustaw" may stand in separate rows.
TMasthead ReadMasthead(const std::vector<TRow>& rows)
{
    TMasthead m;
    std::string head;
    std::size_t r = 0;
    for (; r < rows.size() && r < 2; ++r) head += Fold(JoinWords(rows[r].Tokens)) + " ";
    if (!StartsWith(head, "dziennik ustaw")) return {};
    // Stops after the row that gives the position, which leaves r at the first row below the
    // masthead.
    for (; r < rows.size() && r < 8 && m.Position <= 0; ++r) {
        const std::vector<TToken>& t = rows[r].Tokens;
        for (std::size_t i = 0; i + 1 < t.size(); ++i) {
            const std::string word = Fold(t[i].Text);
            if (word == "nr") m.Number = NumberWord(t[i + 1].Text);
            else if (word == "poz.") m.Position = NumberWord(t[i + 1].Text);
            else if (word == "dnia")
                for (std::size_t k = i + 1; k + 1 < t.size() && k < i + 5; ++k)
                    if (t[k].Text.size() == 4 && AllDigits(t[k].Text) && Fold(t[k + 1].Text) == "r.")
                        m.Year = std::stoi(t[k].Text);
        }
    }
    if (m.Year < 1918 || m.Position <= 0 || m.Number < 0 || (m.Year < 2012 && m.Number == 0)) return {};
    if (m.Year >= 2012) m.Number = 0;
    // The Marshal's notice of a consolidated text.
    if (r < rows.size() && StartsWith(Fold(JoinWords(rows[r].Tokens)), "obwieszczenie")) {
        std::string page;
        for (std::size_t k = r; k < rows.size(); ++k) page += Fold(JoinWords(rows[k].Tokens)) + " ";
        if (page.find("jednolitego tekstu") != std::string::npos) return {};
    }
    m.Rows = int(r);
    return m;
}

// Collects the rows to drop in several passes and erases them together at the end, so that the
// indices gathered on the way stay valid. Returns the address read from the masthead, empty when
// the layout names no masthead end or none is found in the first eight rows.
TTextAddress RemoveFurniture(std::vector<std::vector<TRow>>& body, std::vector<std::vector<TRow>>& side,
                             const std::vector<double>& heights, const TTextLayout& layout)
{
    TTextAddress address;
    struct TCandidate {
        std::vector<TRow>* Rows;
        std::size_t Index;
        std::string Key;
    };
    std::vector<TCandidate> candidates;
    std::unordered_map<std::string, int> pagesWith;
    std::vector<std::pair<std::vector<TRow>*, std::size_t>> drop;
    // The row is folded but the layout's text is not, so the layout must give it already folded.
    const auto startsWith = [](const TRow& r, std::string_view folded) {
        return !folded.empty() && StartsWith(Fold(JoinWords(r.Tokens)), folded);
    };
    // The layout's masthead, at the top of the first page.
    if (!body.empty() && !layout.MastheadEnds.empty())
        for (std::size_t i = 0; i < body[0].size() && i < 8; ++i)
            if (startsWith(body[0][i], layout.MastheadEnds)) {
                address = ReadTextAddress(body[0], i + 1);
                for (std::size_t k = 0; k <= i; ++k) drop.emplace_back(&body[0], k);
                break;
            }
    for (std::size_t p = 0; p < body.size(); ++p) {
        const double h = heights[p];
        if (h <= 0) continue;
        // The layout's page header.
        for (std::size_t i = 0; i < body[p].size() && i < 2 && !layout.Header.empty(); ++i)
            if (body[p][i].Y1 <= 0.12 * h && startsWith(body[p][i], layout.Header) &&
                Fold(JoinWords(body[p][i].Tokens)).find(layout.HeaderHolds) != std::string::npos)
                drop.emplace_back(&body[p], i);
        // Shared by body and side, so a text standing in both on one page counts as one page
        // towards the threshold.
        std::set<std::string> keys;
        for (std::vector<TRow>* rows : {&body[p], &side[p]}) {
            const std::size_t n = rows->size();
            for (std::size_t i = 0; i < n; ++i) {
                const bool top = i < 2 && (*rows)[i].Y1 <= 0.12 * h;
                const bool bottom = i + 2 >= n && (*rows)[i].Y0 >= 0.88 * h;
                if (!top && !bottom) continue;
                if (LooksLikeFurniture((*rows)[i].Tokens, i == 0 || i + 1 == n)) {
                    drop.emplace_back(rows, i);
                    continue;
                }
                // Text repeated at the same edge of most pages, numbers aside (a number of
                // one digit and one of two alike).
                std::string key;
                // A run of digits becomes one "#", so "Tekst 9" and "Tekst 10" share a key; the
                // edge is added so that top and bottom are counted apart.
                for (char c : JoinWords((*rows)[i].Tokens))
                    if (!IsDigit(c)) key += c;
                    else if (key.empty() || key.back() != '#') key += '#';
                key += top ? "|top" : "|bottom";
                if (keys.insert(key).second) ++pagesWith[key];
                candidates.push_back({rows, i, std::move(key)});
            }
        }
    }
    // Half the pages, rounded up, but at least three: 11 pages need 6, 4 pages need 3. In a very
    // short file repetition alone therefore removes nothing.
    const int enough = std::max(3, int((body.size() + 1) / 2));
    for (const TCandidate& c : candidates)
        if (pagesWith[c.Key] >= enough) drop.emplace_back(c.Rows, c.Index);
    // Within one list the higher index comes first: erasing row 5 before row 2 leaves row 2 where
    // it was.
    std::sort(drop.begin(), drop.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? std::less<>()(a.first, b.first) : a.second > b.second;
    });
    // A row can be listed by more than one pass, as masthead and as furniture for instance;
    // erasing its index twice would take a neighbouring row of text.
    drop.erase(std::unique(drop.begin(), drop.end()), drop.end());
    for (const auto& [rows, index] : drop) rows->erase(rows->begin() + std::ptrdiff_t(index));
    return address;
}

} // namespace lexoria::conversion
