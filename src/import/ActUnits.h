#pragma once
// Units: the labels that open a unit ("Art. 5.", "§ 2.", "2.", "3)", "b)", "–"), the heading
// words of the codes' structure, and the rows of print joined into the act's units, headings
// and paragraphs of text; the order of the act's articles, and the wording it quotes.

#include "PageRows.h"
#include "WordList.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lexoria::conversion {

enum class LabelKind { None, Article, Paragraph, Ustep, Point, Letter, Tiret };

struct TLabel {
    LabelKind Kind = LabelKind::None;
    std::size_t Next = 0; // the first token after the label
    char Bracket = 0;     // '<' or '[' when the label opens inside one
};

TLabel ParseLabel(const std::vector<TToken>& tokens);

// The heading words of the codes' structure and what numbers a heading: a centred row that
// starts with one is a heading ("DZIAŁ II", "Rozdział 1", "CZĘŚĆ OGÓLNA", "Księga pierwsza"),
// but a heading's name may start with one too ("Dział spadku").
bool StartsWithHeadingWord(const std::vector<TToken>& tokens);

// An article's label as its place in the act's order: "22" < "22^1" < "22^2" < "22a" < "221".
struct TArticleKey {
    long Number = 0;
    std::string Letters;
    long Raised = 0;
    std::string RaisedLetters;
    auto operator<=>(const TArticleKey&) const = default;
};

// From the label word ("22^1."); nullopt when it is none.
std::optional<TArticleKey> ArticleKey(std::string_view s);

enum class BlockKind { Text, Heading, Name, Article, Unit };

// One source line in the making: a unit (or heading, or paragraph of text) and the rows it
// was joined from.
struct TBlock {
    BlockKind Kind = BlockKind::Text;
    LabelKind Label = LabelKind::None;
    std::vector<TToken> Tokens;
    int FirstRow = 0, LastRow = 0;
    bool LabelOnly = false; // an article line with nothing after its label yet
};

struct TLine {
    std::vector<TToken> Tokens;
    bool MayPrefix = false; // an article, paragraph, heading or title line
    int FirstRow = -1, LastRow = -1;
    std::vector<int> EndNotes; // notes marked at the end of the line
};

// A row that fills the text column to its right edge (a justified row but its paragraph's last).
bool Full(const TRow& r, const TLayout& l);
bool Centred(const TRow& r, const TLayout& l);

// Rows into units (structure: the act's text; otherwise a footnote's rows, into paragraphs).
// A justified paragraph fills every row but its last, so a row short of the right margin
// ends a unit, as do a wide gap or another type size. A row starts a unit of its own when it
// is a heading or a heading's name, or when it follows the end of a unit, or stands out by
// its indent, or opens with a label ("Art. 5.", "§ 2.", "2.", "3)", "b)", "–") after a row
// that ends a clause. Other rows continue the unit: a reference that happens to open a row
// ("... mowa w" / "§ 4. ...") is no label.
// releaseTokens: the rows' tokens are let go once the blocks hold them (a row is looked at
// while the next one is placed), so that the act's words are not held twice.
std::vector<TBlock> Segment(std::vector<TRow>& rows, const TLayout& l, WordList& words, bool structure,
                            bool releaseTokens = false);

// The lines that start inside a quotation, or with one: wording quoted from another act (an
// amending act's "otrzymuje brzmienie: „Art. 5. …”", a notice's "które stanowią: „Art. 13.
// …”"), whose units are not the act's own but its text.
std::vector<bool> QuotedLines(const std::vector<TLine>& lines);

// An act's articles follow one another in the order of their labels. A label that repeats
// or runs backwards is a damaged file or a misread one (pages repeated, or read out of
// order), which must not replace a good text; except where the act itself gives a unit twice:
// the wording a change replaces and the one to come ("[…]", "<…>"), and the wording in force
// until a change comes whose footnote says so ("W tym brzmieniu obowiązuje do wejścia w
// życie zmiany, o której mowa w odnośniku 18"). Those stand outside the order. Empty when the
// order holds, else the reason, naming the page.
// flow: the rows the lines were joined from; untilChange: whether the note of that number
// says that the wording it stands beside is in force until a change.
std::string CheckArticleOrder(const std::vector<TLine>& lines, const std::vector<std::size_t>& articles,
                              const std::vector<TRow>& flow, const std::function<bool(int)>& untilChange);

} // namespace lexoria::conversion
