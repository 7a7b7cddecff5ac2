/*
 * Renders small documents, given as lines of styled runs, into the viewer's model and checks the
 * items, the contents rows, the marker numbers and the checkpoints that result. Most tests call
 * Render, which keeps the outputs of one RenderLines call together, and compare Describe's short
 * strings, so that a wrong item shows in its place among the others. The progress test calls
 * RenderLines itself to pass a callback, and the last test fills a TRVDocument by hand with no
 * renderer. Texts are CP1250 bytes, which is why Polish letters stand as escapes.
 */
#include "PlikBuilder.h"
#include "Renderer.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace lexoria;
using namespace lexoria::test;

namespace {

// Items written compactly: "T0:text" (style 0), "C2:text" (centred, style 2), "+" a text
// item continuing the line, "H" a hotspot, "K0" a checkpoint.
std::vector<std::string> Describe(const TRVDocument& v)
{
    std::vector<std::string> out;
    for (const TRVItem& item : v.Items()) {
        switch (item.Kind) {
        case ItemKind::Text:
            // "N" is text that opens a line. Centred text shows as "C" whether it opens a line or
            // not, so these strings cannot tell the two apart.
            out.push_back(std::string(item.Centred ? "C" : (item.StartsLine ? "N" : "T")) +
                          std::to_string(item.Style) + ":" + std::string(v.TextOf(item)));
            break;
        // "H!" is a hotspot that opens its line.
        case ItemKind::Hotspot: out.push_back(item.StartsLine ? "H!" : "H"); break;
        case ItemKind::Checkpoint: out.push_back("K" + std::to_string(item.Checkpoint())); break;
        }
    }
    return out;
}

struct Rendered {
    TRVDocument View;
    TStringList Contents;
    TAktywne Aktywne;
};

Rendered Render(const std::vector<RunList>& lines, TAktywne aktywne = {})
{
    Rendered r;
    // Jump numbers count up from this base, which is what makes the first marker 1000.
    r.View.FirstJumpNo = FirstMarkerJump;
    r.Aktywne = std::move(aktywne);
    RenderLines(MakePlik(lines), r.View, r.Contents, r.Aktywne);
    return r;
}

// The indent of a style 18 heading in the contents. It is not the style number in general: style
// 16 is indented by 15 spaces and style 8 by 3.
const std::string R18(18, ' ');

TEST(Renderer, BodyLinesAndAHeadingContinuedByALineWithoutPrefix)
{
    const Rendered r = Render({{{18, "Rozdzia\xB3"}, {0, " 1"}},
                               {{0, "Przepisy og\xF3lne"}},
                               {{2, "Art"}, {0, ". 1. Tekst."}},
                               {}});
    // The second line has only plain style 0 text, yet is centred in style 2 because it follows a
    // heading with no article between. The contents row takes the first line alone.
    EXPECT_EQ(Describe(r.View), (std::vector<std::string>{
                                    "K0", "C2:Rozdzia\xB3 1", "N0: ", "C2:Przepisy og\xF3lne", "N0: ",
                                    "T0:Art", "T0:. 1. Tekst.", "N0: "}));
    EXPECT_EQ(r.Contents, TStringList{R18 + "Rozdzia\xB3 1"});
    EXPECT_EQ(r.View.CheckpointCount(), 1u);
}

// An official consolidated text opens with its title block and the notice that announced it,
// with no article between them: the notice's numbered points are body text, not one long
// centred heading; a heading's name that merely holds a number stays in the heading.
TEST(Renderer, ANumberedPointEndsATitleBlockWithNoArticleAfterIt)
{
    // The \x61 is a plain letter a: written as such after \xB3 it would be read as a further digit
    // of that escape.
    const Rendered r = Render({{{6, "USTAWA"}},
                               {{0, "z dnia 23 kwietnia 1964 r."}},
                               {{0, "1. Na podstawie art. 16 ust. 1 og\xB3\x61sza si\xEA tekst."}},
                               {{0, "2) ustaw\xB9 z dnia 5 sierpnia 2025 r."}},
                               {{18, "Rozdzia\xB3"}, {0, " 1"}},
                               {{0, "2026 r. w sprawach"}},
                               {{2, "Art"}, {0, ". 1. Tekst."}}});
    const std::vector<std::string> items = Describe(r.View);
    // Looks for a whole item anywhere, so this test says nothing of the items' order.
    const auto has = [&](const std::string& item) { return std::find(items.begin(), items.end(), item) != items.end(); };
    EXPECT_TRUE(has("C2:USTAWA"));
    EXPECT_TRUE(has("C2:z dnia 23 kwietnia 1964 r."));
    EXPECT_TRUE(has("T0:1. Na podstawie art. 16 ust. 1 og\xB3\x61sza si\xEA tekst."));
    // Whether the point opens a line is left open; what matters is that it is neither centred nor
    // in style 2.
    EXPECT_TRUE(has("N0:2) ustaw\xB9 z dnia 5 sierpnia 2025 r.") || has("T0:2) ustaw\xB9 z dnia 5 sierpnia 2025 r."));
    EXPECT_TRUE(has("C2:Rozdzia\xB3 1"));
    // Starts with a number, but with no full stop or bracket right after it, unlike "1." and "2)",
    // so it is not taken for a point.
    EXPECT_TRUE(has("C2:2026 r. w sprawach"));
}

TEST(Renderer, AMarkerInAHeadingFlushesItAndTheCheckpointFollowsTheLine)
{
    const Rendered r = Render({{{18, "Rozdzia\xB3"}, {0, " 2"}, {4, ""}, {0, ""}},
                               {{2, "Art"}, {0, ". 1. Tekst "}, {4, ""}, {0, " dalej."}}},
                              {7});
    // Here K0 comes after the heading's text, where an unbroken heading has it before. The empty
    // run behind the marker still leaves a centred item, "C2:".
    EXPECT_EQ(Describe(r.View), (std::vector<std::string>{"C2:Rozdzia\xB3 2", "K0", "H", "C2:", "N0: ", "T0:Art",
                                                          "T0:. 1. Tekst ", "H", "T0: dalej.", "N0: "}));
    EXPECT_EQ(r.Contents, TStringList{R18 + "Rozdzia\xB3 2"});
    // The 7 was in the list before rendering: new markers are appended, and their numbers start at
    // 1 whatever the list already holds.
    EXPECT_EQ(r.Aktywne, (TAktywne{7, 1, 2})) << "markers are numbered within the document";
    // The n-th marker is link 999 + n.
    std::vector<std::int32_t> jumps;
    for (const TRVItem& item : r.View.Items())
        if (item.Kind == ItemKind::Hotspot) jumps.push_back(r.View.JumpNumber(item));
    EXPECT_EQ(jumps, (std::vector<std::int32_t>{1000, 1001}));
}

TEST(Renderer, OnlyTheFirstKonstytucjaHeadingIsListedButBothGetCheckpoints)
{
    const Rendered r = Render({{{23, "KONSTYTUCJA"}, {0, ""}},
                               {{2, "Art"}, {0, ". 1."}},
                               {{23, "KONSTYTUCJA"}, {0, " II"}},
                               {{3, "\xA7"}, {0, " 1."}},
                               {{8, "Kodeks"}, {0, " cywilny"}}});
    // Two rows stand against three checkpoints, so a row's index in the contents cannot serve as
    // its checkpoint's number.
    EXPECT_EQ(r.Contents, (TStringList{"KONSTYTUCJA", "   Kodeks cywilny"}));
    EXPECT_EQ(r.View.CheckpointCount(), 3u);
}

TEST(Renderer, AKonstytucjaHeadingFlushedAtAMarkerLeavesTheCountUntilAnArticle)
{
    const Rendered r = Render({{{22, "Konstytucja"}, {4, ""}, {0, ""}},
                               {{18, "Rozdzia\xB3"}, {0, " I"}},
                               {{2, "Art"}, {0, ". 1."}},
                               {{18, "Rozdzia\xB3"}, {0, " II"}}});
    // All three headings are listed, though only the chapter after the article gets a checkpoint.
    EXPECT_EQ(r.Contents, (TStringList{"Konstytucja", R18 + "Rozdzia\xB3 I", R18 + "Rozdzia\xB3 II"}));
    EXPECT_EQ(r.View.CheckpointCount(), 1u) << "no checkpoint at the marker, none for Rozdział I";
}

TEST(Renderer, AHeadingWithTextAfterItsMarkerGivesTwoEntriesAndOneCheckpoint)
{
    const Rendered r = Render({{{16, "Dzia\xB3"}, {0, " I"}, {4, ""}, {0, " Przepisy"}}});
    // The second row keeps the space that opened its run, so it begins with 15 + 1 spaces.
    EXPECT_EQ(r.Contents, (TStringList{std::string(15, ' ') + "Dzia\xB3 I", std::string(15, ' ') + " Przepisy"}));
    EXPECT_EQ(r.View.CheckpointCount(), 1u);
}

TEST(Renderer, ALineWithoutElementsLaysOutNothingAndProgressCountsEveryLine)
{
    std::vector<int> progress;
    TRVDocument v;
    TStringList contents;
    TAktywne aktywne;
    RenderLines(MakePlik({{}, {}, {{0, "a"}}, {}}), v, contents, aktywne, [&](int p) { progress.push_back(p); });
    EXPECT_EQ(Describe(v), (std::vector<std::string>{"N0:a", "N0: "}));
    // Four lines make steps of 25, and the empty ones are counted although they lay out nothing.
    EXPECT_EQ(progress, (std::vector<int>{25, 50, 75, 100}));
}

TEST(RichViewModel, TextIsSplitAtLineBreaks)
{
    TRVDocument v;
    // Empty text appended this way leaves no item, while the empty new line further down does
    // leave "N0:", which "d" then continues.
    v.AppendText("", 0);
    // A carriage return with its line feed is one break, not two.
    v.AppendText("a\r\nb\nc", 0);
    v.AppendTextNewLine("", 0);
    v.AppendText("d", 4);
    v.AppendHotspot(6, 0, true);
    EXPECT_EQ(Describe(v), (std::vector<std::string>{"N0:a", "N0:b", "N0:c", "N0:", "T4:d", "H!"}));
    // The base is set after the items were added and still counts, so numbers are not fixed when
    // an item is appended.
    v.FirstJumpNo = 10;
    // The style 4 text takes a jump number just as the hotspot does, 10 and then 11; the plain
    // items before them use up none and give -1.
    EXPECT_EQ(v.JumpNumber(v.Item(4)), 10);
    EXPECT_EQ(v.JumpNumber(v.Item(5)), 11);
    EXPECT_EQ(v.JumpNumber(v.Item(0)), -1);
}

} // namespace
