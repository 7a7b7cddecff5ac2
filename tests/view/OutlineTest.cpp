// The table of contents as the reader sees it, from the renderer's entries over a code's
// decoded lines.
#include "Outline.h"
#include "PlikBuilder.h"
#include "RVDocument.h"
#include "Renderer.h"

#include <gtest/gtest.h>

using namespace lexoria;
using namespace lexoria::test;

namespace {

// The rows as the list shows them, and the checkpoint each leads to.
struct Shown {
    TStringList Rows;
    std::vector<std::int32_t> Checkpoints;
    std::vector<std::uint32_t> Lines;
};

Shown Outline(const std::vector<RunList>& lines)
{
    const TPlik plik = MakePlik(lines);
    TRVDocument view;
    TStringList contents;
    TAktywne aktywne;
    TRenderMap map;
    RenderLines(plik, view, contents, aktywne, {}, &map);
    const std::vector<TOutlineEntry> outline = BuildOutline(plik, contents, map);
    Shown s;
    s.Rows = OutlineTexts(outline);
    for (const TOutlineEntry& e : outline) {
        s.Checkpoints.push_back(e.Checkpoint);
        s.Lines.push_back(e.Line);
    }
    return s;
}

const std::string Ksiega = "KSI\xCAGA", Czesc = "CZ\xCA\x8C\xC6", Tytul = "TYTU\xA3", Dzial = "DZIA\xA3",
                  Rozdzial = "Rozdzia\xB3";

// The civil code's opening: the act's title, a book named by the heading under it, titles,
// divisions and chapters with their names on the next line, and a second book.
TEST(Outline, NumbersAndNamesInOneEntryNestedByRank)
{
    const Shown s = Outline({
        {{7, "USTAWA"}},
        {{0, "z dnia 23 kwietnia 1964 r."}},
        {{8, "Kodeks"}, {0, " cywilny"}},
        {{13, Ksiega}, {0, " PIERWSZA"}},
        {{11, Czesc}, {0, " OG\xD3LNA"}},
        {{15, Tytul}, {0, " I"}},
        {{0, "Przepisy wst\xEApne"}},
        {{2, "Art"}, {0, ". 1. Tekst."}},
        {{15, Tytul}, {0, " II"}},
        {{0, "Osoby"}},
        {{17, Dzial}, {0, " I"}},
        {{0, "Osoby fizyczne"}},
        {{18, Rozdzial}, {0, " I"}},
        {{0, "Zdolno\x9C\xE6 prawna"}},
        {{2, "Art"}, {0, ". 8. Tekst."}},
        {{18, Rozdzial}, {0, " 2 Miejsce zamieszkania"}}, // the name on the heading's own line
        {{0, "Nie nazwa, bo rozdzia\xB3 ju\xBF ma nazw\xEA"}},
        {{2, "Art"}, {0, ". 25. Tekst."}},
        {{13, Ksiega}, {0, " DRUGA"}},
        {{0, "W\xA3" "ASNO\x8C\xC6"}},
        {{15, Tytul}, {0, " I"}, {4, ""}}, // ends in a marker
        {{0, "W\xB3" "asno\x9C\xE6"}},
        {{2, "Art"}, {0, ". 140. Tekst."}},
    });
    EXPECT_EQ(s.Rows, (TStringList{
                          "USTAWA z dnia 23 kwietnia 1964 r.",
                          "Kodeks cywilny",
                          Ksiega + " PIERWSZA. " + Czesc + " OG\xD3LNA",
                          "   " + Tytul + " I. Przepisy wst\xEApne",
                          "   " + Tytul + " II. Osoby",
                          "      " + Dzial + " I. Osoby fizyczne",
                          "         " + Rozdzial + " I. Zdolno\x9C\xE6 prawna",
                          "         " + Rozdzial + " 2 Miejsce zamieszkania",
                          Ksiega + " DRUGA. W\xA3" "ASNO\x8C\xC6",
                          "   " + Tytul + " I. W\xB3" "asno\x9C\xE6",
                      }));
    // Each entry scrolls to its own heading's checkpoint: the book's name took none of them,
    // and a heading that ends in a marker keeps the one below its line.
    EXPECT_EQ(s.Checkpoints, (std::vector<std::int32_t>{0, 1, 2, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(s.Lines, (std::vector<std::uint32_t>{0, 2, 3, 5, 8, 10, 12, 15, 18, 20}));
}

// CZĘŚĆ OGÓLNA of the penal code is a unit of its own: it stands first and names nothing
// above it. In the code of civil procedure parts hold books.
TEST(Outline, APartIsAUnitWhereNoBookHoldsIt)
{
    EXPECT_EQ(Outline({
                          {{11, Czesc}, {0, " OG\xD3LNA"}},
                          {{18, Rozdzial}, {0, " I"}},
                          {{0, "Zasady odpowiedzialno\x9C" "ci karnej"}},
                          {{2, "Art"}, {0, ". 1. Tekst."}},
                          {{11, Czesc}, {0, " SZCZEG\xD3LNA"}},
                          {{18, Rozdzial}, {0, " XVI"}},
                      })
                  .Rows,
              (TStringList{Czesc + " OG\xD3LNA", "   " + Rozdzial + " I. Zasady odpowiedzialno\x9C" "ci karnej",
                           Czesc + " SZCZEG\xD3LNA", "   " + Rozdzial + " XVI"}));
    EXPECT_EQ(Outline({
                          {{11, Czesc}, {0, " PIERWSZA"}},
                          {{0, "Post\xEApowanie rozpoznawcze"}},
                          {{13, Ksiega}, {0, " PIERWSZA"}},
                          {{0, "Proces"}},
                          {{15, Tytul}, {0, " WST\xCAPNY"}},
                          {{0, "Przepisy og\xF3lne"}},
                          {{2, "Art"}, {0, ". 1. Tekst."}},
                          {{11, Czesc}, {0, " DRUGA"}},
                          {{0, "Post\xEApowanie zabezpieczaj\xB9" "ce"}},
                      })
                  .Rows,
              (TStringList{Czesc + " PIERWSZA. Post\xEApowanie rozpoznawcze", "   " + Ksiega + " PIERWSZA. Proces",
                           "      " + Tytul + " WST\xCAPNY. Przepisy og\xF3lne",
                           Czesc + " DRUGA. Post\xEApowanie zabezpieczaj\xB9" "ce"}));
}

} // namespace
