// The PDF importer's structure stage: word boxes as "pdftotext -bbox" reads them, into the
// source markup. Pages are laid out here the way the official consolidated texts are (an A4
// column from 56.64 to 467.9 points, body text in boxes 13.28 high, superscripts smaller and
// raised, small print 11.04 high), so each rule shows on a few rows of words.
#include "ActConverter.h"
#include "ActTitle.h"
#include "BboxReader.h"
#include "Folding.h"
#include "TextLayout.h"
#include "WordList.h"
#include "RaisedPieces.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <random>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

// The project's root, where ../shared/isap/ holds the official texts (given by the build).
#ifndef LEXORIA_SOURCE_DIR
#define LEXORIA_SOURCE_DIR "."
#endif

#ifdef _WIN32
// The Microsoft runtime has these two calls under names with a leading underscore. With the
// defines, ConvertRealFile can use the POSIX names on either platform.
#define popen _popen
#define pclose _pclose
#endif

using namespace lexoria;

namespace {

// All in PDF points. Body and Small are box heights, and a character is taken as 0.42 of its box
// height wide, so the column of 411.26 points holds about 73 body characters. Pitch is the step
// between body rows; other sizes scale it by h / Body, so small print steps 20.7 * 11.04 / 13.28 =
// 17.2.
constexpr double Left = 56.64, Indent = 82.2, Right = 467.9, Body = 13.28, Small = 11.04, Pitch = 20.7;
// Starts 24.7 points to the right of Right, so margin notes share heights with body rows but never
// overlap the column.
constexpr double MarginX = 492.6;

// Counts code points by skipping UTF-8 continuation bytes (10xxxxxx): "§" is two bytes and counts
// once. Widths are built on this, so counting bytes would make Polish words too wide. The cast
// matters because char may be signed.
std::size_t Characters(std::string_view utf8)
{
    return std::size_t(std::count_if(utf8.begin(), utf8.end(), [](char c) { return (std::uint8_t(c) & 0xC0) != 0x80; }));
}

using raised::Pieces;
using raised::TPiece;

// Must agree with what Word and Piece draw, because Full, Centred and Paragraph plan rows with it
// before any box exists. A plain three-letter word at Body is 3 * 0.42 * 13.28 = 16.73 points
// wide; raised pieces take 0.67 of that per character, the same factor Word uses.
double WordWidth(const std::string& word, double h)
{
    double w = 0;
    for (const TPiece& p : Pieces(word)) w += double(Characters(p.Text)) * 0.42 * h * (p.Raised ? 0.67 : 1);
    return w;
}

// Goes through Windows-1250 because LowerCase works on that code page, where a Polish letter is a
// single byte. The result of the conversion is not checked, so it suits text that is known to fit
// the code page.
std::string LowerUtf8(std::string_view utf8)
{
    std::string cp;
    Utf8ToCp1250(utf8, cp);
    return Cp1250ToUtf8(LowerCase(cp));
}

// Any run of white space separates words, so doubled or outer spaces leave no trace, and an empty
// or blank text gives no words.
std::vector<std::string> Split(const std::string& text)
{
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

// Lays words out on pages. y is the foot of a row's boxes (yMax), growing downwards.
class Layout {
public:
    // Points into FPages, so a reference kept from here dangles once NewPage adds a page. Tests
    // use it to push raw boxes that the drawing methods would not make.
    TPdfPage& Page() { return FPages.back(); }
    // Hands out a copy: a test may change or extend the pages it gets without touching the layout.
    std::vector<TPdfPage> Pages() const { return FPages; }

    // Starts the first page at once, so FPages.back() is valid from the first drawing call on.
    Layout() { NewPage(); }

    Layout& NewPage()
    {
        // An empty A4 page in points. Everything drawn afterwards goes to it, since Piece writes
        // to the last page, and there is no way back to an earlier one; footnotes of a page
        // therefore have to be drawn before this call.
        FPages.push_back({595.32, 841.92, {}});
        Y = 91.8;
        return *this;
    }

    // The running header and the date at the foot, as every page of the official files has.
    Layout& Furniture(int page, int pages)
    {
        // Draws at fixed heights and leaves Y alone, so it can come before or after the page's
        // text. The two header groups share the foot 55.94, above the first body row at 91.8.
        Words(Left, 55.94, "©Kancelaria Sejmu", 10.0);
        Words(439.15, 55.94, "s. " + std::to_string(page) + "/" + std::to_string(pages), 10.0);
        Words(421.1, 789.9, "2025-11-13", 11.0);
        return *this;
    }

    // Words from x with ordinary spaces; returns where the last one ends.
    double Words(double x, double y, const std::string& text, double h = Body, double space = 3.0)
    {
        // The space shrinks with the type: 3.0 at Body, about 2.5 at Small. Row, Centred and the
        // page furniture are all built on this call.
        for (const std::string& w : Split(text)) {
            x = Word(x, y, w, h);
            x += space * h / Body;
        }
        // The loop has added a space after the last word too; taking it off gives the real end of
        // the text, from which a caller can set the next box flush.
        return x - space * h / Body;
    }

    // A row whose words are spread to end at the right margin (a justified row). With text
    // given, the first word (a point's label) stands at x and the rest from text on, as the
    // official files set points and letters (at a tab stop).
    Layout& Full(double x, const std::string& line, double h = Body, double text = 0)
    {
        std::vector<std::string> words = Split(line);
        // The label is drawn by itself and removed, so that the justifying below spreads the
        // remaining words between text and Right. A row of a single word has nothing to put at the
        // tab stop and stays at x.
        if (text > 0 && words.size() > 1) {
            Word(x, Y, words.front(), h);
            words.erase(words.begin());
            x = text;
        }
        double width = 0;
        for (const std::string& w : words) width += WordWidth(w, h);
        // Shares what is left of the row among the gaps. Three words of three letters from Left
        // are 50.2 wide together, so each of the two gaps is (411.26 - 50.2) / 2 = 180.5. A single
        // word has no gap, and the test avoids dividing by zero. The line has to fit the column,
        // or the gap turns negative and words overlap.
        const double gap = words.size() > 1 ? (Right - x - width) / double(words.size() - 1) : 0;
        for (const std::string& w : words) x = Word(x, Y, w, h) + gap;
        // Moves Y to the next row in proportion to the type size, so rows of small print lie
        // closer together, as in Row and Centred.
        Y += Pitch * h / Body;
        return *this;
    }

    // A row as it comes (a paragraph's last row, or a short one); text as for Full.
    Layout& Row(double x, const std::string& line, double h = Body, double text = 0)
    {
        // Only the first space splits label from text, so a label is one word such as "a)". A line
        // without a space is set whole at x even when a tab stop is given.
        const std::size_t space = line.find(' ');
        if (text > 0 && space != std::string::npos) {
            Words(x, Y, line.substr(0, space), h);
            Words(text, Y, line.substr(space + 1), h);
        } else {
            Words(x, Y, line, h);
        }
        Y += Pitch * h / Body;
        return *this;
    }

    // Centres on the middle of the column, 262.27, not of the page. "USTAWA" at Body is 33.47 wide
    // and so starts at 245.54. Lines follow at Pitch with no extra gap; a caller adds Space()
    // where the next row is to be a separate line.
    Layout& Centred(const std::string& text, double h = Body)
    {
        double width = 0;
        const std::vector<std::string> words = Split(text);
        for (const std::string& w : words) width += WordWidth(w, h) + 3.0;
        Words((Left + Right) / 2 - (width - 3.0) / 2, Y, text, h);
        Y += Pitch * h / Body;
        return *this;
    }

    // A paragraph: its first row from first, the others from next, wrapped at the right
    // margin, every row but the last justified.
    Layout& Paragraph(double first, double next, const std::string& text, double h = Body)
    {
        // Fills rows greedily with plain spaces of 3.0 and leaves the justifying to Full, which
        // splits the joined row again. Because a row that is not the last ends exactly at Right,
        // the converter sees the same full rows as in a real file.
        const std::vector<std::string> words = Split(text);
        std::vector<std::string> row;
        double x = first, used = 0;
        for (const std::string& w : words) {
            const double width = WordWidth(w, h);
            // Eleven six-letter words from Left end at 454.76; a twelfth would need 36.47 more and
            // pass Right, so it opens the next row. An empty row takes its word whatever the
            // width, so a word wider than the column gets a row of its own and no empty row is
            // emitted.
            if (!row.empty() && x + used + 3.0 + width > Right) {
                Full(x, Join(row), h);
                row.clear();
                x = next;
                used = 0;
            }
            used += (row.empty() ? 0 : 3.0) + width;
            row.push_back(w);
        }
        // The last row stays unjustified, which is what marks a paragraph's end on the page. The
        // Space() after it is part of the paragraph, so callers don't add their own.
        if (!row.empty()) Row(x, Join(row), h);
        return Space();
    }

    // The space between two paragraphs.
    Layout& Space()
    {
        // Rows inside a paragraph are 20.7 apart and the next paragraph follows after 26.7. Tests
        // that want two rows read as one leave this call out.
        Y += 6.0;
        return *this;
    }

    // A footnote at the foot of the page: its raised number, its text in small print. One that
    // runs on to the next page fills its last row here.
    Layout& Footnote(double y, const std::string& number, const std::string& text, bool runsOn = false)
    {
        // Calls Piece directly, so the number is one small box with its foot 4.2 above the text's.
        // For y = 700 it spans 688.6 to 695.8 beside small print of 688.96 to 700.
        Piece(Left, y - 4.2, number, 7.2);
        const double saved = Y;
        Y = y;
        if (runsOn)
            Full(71.0, text, Small);
        else
            Paragraph(71.0, 71.0, text, Small);
        // Y was borrowed to draw the note at its own height. Putting it back lets body text
        // continue where it stood, so a footnote can be drawn between two paragraphs.
        Y = saved;
        return *this;
    }

    // Small print that continues a footnote of the page before.
    Layout& FootnoteText(double y, const std::string& text)
    {
        // The same borrowing of Y as in Footnote, but without a raised number: the lack of one is
        // what tells a continuation from a new note.
        const double saved = Y;
        Y = y;
        Paragraph(71.0, 71.0, text, Small);
        Y = saved;
        return *this;
    }

    // A note in the right margin beside the text, its first row at y.
    Layout& Margin(double y, const std::vector<std::string>& rows)
    {
        // Takes its own height and leaves Y as it is, so the note can be drawn after the text
        // beside it. Callers record l.Y before drawing that text, since drawing moves it on.
        for (const std::string& r : rows) {
            Words(MarginX, y, r, Small);
            y += 11.52;
        }
        return *this;
    }

    // Text raised as one box at a body row's foot y (a marker "1)," as some files set it).
    double Raised(double x, double y, const std::string& text) { return Piece(x, y - 0.4 * Body, text, 0.67 * Body); }

    // The foot of the next row. Public because tests read it to place a margin note beside a row,
    // and set it to move a row to the page's foot or below a masthead.
    double Y = 91.8;

private:
    static std::string Join(const std::vector<std::string>& words)
    {
        std::string out;
        for (const std::string& w : words) out += (out.empty() ? "" : " ") + w;
        return out;
    }

    // Draws a word as touching boxes, each starting where the last ended, so that a label and its
    // superscript have no space between them. At Body with y = 200 the plain part spans 186.72 to
    // 200 and a raised part 185.79 to 194.69: smaller and higher, which is the sole hint that it
    // is a superscript.
    double Word(double x, double y, const std::string& word, double h)
    {
        for (const TPiece& p : Pieces(word)) {
            if (p.Raised)
                x = Piece(x, y - 0.4 * h, p.Text, 0.67 * h);
            else
                x = Piece(x, y, p.Text, h);
        }
        return x;
    }

    // The one place that creates boxes for the drawing methods. y is the foot, so the box runs
    // from y - h to y, in the order text, xMin, yMin, xMax, yMax.
    double Piece(double x, double y, const std::string& text, double h)
    {
        const double w = double(Characters(text)) * 0.42 * h;
        Page().Words.push_back({text, x, y - h, x + w, y});
        return x + w;
    }

    // Holds at least one page from construction on, and only the last one is drawn to.
    std::vector<TPdfPage> FPages;
};

// The opening every test act starts with, so that it has a title.
void Opening(Layout& l)
{
    // Three rows set a paragraph apart, so they stay three lines of markup. AfterOpening drops
    // exactly that many, so the two have to change together.
    l.Centred("USTAWA").Space().Centred("z dnia 1 stycznia 2000 r.").Space().Centred("Kodeks testowy").Space();
}

// The markup sorted by kind: directives starting with "@", text lines, and whatever follows
// "@footnotes". The order within each list is that of the markup.
struct TMarkup {
    std::vector<std::string> Head, Body, Notes;
};

TMarkup Parts(const std::string& markup)
{
    TMarkup m;
    std::istringstream in(markup);
    bool notes = false;
    for (std::string line; std::getline(in, line);) {
        // Has to be tested before the general "@" case, or the separator would land among the
        // directives and the notes would be taken for body text.
        if (line == "@footnotes") notes = true;
        else if (line.rfind("@", 0) == 0) m.Head.push_back(line);
        else (notes ? m.Notes : m.Body).push_back(line);
    }
    return m;
}

// The lines of the act after its opening (the three lines of Opening()).
std::vector<std::string> AfterOpening(const TConvertedAct& act)
{
    std::vector<std::string> body = Parts(act.Markup).Body;
    // Needs more than three lines before it steps past them; a shorter body gives an empty list,
    // so a failed conversion shows as a plain mismatch instead of an iterator past the end.
    return body.size() > 3 ? std::vector<std::string>(body.begin() + 3, body.end()) : std::vector<std::string>();
}

// What the library builder needs of every line: UTF-8 in Windows-1250, single spaces, no space
// at either end, "[*]" at a line end right after the text or alone between two words, one
// footnote for each marker (one footnote may serve several markers where the layout says so,
// and is written for each).
// A footnote's first line: "* ", or with the act's number ("*7 ") or a margin note's mark ("*m ").
bool NoteStart(const std::string& line)
{
    if (line.empty() || line[0] != '*') return false;
    // For "*7 Tekst" the space is at 2 and the label is "7"; for "* Tekst" it is at 1 and the
    // label is empty. Without a space the label takes the rest of the line, and the test for npos
    // below rejects it.
    const std::size_t space = line.find(' ');
    const std::string label = line.substr(1, space - 1);
    return space != std::string::npos &&
           (label.empty() || label == "m" || std::all_of(label.begin(), label.end(), [](char c) { return c >= '0' && c <= '9'; }));
}

// Runs on nearly every converted act here, so a broken rule shows even in a test about something
// else. It counts markers in the body, then first lines of notes, and compares the two at the end.
void ExpectValidMarkup(const TConvertedAct& act)
{
    std::string cp;
    EXPECT_TRUE(Utf8ToCp1250(act.Markup, cp)) << "not Windows-1250 text in UTF-8";
    const TMarkup m = Parts(act.Markup);
    std::size_t markers = 0;
    for (const std::string& line : m.Body) {
        SCOPED_TRACE(line);
        // An assertion, not an expectation: the checks below call front() and back(), which need a
        // character. It leaves this helper but not the calling test.
        ASSERT_FALSE(line.empty());
        EXPECT_EQ(line.find("  "), std::string::npos);
        EXPECT_NE(line.front(), ' ');
        EXPECT_NE(line.back(), ' ');
        EXPECT_EQ(line.find_first_of("\t\r"), std::string::npos);
        std::string body = line;
        // Cuts markers off the end one at a time, as several may stand there together. "Kodeks
        // cywilny[*]" becomes "Kodeks cywilny" with one marker counted, and the next check then
        // sees whether a space stood before it. A line of markers alone ends up empty, which is
        // allowed.
        while (body.size() >= 3 && body.compare(body.size() - 3, 3, "[*]") == 0) {
            body.resize(body.size() - 3);
            ++markers;
        }
        EXPECT_TRUE(body.empty() || body.back() != ' ');
        // What is left holds markers inside the line. In "Przepisy [*] dotyczące" the marker is at
        // 9, with spaces at 8 and 12 and a word from 13. A "[" right after the space is refused,
        // so two markers can't stand side by side between words.
        for (std::size_t at = body.find("[*]"); at != std::string::npos; at = body.find("[*]", at + 3)) {
            ++markers;
            EXPECT_TRUE(at > 0 && body[at - 1] == ' ' && at + 4 < body.size() && body[at + 3] == ' ' && body[at + 4] != '[')
                << "a marker between words needs a space on each side and a word after it";
        }
    }
    std::size_t notes = 0;
    for (const std::string& line : m.Notes) {
        SCOPED_TRACE(line);
        EXPECT_TRUE(NoteStart(line) || line.rfind("  ", 0) == 0);
        EXPECT_EQ(line.find("[*]"), std::string::npos);
        // Searches from the third character, because a continuation line legitimately starts with
        // two spaces.
        EXPECT_EQ(line.find("  ", 2), std::string::npos);
        EXPECT_NE(line.back(), ' ');
        notes += NoteStart(line);
    }
    EXPECT_EQ(markers, notes) << "one footnote for each marker";
    // In the Journal's layout one footnote can serve several markers and is written out for each,
    // while act.Footnotes counts it once: two footnotes may give four note lines. In the other
    // layouts the numbers have to match exactly.
    if (act.Layout == JournalConsolidatedText.Name)
        EXPECT_LE(act.Footnotes + act.MarginNotes, int(notes));
    else
        EXPECT_EQ(int(notes), act.Footnotes + act.MarginNotes);
}

// Converts with a word list the test puts nothing in, so no expected result here may depend on a
// known word; tests that need words call ConvertAct themselves. An act with an error is returned
// unchecked, as it has no markup to hold to the rules.
TConvertedAct Convert(const Layout& l)
{
    MemoryWordList words;
    TConvertedAct act = ConvertAct(l.Pages(), words);
    if (act.Error.empty()) ExpectValidMarkup(act);
    return act;
}

using Lines = std::vector<std::string>;

// ------------------------------------------------------------------------------------------

TEST(ImportOpening, TitleLinesNameJournalAndSideBox)
{
    Layout l;
    l.Furniture(1, 1);
    l.Centred("Dz. U. 1964 Nr 16 poz. 93").Space().Space();
    // Recorded before the title row is drawn, because drawing it moves Y on and the box has to
    // stand beside that row.
    const double boxTop = l.Y;
    // Spaced-out capitals come as several words; the expected first line is "USTAWA", joined
    // without help from the word list.
    l.Centred("U S T AWA").Space();
    l.Margin(boxTop - 2, {"Opracowano na", "podstawie: t.j.", "Dz. U. z 2025 r.", "poz. 1071, 1172,", "1508."});
    l.Centred("z dnia 23 kwietnia 1964 r.").Space().Centred("Kodeks cywilny^1)").Space();
    l.Centred("KSIĘGA PIERWSZA").Space().Centred("CZĘŚĆ OGÓLNA").Space();
    l.Paragraph(Indent, Left, "Art. 1. Kodeks niniejszy reguluje stosunki cywilnoprawne między osobami fizycznymi i osobami prawnymi.");
    l.Footnote(700, "1)", "Niniejsza ustawa w zakresie swojej regulacji wdraża dyrektywę.");
    const TConvertedAct act = Convert(l);
    ASSERT_EQ(act.Error, "");
    EXPECT_EQ(act.Title, "Kodeks cywilny");
    // Three title lines are the first three of the body: kind, date and name. The journal line is
    // drawn at the top of the page but comes after them, followed by the side box as one line.
    EXPECT_EQ(Parts(act.Markup).Head, (Lines{"@name Kodeks cywilny", "@title-lines 3"}));
    EXPECT_EQ(Parts(act.Markup).Body,
              (Lines{"USTAWA", "z dnia 23 kwietnia 1964 r.", "Kodeks cywilny[*]", "Dz. U. 1964 Nr 16 poz. 93",
                     "Opracowano na podstawie: t.j. Dz. U. z 2025 r. poz. 1071, 1172, 1508.", "KSIĘGA PIERWSZA",
                     "CZĘŚĆ OGÓLNA",
                     "Art. 1. Kodeks niniejszy reguluje stosunki cywilnoprawne między osobami fizycznymi i osobami prawnymi."}));
    EXPECT_EQ(Parts(act.Markup).Notes, (Lines{"*1 Niniejsza ustawa w zakresie swojej regulacji wdraża dyrektywę."}));
    EXPECT_EQ(act.MarginNotes, 0) << "the side box is a line of the opening, not a margin note";
}

// The act's own address from its journal line, and the title a list shows it by.
TEST(ImportOpening, JournalLineAddressAndListTitle)
{
    // ListTitle works on Windows-1250 text, while the literals here are UTF-8.
    const auto Cp = [](std::string_view utf8) {
        std::string cp;
        Utf8ToCp1250(utf8, cp);
        return cp;
    };
    // A line and the name it should give, in the form year, issue, position. An act without an
    // issue gets 0 in its place, as in "Dz.U.2016.0.1579"; an empty name means the line is
    // refused.
    const std::pair<const char*, const char*> lines[] = {
        {"Dz.U. 2003 Nr 60 poz. 535", "Dz.U.2003.60.535"},
        {"Dz. U. 1964 Nr 16 poz. 93", "Dz.U.1964.16.93"},
        {"Dz. U. z 1997 r. Nr 98, poz. 602", "Dz.U.1997.98.602"},
        {"Dz. U. 2016 poz. 1579", "Dz.U.2016.0.1579"},
        {"Dz. U. z 2016 r. poz. 1579.", "Dz.U.2016.0.1579"},
        {"Dz. U. 2003 poz. 535", ""},                        // before 2012 the issue is needed
        {"Dz. U. 2016 Nr 5 poz. 1579", ""},                  // no issues after 2011
        {"Dz. U. z 2015 r. poz. 233, 978, 1166", ""},        // a list: the t.j., not the act
        {"Dz. U. z 2024 r. poz. 1061, z 2025 r. poz. 1071", ""},
        {"M.P. 2003 Nr 60 poz. 535", ""},
        {"Dz. U. Nr 60 poz. 535", ""},
        {"Dz. U. 2003 Nr 60 poz. 99999999", ""},
    };
    for (const auto& [line, name] : lines) {
        // A refused line has no address; turning that into an empty string lets one comparison
        // serve both kinds of case.
        const auto address = ReadJournalLine(line);
        EXPECT_EQ(address ? address->Name() : std::string(), name) << line;
    }
    // Kind, title and the listed form. A title that starts with "o" or "w sprawie" can't stand
    // alone, so the kind goes before it in ordinary case; a title that is a name, or has no kind,
    // is listed as it is.
    const std::array<std::array<const char*, 3>, 5> titles = {{
        {"USTAWA", "Prawo upadłościowe", "Prawo upadłościowe"},
        {"USTAWA", "o gospodarce nieruchomościami", "Ustawa o gospodarce nieruchomościami"},
        {"ROZPORZĄDZENIE", "w sprawie znaków i sygnałów drogowych", "Rozporządzenie w sprawie znaków i sygnałów drogowych"},
        {"", "o czymś bez rodzaju", "o czymś bez rodzaju"},
        {"KODEKS CYWILNY", "Kodeks cywilny", "Kodeks cywilny"},
    }};
    for (const auto& [kind, title, listed] : titles)
        EXPECT_EQ(Cp1250ToUtf8(ListTitle(Cp(kind), Cp(title))), listed) << title;
}

TEST(ImportOpening, TitleBeforeTheDateAndTitlesOverTwoRows)
{
    struct TCase {
        std::vector<std::string> Rows; // centred rows of the opening
        std::string Name, Title;
        Lines First; // the lines before the first heading
    };
    // Where the title comes before the date there are two title lines instead of three. The rows
    // of the constitution's title are drawn a paragraph apart and still have to join, while
    // "Ordynacja" and "podatkowa" stand close.
    const TCase cases[] = {
        {{"KONSTYTUCJA", "RZECZYPOSPOLITEJ POLSKIEJ", "z dnia 2 kwietnia 1997 r."},
         "Konstytucja Rzeczypospolitej Polskiej",
         "KONSTYTUCJA RZECZYPOSPOLITEJ POLSKIEJ",
         {"@title-lines 2", "KONSTYTUCJA RZECZYPOSPOLITEJ POLSKIEJ", "z dnia 2 kwietnia 1997 r."}},
        {{"KODEKS KARNY", "z dnia 6 czerwca 1997 r."},
         "Kodeks karny",
         "KODEKS KARNY",
         {"@title-lines 2", "KODEKS KARNY", "z dnia 6 czerwca 1997 r."}},
        {{"USTAWA", "z dnia 29 sierpnia 1997 r.", "Ordynacja", "podatkowa"},
         "Ordynacja podatkowa",
         "Ordynacja podatkowa",
         {"@title-lines 3", "USTAWA", "z dnia 29 sierpnia 1997 r.", "Ordynacja podatkowa"}},
        {{"Dz.U. 1997 Nr 133 poz. 883", "USTAWA", "z dnia 29 sierpnia 1997 r.", "o ochronie danych", "osobowych"},
         "o ochronie danych osobowych",
         "Ustawa o ochronie danych osobowych",
         {"@title-lines 3", "USTAWA", "z dnia 29 sierpnia 1997 r.", "o ochronie danych osobowych", "Dz.U. 1997 Nr 133 poz. 883"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Layout l;
        for (std::size_t i = 0; i < c.Rows.size(); ++i) {
            l.Centred(c.Rows[i]);
            // rows of one title stand close together; the others a paragraph apart
            const bool runsOn = i + 1 < c.Rows.size() && std::islower(std::uint8_t(c.Rows[i + 1][0])) &&
                                c.Rows[i + 1].rfind("z dnia", 0) != 0;
            if (!runsOn) l.Space();
        }
        l.Centred("Rozdział I").Space();
        l.Paragraph(Indent, Left, "Art. 1. Rzeczpospolita Polska jest dobrem wspólnym wszystkich obywateli.");
        const TConvertedAct act = Convert(l);
        ASSERT_EQ(act.Error, "");
        EXPECT_EQ(act.Title, c.Title);
        const TMarkup m = Parts(act.Markup);
        EXPECT_EQ(m.Head.front(), "@name " + c.Name);
        Lines first(m.Head.begin() + 1, m.Head.end());
        first.insert(first.end(), m.Body.begin(), m.Body.begin() + std::ptrdiff_t(c.First.size() - 1));
        EXPECT_EQ(first, c.First);
    }
}

TEST(ImportLabels, SuperscriptsAreWrittenWithACaret)
{
    // "22^1" and "221" have the same digits in the same order. The raised, smaller box is what
    // separates them, and getting it wrong would merge two articles into one label.
    Layout l;
    Opening(l);
    l.Paragraph(Indent, Left, "Art. 22. Osoba fizyczna ma zdolność prawną.");
    // Superscripts also have to survive in running text and on both sides of a range, where they
    // refer to other articles and start no unit.
    l.Paragraph(Indent, Left, "Art. 22^1. Za konsumenta uważa się osobę fizyczną, o której mowa w art. 33^1 § 1 i w art. 385^1–385^3, dokonującą czynności prawnej.");
    l.Paragraph(Indent, Left, "Art. 221. Przepis szczególny.");
    l.Paragraph(Indent, Left, "Art. 449^10. § 1. Jeżeli poszkodowanym jest konsument, nie można wyłączyć odpowiedzialności.");
    const TConvertedAct act = Convert(l);
    EXPECT_EQ(AfterOpening(act),
              (Lines{"Art. 22. Osoba fizyczna ma zdolność prawną.",
                     "Art. 22^1. Za konsumenta uważa się osobę fizyczną, o której mowa w art. 33^1 § 1 i w art. 385^1–385^3, dokonującą czynności prawnej.",
                     "Art. 221. Przepis szczególny.",
                     "Art. 449^10. § 1. Jeżeli poszkodowanym jest konsument, nie można wyłączyć odpowiedzialności."}));
    // Counts the labels that open articles; the mentions of art. 33^1 and 385^1 inside the second
    // article add nothing.
    EXPECT_EQ(act.Articles, 4);
    EXPECT_EQ(act.Footnotes, 0) << "a raised number without \")\" is part of a label, not a marker";
}

// However the raised markers of a run are set apart, they are markers: "Art. 1." stays the
// label (the comma between them is no text), while a comma after the last is the text's own.
TEST(ImportLabels, RunsOfRaisedMarkersAreMarkersHoweverSeparated)
{
    // The raised boxes after "Art. 1.", and any body text glued between them.
    const std::vector<std::vector<std::pair<std::string, bool>>> runs = {
        {{"1)", true}, {"2)", true}},
        {{"1)", true}, {",", false}, {"2)", true}},
        {{"1)", true}, {", ", false}, {"2)", true}},
        {{"1),", true}, {"2)", true}},
        {{"1),2)", true}},
        {{"1)", true}, {",2)", true}},
        {{"1)", true}, {",", true}, {" ", false}, {"2)", true}},
    };
    for (const auto& run : runs) {
        std::string shown;
        for (const auto& [text, raised] : run) shown += (raised ? "^" : "") + text;
        SCOPED_TRACE(shown);
        Layout l;
        Opening(l);
        // The row is built box by box, because the spacing between the raised pieces is what
        // varies. x carries the end of the last box along, so pieces touch unless a space is
        // added.
        double x = l.Words(Indent, l.Y, "Art. 1.");
        for (const auto& [text, raised] : run) {
            if (text == " ") x += 3.0;
            else if (raised) x = l.Raised(x, l.Y, text);
            else x = l.Words(x, l.Y, text) + (text.back() == ' ' ? 3.0 : 0.0);
        }
        l.Words(x + 3.0, l.Y, "Kodeks testowy normuje postępowanie w sprawach cywilnych^3), rodzinnych.");
        l.Y += Pitch;
        l.Space();
        l.Paragraph(Indent, Left, "Art. 2. Drugi przepis.");
        l.Footnote(690, "1)", "Pierwszy.");
        l.Footnote(701.5, "2)", "Drugi.");
        l.Footnote(713, "3)", "Trzeci.");
        const TConvertedAct act = Convert(l);
        // Two markers can't stand side by side in the markup, so the first of the run stays after
        // the label and the second moves to the end of the unit. The comma after "cywilnych" is
        // text and goes before its marker.
        EXPECT_EQ(AfterOpening(act),
                  (Lines{"Art. 1. [*] Kodeks testowy normuje postępowanie w sprawach cywilnych, [*] rodzinnych.[*]",
                         "Art. 2. Drugi przepis."}));
        EXPECT_EQ(act.Articles, 2);
        // Notes follow the order of the markers in the text, not their numbers. With the second
        // marker moved to the end of the article, the third comes before it: 1, 3, 2.
        EXPECT_EQ(Parts(act.Markup).Notes, (Lines{"*1 Pierwszy.", "*3 Trzeci.", "*2 Drugi."}));
        EXPECT_TRUE(act.Warnings.empty()) << act.Warnings.front().Text;
    }
}

// Header, page number and date at the foot go; a sentence runs on from one page to the next
// past the footnote at the foot of the first.
TEST(ImportPages, FurnitureGoesAndASentenceRunsOnPastTheFootnotes)
{
    Layout l;
    l.Furniture(1, 2);
    Opening(l);
    // Ends without a full stop in a row filled to the margin, and the page after starts at Left
    // without an indent. That is how a sentence cut by the page break looks, with the footnote
    // lying between its two halves.
    l.Full(Indent, "Art. 5. Nie można czynić ze swego prawa użytku, który by był sprzeczny^1) ze");
    l.Full(Left, "społeczno-gospodarczym przeznaczeniem tego prawa lub z zasadami współżycia");
    l.Footnote(740, "1)", "Przypis na dole pierwszej strony.");
    l.NewPage().Furniture(2, 2);
    l.Row(Left, "społecznego. Takie działanie nie korzysta z ochrony.").Space();
    l.Paragraph(Indent, Left, "Art. 6. Ciężar udowodnienia faktu spoczywa na osobie, która z faktu tego wywodzi skutki prawne.");
    // Puts the next row below the date line at the page's foot, where a page number stands and
    // body text does not.
    l.Y = 805;
    l.Centred("- 3 -", Small); // the centred page number of older files
    const TConvertedAct act = Convert(l);
    EXPECT_EQ(AfterOpening(act),
              (Lines{"Art. 5. Nie można czynić ze swego prawa użytku, który by był sprzeczny [*] ze społeczno-gospodarczym przeznaczeniem tego prawa lub z zasadami współżycia społecznego. Takie działanie nie korzysta z ochrony.",
                     "Art. 6. Ciężar udowodnienia faktu spoczywa na osobie, która z faktu tego wywodzi skutki prawne."}));
    EXPECT_EQ(Parts(act.Markup).Notes, (Lines{"*1 Przypis na dole pierwszej strony."}));
    // Searches the whole markup, notes included, since furniture lying near the footnotes could be
    // swept into them.
    for (const char* furniture : {"Kancelaria", "1/2", "2/2", "2025-11-13", "- 3 -"})
        EXPECT_EQ(act.Markup.find(furniture), std::string::npos) << furniture;
}

TEST(ImportFootnotes, JoinedAcrossPagesAndTakenInMarkerOrder)
{
    Layout l;
    Opening(l);
    l.Paragraph(Indent, Left, "Art. 1. Pierwszy przepis^1) zmieniony.");
    l.Paragraph(Indent, Left, "Art. 2. (utracił moc)^2)");
    l.Footnote(690, "1)", "Niniejsza ustawa w zakresie swojej regulacji wdraża:");
    // Points inside a footnote, drawn in small print without a raised number. They have to become
    // indented continuation lines of note 1, not two new notes, although they too start with "1)"
    // and "2)".
    l.Words(71.0, 701.5, "1) dyrektywę pierwszą;", Small);
    l.Words(71.0, 713.0, "2) dyrektywę drugą.", Small);
    // The row is filled to the margin because the note is not finished. The small print at the
    // foot of the next page, which has no raised number, is then joined to it in one line, before
    // notes 3 and "*)" begin.
    l.Footnote(736.9, "2)", "Z dniem 15 lipca 2006 r. na podstawie wyroku Trybunału Konstytucyjnego z dnia", true);
    l.NewPage();
    l.Paragraph(Indent, Left, "Art. 3. Trzeci przepis^3).");
    // A star in place of a number: its note starts with "* " and no label.
    l.Paragraph(Indent, Left, "Art. 4. Przepis^*) w starszym zapisie.");
    l.FootnoteText(706.5, "15 marca 2005 r. sygn. akt K 9/04 (Dz. U. poz. 462).");
    l.Footnote(741.1, "3)", "Trzeci przypis.");
    l.Footnote(764.0, "*)", "Przypis oznaczony gwiazdką.");
    const TConvertedAct act = Convert(l);
    EXPECT_EQ(AfterOpening(act), (Lines{"Art. 1. Pierwszy przepis [*] zmieniony.", "Art. 2. (utracił moc)[*]",
                                        "Art. 3. Trzeci przepis.[*]", "Art. 4. Przepis [*] w starszym zapisie."}));
    EXPECT_EQ(Parts(act.Markup).Notes,
              (Lines{"*1 Niniejsza ustawa w zakresie swojej regulacji wdraża:", "  1) dyrektywę pierwszą;",
                     "  2) dyrektywę drugą.",
                     "*2 Z dniem 15 lipca 2006 r. na podstawie wyroku Trybunału Konstytucyjnego z dnia 15 marca 2005 r. sygn. akt K 9/04 (Dz. U. poz. 462).",
                     "*3 Trzeci przypis.", "* Przypis oznaczony gwiazdką."}));
    // Four notes, though six small-print rows start with a label: the two points belong to note 1.
    EXPECT_EQ(act.Footnotes, 4);
    EXPECT_TRUE(act.Warnings.empty());
}

TEST(ImportFootnotes, MarginNoteIsMarkedAtTheEndOfTheUnitBesideIt)
{
    Layout l;
    Opening(l);
    l.Paragraph(Indent, Left, "Art. 385^5. § 1. Przepisy^1) dotyczące konsumenta stosuje się do osoby fizycznej.");
    // Four points below the foot of the coming row. The note's four rows end 38.56 points below Y
    // and § 2 starts 68.1 below, so the whole note lies beside § 1^1 and its marker has no other
    // unit to go to.
    const double note = l.Y + 4;
    l.Full(Indent, "<§ 1^1. Jeżeli z treści umowy, która ma być zawarta, nie wynika, czy posiada");
    l.Full(Left, "ona charakter zawodowy dla osoby fizycznej, o której mowa w § 1, osoba ta");
    l.Row(Left, "może złożyć oświadczenie.>").Space();
    l.Paragraph(Indent, Left, "§ 2. (uchylony)");
    l.Margin(note, {"Dodany § 1^1 w", "art. 385^5 wejdzie", "w życie z dn.", "27.11.2025 r."});
    l.Footnote(740, "1)", "Pierwszy przypis.");
    const TConvertedAct act = Convert(l);
    // The numbered marker stays where it stood in the sentence, while the margin note's goes to
    // the end of its unit, after the closing bracket. The opening bracket moves behind the label.
    EXPECT_EQ(AfterOpening(act),
              (Lines{"Art. 385^5. § 1. Przepisy [*] dotyczące konsumenta stosuje się do osoby fizycznej.",
                     "§ 1^1. <Jeżeli z treści umowy, która ma być zawarta, nie wynika, czy posiada ona charakter zawodowy dla osoby fizycznej, o której mowa w § 1, osoba ta może złożyć oświadczenie.>[*]",
                     "§ 2. (uchylony)"}));
    EXPECT_EQ(Parts(act.Markup).Notes,
              (Lines{"*1 Pierwszy przypis.", "*m Dodany § 1^1 w art. 385^5 wejdzie w życie z dn. 27.11.2025 r."}));
    // The two kinds are counted apart; their sum has to match the note lines, which
    // ExpectValidMarkup checks.
    EXPECT_EQ(act.Footnotes, 1);
    EXPECT_EQ(act.MarginNotes, 1);
}

TEST(ImportUnits, EveryUnitOnALineOfItsOwn)
{
    Layout l;
    Opening(l);
    l.Full(Indent, "Art. 5. § 1. Kto z winy swej wyrządził drugiemu szkodę, obowiązany jest do jej");
    l.Row(Left, "naprawienia.");
    l.Row(Indent, "§ 2. Minister określi, w drodze rozporządzenia:");
    // The label stands at Left and the text at the tab stop Indent, which is also where a new
    // paragraph would start. The row below, at Indent without a label, must therefore be read as
    // the point's continuation.
    l.Full(Left, "1) wzór wykazu inwentarza obejmujący dane, o których mowa w przepisach", Body, Indent);
    l.Row(Indent, "szczególnych:");
    // One level deeper: the letter stands at Indent and its text at 106. The row "Ewidencji
    // Ludności" at 106 continues letter b.
    l.Row(Indent, "a) dane spadkodawcy,", Body, 106.0);
    l.Full(Indent, "b) imię i nazwisko, numer Powszechnego Elektronicznego Systemu", Body, 106.0);
    l.Full(106.0, "Ewidencji Ludności (PESEL), jeżeli został nadany, oraz adres,");
    l.Row(Indent, "c) pouczenie,", Body, 106.0);
    // The closing dash belongs to no letter, so it gets a line of its own instead of being joined
    // to "c) pouczenie,".
    l.Row(Indent, "– mając na uwadze standaryzację danych;");
    // Back at Left after the letters: the label's place shows that the list of points goes on.
    l.Row(Left, "2) sposób udostępnienia druków.", Body, Indent);
    // "§ 4." opens this row, but it carries on the sentence of the row above
    l.Full(Indent, "§ 3. Przepis stosuje się odpowiednio do umów, o których mowa w art. 1 albo w");
    l.Row(Left, "§ 4. Dalszy ciąg zdania.").Space();
    // "2." opens this row too, but after "ust." it is no ustęp
    l.Full(Indent, "Art. 6. 1. Kościoły i inne związki wyznaniowe są równouprawnione, zob. ust.");
    l.Row(Left, "2. zdanie drugie.");
    l.Row(Indent, "2. Władze publiczne zachowują bezstronność.").Space();
    const TConvertedAct act = Convert(l);
    EXPECT_EQ(AfterOpening(act),
              (Lines{"Art. 5. § 1. Kto z winy swej wyrządził drugiemu szkodę, obowiązany jest do jej naprawienia.",
                     "§ 2. Minister określi, w drodze rozporządzenia:",
                     "1) wzór wykazu inwentarza obejmujący dane, o których mowa w przepisach szczególnych:",
                     "a) dane spadkodawcy,",
                     "b) imię i nazwisko, numer Powszechnego Elektronicznego Systemu Ewidencji Ludności (PESEL), jeżeli został nadany, oraz adres,",
                     "c) pouczenie,", "– mając na uwadze standaryzację danych;", "2) sposób udostępnienia druków.",
                     "§ 3. Przepis stosuje się odpowiednio do umów, o których mowa w art. 1 albo w § 4. Dalszy ciąg zdania.",
                     "Art. 6. 1. Kościoły i inne związki wyznaniowe są równouprawnione, zob. ust. 2. zdanie drugie.",
                     "2. Władze publiczne zachowują bezstronność."}));
    EXPECT_EQ(act.Articles, 2);
}

// Older files centre the article's label on a row of its own, its text below it.
TEST(ImportUnits, CentredArticleLineTakesItsFirstUnit)
{
    Layout l;
    Opening(l);
    // The label alone on a row, centred like a heading. The expected line joins it with § 1, or
    // with the plain text when the article has no paragraphs, as art. 6 below.
    l.Centred("Art. 5.").Space();
    l.Paragraph(Indent, Left, "§ 1. Każdy człowiek od chwili urodzenia ma zdolność prawną.");
    l.Paragraph(Indent, Left, "§ 2. (uchylony)");
    l.Centred("Art. 6.").Space();
    l.Paragraph(Indent, Left, "W razie urodzenia się dziecka domniemywa się, że przyszło ono na świat żywe.");
    const TConvertedAct act = Convert(l);
    EXPECT_EQ(AfterOpening(act),
              (Lines{"Art. 5. § 1. Każdy człowiek od chwili urodzenia ma zdolność prawną.", "§ 2. (uchylony)",
                     "Art. 6. W razie urodzenia się dziecka domniemywa się, że przyszło ono na świat żywe."}));
}

// Text not yet in force is wrapped in "<" ">" (and the text it replaces in "[" "]"); a unit
// that starts inside the brackets still starts its line with its label.
TEST(ImportUnits, UnitStartingInsideBracketsKeepsItsLabelFirst)
{
    Layout l;
    Opening(l);
    // The bracket comes after the article's label here, so it stays where it is. In the next
    // paragraph the bracket comes first and has to move: "<§ 1. Inwestor" becomes "§ 1.
    // <Inwestor".
    l.Paragraph(Indent, Left, "Art. 647^1. [§ 1. Inwestor odpowiada solidarnie z wykonawcą.]");
    l.Paragraph(Indent, Left, "<§ 1. Inwestor odpowiada solidarnie z wykonawcą generalnym.>");
    l.Paragraph(Indent, Left, "<§ 1^1. Sprzeciw składa się w ciągu trzydziestu dni.>");
    l.Paragraph(Indent, Left, "[§ 2. Zgłoszenie nie jest wymagane.]");
    // The brackets hold the label alone and follow "Art. 556^4.", so the line already starts with
    // a label and is left unchanged.
    l.Paragraph(Indent, Left, "Art. 556^4. <§ 1.> Zawarte w niniejszym dziale przepisy stosuje się.");
    const TConvertedAct act = Convert(l);
    EXPECT_EQ(AfterOpening(act),
              (Lines{"Art. 647^1. [§ 1. Inwestor odpowiada solidarnie z wykonawcą.]",
                     "§ 1. <Inwestor odpowiada solidarnie z wykonawcą generalnym.>",
                     "§ 1^1. <Sprzeciw składa się w ciągu trzydziestu dni.>", "§ 2. [Zgłoszenie nie jest wymagane.]",
                     "Art. 556^4. <§ 1.> Zawarte w niniejszym dziale przepisy stosuje się."}));
}

TEST(ImportHeadings, HeadingsWithTheirNames)
{
    Layout l;
    Opening(l);
    l.Centred("TYTUŁ II").Space().Centred("Osoby").Space().Centred("DZIAŁ I").Space();
    // a long name runs on to a second centred row
    l.Centred("Stwierdzenie nabycia spadku lub przedmiotu zapisu");
    // Follows its first row without Space(), so the two rows make one name. The rows before it are
    // a paragraph apart and stay separate lines.
    l.Centred("windykacyjnego, poświadczenie dziedziczenia i ochrona spadkobiercy").Space();
    l.Paragraph(Indent, Left, "Art. 1025. Sąd stwierdza nabycie spadku przez spadkobierców na wniosek osoby mającej w tym interes.");
    l.Centred("TYTUŁ IV").Space();
    // A remark in small print at the left margin, directly under a heading, stays a line of the
    // text and is not taken for the heading's name or a footnote.
    l.Row(Left, "(zawierający art. 397–404 – uchylony)", Small);
    // "Dział spadku" would read as a heading of its own, since "Dział" is a heading word; the
    // expected line has a backslash that makes it plain text.
    l.Centred("TYTUŁ VIII").Space().Centred("Dział spadku").Space(); // a name that starts with a heading word
    // a heading at the foot of a page, its name at the top of the next
    l.Y = 740;
    l.Centred("Rozdział III");
    l.NewPage();
    l.Centred("Inne wypadki nabycia i utraty własności").Space();
    l.Paragraph(Indent, Left, "Art. 1026. (uchylony)");
    const TConvertedAct act = Convert(l);
    EXPECT_EQ(AfterOpening(act),
              (Lines{"TYTUŁ II", "Osoby", "DZIAŁ I",
                     "Stwierdzenie nabycia spadku lub przedmiotu zapisu windykacyjnego, poświadczenie dziedziczenia i ochrona spadkobiercy",
                     "Art. 1025. Sąd stwierdza nabycie spadku przez spadkobierców na wniosek osoby mającej w tym interes.",
                     "TYTUŁ IV", "(zawierający art. 397–404 – uchylony)", "TYTUŁ VIII", "\\Dział spadku", "Rozdział III",
                     "Inne wypadki nabycia i utraty własności", "Art. 1026. (uchylony)"}));
}

// A word broken at a line end with "-": joined when the list knows the whole word, kept with
// its hyphen when only the part after it is a word, joined when neither is (the hyphen was the
// break); the list is asked about those words only.
TEST(ImportHyphens, WordsBrokenAtALineEnd)
{
    // Answers from a fixed set and keeps each word it was asked about, so the test can check the
    // questions as well as the answers.
    class Recording final : public WordList {
    public:
        explicit Recording(std::set<std::string> known) : Known(std::move(known)) {}
        bool Contains(std::string_view w) override
        {
            Asked.insert(std::string(w));
            return Known.count(std::string(w)) != 0;
        }
        std::set<std::string> Known, Asked;
    };
    // Left and Right here are the two parts of the broken word. Outside the struct the same names
    // still mean the column's margins, as in l.Row(Left, ...) below.
    struct TCase {
        std::string Left, Right;
        std::set<std::string> Known;
        std::string Joined;
    };
    // The whole word is decisive: "niewypłacalna" joins although "wypłacalna" is known too. With
    // "gospodarczym" alone known the hyphen stays. A hyphen repeated at the start of the next row
    // is written once, and one between numbers stays with nothing known. A capital or a bracket
    // doesn't keep "(Nie-" from matching the lower-case entry.
    const TCase cases[] = {
        {"nie-", "wypłacalna.", {"niewypłacalna", "wypłacalna"}, "niewypłacalna."},
        {"(Nie-", "wypłacalna)", {"niewypłacalna"}, "(Niewypłacalna)"},
        {"społeczno-", "gospodarczym", {"gospodarczym"}, "społeczno-gospodarczym"},
        {"społeczno-", "-gospodarczy.", {}, "społeczno-gospodarczy."},
        {"pozaodset-", "kowych", {}, "pozaodsetkowych"},
        {"wyso-", "kość", {"wysokość", "kość"}, "wysokość"},
        {"1964-", "1965", {}, "1964-1965"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Left + c.Right);
        Layout l;
        Opening(l);
        // Full puts the hyphen at the right margin, where a break happens; the second part opens
        // the next row.
        l.Full(Indent, "Art. 1. Przepis dotyczy osoby, która w dniu umowy " + c.Left);
        l.Row(Left, c.Right + " i dalej.").Space();
        Recording words(c.Known);
        // Called directly because the list has to be the recording one; Convert would use its own,
        // so the markup rules are checked by hand on the next line.
        const TConvertedAct act = ConvertAct(l.Pages(), words);
        ExpectValidMarkup(act);
        EXPECT_EQ(AfterOpening(act),
                  Lines{"Art. 1. Przepis dotyczy osoby, która w dniu umowy " + c.Joined + " i dalej."});
        // The word without its break. Each question has to be a piece of it, so asking about any
        // other word of the sentence fails. Both sides are lowered first, since the list may be
        // asked in lower case about text with a capital.
        std::string broken = c.Left.substr(0, c.Left.size() - 1) + c.Right;
        for (const std::string& w : words.Asked)
            EXPECT_NE(LowerUtf8(broken).find(LowerUtf8(w)), std::string::npos) << "asked about " << w;
    }
}

TEST(ImportText, LinesThatOnlyLookLikeUnitsStartWithABackslash)
{
    Layout l;
    Opening(l);
    l.Paragraph(Indent, Left, "Art. 1. Przepis pierwszy.");
    // These paragraphs start at Left and open with what would be read as a heading, an article, a
    // paragraph or a comment. "Art. 5" lacks the full stop after the number that a real label has,
    // so it stays text and gets the backslash.
    l.Paragraph(Left, Left, "Kodeks niniejszy reguluje stosunki cywilnoprawne.");
    l.Paragraph(Left, Left, "Art. 5 stosuje się odpowiednio.");
    l.Paragraph(Left, Left, "§ 2 nie narusza przepisów szczególnych.");
    l.Paragraph(Left, Left, "# i @ nie zaczynają tu komentarza.");
    const TConvertedAct act = Convert(l);
    EXPECT_EQ(AfterOpening(act),
              (Lines{"Art. 1. Przepis pierwszy.", "\\Kodeks niniejszy reguluje stosunki cywilnoprawne.",
                     "\\Art. 5 stosuje się odpowiednio.", "\\§ 2 nie narusza przepisów szczególnych.",
                     "\\# i @ nie zaczynają tu komentarza."}));
    // The escaped "Art. 5" is not counted.
    EXPECT_EQ(act.Articles, 1);
}

TEST(ImportText, CharactersOutsideTheCodePage)
{
    Layout l;
    Opening(l);
    l.Paragraph(Indent, Left, "Art. 1. Przepis pierwszy.");
    // Puts the odd characters on the second page, so that the warnings' page number can be told
    // from a default of 1.
    l.NewPage();
    // Characters with a near equivalent are replaced quietly: the minus sign, the curly
    // apostrophe, the raised one, and the two comparison signs as "<=" and ">=". The snowman and
    // the invalid byte have none and become "?", with a warning for each.
    l.Paragraph(Indent, Left, "Art. 2. Wartość −5 i don’t oraz 22¹ oraz ☃ i \xFF koniec, ≤ 2500 i ≥ 10.");
    // The literal is cut before the 5 because a hex escape takes as many hex digits as follow, and
    // "\xA05" would be one oversized character. The box is pushed directly, since Split is not
    // needed and the word must stay whole.
    l.Page().Words.push_back({"art.\xC2\xA0" "5", 100, 200, 130, 213.28}); // a no-break space inside a word
    const TConvertedAct act = Convert(l);
    EXPECT_EQ(AfterOpening(act), (Lines{"Art. 1. Przepis pierwszy.",
                                        "Art. 2. Wartość -5 i don't oraz 22^1 oraz ? i ? koniec, <= 2500 i >= 10.", "art. 5"}));
    // Asserted, since the list is indexed below. The two warnings stand in text order, so the
    // snowman, U+2603, is the first.
    ASSERT_EQ(act.Warnings.size(), 2u);
    for (const TImportWarning& w : act.Warnings) EXPECT_EQ(w.Page, 2) << w.Text;
    EXPECT_NE(act.Warnings[0].Text.find("U+2603"), std::string::npos) << act.Warnings[0].Text;
}

// ------------------------------------------------------------------------------------------
// Entries as the Journal of Laws announced them: the masthead names the entry.

// The masthead of an entry's first page as the Journal sets it; issue: "Nr 12" before 2012.
void Masthead(Layout& l, const std::string& date, const std::string& position, const std::string& issue = {})
{
    // Fixed places and type much larger than the body: boxes 42.8 and 24.3 high against 13.28.
    l.Words(141.96, 95.4, "DZIENNIK USTAW", 42.8);
    l.Words(141.96, 132.3, "RZECZYPOSPOLITEJ POLSKIEJ", 24.3);
    const double end = l.Words(201.0, 179.7, "Warszawa, dnia " + date, 12.6);
    // The issue stands on the date's row, 60 points after its end, so both land on one height
    // whatever the date's length.
    if (!issue.empty()) l.Words(end + 60, 179.7, issue, 12.6);
    l.Words(280.0, 208.1, position, 12.6);
    // The act starts well below the masthead. A test therefore draws the masthead first and then
    // its text, or Y would be moved back.
    l.Y = 260;
}

// The date a file gives its text: the one printed at its pages' foot, in either form, else
// its masthead's; an act's own date of passing is none, nor a date that is text.
TEST(ImportPages, TheDateTheFileGivesItsText)
{
    // Draw adds what distinguishes a case; the opening and an article follow in each, so the act's
    // date of passing, 1 January 2000, is on the page every time and must not be picked.
    struct TCase {
        const char* What;
        std::function<void(Layout&)> Draw;
        std::string Date;
    };
    const TCase cases[] = {
        {"at the foot", [](Layout& l) { l.Furniture(1, 1); }, "2025-11-13"},
        {"at the foot, with dots", [](Layout& l) { l.Words(421.1, 789.9, "16.04.2026", 11.0); }, "2026-04-16"},
        {"in the masthead", [](Layout& l) { Masthead(l, "17 czerwca 2026 r.", "Poz. 795"); }, "2026-06-17"},
        {"none: the act's date of passing", [](Layout&) {}, ""},
        {"none: a date in the text", [](Layout& l) { l.Paragraph(Indent, Left, "2025-11-13"); }, ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        Layout l;
        // Runs before the opening, because Masthead sets Y. In the last case the date then stands
        // at the head of the column as ordinary text, not at the foot.
        c.Draw(l);
        Opening(l);
        l.Paragraph(Indent, Left, "Art. 1. Przepis pierwszy.");
        EXPECT_EQ(Convert(l).Date, c.Date);
    }
}

TEST(ImportJournal, AnAnnouncedEntryIsNamedByItsMastheadAndWhatItQuotesIsItsText)
{
    Layout l;
    Masthead(l, "3 stycznia 2017 r.", "Poz. 5");
    l.Centred("USTAWA").Space().Centred("z dnia 15 grudnia 2016 r.").Space();
    l.Centred("o zmianie ustawy – Kodeks testowy^1)").Space();
    l.Paragraph(Indent, Left, "Art. 1. W ustawie z dnia 1 stycznia 2000 r. – Kodeks testowy (Dz. U. z 2016 r. poz. 7) "
                              "wprowadza się następujące zmiany:");
    l.Paragraph(Left, Left, "1) po art. 10 dodaje się art. 10a i art. 10b w brzmieniu:");
    // The low opening quote starts text that belongs to another act and lasts until the closing
    // one after "§ 2. Jego paragraf.". In between, lines that begin with a label get a backslash;
    // this one begins with the quote mark and needs none.
    l.Paragraph(Indent, Left, "„Art. 10a. Przepis dodany.");
    l.Paragraph(Indent, Left, "Art. 10b. § 1. Przepis drugi.");
    l.Paragraph(Indent, Left, "§ 2. Jego paragraf.”;");
    l.Paragraph(Left, Left, "2) art. 12 otrzymuje brzmienie:");
    l.Paragraph(Indent, Left, "„Art. 12. Nowe brzmienie.”;");
    // A quoted point hangs its rows after its label, as the act's own points do.
    l.Paragraph(Left, Left, "3) w art. 15 pkt 2 otrzymuje brzmienie:");
    // The label stands at Indent and the text 25 points further, and the next row starts there
    // too. The row opening with "lit. a" must join the quoted point instead of making a line of
    // its own.
    l.Full(Indent, "„2) tworzenie i prowadzenie bazy danych w celu, o którym mowa w art. 68", Body, Indent + 25);
    l.Row(Indent + 25, "lit. a rozporządzenia.”.").Space();
    l.Footnote(760, "1)", "Niniejszą ustawą zmienia się ustawę testową.");
    l.NewPage();
    // The running header of later pages, small and near the top edge. It repeats the entry's
    // number, which must not reach the text.
    l.Words(51, 45, "Dziennik Ustaw – 2 – Poz. 5", 9.0);
    l.Paragraph(Indent, Left, "Art. 2. Ustawa wchodzi w życie po upływie 14 dni od dnia ogłoszenia.");
    const TConvertedAct act = Convert(l);
    ASSERT_EQ(act.Error, "");
    EXPECT_EQ(act.Journal, "Dz.U.2017.0.5");
    // An entry is titled by kind, date and subject together, unlike a consolidated text, whose
    // title is the act's name alone. In @name the entry goes by its address.
    EXPECT_EQ(act.Title, "Ustawa z dnia 15 grudnia 2016 r. o zmianie ustawy – Kodeks testowy");
    EXPECT_EQ(Parts(act.Markup).Head, (Lines{"@name Dz.U.2017.0.5", "@title-lines 3"}));
    // The masthead and the running header are no text; the quoted articles and paragraphs are
    // the entry's text, not its units.
    EXPECT_EQ(Parts(act.Markup).Body,
              (Lines{"USTAWA", "z dnia 15 grudnia 2016 r.", "o zmianie ustawy – Kodeks testowy[*]",
                     "Art. 1. W ustawie z dnia 1 stycznia 2000 r. – Kodeks testowy (Dz. U. z 2016 r. poz. 7) wprowadza "
                     "się następujące zmiany:",
                     "1) po art. 10 dodaje się art. 10a i art. 10b w brzmieniu:", "„Art. 10a. Przepis dodany.",
                     "\\Art. 10b. § 1. Przepis drugi.", "\\§ 2. Jego paragraf.”;", "2) art. 12 otrzymuje brzmienie:",
                     "„Art. 12. Nowe brzmienie.”;", "3) w art. 15 pkt 2 otrzymuje brzmienie:",
                     "„2) tworzenie i prowadzenie bazy danych w celu, o którym mowa w art. 68 lit. a rozporządzenia.”.",
                     "Art. 2. Ustawa wchodzi w życie po upływie 14 dni od dnia ogłoszenia."}));
    EXPECT_EQ(Parts(act.Markup).Notes, (Lines{"*1 Niniejszą ustawą zmienia się ustawę testową."}));
    // The act's own two articles; the quoted 10a, 10b and 12 are not counted.
    EXPECT_EQ(act.Articles, 2);
}

// Which files are entries, under what reference, and the title a regulation is cited by.
TEST(ImportJournal, TheMastheadGivesTheReferenceOfAnEntryOnly)
{
    struct TCase {
        const char* What;
        std::function<void(Layout&)> Draw;
        std::string Journal, Title;
    };
    // The shared act of the entry cases. Its article runs past one row so that the page shows a
    // full column width.
    const auto act = [](Layout& l) {
        l.Centred("USTAWA").Space().Centred("z dnia 1 lutego 2005 r.").Space().Centred("o zmianie ustawy").Space();
        l.Paragraph(Indent, Left, "Art. 1. Przepis, który zajmuje więcej niż jeden wiersz, aby tekst miał swoją szerokość "
                                  "od lewego marginesu do prawego.");
    };
    // An empty reference means the file is not taken as a single entry. Entries before 2012 need
    // their issue for an address, so the same masthead counts with "Nr 12" and not without it.
    const TCase cases[] = {
        {"an entry of 2017", [&](Layout& l) { Masthead(l, "3 stycznia 2017 r.", "Poz. 5"); act(l); },
         "Dz.U.2017.0.5", "Ustawa z dnia 1 lutego 2005 r. o zmianie ustawy"},
        {"an entry of an issue before 2012", [&](Layout& l) { Masthead(l, "1 lutego 2005 r.", "Poz. 345", "Nr 12"); act(l); },
         "Dz.U.2005.12.345", "Ustawa z dnia 1 lutego 2005 r. o zmianie ustawy"},
        {"before 2012 without its issue", [&](Layout& l) { Masthead(l, "1 lutego 2005 r.", "Poz. 345"); act(l); }, "", ""},
        {"a consolidated text, whose act is not the notice",
         [&](Layout& l) {
             // Has a masthead like an entry, but the notice announces the consolidated text of
             // another act, so the masthead's number must not become this act's reference.
             Masthead(l, "10 czerwca 2026 r.", "Poz. 795");
             l.Centred("OBWIESZCZENIE").Centred("MARSZAŁKA SEJMU RZECZYPOSPOLITEJ POLSKIEJ").Space();
             l.Centred("z dnia 27 maja 2026 r.").Space();
             l.Centred("w sprawie ogłoszenia jednolitego tekstu ustawy – Kodeks testowy").Space();
             l.Paragraph(Indent, Left, "Art. 1. Przepis.");
         },
         "", ""},
        {"a regulation: paragraphs, and its organ over two rows",
         [&](Layout& l) {
             // A regulation is divided into "§" instead of articles and still converts. The kind
             // and its organ are printed in capitals on two rows, and the title writes them as
             // "Rozporządzenie Ministra Zdrowia".
             Masthead(l, "2 stycznia 2017 r.", "Poz. 1");
             l.Centred("ROZPORZĄDZENIE").Centred("MINISTRA ZDROWIA").Space().Centred("z dnia 23 grudnia 2016 r.").Space();
             l.Centred("w sprawie list refundacyjnych").Space();
             l.Paragraph(Indent, Left, "Na podstawie art. 30a ustawy zarządza się, co następuje:");
             l.Paragraph(Indent, Left, "§ 1. System zapewnia usługi.");
             l.Paragraph(Indent, Left, "§ 2. Rozporządzenie wchodzi w życie z dniem następującym po dniu ogłoszenia.");
         },
         "Dz.U.2017.0.1", "Rozporządzenie Ministra Zdrowia z dnia 23 grudnia 2016 r. w sprawie list refundacyjnych"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        Layout l;
        c.Draw(l);
        const TConvertedAct converted = Convert(l);
        EXPECT_EQ(converted.Journal, c.Journal) << converted.Markup;
        // Cases without a reference stop here; their error and title follow the rules of other
        // layouts.
        if (c.Journal.empty()) continue;
        ASSERT_EQ(converted.Error, "");
        EXPECT_EQ(converted.Title, c.Title) << converted.Markup;
        EXPECT_EQ(Parts(converted.Markup).Head.front(), "@name " + c.Journal);
    }
}

// A title in capitals set with tracking comes in pieces; the pieces join where the word list
// knows the word, and two words set close stay two.
TEST(ImportJournal, TrackedCapitalsJoinIntoTheirWords)
{
    Layout l;
    Masthead(l, "2 stycznia 2017 r.", "Poz. 1");
    // Pieces of a word apart by "|", as narrow a gap as a kerning gap between two words.
    const auto tracked = [&](const std::string& text) {
        // At Body a gap of 1.59 points inside a word and 5.31 between words. Gaps alone can't
        // settle a join, since "KSIĘGA|TRZECIA" below uses the narrow one between two real words.
        const double narrow = 0.12 * Body, space = 0.4 * Body;
        std::vector<std::pair<std::string, double>> pieces; // a piece and the gap after it
        for (const std::string& word : Split(text)) {
            // Cuts the word at each bar. "RO|ZPO|RZĄDZENIE" gives "RO" from 0, "ZPO" from 3 and
            // the rest from 7. Where no bar is left, bar becomes the word's size, and the next
            // start lies past it and ends the loop.
            for (std::size_t at = 0, bar; at <= word.size(); at = bar + 1) {
                bar = std::min(word.find('|', at), word.size());
                pieces.emplace_back(word.substr(at, bar - at), narrow);
            }
            // The last piece of a word ends the word, so its narrow gap is replaced by the full
            // space.
            pieces.back().second = space;
        }
        double width = 0;
        for (const auto& [piece, gap] : pieces) width += WordWidth(piece, Body) + gap;
        // The sum includes the space after the last piece, which is taken off to centre the
        // visible text.
        double x = (Left + Right) / 2 - (width - space) / 2;
        for (const auto& [piece, gap] : pieces) x = l.Words(x, l.Y, piece) + gap;
        l.Y += Pitch;
    };
    tracked("RO|ZPO|RZĄDZENIE");
    tracked("M|INISTRA ZDRO|WIA");
    l.Space().Centred("z dnia 23 grudnia 2016 r.").Space().Centred("w sprawie list").Space();
    // Both pieces are words and "księgatrzecia" is not in the list, so they stay apart despite the
    // narrow gap.
    tracked("KSIĘGA|TRZECIA");
    // Every piece is in the list, yet the whole must win: a single capital letter such as "S" is a
    // sign of a broken word.
    tracked("S|EJ|MU"); // pieces that are words, but one of a letter alone
    l.Paragraph(Indent, Left, "§ 1. Przepis, który zajmuje więcej niż jeden wiersz, aby tekst miał swoją szerokość od "
                              "lewego marginesu do prawego.");
    // Lower-case entries for text in capitals. "ro", "m", "s", "ej" and "mu" are there on purpose,
    // as words that could tempt the join to stop too early.
    MemoryWordList words{"rozporządzenie", "ministra", "zdrowia", "ro", "m", "księga", "trzecia", // not "księgatrzecia"
                         "sejmu", "s", "ej", "mu"};
    const TConvertedAct act = ConvertAct(l.Pages(), words);
    ASSERT_EQ(act.Error, "");
    const Lines body = Parts(act.Markup).Body;
    // Guards body[0] below against an empty result.
    ASSERT_GE(body.size(), 3u);
    EXPECT_EQ(body[0], "ROZPORZĄDZENIE MINISTRA ZDROWIA");
    EXPECT_NE(std::find(body.begin(), body.end(), "KSIĘGA TRZECIA"), body.end()) << ::testing::PrintToString(body);
    EXPECT_NE(std::find(body.begin(), body.end(), "SEJMU"), body.end()) << ::testing::PrintToString(body);
}

// ------------------------------------------------------------------------------------------
// The consolidated text announced in the Journal of Laws: the masthead (whose address stays as
// the text's journal line), the Marshal's notice, then the act in its annex, with the
// Journal's page header.

// The notice's first page: the masthead, then the notice, which quotes provisions of an
// amending act (an "Art. 4." that opens a row of its own is no article of the act).
void JournalNotice(Layout& l)
{
    // A masthead in other sizes and places than Masthead() draws, with date and position on
    // separate rows. Position 795 has to agree with JournalPage and JournalAnnex, which repeat it.
    l.Y = 60;
    l.Row(Left, "DZIENNIK USTAW", 20).Row(Left, "RZECZYPOSPOLITEJ POLSKIEJ", Small);
    l.Row(300, "Warszawa, dnia 17 czerwca 2026 r.", Small).Row(400, "Poz. 795").Space();
    l.Centred("OBWIESZCZENIE").Centred("MARSZAŁKA SEJMU RZECZYPOSPOLITEJ POLSKIEJ").Centred("z dnia 27 maja 2026 r.").Space();
    l.Centred("w sprawie ogłoszenia jednolitego tekstu ustawy – Kodeks testowy").Space();
    l.Paragraph(Indent, Left, "1. Na podstawie art. 16 ust. 1 ustawy ogłasza się w załączniku do niniejszego obwieszczenia jednolity "
                              "tekst ustawy z dnia 1 stycznia 2000 r. – Kodeks testowy (Dz. U. z 2025 r. poz. 1071).");
    l.Paragraph(Indent, Left, "2. Tekst jednolity nie obejmuje art. 3 i art. 4 ustawy z dnia 9 października 2025 r. (Dz. U. poz. 1508), "
                              "które stanowią:");
    // The quotation opens here and closes at the end of the next paragraph, so the "Art. 4."
    // between the marks belongs to the amending act and gets a backslash in the expected text.
    l.Paragraph(Indent, Left, "„Art. 3. Do umów zawartych wcześniej stosuje się przepisy dotychczasowe.");
    l.Paragraph(Indent, Left, "Art. 4. Ustawa wchodzi w życie po upływie miesiąca od dnia ogłoszenia.”.");
    l.Row(300, "Marszałek Sejmu: W. Testowy");
}

// A page of the Journal after the first: its header, the row under it at y.
void JournalPage(Layout& l, int page)
{
    l.NewPage();
    // Three groups on one height make one header row. Unlike Furniture, this helper starts the
    // page itself and sets Y below the header, so text may follow directly.
    l.Words(Left, 60, "Dziennik Ustaw");
    l.Words(280, 60, "– " + std::to_string(page) + " –");
    l.Words(420, 60, "Poz. 795");
    l.Y = 85;
}

// The annex's heading at the top of its first page.
void JournalAnnex(Layout& l)
{
    // Two rows close together that become one line. The act's opening has to follow, since from
    // here on the title and articles are the act's.
    l.Row(250, "Załącznik do obwieszczenia Marszałka Sejmu", Small).Row(250, "z dnia 27 maja 2026 r. (Dz. U. poz. 795)", Small).Space();
}

// A footnote of the Journal: set only a little smaller than the text.
void JournalFootnote(Layout& l, double y, const std::string& number, const std::string& text)
{
    // A box 12.2 high against 13.28 for body text, where the Chancellery's small print has 11.04,
    // so size sets it apart only slightly. The raised number's foot is 6.8 points above the
    // text's.
    const double h = 0.92 * Body;
    l.Raised(Left, y - 1.5, number);
    l.Words(71.0, y, text, h);
}

TEST(ImportJournalText, TheNoticeIsKeptAndTheAnnexIsTheAct)
{
    Layout l;
    JournalNotice(l);
    JournalPage(l, 2);
    JournalAnnex(l);
    Opening(l);
    l.Centred("Rozdział 1").Space();
    l.Paragraph(Indent, Left, "Art. 1. Pierwszy przepis.");
    l.Paragraph(Indent, Left, "Art. 2. Drugi przepis.");
    // Two more pages, each with a header and one article, show that the header goes on each page
    // and that the articles run on across pages.
    for (int page : {3, 4}) {
        JournalPage(l, page);
        l.Paragraph(Indent, Left, "Art. " + std::to_string(page) + ". Przepis na stronie " + std::to_string(page) + ".");
    }
    const TConvertedAct act = Convert(l);
    ASSERT_EQ(act.Error, "");
    EXPECT_EQ(act.Layout, JournalConsolidatedText.Name);
    // Year and position come from the masthead: the address of the announced text, not of the act
    // itself.
    EXPECT_EQ(act.TextAddress, "Dz.U.2026.0.795");
    EXPECT_EQ(act.Title, "Kodeks testowy");
    EXPECT_EQ(act.Articles, 4) << "the notice's quoted articles are not the act's";
    EXPECT_EQ(Parts(act.Markup).Head, (Lines{"@name Kodeks testowy", "@title-lines 3"}));
    // The title lines come first although the annex with them is drawn after the notice. Then
    // follow the address as a journal line, the notice, the annex's heading and the rest of the
    // act, without repeating the title.
    EXPECT_EQ(Parts(act.Markup).Body,
              (Lines{"USTAWA", "z dnia 1 stycznia 2000 r.", "Kodeks testowy", "Dz. U. 2026 poz. 795", "OBWIESZCZENIE",
                     "MARSZAŁKA SEJMU RZECZYPOSPOLITEJ POLSKIEJ", "z dnia 27 maja 2026 r.",
                     "w sprawie ogłoszenia jednolitego tekstu ustawy – Kodeks testowy",
                     "1. Na podstawie art. 16 ust. 1 ustawy ogłasza się w załączniku do niniejszego obwieszczenia jednolity "
                     "tekst ustawy z dnia 1 stycznia 2000 r. – Kodeks testowy (Dz. U. z 2025 r. poz. 1071).",
                     "2. Tekst jednolity nie obejmuje art. 3 i art. 4 ustawy z dnia 9 października 2025 r. (Dz. U. poz. 1508), "
                     "które stanowią:",
                     "„Art. 3. Do umów zawartych wcześniej stosuje się przepisy dotychczasowe.",
                     "\\Art. 4. Ustawa wchodzi w życie po upływie miesiąca od dnia ogłoszenia.”.", "Marszałek Sejmu: W. Testowy",
                     "Załącznik do obwieszczenia Marszałka Sejmu z dnia 27 maja 2026 r. (Dz. U. poz. 795)", "Rozdział 1",
                     "Art. 1. Pierwszy przepis.", "Art. 2. Drugi przepis.", "Art. 3. Przepis na stronie 3.",
                     "Art. 4. Przepis na stronie 4."}));
}

// The Journal's footnotes: a little smaller than the text, numbered once through it, one
// serving every marker of its number, on its page and after; and its superscripts in
// brackets, raised or glued to their number.
TEST(ImportJournalText, FootnotesAndSuperscripts)
{
    Layout l;
    JournalNotice(l);
    JournalPage(l, 2);
    JournalAnnex(l);
    Opening(l);
    // Both ways the Journal writes superscripts: a raised box "[1]" and brackets glued to the
    // number in plain type. Each has to come out as "^1", or the label would not match the same
    // article in another text.
    l.Paragraph(Indent, Left, "Art. 1. Przepis, o którym mowa w art. 647^[1] § 2 i w art. 33[1].");
    l.Paragraph(Indent, Left, "Art. 1^[1]. § 1.^1) Przepis dodany.");
    // Repeats number 1 on the page of its footnote; the article on page 3 repeats it where no
    // footnote stands. Both have to find the one note.
    l.Paragraph(Indent, Left, "§ 2.^1) Też dodany.");
    l.Paragraph(Indent, Left, "Art. 1[2]. Przepis zmieniony^2).");
    JournalFootnote(l, 730, "1)", "Dodany przez art. 1 ustawy z dnia 9 października 2025 r.");
    JournalFootnote(l, 745, "2)", "W brzmieniu ustalonym przez art. 2 tej ustawy.");
    JournalPage(l, 3);
    l.Paragraph(Indent, Left, "Art. 2. § 1.^1) Trzeci dodany.");
    const TConvertedAct act = Convert(l);
    ASSERT_EQ(act.Error, "");
    const Lines body = Parts(act.Markup).Body;
    // Takes the body from the first article on, leaving the notice to the test above. If that line
    // is not found the list is empty and the comparison fails.
    const Lines text(std::find(body.begin(), body.end(), "Art. 1. Przepis, o którym mowa w art. 647^1 § 2 i w art. 33^1."), body.end());
    EXPECT_EQ(text, (Lines{"Art. 1. Przepis, o którym mowa w art. 647^1 § 2 i w art. 33^1.", "Art. 1^1. § 1. [*] Przepis dodany.",
                           "§ 2. [*] Też dodany.", "Art. 1^2. Przepis zmieniony.[*]", "Art. 2. § 1. [*] Trzeci dodany."}));
    const Lines once = {"*1 Dodany przez art. 1 ustawy z dnia 9 października 2025 r."};
    // Four markers in the order 1, 1, 2, 1 give four note lines, while two footnotes are counted.
    EXPECT_EQ(Parts(act.Markup).Notes, (Lines{once[0], once[0], "*2 W brzmieniu ustalonym przez art. 2 tej ustawy.", once[0]}));
    EXPECT_EQ(act.Footnotes, 2);
    EXPECT_TRUE(act.Warnings.empty()) << act.Warnings.front().Text;
}

TEST(ImportBadInput, NothingToImport)
{
    Layout noArticle;
    noArticle.Centred("OBWIESZCZENIE").Space().Paragraph(Indent, Left, "Ogłasza się tekst jednolity.");
    std::vector<TPdfPage> blank(3, TPdfPage{595.32, 841.92, {}});
    // Words exist here but none is usable: one has no valid position and the other no text. The
    // result has to be the same as for a scan.
    std::vector<TPdfPage> unreadable = blank;
    unreadable[0].Words.push_back({"x", std::nan(""), 1, 2, 3});
    unreadable[1].Words.push_back({"", 1, 1, 2, 3});
    struct TCase {
        const char* Name;
        std::vector<TPdfPage> Pages;
        std::string Error;
    };
    // The two refusals in turn: no readable text at all, and text that holds no article. The
    // notice without an article gets past the first and stops at the second.
    const TCase cases[] = {
        {"no pages", {}, "brak warstwy tekstowej"},
        {"pages without words (a scan)", blank, "brak warstwy tekstowej"},
        {"only words that cannot be placed", unreadable, "brak warstwy tekstowej"},
        {"text without an article", noArticle.Pages(), "to nie jest akt prawny z artykułami"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        MemoryWordList words;
        const TConvertedAct act = ConvertAct(c.Pages, words);
        EXPECT_EQ(act.Error, c.Error);
        EXPECT_EQ(act.Markup, "");
        // The page count is filled in even when the file is refused, so a caller can still report
        // it.
        EXPECT_EQ(act.Pages, int(c.Pages.size()));
    }
}

// Boxes no PDF would hold never break the conversion; the rest still converts.
TEST(ImportBadInput, ArbitraryBoxesAndTexts)
{
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    Layout l;
    Opening(l);
    l.Paragraph(Indent, Left, "Art. 1. Przepis pierwszy.");
    // The reference stays valid because no page is added to l after this point.
    TPdfPage& p = l.Page();
    // Positions that are not finite or far off the page, a box with its corners swapped, one
    // without height, and texts with a meaning in the markup. A literal "[*]" let through would
    // upset the count of markers against notes.
    for (const TPdfWord& w : std::vector<TPdfWord>{{"nan", nan, 1, 2, 3}, {"inf", 1, -inf, 2, 3}, {"huge", 1e300, 1, 1e301, 3},
                                                   {"odwrotny", 300, 500, 200, 480}, {"zero", 100, 500, 150, 500},
                                                   {"[*]", 100, 600, 120, 613.28}, {"\n\t", 100, 620, 120, 633.28},
                                                   {"^", 100, 640, 104, 653.28}})
        p.Words.push_back(w);
    // Five thousand boxes 0.5 wide at steps of 0.08, all overlapping in one row about 400 points
    // long: heavy input for whatever sorts and joins a row's words.
    for (int i = 0; i < 5000; ++i) p.Words.push_back({i % 7 ? "a" : "-", 57.0 + i * 0.08, 650, 57.5 + i * 0.08, 663.28});
    // Three hundred small boxes that look like footnote markers, at three slightly different
    // heights, with no footnote to match them.
    for (int i = 0; i < 300; ++i) p.Words.push_back({"1)", 60.0 + i, 400.0 + (i % 3), 64.0 + i, 405.0 + (i % 3)});
    // A page with a negative width and a height that is no number, holding words at negative
    // positions, so nothing may divide by or scale with the page size unchecked.
    TPdfPage odd{-1, nan, {}};
    odd.Words.push_back({"Art.", -50, -50, -40, -36.72});
    odd.Words.push_back({"2.", -38, -50, -30, -36.72});
    std::vector<TPdfPage> pages = l.Pages();
    pages.push_back(odd);
    pages.push_back({595.32, 841.92, {}});
    MemoryWordList words;
    const TConvertedAct act = ConvertAct(pages, words);
    // Odd boxes are no reason to refuse the file, since it still has a readable article.
    ASSERT_EQ(act.Error, "");
    ExpectValidMarkup(act);
    EXPECT_NE(act.Markup.find("Art. 1. Przepis pierwszy."), std::string::npos);
    EXPECT_EQ(act.Markup.find("nan"), std::string::npos);
    EXPECT_EQ(act.Markup.find("huge"), std::string::npos);
}

// Random boxes and texts: whatever comes out is markup the library builder can read, in
// every layout (every other round's first page opens as a consolidated text announced in the
// Journal).
TEST(ImportBadInput, RandomPages)
{
    // A fixed seed repeats the same pages in each run, so a failing round can be run again.
    std::uint64_t seed = 12345;
    // A linear congruential generator; the multiplication wraps at 64 bits, which is defined for
    // unsigned numbers. The high bits are used because the low bits of such a generator repeat
    // after short periods.
    const auto next = [&seed] {
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        return std::uint32_t(seed >> 33);
    };
    // Labels, brackets, heading words, markup signs and damaged UTF-8 (a lone "\xC3"), chosen so
    // that random neighbours often look like the start of a unit or a note.
    const char* texts[] = {"Art.", "§", "1.", "2)", "a)", "–", "-", "<§", "1^1.", "Rozdział", "I", "KSIĘGA", "z", "dnia",
                           "nie-", "USTAWA", "[*]", "1)", "^", "\\", "#", "@", "słowo", "\xE2\x98\x83", "\xC3", ">",
                           "[1]", "22[1].", "[", "]", "Załącznik", "do", "obwieszczenia", "Poz.", "Dziennik", "Ustaw", "≤"};
    const char* journal[] = {"DZIENNIK", "USTAW", "w", "sprawie", "ogłoszenia", "jednolitego", "tekstu"};
    for (int round = 0; round < 60; ++round) {
        std::vector<TPdfPage> pages(1 + next() % 3, TPdfPage{595.32, 841.92, {}});
        if (round % 2)
            for (const char* text : journal) {
                const double x = next() % 600, y = next() % 850, h = 1 + next() % 20;
                pages[0].Words.push_back({text, x, y - h, x + 1 + next() % 60, y});
            }
        for (TPdfPage& page : pages)
            for (std::uint32_t i = next() % 400; i > 0; --i) {
                // The foot may lie up to 849, just below the page's 841.92, and a top may be
                // negative. Heights run from 1 to 20 and widths from 1 to 60, so boxes overlap
                // freely.
                const double x = next() % 600, y = next() % 850, h = 1 + next() % 20;
                // The calls of next() inside the braces run from left to right, as the language
                // orders them there, so the sequence is the same with any compiler.
                page.Words.push_back({texts[next() % std::size(texts)], x, y - h, x + 1 + next() % 60, y});
            }
        // One word, so that "nie-" followed by "słowo" can take the path of a known join.
        MemoryWordList words{"niesłowo"};
        const TConvertedAct act = ConvertAct(pages, words);
        if (round % 2) EXPECT_EQ(act.Layout, JournalConsolidatedText.Name);
        if (act.Error.empty()) ExpectValidMarkup(act);
        // Stops at the first bad round and names it. Later rounds would bury the cause, and the
        // number is enough to find the pages.
        if (::testing::Test::HasFailure()) FAIL() << "round " << round;
    }
}

// ------------------------------------------------------------------------------------------

TEST(BboxReader, PagesWordsAndEntities)
{
    // Seven words, of which three count. The others lack yMax, have a coordinate that is no finite
    // number, or are empty, and are dropped without an error. The one kept with quotes of the
    // other kind also shows that attributes may come in any order and with an exponent.
    const std::string xhtml =
        "<!DOCTYPE html><html><head><title>x</title></head><body><doc>\n"
        "<page width=\"595.320000\" height=\"841.920000\">\n"
        "<word xMin=\"56.640000\" yMin=\"45.981000\" xMax=\"102.387000\" yMax=\"55.944000\">©Kancelaria</word>\n"
        "<word xMin=\"1\" yMin=\"2\" xMax=\"3\" yMax=\"4\">A&amp;B &lt;§&gt; &quot;x&quot; &apos;y&apos; &#261;&#x17C; &bogus; &</word>\n"
        "<word yMin=\"2\" xMax=\"3\" yMax=\"4\" xMin='-1.5e1'>quoted</word>\n"
        "<word xMin=\"1\" yMin=\"2\" xMax=\"3\">no yMax</word>\n"
        "<word xMin=\"x\" yMin=\"2\" xMax=\"3\" yMax=\"4\">bad number</word>\n"
        "<word xMin=\"nan\" yMin=\"2\" xMax=\"3\" yMax=\"4\">nan</word>\n"
        "<word xMin=\"1\" yMin=\"2\" xMax=\"3\" yMax=\"4\"></word>\n"
        "</page>\n<page width=\"100\" height=\"200\">\n</page>\n</doc></body></html>\n";
    // Starts filled, to show that a good read clears an old message.
    std::string error = "stale";
    const std::vector<TPdfPage> pages = ReadBbox(xhtml, &error);
    EXPECT_EQ(error, "");
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_DOUBLE_EQ(pages[0].Width, 595.32);
    EXPECT_DOUBLE_EQ(pages[1].Height, 200);
    ASSERT_EQ(pages[0].Words.size(), 3u);
    EXPECT_EQ(pages[0].Words[0].Text, "©Kancelaria");
    EXPECT_DOUBLE_EQ(pages[0].Words[0].XMin, 56.64);
    EXPECT_DOUBLE_EQ(pages[0].Words[0].YMax, 55.944);
    // Named, decimal and hexadecimal entities are decoded; an unknown one and a bare ampersand
    // stay as written.
    EXPECT_EQ(pages[0].Words[1].Text, "A&B <§> \"x\" 'y' ąż &bogus; &");
    EXPECT_EQ(pages[0].Words[2].Text, "quoted");
    EXPECT_DOUBLE_EQ(pages[0].Words[2].XMin, -15);
    EXPECT_TRUE(pages[1].Words.empty());
}

TEST(BboxReader, DamagedInputGivesWhatItCouldRead)
{
    const std::string word = "<word xMin=\"1\" yMin=\"2\" xMax=\"3\" yMax=\"4\">w</word>";
    struct TCase {
        std::string Text;
        std::size_t Pages, Words;
        bool Error;
    };
    // Text, then expected pages, words and whether there is an error. A word outside a page or in
    // a comment doesn't count, and neither does one with a tag inside it, which is no error. Input
    // that ends before </page> is an error but keeps the finished words, and "<page/>" is a
    // complete, empty page.
    const TCase cases[] = {
        {"", 0, 0, true},
        {"just text, no tags at all", 0, 0, true},
        {"<html><body>" + word + "</body></html>", 0, 0, true},
        {"<page width=\"1\" height=\"2\">" + word + word, 1, 2, true},      // cut off before </page>
        {"<page>" + word + "<word xMin=\"1\" yMin=\"2\" xMax=\"3\" yMax=\"4\">cut", 1, 1, true},
        {"<page>" + word + "<word xMin=\"1\" yMin=\"2\" xMax=\"3\" yMax=\"4\">x<b>y</b></word>" + word + "</page>", 1, 2, false},
        {"<page/><page>" + word + "</page><!-- " + word + " -->", 2, 1, false},
        {"<page><word xMin=\"1\" yMin=\"2\"", 1, 0, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Text);
        std::string error;
        const std::vector<TPdfPage> pages = ReadBbox(c.Text, &error);
        std::size_t words = 0;
        for (const TPdfPage& p : pages) words += p.Words.size();
        EXPECT_EQ(pages.size(), c.Pages);
        EXPECT_EQ(words, c.Words);
        EXPECT_EQ(!error.empty(), c.Error) << error;
    }
    // Every prefix of a good file reads without fault.
    const std::string good = "<doc><page width=\"5\" height=\"6\">" + word + word + "</page></doc>";
    // Cuts the input at each byte, from nothing to the whole, so tags, attributes and quotes are
    // all broken off at some point. Nothing is compared: getting through is the test.
    for (std::size_t n = 0; n <= good.size(); ++n) ReadBbox(std::string_view(good).substr(0, n));
}

// The text read in pieces cut anywhere gives what it gives read whole: the same pages, words
// and error; a limit passed refuses the rest.
TEST(BboxReader, PiecesReadAsTheWhole)
{
    const std::string word = "<word xMin=\"1\" yMin=\"2\" xMax=\"3\" yMax=\"4\">w&amp;x</word>";
    // Chosen for states a stream has to carry from piece to piece: a tag inside a comment, an
    // entity, a nested tag, a cut attribute and an unclosed comment.
    const std::string texts[] = {
        "<!DOCTYPE html><doc><page width=\"5\" height=\"6\">\n" + word + "<!-- <page> -->" + word + "</page>\n<page/><page>" +
            word + "</page></doc>",
        "<page width=\"1\" height=\"2\">" + word + word,
        "<page>" + word + "<word xMin=\"1\" yMin=\"2\" xMax=\"3\" yMax=\"4\">x<b>y</b></word>" + word + "</page>",
        "<page>" + word + "<word xMin=\"1\" yMin=\"2\"",
        "<page>" + word + "<!-- unfinished",
        "no tags",
    };
    // Flattens error, page sizes and words into one string, so the two ways of reading compare in
    // one step and a failure shows both results.
    const auto describe = [](const std::vector<TPdfPage>& pages, const std::string& error) {
        std::string d = error;
        for (const TPdfPage& p : pages) {
            d += "|" + std::to_string(p.Width) + "x" + std::to_string(p.Height);
            for (const TPdfWord& w : p.Words) d += " " + w.Text + "@" + std::to_string(w.XMin) + "," + std::to_string(w.YMax);
        }
        return d;
    };
    for (const std::string& text : texts) {
        std::string error;
        const std::vector<TPdfPage> whole = ReadBbox(text, &error);
        const std::string expected = describe(whole, error);
        // With pieces of 1 each tag, entity and number is split at every byte; 64 lets whole
        // elements through with cuts between and inside them.
        for (std::size_t piece : {1, 2, 3, 7, 64}) {
            SCOPED_TRACE(text + " in pieces of " + std::to_string(piece));
            std::vector<TPdfPage> pages;
            TBboxStream stream([&](TPdfPage&& page) { pages.push_back(std::move(page)); });
            for (std::size_t at = 0; at < text.size(); at += piece) EXPECT_TRUE(stream.Feed(std::string_view(text).substr(at, piece)));
            // Has to follow the last piece: only then is it known that an open page or element
            // will not be closed. It returns the message that ReadBbox gives through its error
            // argument.
            const std::string problem = stream.Finish();
            EXPECT_EQ(describe(pages, problem), expected);
        }
    }

    struct TLimit {
        const char* Name;
        TBboxLimits Limits;
        std::string Text, Refusal;
    };
    // Each sets one limit and leaves the others at their defaults, so a refusal can come from that
    // one alone.
    TBboxLimits page, all, bytes, pending;
    page.PageWords = 2;
    all.Words = 3;
    bytes.TextBytes = 5;
    pending.PendingBytes = 1024 * 1024;
    // The second page breaks the limit of two words with its third, and the message names page 2.
    // In the next case 2 + 2 words pass 3 in all. The limit of 5 bytes is reported in whole
    // megabytes, hence "0 MB".
    const TLimit limits[] = {
        {"words on a page", page, "<page>" + word + word + "</page><page>" + word + word + word + "</page>",
         "strona 2 ma ponad 2 słów"},
        {"words in all", all, "<page>" + word + word + "</page><page>" + word + word + "</page>", "plik ma ponad 3 słów"},
        {"bytes of text", bytes, "<page>" + word + word + "</page>", "plik ma ponad 0 MB tekstu"},
        {"an element without end", pending, "<page><word xMin=\"1\" yMin=\"2\" xMax=\"3\" yMax=\"4\">" + std::string(2 << 20, 'a'),
         "wynik pdftotext -bbox ma na stronie 1 element dłuższy niż 1 MB"},
    };
    for (const TLimit& c : limits) {
        SCOPED_TRACE(c.Name);
        int pages = 0;
        TBboxStream stream([&](TPdfPage&&) { ++pages; }, c.Limits);
        bool fed = true;
        // Feeds until the stream says no, as a reader of a pipe would; the last case is refused
        // before its 2 MB are through.
        for (std::size_t at = 0; at < c.Text.size() && fed; at += 4096) fed = stream.Feed(std::string_view(c.Text).substr(at, 4096));
        EXPECT_FALSE(fed);
        EXPECT_EQ(stream.Refusal(), c.Refusal);
        // A refusal is final: even a good page afterwards is turned away.
        EXPECT_FALSE(stream.Feed("<page></page>"));
        stream.Finish();
        EXPECT_LE(pages, 2);
    }
}

// ------------------------------------------------------------------------------------------

TEST(WordListOrder, PolishLettersAfterTheirBaseCaseAndForeignAccentsIgnored)
{
    struct TCase {
        const char *A, *B;
        int Sign;
    };
    // Polish letters rank after their base letter, so "ćma" comes before "d", while case, foreign
    // accents and the apostrophe don't count. Order is settled letter by letter: "za" comes before
    // "ząb" because "a" ranks before "ą", and "Żaba" after "żab" because it is longer.
    const TCase cases[] = {
        {"a", "A", 0},      {"aa", "AA", 0},     {"e", "é", 0},      {"Über", "uber", 0}, {"a", "ą", -1},
        {"ą", "b", -1},     {"c", "ć", -1},      {"ćma", "d", -1},   {"l", "ł", -1},      {"ł", "m", -1},
        {"o", "ó", -1},     {"ó", "p", -1},      {"z", "ź", -1},     {"ź", "ż", -1},      {"Żaba", "żab", 1},
        {"AA", "aaa", -1},  {"o'clock", "oclock", 0}, {"za", "ząb", -1}, {"Ząb", "zab", 1},
    };
    for (const TCase& c : cases) {
        const int got = CompareWordListOrder(c.A, c.B);
        // Only the sign of the result is promised, so it is reduced to -1, 0 or 1. The next line
        // swaps the words and expects the opposite sign, without which a binary search could go
        // astray.
        EXPECT_EQ((got > 0) - (got < 0), c.Sign) << c.A << " " << c.B;
        EXPECT_EQ((CompareWordListOrder(c.B, c.A) > 0) - (CompareWordListOrder(c.B, c.A) < 0), -c.Sign);
    }
}

// A list sorted as wpolish is, large enough for many steps of the search: every word of up to
// three letters, the one-letter words also as capitals right after them ("a", "A").
TEST(WordListFile, FindsEveryWordOfASortedListAndNothingElse)
{
    // In the order of the Polish alphabet, which the nested loops below turn into a sorted list:
    // "a", "A", "aa", "aaa", "aaą" and so on, a word before the longer words it begins. That makes
    // 32 * (2 + 32 * 33) = 33856 entries.
    const std::vector<std::string> letters = {"a", "ą", "b", "c", "ć", "d", "e", "ę", "f", "g", "h", "i", "j", "k", "l", "ł",
                                              "m", "n", "ń", "o", "ó", "p", "r", "s", "ś", "t", "u", "w", "y", "z", "ź", "ż"};
    std::vector<std::string> list;
    for (const std::string& a : letters) {
        list.push_back(a);
        std::string upper;
        Utf8ToCp1250(a, upper);
        // Finds the capital by looking for another byte that LowerCase turns into this letter. It
        // has to stop at the first hit, since ch has then changed and the comparison would no
        // longer mean the same letter.
        for (char& ch : upper)
            for (int b = 0; b < 256; ++b)
                if (b != std::uint8_t(ch) && LowerCase(std::string(1, char(b))) == std::string(1, ch)) {
                    ch = char(b);
                    break;
                }
        list.push_back(Cp1250ToUtf8(upper));
        for (const std::string& b : letters) {
            list.push_back(a + b);
            for (const std::string& c : letters) list.push_back(a + b + c);
        }
    }
    // A random number in the name keeps test runs at the same time from writing to one file.
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("lexoria-words-" + std::to_string(std::random_device()()));
    {
        // Binary, so that a line ends in a single "\n" on Windows too. The block closes the stream
        // and so writes everything out before the list is opened for reading.
        std::ofstream out(path, std::ios::binary);
        for (const std::string& w : list) out << w << '\n';
    }
    SortedFileWordList words(path.string());
    ASSERT_TRUE(words.IsOpen());
    // Every thirteenth entry, about 2600 searches, spread over the whole file and over all word
    // lengths.
    for (std::size_t i = 0; i < list.size(); i += 13) EXPECT_TRUE(words.Contains(list[i])) << list[i];
    for (const char* w : {"a", "A", "Ż", "żżż", "aaa", "ąćę"}) EXPECT_TRUE(words.Contains(w)) << w;
    // "Aa" ranks equal to the listed "aa" but is written differently, so a hit in the order is not
    // enough and the text has to match. "x" and "q" lie between entries, and "żżżż" would come
    // after the last one.
    for (const char* w : {"", "aaaa", "Aa", "AĄ", "x", "a1", "ą\n", "żżżż", "q"}) EXPECT_FALSE(words.Contains(w)) << w;
    std::filesystem::remove(path);

    SortedFileWordList missing((path.string() + "-missing"));
    EXPECT_FALSE(missing.IsOpen());
    EXPECT_FALSE(missing.Contains("a")) << "a missing list knows no word";
}

TEST(WordListFile, DebianPolishList)
{
    // The list is a system package, so a machine without it skips the test instead of failing it.
    if (!std::filesystem::exists(PolishWordListPath)) GTEST_SKIP() << PolishWordListPath << " is not installed (wpolish)";
    SortedFileWordList words;
    // Words from both ends of the alphabet, with capitals and Polish letters, looked up in the
    // real file's own order.
    for (const char* w : {"a", "A", "AA", "niewypłacalna", "gospodarczym", "ubezwłasnowolniona", "żaba", "Żaba", "ŻZW",
                          "Żyżyńskimi", "ósemka"})
        EXPECT_TRUE(words.Contains(w)) << w;
    // "Niewypłacalna" with a capital is not found although the lower-case word is, so a caller has
    // to lower a word before asking.
    for (const char* w : {"społecznogospodarczym", "niewypłacalnaa", "Niewypłacalna", "pozaodset", "kowych", "1964"})
        EXPECT_FALSE(words.Contains(w)) << w;
}

// ------------------------------------------------------------------------------------------

// An official text of ../shared/isap/ (from the project root) read by pdftotext and
// converted; empty with why not when the file or pdftotext is not there.
struct TRealFile {
    // Empty when the conversion ran. Otherwise it says why not, the other two fields mean nothing,
    // and the test skips with this text.
    std::string Missing;
    std::size_t Pages = 0;
    TConvertedAct Act;
};

TRealFile ConvertRealFile(const std::string& name)
{
    TRealFile file;
    const std::filesystem::path pdf = std::filesystem::path(LEXORIA_SOURCE_DIR) / ".." / "shared" / "isap" / name;
    // Checked first, so that a skip names the file instead of blaming pdftotext for empty output.
    if (!std::filesystem::exists(pdf)) {
        file.Missing = "the official text for this test is not here: " + pdf.lexically_normal().string();
        return file;
    }
    // The quotes keep a path with spaces one argument, and "-" sends the result to standard
    // output, where the pipe reads it. The tool's own messages are dropped, so a failure shows
    // only as empty output.
    const std::string command = "pdftotext -bbox '" + pdf.string() + "' - 2>/dev/null";
    std::string xhtml;
    if (FILE* out = popen(command.c_str(), "r")) {
        char buffer[65536];
        // Reads until nothing more comes; a pipe may hand over less than a full buffer before its
        // end.
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, out)) > 0;) xhtml.append(buffer, n);
        pclose(out);
    }
    if (xhtml.empty()) {
        file.Missing = "pdftotext (poppler-utils) did not run";
        return file;
    }
    std::string error;
    const std::vector<TPdfPage> pages = ReadBbox(xhtml, &error);
    EXPECT_EQ(error, "");
    file.Pages = pages.size();
    SortedFileWordList words;
    file.Act = ConvertAct(pages, words);
    return file;
}

// The articles' labels of a markup's text, in order ("22^1").
Lines ArticleLabels(const TMarkup& m)
{
    // Takes a label at the start of a line, with a letter suffix or a superscript: "5a", "22^1". A
    // quoted article starts with a backslash or a quote mark and so doesn't match.
    const std::regex label(R"(^Art\. (\d+[a-z]*(?:\^\d+)?)\. )");
    Lines labels;
    for (const std::string& line : m.Body) {
        std::smatch s;
        if (std::regex_search(line, s, label)) labels.push_back(s[1]);
    }
    return labels;
}

// The Chancellery's consolidated text of Kodeks cywilny.
TEST(ImportRealFile, KodeksCywilny2025)
{
    const TRealFile file = ConvertRealFile("kodeks-cywilny-2025.pdf");
    if (!file.Missing.empty()) GTEST_SKIP() << file.Missing;
    // The counts below belong to this one edition, so a different file stops the test here.
    ASSERT_EQ(file.Pages, 242u);
    const TConvertedAct& act = file.Act;
    ASSERT_EQ(act.Error, "");
    ExpectValidMarkup(act);
    EXPECT_EQ(act.Title, "Kodeks cywilny");
    EXPECT_EQ(act.Pages, 242);
    EXPECT_EQ(act.Articles, 1296);
    EXPECT_EQ(act.Footnotes, 9);
    EXPECT_EQ(act.MarginNotes, 5);
    EXPECT_TRUE(act.Warnings.empty()) << act.Warnings.front().Text;

    const TMarkup m = Parts(act.Markup);
    EXPECT_EQ(m.Head, (Lines{"@name Kodeks cywilny", "@title-lines 3"}));
    EXPECT_EQ(Lines(m.Body.begin(), m.Body.begin() + 6),
              (Lines{"USTAWA", "z dnia 23 kwietnia 1964 r.", "Kodeks cywilny[*]", "Dz. U. 1964 Nr 16 poz. 93",
                     "Opracowano na podstawie: t.j. Dz. U. z 2025 r. poz. 1071, 1172, 1508.", "KSIĘGA PIERWSZA"}));
    // Every article once, in order: labels grow (22, 22^1, ..., 221).
    const std::regex label(R"(^Art\. (\d+)([a-z]*)(?:\^(\d+))?\. )");
    // Number, letter suffix and superscript, compared in that order as numbers. That puts 22 as
    // (22, "", 0) before 22^1 as (22, "", 1) and both before 221, which plain text comparison
    // would not ensure.
    std::vector<std::tuple<int, std::string, int>> labels;
    int headings = 0;
    const std::regex heading("^(KSIĘGA|CZĘŚĆ|TYTUŁ|DZIAŁ|Rozdział|Oddział) ");
    for (const std::string& line : m.Body) {
        std::smatch s;
        if (std::regex_search(line, s, label))
            labels.emplace_back(std::stoi(s[1]), s[2], s[3].matched ? std::stoi(s[3]) : 0);
        headings += std::regex_search(line, heading);
    }
    ASSERT_EQ(labels.size(), 1296u);
    // Sorted and without equal neighbours means strictly growing, so no article appears twice or
    // out of its place.
    EXPECT_TRUE(std::is_sorted(labels.begin(), labels.end()) &&
                std::adjacent_find(labels.begin(), labels.end()) == labels.end());
    EXPECT_EQ(labels.front(), std::make_tuple(1, std::string(), 0));
    EXPECT_EQ(labels.back(), std::make_tuple(1088, std::string(), 0));
    // The pair that a superscript read as an ordinary digit would confuse: 22^1 would vanish and
    // 221 would appear twice.
    EXPECT_TRUE(std::count(labels.begin(), labels.end(), std::make_tuple(22, std::string(), 1)) == 1 &&
                std::count(labels.begin(), labels.end(), std::make_tuple(221, std::string(), 0)) == 1);
    EXPECT_EQ(headings, 143);
    const auto has = [&](const std::string& line) { return std::find(m.Body.begin(), m.Body.end(), line) != m.Body.end(); };
    EXPECT_TRUE(has("Art. 415. Kto z winy swej wyrządził drugiemu szkodę, obowiązany jest do jej naprawienia."));
    EXPECT_TRUE(has("Art. 179. (utracił moc)[*]"));
    EXPECT_TRUE(has("TYTUŁ IV") && has("(zawierający art. 397–404 – uchylony)"));
    // The margin notes, each at the end of the unit beside it.
    const auto endsWithMarker = [&](const std::string& start) {
        auto at = std::find_if(m.Body.begin(), m.Body.end(), [&](const std::string& l) { return l.rfind(start, 0) == 0; });
        return at != m.Body.end() && at->size() > 3 && at->compare(at->size() - 3, 3, "[*]") == 0;
    };
    // Five beginnings for the five margin notes counted above.
    for (const char* unit : {"§ 1^1. <Jeżeli z treści umowy", "Art. 556^4. <§ 1.>", "Art. 556^5. <§ 1.>",
                             "§ 1. <Inwestor odpowiada", "§ 1^1. <Sprzeciw"})
        EXPECT_TRUE(endsWithMarker(unit)) << unit;
    EXPECT_TRUE(std::count(m.Notes.begin(), m.Notes.end(),
                           "*m Dodany § 1^1 w art. 385^5 wejdzie w życie z dn. 27.11.2025 r. (Dz. U. z 2025 r. poz. 1172).") == 1);
    // No furniture, no footnote text in the text.
    for (const char* text : {"Kancelaria", "/242", "2025-11-13", "Trybunału Konstytucyjnego z dnia 15 marca 2005"})
        for (const std::string& line : m.Body) EXPECT_EQ(line.find(text), std::string::npos) << text;
}

// The binding consolidated text of Kodeks cywilny as the Journal of Laws announced it in 2026:
// the notice kept after the title, the annex the act, with the same articles in the same
// order as the Chancellery's text of 2025.
TEST(ImportRealFile, KodeksCywilnyAnnouncedInTheJournal)
{
    const TRealFile file = ConvertRealFile("kodeks-cywilny-2026-tj.pdf");
    if (!file.Missing.empty()) GTEST_SKIP() << file.Missing;
    ASSERT_EQ(file.Pages, 119u);
    const TConvertedAct& act = file.Act;
    ASSERT_EQ(act.Error, "");
    ExpectValidMarkup(act);
    EXPECT_EQ(act.Layout, JournalConsolidatedText.Name);
    EXPECT_EQ(act.TextAddress, "Dz.U.2026.0.795");
    EXPECT_EQ(act.Title, "Kodeks cywilny");
    EXPECT_EQ(act.Articles, 1296);
    EXPECT_EQ(act.Footnotes, 18);
    EXPECT_TRUE(act.Warnings.empty()) << act.Warnings.front().Text;

    const TMarkup m = Parts(act.Markup);
    EXPECT_EQ(m.Head, (Lines{"@name Kodeks cywilny", "@title-lines 3"}));
    EXPECT_EQ(Lines(m.Body.begin(), m.Body.begin() + 5),
              (Lines{"USTAWA", "z dnia 23 kwietnia 1964 r.", "Kodeks cywilny[*]", "Dz. U. 2026 poz. 795", "OBWIESZCZENIE"}));
    const auto annex = std::find(m.Body.begin(), m.Body.end(),
                                 "Załącznik do obwieszczenia Marszałka Sejmu Rzeczypospolitej Polskiej z dnia 27 maja 2026 r. (Dz. U. poz. 795)");
    // The lines after it step from this position, so it has to exist.
    ASSERT_NE(annex, m.Body.end());
    // The first headings follow the annex's heading directly, because the title between them was
    // moved to the top of the text.
    EXPECT_EQ(Lines(annex + 1, annex + 3), (Lines{"KSIĘGA PIERWSZA", "CZĘŚĆ OGÓLNA"}));
    // Searches before the annex only: the notice's subject has to stand in the notice.
    EXPECT_NE(std::find(m.Body.begin(), annex, "w sprawie ogłoszenia jednolitego tekstu ustawy – Kodeks cywilny"), annex);
    const auto has = [&](const std::string& line) { return std::find(m.Body.begin(), m.Body.end(), line) != m.Body.end(); };
    EXPECT_TRUE(has("Art. 22^1. Za konsumenta uważa się osobę fizyczną dokonującą z przedsiębiorcą czynności prawnej niezwiązanej "
                    "bezpośrednio z jej działalnością gospodarczą lub zawodową."));
    // Footnote 12 serves two paragraphs of art. 647^1 on its page.
    EXPECT_EQ(std::count_if(m.Notes.begin(), m.Notes.end(), [](const std::string& n) { return n.rfind("*12 ", 0) == 0; }), 2);
    // No masthead, page header or superscript in brackets left.
    for (const char* text : {"DZIENNIK USTAW", "Warszawa, dnia", "Dziennik Ustaw –", "[1]"})
        for (const std::string& line : m.Body) EXPECT_EQ(line.find(text), std::string::npos) << text << " in " << line;

    const TRealFile chancellery = ConvertRealFile("kodeks-cywilny-2025.pdf");
    // Skips only the comparison of the two editions; the checks above have already run by then.
    if (!chancellery.Missing.empty()) GTEST_SKIP() << chancellery.Missing;
    const Lines labels = ArticleLabels(m);
    EXPECT_EQ(labels.size(), 1296u);
    // Compared as a truth value, so a difference prints this message instead of two lists of 1296
    // labels.
    EXPECT_TRUE(labels == ArticleLabels(Parts(chancellery.Act.Markup))) << "the same articles in the same order";
}

// The binding consolidated text of an act that is none of the codes, with a fee table in its
// annex ("≤ 2500").
TEST(ImportRealFile, PrawoBudowlaneAnnouncedInTheJournal)
{
    const TRealFile file = ConvertRealFile("prawo-budowlane-2026-tj.pdf");
    if (!file.Missing.empty()) GTEST_SKIP() << file.Missing;
    const TConvertedAct& act = file.Act;
    ASSERT_EQ(act.Error, "");
    ExpectValidMarkup(act);
    EXPECT_EQ(act.Layout, JournalConsolidatedText.Name);
    EXPECT_EQ(act.TextAddress, "Dz.U.2026.0.524");
    EXPECT_EQ(act.Title, "Prawo budowlane");
    EXPECT_EQ(act.Articles, 235);
    EXPECT_EQ(act.Footnotes, 96);
    EXPECT_TRUE(act.Warnings.empty()) << act.Warnings.front().Text;
    const TMarkup m = Parts(act.Markup);
    EXPECT_EQ(Lines(m.Body.begin(), m.Body.begin() + 5),
              (Lines{"USTAWA", "z dnia 7 lipca 1994 r.", "Prawo budowlane[*]", "Dz. U. 2026 poz. 524", "OBWIESZCZENIE"}));
    const Lines labels = ArticleLabels(m);
    ASSERT_EQ(labels.size(), 235u);
    EXPECT_EQ(labels.front(), "1");
    // A superscript label in an act other than the codes, taken from its bracketed form in the
    // Journal.
    EXPECT_NE(std::find(labels.begin(), labels.end(), "5^1"), labels.end());
    // "? 2500" is how the table's "≤ 2500" would look if the sign had no replacement in the code
    // page.
    for (const char* text : {"DZIENNIK USTAW", "Dziennik Ustaw –", "[1]", "? 2500"})
        for (const std::string& line : m.Body) EXPECT_EQ(line.find(text), std::string::npos) << text << " in " << line;
}

} // namespace
