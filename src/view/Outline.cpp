#include "Outline.h"

#include "Folding.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace lexoria {

namespace {

bool IsHeadingKind(int k) { return k >= KindFirstHeading && k <= KindLastHeading; }
// The act's own title (Ustawa, Kodeks) and the Constitution's: above the structure, not in it.
bool IsTitleKind(int k) { return (k >= 6 && k <= 9) || k >= 22; }

// The heading word's rank among the units of structure, 0 the highest: KSIĘGA, CZĘŚĆ, TYTUŁ,
// DZIAŁ, Rozdział, Oddział. A code whose first CZĘŚĆ comes before its first KSIĘGA (the code
// of civil procedure: its parts hold books) ranks CZĘŚĆ first.
int Rank(int kind, bool partsHoldBooks)
{
    const int word = (kind - KindFirstHeading) / 2; // 2 Część, 3 Księga, 4 Tytuł … 7 Oddział
    if (word == 2) return partsHoldBooks ? 0 : 1;
    if (word == 3) return partsHoldBooks ? 1 : 0;
    return word - 2;
}

std::vector<std::string_view> Words(std::string_view text)
{
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && text[i] == ' ') ++i;
        const std::size_t start = i;
        while (i < text.size() && text[i] != ' ') ++i;
        if (i > start) words.push_back(text.substr(start, i - start));
    }
    return words;
}

// A unit's number as the codes write it: "I", "IIa", "XIV", "1", "2^1", "PIERWSZA", "WSTĘPNY".
bool IsNumbering(std::string_view word)
{
    while (!word.empty() && (word.back() == '.' || word.back() == ':' || word.back() == ')')) word.remove_suffix(1);
    if (word.empty()) return false;
    if (word[0] >= '0' && word[0] <= '9') return true;
    std::size_t roman = 0;
    while (roman < word.size() && std::string_view("IVXLCDM").find(word[roman]) != std::string_view::npos) ++roman;
    if (roman > 0) {
        // What may follow a Roman number: a small letter or a raised number ("IIa", "III^1").
        const std::string_view rest = word.substr(roman);
        if (std::all_of(rest.begin(), rest.end(), [](char c) { return (c >= 'a' && c <= 'z') || c == '^' || (c >= '0' && c <= '9'); }))
            return true;
    }
    static constexpr std::array<std::string_view, 21> Ordinals = {
        "pierwsz", "drug", "trzec", "czwart", "piat", "szost", "siodm", "osm", "dziewiat", "dziesiat", "jedenast",
        "dwunast", "trzynast", "czternast", "pietnast", "szesnast", "siedemnast", "osiemnast", "dziewietnast",
        "dwudziest", "wstepn"};
    const std::string folded = Fold(word);
    return std::any_of(Ordinals.begin(), Ordinals.end(), [&](std::string_view o) { return folded.starts_with(o); });
}

// Whether a heading's text numbers its unit ("TYTUŁ I"), and whether that is all it says.
bool Numbered(std::string_view text)
{
    const auto words = Words(text);
    return words.size() >= 2 && IsNumbering(words[1]);
}
bool OnlyNumbered(std::string_view text) { return Words(text).size() == 2 && Numbered(text); }

// A line's text as it reads, markers left out.
std::string TextOf(const TWiersz& line)
{
    std::string text;
    for (std::size_t j = 0; j < line.size(); ++j) text.append(line[j].Text);
    const auto first = text.find_first_not_of(' ');
    const auto last = text.find_last_not_of(' ');
    return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

void AppendName(std::string& entry, std::string_view name, bool numbered)
{
    if (name.empty()) return;
    entry += numbered && !entry.ends_with('.') ? ". " : " ";
    entry += name;
}

} // namespace

std::vector<TOutlineEntry> BuildOutline(const TPlik& plik, const TStringList& contents, const TRenderMap& map)
{
    const std::size_t count = std::min(contents.size(), map.ContentsLines.size());
    const auto kindAt = [&](std::uint32_t line) { return line < plik.size() && !plik[line].empty() ? int(plik[line][0].Kind) : -1; };
    // Which of CZĘŚĆ and KSIĘGA comes first in the document.
    std::size_t firstPart = count, firstBook = count;
    for (std::size_t i = 0; i < count; ++i) {
        const int k = kindAt(map.ContentsLines[i]);
        if ((k == 10 || k == 11) && firstPart == count) firstPart = i;
        if ((k == 12 || k == 13) && firstBook == count) firstBook = i;
    }
    const bool partsHoldBooks = firstPart < firstBook;

    std::vector<TOutlineEntry> outline;
    std::vector<int> open; // the ranks of the units that hold the next entry
    bool awaitsName = false; // the last entry is a number without a name yet
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t line = map.ContentsLines[i];
        const int kind = kindAt(line);
        const std::string& raw = contents[i];
        const std::string text = raw.substr(std::min(raw.size(), raw.find_first_not_of(' ')));
        // More of a heading line after its marker: the same entry.
        if (!outline.empty() && outline.back().Line == line) {
            AppendName(outline.back().Text, text, false);
            continue;
        }
        // A heading right under a numbered unit that is not numbered itself is that unit's
        // name: "KSIĘGA PIERWSZA" and "CZĘŚĆ OGÓLNA".
        if (awaitsName && outline.back().Line + 1 == line && IsHeadingKind(kind) && !IsTitleKind(kind) && !Numbered(text)) {
            AppendName(outline.back().Text, text, true);
            awaitsName = false;
            continue;
        }
        TOutlineEntry entry;
        entry.Text = text;
        entry.Line = line;
        entry.Checkpoint = i < map.ContentsCheckpoints.size() ? map.ContentsCheckpoints[i] : std::int32_t(i);
        awaitsName = false;
        // The name on the line after the number: a line without a prefix, which the renderer
        // centres with the heading but lists not.
        const bool numbered = Numbered(text);
        if (OnlyNumbered(text) || (IsTitleKind(kind) && Words(text).size() == 1)) {
            const int next = kindAt(line + 1);
            if (next == KindText)
                AppendName(entry.Text, TextOf(plik[line + 1]), numbered);
            else
                awaitsName = numbered && !IsTitleKind(kind);
        }
        if (!IsTitleKind(kind)) {
            const int rank = Rank(kind, partsHoldBooks);
            while (!open.empty() && open.back() >= rank) open.pop_back();
            entry.Depth = int(open.size());
            open.push_back(rank);
        }
        outline.push_back(std::move(entry));
    }
    return outline;
}

TStringList OutlineTexts(const std::vector<TOutlineEntry>& outline)
{
    TStringList texts;
    texts.reserve(outline.size());
    for (const TOutlineEntry& e : outline) texts.push_back(std::string(std::size_t(e.Depth) * 3, ' ') + e.Text);
    return texts;
}

} // namespace lexoria
