#pragma once
// Words and rows: a page's words as the conversion keeps them, the measures of the text
// column read from every page, the rows of print built from the words (superscripts taken
// into the row they are raised in) and the tokens a row's words make (footnote markers among
// them), and a row's tokens joined to a line's across a word broken at the row's end.

#include "BboxReader.h"
#include "TextLayout.h"
#include "TextMapper.h"
#include "WordList.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lexoria::conversion {

struct TWord {
    std::string Text;
    double X0 = 0, Y0 = 0, X1 = 0, Y1 = 0;
    bool Raised = false; // a superscript of the row it stands in
    double H() const { return Y1 - Y0; }
};

// A page's words as the conversion keeps them until every page is in (the layout is measured
// over all of them): their boxes, and the text of all the page's words in one string. (Single
// precision would save more, yet moves rows across the rules' edges: a footnote's row of an
// amending act was read as text so.)
struct TStoredWord {
    double X0 = 0, Y0 = 0, X1 = 0, Y1 = 0;
    std::uint32_t At = 0;
    std::uint16_t Size = 0;
};

struct TStoredPage {
    double Width = 0, Height = 0; // as the reader gave them
    std::string Text;
    std::vector<TStoredWord> Words;

    void Add(std::string_view text, double x0, double y0, double x1, double y1)
    {
        Words.push_back({x0, y0, x1, y1, std::uint32_t(Text.size()), std::uint16_t(text.size())});
        Text.append(text);
    }
    std::string_view TextOf(const TStoredWord& w) const { return std::string_view(Text).substr(w.At, w.Size); }
    TWord Word(const TStoredWord& w) const { return {std::string(TextOf(w)), w.X0, w.Y0, w.X1, w.Y1}; }
    static double H(const TStoredWord& w) { return w.Y1 - w.Y0; }
};

struct TToken {
    std::string Text; // empty for a marker
    int Marker = -1;  // a footnote marker: the number it shows
    int Note = -1;    // and the note it stands for, once known
    int Page = 0;     // 0-based
    double X0 = 0;
    bool IsMarker() const { return Marker >= 0; }
};

// One line of print: its words left to right, and the tokens they make.
struct TRow {
    int Page = 0;
    double X0 = 0, X1 = 0; // of all its words
    double Y0 = 0, Y1 = 0, H = 0; // of its words that are not raised
    std::vector<TWord> Words;
    std::vector<TToken> Tokens;
};

// The measures of the text column, read from the whole document.
struct TLayout {
    double BodyH = 10;        // the height of a body word's box
    double Left = 0, Right = 0, Centre = 0;
    double SideFrom = 0;      // words that start right of this are in the margin column
};
TLayout MeasureLayout(const std::vector<TStoredPage>& pages, double pageWidth);

// A page's words, their characters mapped to the code page (the mapper warns of what does
// not fit); cut: an overlong word was split.
TStoredPage ReadWords(const TPdfPage& page, int pageNo, TextMapper& mapper, bool& cut);

// A raised word that reads "1)" is a footnote marker: its number, or -1. Older files mark
// footnotes with stars ("*)", "**)"), numbered here from StarMarkers on.
constexpr int StarMarkers = 1000;

int MarkerNumber(std::string_view s);
// A marker as printed, without its ")".
std::string MarkerText(int number);

// Rows of one column of one page, top to bottom: words on one baseline, and the raised
// smaller words above a row's baseline (superscripts) taken into that row.
std::vector<TRow> BuildRows(std::vector<TWord> words, int page, const TLayout& l);

// Words glued to the one before them (no space between the boxes) join it: a superscript as
// "^" and its text, a full stop after it as itself. Raised "1)" is a footnote marker.
void BuildTokens(TRow& r, const TLayout& l, const TTextLayout& text);

std::string JoinWords(const std::vector<TToken>& tokens);

bool KnownWord(WordList& words, const std::string& cp);

// A row in capitals set with tracking ("RO ZPO RZĄDZENIE", "M INISTRA ZDRO WIA" in the
// Journal's titles) comes broken at gaps as narrow as a kerning gap between two words
// ("KSIĘGA TRZECIA"), both far narrower than a space: pieces join where the word list knows
// the word they make and not each piece as a word.
void JoinTrackedCapitals(TRow& r, WordList& words);

// Appends a row's tokens to a line's, joining a word broken at the row's end. The hyphen goes
// when the word list knows the whole word ("nie-" "wypłacalna"); it stays when the whole is
// unknown but the part after it is a word ("społeczno-" "gospodarczym"). When neither is a
// word the hyphen was only the break ("pozaodset-" "kowych": the list lacks the rare word, yet
// "kowych" is no word at all). A compound broken at its own hyphen repeats it on the next row
// ("społeczno-" "-gospodarczy"), a soft hyphen is always a break, and a range of numbers
// ("1964-" "1965") keeps its hyphen.
void AppendRow(WordList& words, std::vector<TToken>& tokens, const std::vector<TToken>& row, std::size_t from = 0);

} // namespace lexoria::conversion
