/*
 * Cuts a text into units, one for each pair of article and paragraph labels, and gathers each
 * unit's words with single spaces and no outer brackets, so that line breaks and change marks do
 * not count as text. SplitUnits walks the lines once: an article or paragraph line picks the
 * current unit, a heading ends it, and other lines add to it through RunsText and AppendWords.
 * Units come in the order their labels first appear.
 */
#include "Units.h"

#include "Address.h"
#include "Folding.h"

#include <unordered_map>

namespace lexoria {

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool IsBracket(char c) { return c == '[' || c == ']' || c == '<' || c == '>'; }

bool IsHeadingLine(const TWiersz& line)
{
    return !line.empty() && line[0].Kind >= KindFirstHeading && line[0].Kind <= KindLastHeading;
}

// A line's text from run `first` on; a footnote marker parts the words on either side of it,
// which a text of runs joined would glue together.
void RunsText(const TWiersz& line, std::size_t first, std::string& text)
{
    text.clear();
    for (std::size_t j = first; j < line.size(); ++j) {
        const TTekst run = line[j];
        if (run.Kind == KindMarker)
            text.push_back(' ');
        else
            text.append(run.Text);
    }
}

} // namespace

std::string TUnit::Label() const
{
    std::string label = "art. " + Cp1250ToUtf8(Article);
    if (!Paragraph.empty()) label += " \xC2\xA7 " + Cp1250ToUtf8(Paragraph);
    return label;
}

bool IsRepealed(std::string_view text)
{
    // The whole text must match: "(uchylony)" followed by further words does not count as
    // repealed.
    const std::string folded = Fold(text);
    return folded == "(uchylony)" || folded == "(uchylona)" || folded == "(uchylone)";
}

bool TUnit::Absent() const { return Text.empty() || IsRepealed(Text); }

void AppendWords(std::string& words, std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && IsSpace(text[i])) ++i;
        std::size_t end = i;
        while (end < text.size() && !IsSpace(text[end])) ++end;
        // Brackets come off only at the ends of a word: "<dwa lata>]" gives "dwa lata", "a[1]b"
        // stays whole, and a word of brackets alone adds nothing.
        std::size_t a = i, b = end;
        while (a < b && IsBracket(text[a])) ++a;
        while (b > a && IsBracket(text[b - 1])) --b;
        if (a < b) {
            if (!words.empty()) words.push_back(' ');
            words.append(text.substr(a, b - a));
        }
        i = end;
    }
}

std::vector<TUnit> SplitUnits(const TPlik& plik)
{
    std::vector<TUnit> units;
    // Article and paragraph labels, with a byte between them that no label holds.
    std::unordered_map<std::string, std::size_t> byLabel;
    std::string article, paragraph, text, key;
    bool inArticle = false;
    std::size_t current = SIZE_MAX;
    const auto unitFor = [&](std::int32_t line) {
        key = article;
        key.push_back('\x01');
        key += paragraph;
        // A label met again leads back to its first unit, which keeps its line and gains the new
        // words. The result is an index because push_back can move the units.
        const auto [at, fresh] = byLabel.try_emplace(key, units.size());
        if (fresh) units.push_back({article, paragraph, line, {}});
        return at->second;
    };
    const std::size_t count = plik.size();
    for (std::size_t i = 0; i < count; ++i) {
        const TWiersz line = plik[i];
        const bool articleLine = IsArticleLine(line);
        if (articleLine || (IsParagraphLine(line) && inArticle)) {
            RunsText(line, 1, text);
            std::string label;
            const std::size_t end = ReadLabel(text, label);
            // Steps over the one character after the label, but never past the end, where substr
            // would throw.
            std::size_t body = end < text.size() ? end + 1 : end;
            if (articleLine) {
                article = std::move(label);
                // Without this, an article line with no inline paragraph would be filed under the
                // previous article's last paragraph.
                paragraph.clear();
                inArticle = true;
                // "Art. 8. § 1. ..." and "Art. 647^1. [§ 1. ...]": the article line holds its § 1.
                if (const std::size_t k = InlineParagraph(text, end, "<["); k != std::string_view::npos) {
                    const std::size_t inlineEnd = k + ReadLabel(std::string_view(text).substr(k), paragraph);
                    body = inlineEnd < text.size() ? inlineEnd + 1 : inlineEnd;
                }
            } else {
                paragraph = std::move(label);
            }
            current = unitFor(std::int32_t(i));
            AppendWords(units[current].Text, std::string_view(text).substr(body));
        } else if (IsHeadingLine(line)) {
            // Lines after a heading, paragraph lines included, belong to no unit until the next
            // article line.
            inArticle = false;
            current = SIZE_MAX;
        } else if (current != SIZE_MAX) {
            RunsText(line, 0, text);
            AppendWords(units[current].Text, text);
        }
    }
    return units;
}

} // namespace lexoria
