#include "Amendments.h"

#include "DocumentText.h"
#include "Folding.h"
#include "References.h"

#include <algorithm>
#include <string_view>

namespace lexoria {

namespace {

constexpr char OpeningQuote = '\x84', ClosingQuote = '\x94', EnDash = '\x96';

bool StartsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// An article's own line of the entry: "Art. 2. ..."
bool IsOwnArticle(std::string_view text)
{
    if (!StartsWith(text, "Art. ") || text.size() < 6 || !IsDigit(text[5])) return false;
    return true;
}

// The label after a unit's name at `at` ("10a", "22^1"), folded; empty when there is none.
std::string LabelAt(std::string_view text, std::size_t at)
{
    std::size_t end = at;
    while (end < text.size() && IsDigit(text[end])) ++end;
    if (end == at) return {};
    while (end < text.size() && text[end] >= 'a' && text[end] <= 'z') ++end;
    if (end + 1 < text.size() && text[end] == '^' && IsDigit(text[end + 1])) {
        ++end;
        while (end < text.size() && IsDigit(text[end])) ++end;
    }
    return Fold(text.substr(at, end - at));
}

// The unit a point changes: the first one it names ("w art. 5:", "art. 22 otrzymuje
// brzmienie"), or the one it adds after another ("po art. 10 dodaje się art. 10a"). unit:
// "art. " or "§ ".
std::string ChangedUnit(std::string_view text, std::string_view unit)
{
    std::vector<std::pair<std::size_t, std::string>> named;
    for (std::size_t at = text.find(unit); at != std::string_view::npos; at = text.find(unit, at + unit.size())) {
        if (at > 0 && text[at - 1] != ' ' && text[at - 1] != '(') continue;
        if (std::string label = LabelAt(text, at + unit.size()); !label.empty()) named.emplace_back(at, std::move(label));
    }
    if (named.empty()) return {};
    const std::size_t first = named.front().first;
    if (named.size() > 1 && first >= 3 && text.substr(first - 3, 3) == "po ") return named[1].second;
    return named.front().second;
}

// The act an instruction names between "W ustawie " and its reference or its verb.
std::string ActNamed(std::string_view rest, const std::string& kind)
{
    std::size_t end = rest.size();
    for (std::string_view stop : {std::string_view(" (Dz."), std::string_view(" wprowadza"), std::string_view(" po art."),
                                  std::string_view(" w art."), std::string_view(" art. "), std::string_view(" \xA7 "),
                                  std::string_view(" po \xA7"), std::string_view(" w \xA7")})
        end = std::min(end, rest.find(stop));
    rest = rest.substr(0, end);
    const std::string dash = std::string(" ") + EnDash + " ";
    if (const std::size_t d = rest.find(dash); d != std::string_view::npos) return std::string(rest.substr(d + dash.size()));
    return kind + std::string(rest);
}

} // namespace

std::vector<TAmendment> AmendingInstructions(const TPlik& plik)
{
    std::vector<TAmendment> acts;
    std::size_t open = std::string::npos; // the act whose points follow
    int depth = 0;
    const auto add = [](TAmendment& act, std::string label) {
        if (!label.empty() && std::find(act.Labels.begin(), act.Labels.end(), label) == act.Labels.end())
            act.Labels.push_back(std::move(label));
    };
    const auto changed = [](const TAmendment& act, std::string_view text) {
        return ChangedUnit(text, act.Unit == "art." ? std::string_view("art. ") : std::string_view("\xA7 "));
    };
    for (const TWiersz& line : plik) {
        const std::string text = LineText(line);
        const bool quoted = depth > 0 || (!text.empty() && text[0] == OpeningQuote);
        for (char c : text) {
            if (c == OpeningQuote) ++depth;
            else if (c == ClosingQuote && depth > 0) --depth;
        }
        if (quoted) continue;
        std::string_view t = text;
        if (IsOwnArticle(t)) {
            open = std::string::npos;
            t.remove_prefix(t.find(' ', 5) == std::string_view::npos ? t.size() : t.find(' ', 5) + 1);
        }
        // "W ustawie z dnia …", "W rozporządzeniu Ministra … z dnia …".
        std::size_t w = t.find("W ustawie z dnia "), skip = 10;
        TAmendment act;
        std::string kind = "ustawa ";
        if (w == std::string_view::npos) {
            w = t.find("W rozporz\xB9" "dzeniu ");
            skip = 17;
            kind = "rozporz\xB9" "dzenie ";
            act.Unit = "\xA7";
        }
        if (w != std::string_view::npos) {
            act.Act = ActNamed(t.substr(w + skip), kind);
            const std::string folded = Fold(act.Act);
            for (std::size_t c = 0; c < CodeTable.size(); ++c)
                if (Fold(CodeTable[c].Title) == folded) act.Code = int(c);
            // The instruction in the same sentence ("… (Dz. U. …) po art. 190 dodaje się art. 190a").
            std::string_view after = t.substr(w);
            if (const std::size_t close = after.find(')'); close != std::string_view::npos) after = after.substr(close + 1);
            else after = {};
            add(act, changed(act, after));
            // An act named again gathers its changes in one entry.
            const auto same = std::find_if(acts.begin(), acts.end(), [&](const TAmendment& a) { return a.Act == act.Act; });
            if (same == acts.end()) {
                acts.push_back(std::move(act));
                open = acts.size() - 1;
            } else {
                for (std::string& label : act.Labels) add(*same, std::move(label));
                open = std::size_t(same - acts.begin());
            }
            continue;
        }
        if (open != std::string::npos) add(acts[open], changed(acts[open], t));
    }
    std::erase_if(acts, [](const TAmendment& a) { return a.Labels.empty(); });
    return acts;
}

} // namespace lexoria
