/*
 * Builds small documents in memory and compares what the HTML and text writers make of them with
 * expected strings, down to the CR LF pairs and the Windows-1250 bytes. SmallDocument supplies
 * most tests, Desktop pins the resolved colours, and a lambda supplies the picture's name, so the
 * string tests need no files. The last test goes through the save functions into a temporary
 * folder and reads the results back. Entities are expected without a closing semicolon throughout.
 */
#include "Fixtures.h"
#include "RVStyle.h"
#include "SaveFiles.h"
#include "Writers.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace lexoria;

namespace {

// The window-text colour as some desktop has it.
const ColorResolver Desktop = [](TColor c) -> std::uint32_t { return c == clWindowText ? 0x302010 : 0xFFFFFF; };

// Opened in binary so that CR LF arrives untranslated. A file that cannot be opened reads as an
// empty string, not as an error.
std::string Read(const std::filesystem::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(Writers, EscapingOfMarkupAndRunsOfSpaces)
{
    EXPECT_EQ(HtmlEscape("a < b & c"), "a &lt b &amp c");
    EXPECT_EQ(HtmlEscape("a>b"), "a&gtb");
    // In a run of spaces each one followed by another space becomes &nbsp and the last stays
    // plain: four spaces give three &nbsp and one space.
    EXPECT_EQ(HtmlEscape("x    y"), "x&nbsp&nbsp&nbsp y");
    EXPECT_EQ(HtmlEscape("x  y z"), "x&nbsp y z");
    EXPECT_EQ(HtmlEscape(" "), " ");
    // The pairs sit on the edges of the bands, so a limit moved by one point shows: 13 and 14 give
    // 4, 15 to 18 give 5, 19 to 24 give 6.
    const int sizes[][2] = {{8, 1}, {9, 2}, {10, 2}, {11, 3}, {12, 3}, {13, 4}, {14, 4}, {15, 5}, {18, 5}, {19, 6}, {24, 6}, {25, 7}};
    for (auto [points, n] : sizes) EXPECT_EQ(HtmlFontSize(points), n) << points;
}

// The selection test addresses these items by position. The checkpoint counts as item 0, so the
// heading is item 1, "Art. 1.  Tekst " is item 3 and "Art. 2." is item 7; an item added in between
// shifts them.
TRVDocument SmallDocument()
{
    TRVDocument v;
    v.FirstJumpNo = 1000;
    v.AddCheckpoint("0");
    v.AppendCentredLine("Rozdzia\xB3 1 <A&B>", HeadingStyle);
    v.AppendTextNewLine(" ", BodyStyle);
    v.AppendText("Art. 1.  Tekst ", BodyStyle);
    v.AppendHotspot(6, 0, false);
    v.AppendText(" dalej.", BodyStyle);
    v.AppendTextNewLine(" ", BodyStyle);
    v.AppendText("Art. 2.", BodyStyle);
    v.AppendHotspot(6, 0, false);
    v.AppendText("drugi", 3);
    return v;
}

TEST(Writers, HtmlFileByteForByte)
{
    const std::string html = HtmlDocument(SmallDocument(), DocumentStyleTable(), "Lexoria", Desktop,
                                          [](int, int) { return std::string("rvimg1.bmp"); });
    // The body style is opened once around the whole text, so only the heading and "drugi" carry a
    // FONT of their own. Desktop's 0x302010 holds red in its low byte and is therefore written as
    // #102030. The centred heading ends its own line, whereas " dalej." needs a BR.
    EXPECT_EQ(html,
              "<HTML>\r\n<HEAD>\r\n<TITLE>Lexoria</TITLE>\r\n"
              "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1250\">\r\n"
              "</HEAD>\r\n<BODY bgcolor=\"#EDFFEB\"\r\n      leftmargin=5>\r\n"
              "<FONT size=4 color=\"#102030\" face=\"Zuruzo\">\r\n"
              "\r\n<A name=RichViewCheckPoint0></A>\r\n"
              "<CENTER><FONT size=5 color=\"#000000\" face=\"Zuruzo\"><B>Rozdzia\xB3 1 &ltA&ampB&gt</B></FONT></CENTER>"
              " Art. 1.&nbsp Tekst <IMG src=\"rvimg1.bmp\"> dalej.<BR>\r\n"
              " Art. 2.<IMG src=\"rvimg1.bmp\"><FONT size=2 color=\"#800000\" face=\"Zuruzo\"><I>drugi</I></FONT>"
              "\r\n</FONT>\r\n</BODY></HTML>\r\n");
}

TEST(Writers, BodyFlagsAreClosedAndReopenedAroundOtherStyles)
{
    TRVStyle styles = DocumentStyleTable();
    styles.TextStyles[0].Bold = true;
    styles.TextStyles[0].Underline = true;
    TRVDocument v;
    v.AppendText("a", 0);
    v.AppendText("b", 3);
    const std::string html = HtmlDocument(v, styles, "T", Desktop, [](int, int) { return std::string(); });
    // Bold and underline belong to the outer body FONT, so they are switched off before the italic
    // run and on again after it, then closed at the end. The position of each tag is part of the
    // expectation.
    EXPECT_NE(html.find("<FONT size=4 color=\"#102030\" face=\"Zuruzo\"><B><U>\r\na"
                        "<FONT size=2 color=\"#800000\" face=\"Zuruzo\"></B></U><I>b</I><B><U></FONT>\r\n"
                        "</B></U></FONT>\r\n"),
              std::string::npos)
        << html;
}

TEST(Writers, TextFileCentresHeadingsAndStartsWithAnEmptyLine)
{
    TRVDocument v;
    v.AddCheckpoint("0");
    v.AppendCentredLine(std::string(25, 'x'), HeadingStyle);
    v.AppendTextNewLine(" ", 0);
    v.AppendText("Art. 1.", 0);
    v.AppendHotspot(6, 0, false);
    v.AppendText(" Tekst.", 0);
    v.AppendCentredLine(std::string(65, 'y'), HeadingStyle);
    v.AppendHotspot(6, 0, true);
    // The indent is half of what the heading leaves free on a line of 65 characters: (65 - 25) / 2
    // = 20 spaces, and none for the heading of 65. Hotspots leave no characters in the text.
    EXPECT_EQ(TextDocument(v),
              "\r\n" + std::string(20, ' ') + std::string(25, 'x') + "\r\n Art. 1. Tekst.\r\n" + std::string(65, 'y') +
                  "\r\n");
}

// "Zapisz z przypisami…": the given save's bytes up to the body's closing, then the footnotes
// under a rule, their blank opening lines left out, markup in them escaped.
TEST(Writers, FootnotesAfterTheTextWhenAsked)
{
    const TNotes notes = {{"", "(1)  Dz. U. Nr 12, poz. 345 <art. 5>."}, {"", "(2)  W brzmieniu", " ustalonym  dalej."}};
    const auto images = [](int, int) { return std::string("rvimg1.bmp"); };
    const std::string html = HtmlDocument(SmallDocument(), DocumentStyleTable(), "Lexoria", Desktop, images);
    const std::string closing = "\r\n</FONT>\r\n</BODY></HTML>\r\n";
    // The expected string below is spliced at this point, so the test stops here if the file does
    // not end as assumed.
    ASSERT_EQ(html.substr(html.size() - closing.size()), closing);
    EXPECT_EQ(HtmlDocument(SmallDocument(), DocumentStyleTable(), "Lexoria", Desktop, images, notes),
              html.substr(0, html.size() - closing.size()) +
                  "<BR>\r\n<HR>\r\n<P>(1)&nbsp Dz. U. Nr 12, poz. 345 &ltart. 5&gt.</P>\r\n"
                  "<P>(2)&nbsp W brzmieniu<BR>\r\n ustalonym&nbsp dalej.</P>\r\n" +
                  closing);
    const std::string text = TextDocument(SmallDocument());
    // Plain text keeps the markup characters and the double spaces as they are. Each note follows
    // a blank line, and nothing is written after the last one.
    EXPECT_EQ(TextDocument(SmallDocument(), TextLineWidth, notes),
              text + "\r\n\r\n" + std::string(20, '_') + "\r\n\r\n(1)  Dz. U. Nr 12, poz. 345 <art. 5>." +
                  "\r\n\r\n(2)  W brzmieniu\r\n ustalonym  dalej.");
}

TEST(Writers, ASelectionAcrossLinesCopiesWithCrLf)
{
    const TRVDocument v = SmallDocument();
    // From "Rozdział 1 <A&B>" offset 9 to "Art. 2." offset 4.
    EXPECT_EQ(SelectionText(v, {1, 9, 7, 4}), "1 <A&B>\r\n Art. 1.  Tekst  dalej.\r\n Art.");
    // Equal ends select nothing, even inside a text.
    EXPECT_EQ(SelectionText(v, {3, 2, 3, 2}), "");
    EXPECT_EQ(SelectionText(v, {3, 0, 3, 4}), "Art.");
}

TEST(SaveFiles, MarkersShareOnePictureAndAReadOnlyPictureIsSkipped)
{
    test::TempDir dir;
    const TRVDocument v = SmallDocument();
    const TRVStyle styles = DocumentStyleTable();
    ASSERT_TRUE(SaveAsHtml(v, styles, dir / "Kodeks.html", "Lexoria", "rvimg", true, Desktop));
    EXPECT_TRUE(std::filesystem::exists(dir / "rvimg1.bmp"));
    EXPECT_FALSE(std::filesystem::exists(dir / "rvimg2.bmp"));
    EXPECT_EQ(Read(dir / "rvimg1.bmp").substr(0, 2), "BM");

    // permissions replaces the whole mode by default, so this also takes away the owner's right to
    // write, and the next save must move on to rvimg2.bmp.
    std::filesystem::permissions(dir / "rvimg1.bmp", std::filesystem::perms::owner_read |
                                                         std::filesystem::perms::group_read |
                                                         std::filesystem::perms::others_read);
    ASSERT_TRUE(SaveAsHtml(v, styles, dir / "Kodeks2.html", "Lexoria", "rvimg", true, Desktop));
    EXPECT_NE(Read(dir / "Kodeks2.html").find("<IMG src=\"rvimg2.bmp\">"), std::string::npos);
    EXPECT_EQ(Read(dir / "Kodeks2.html").find("rvimg1"), std::string::npos);

    ASSERT_TRUE(SaveAsText(v, dir / "Kodeks.txt"));
    EXPECT_EQ(Read(dir / "Kodeks.txt").substr(0, 2), "\r\n");
    // A missing folder is reported by the return value, with no exception.
    EXPECT_FALSE(SaveAsText(v, dir / "no such folder" / "x.txt"));
}

} // namespace
