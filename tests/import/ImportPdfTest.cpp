// Whole PDFs through the importer: small acts drawn here with QPdfWriter as the official
// consolidated texts are set (PdfDrawing.h), read by pdftotext as a program of its own,
// converted into source markup and packed into a library of their own; the files it must
// refuse, each leaving the library as it was; and the official text of Kodeks cywilny from
// ../shared/isap/ end to end, when it is there.
#include "PdfDrawing.h"

#include "ActConverter.h"
#include "Amendments.h"
#include "Address.h"
#include "DocumentText.h"
#include "Fixtures.h"
#include "Folding.h"
#include "Forms.h"
#include "Importer.h"
#include "Library.h"
#include "LibrarySearch.h"
#include "MessageSink.h"
#include "PdfReader.h"
#include "Provisions.h"
#include "Query.h"
#include "References.h"
#include "Renderer.h"
#include "WordList.h"

#include <QGuiApplication>
#include <QProcess>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

// The project's root, where ../shared/isap/ holds the official texts (given by the build).
#ifndef LEXORIA_SOURCE_DIR
#define LEXORIA_SOURCE_DIR "."
#endif

using namespace lexoria;
namespace fs = std::filesystem;
namespace pdf = lexoria::test::pdf;
using lexoria::test::PdfDrawing;

namespace {

using Lines = std::vector<std::string>;

fs::path OfficialFile() { return fs::path(LEXORIA_SOURCE_DIR) / ".." / "shared" / "isap" / "kodeks-cywilny-2025.pdf"; }
// The sample library's sources, which the first import starts from (the build copies them
// beside the program as "sources").
fs::path SampleSources() { return fs::path(LEXORIA_SOURCE_DIR) / "data" / "sample"; }

std::string ReadAll(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

struct TMarkup {
    Lines Head, Body, Notes;
};

TMarkup Parts(const std::string& markup)
{
    TMarkup m;
    std::istringstream in(markup);
    bool notes = false;
    for (std::string line; std::getline(in, line);) {
        if (line == "@footnotes")
            notes = true;
        else if (line.rfind("@", 0) == 0)
            m.Head.push_back(line);
        else
            (notes ? m.Notes : m.Body).push_back(line);
    }
    return m;
}

// The lines of an act after its opening (Opening's three).
Lines AfterOpening(const Lines& body) { return Lines(body.begin() + std::min<std::ptrdiff_t>(3, std::ptrdiff_t(body.size())), body.end()); }

// The first page of a small act: its furniture, then the act's kind, date and title.
void Opening(PdfDrawing& d, const std::string& title = "Kodeks cywilny", const std::string& date = "z dnia 23 kwietnia 1964 r.",
             int pages = 1)
{
    d.Header(1, pages).Date();
    d.Y = 148.6;
    d.Centred("USTAWA").Centred(date, false).Centred(title);
}

// The next page, with the furniture every page of the current files has.
void Turn(PdfDrawing& d, int pages)
{
    d.NewPage();
    d.Header(d.Page(), pages).Date();
}

// The act in a file of its own, as pdftotext reads it and the converter turns it into markup.
class PdfAct : public ::testing::Test {
protected:
    fs::path Draw(const std::function<void(PdfDrawing&)>& draw)
    {
        const fs::path file = Dir / ("akt-" + std::to_string(++FFiles) + ".pdf");
        PdfDrawing d(file);
        draw(d);
        d.Finish();
        return file;
    }

    TConvertedAct Read(const fs::path& file, WordList& words)
    {
        const TPdfText text = ReadPdfWords(file);
        EXPECT_EQ(text.Error, "");
        TConvertedAct act = ConvertAct(text.Pages, words);
        EXPECT_EQ(act.Error, "");
        return act;
    }

    // One case of a rule: what to draw after the opening, the lines that must come after the
    // opening's three, and the notes. Every act then ends with a long article, as real acts
    // have many: the converter measures the text column on justified rows and on rows that
    // start at the left edge, which a page of short rows alone does not show.
    struct TCase {
        const char* Name;
        std::function<void(PdfDrawing&)> Draw;
        Lines Text;
        Lines Notes = {};
    };

    // Each case drawn after the opening, converted, and its lines and notes compared; the
    // acts for more checks.
    std::vector<TConvertedAct> Check(const std::vector<TCase>& cases, WordList& words)
    {
        std::vector<TConvertedAct> acts;
        for (const TCase& c : cases) {
            SCOPED_TRACE(c.Name);
            const auto draw = [&](PdfDrawing& d) {
                Opening(d);
                c.Draw(d);
                d.Article(Closing);
            };
            const TConvertedAct act = Read(Draw(draw), words);
            const TMarkup m = Parts(act.Markup);
            EXPECT_EQ(Lines(m.Body.begin(), m.Body.begin() + std::min<std::ptrdiff_t>(3, std::ptrdiff_t(m.Body.size()))),
                      (Lines{"USTAWA", "z dnia 23 kwietnia 1964 r.", "Kodeks cywilny"}));
            Lines text = c.Text;
            text.push_back(Closing);
            EXPECT_EQ(AfterOpening(m.Body), text);
            EXPECT_EQ(m.Notes, c.Notes);
            // Each footnote counted once, however many markers it serves.
            std::set<std::string> starts;
            for (const std::string& n : m.Notes)
                if (n[0] == '*') starts.insert(n);
            EXPECT_EQ(act.Footnotes + act.MarginNotes, int(starts.size()));
            acts.push_back(act);
        }
        return acts;
    }

    std::vector<TConvertedAct> Check(const std::vector<TCase>& cases)
    {
        MemoryWordList words;
        return Check(cases, words);
    }

    static constexpr const char* Closing =
        "Art. 1088. Ustawa wchodzi w życie z dniem 1 stycznia 1965 r., a przepisy wprowadzające, wydane na jej podstawie, "
        "stosuje się od tego samego dnia do wszystkich stosunków prawnych, które powstały przed jej wejściem w życie.";

    test::TempDir Dir;

private:
    int FFiles = 0;
};

// ------------------------------------------------------------------------------------------
// The rules, one table each.

// The opening: a letter-spaced kind, the journal line above it and the side box beside it
// (current files), a footnote marker on the title.
TEST_F(PdfAct, OpeningTitleJournalLineAndSideBox)
{
    struct TOpening {
        const char* Name;
        std::function<void(PdfDrawing&)> Draw;
        Lines Head, Body, Notes;
    };
    const TOpening cases[] = {
        {"a current file",
         [](PdfDrawing& d) {
             d.Header(1, 1).Date();
             d.Y = 148.6;
             d.Centred("Dz. U. 1964 Nr 16 poz. 93", false).Space(48);
             d.Margin(d.Y, {"Opracowano na", "podstawie: t.j.", "Dz. U. z 2025 r.", "poz. 1071, 1172."}, pdf::SideBoxX);
             d.Spaced("U S T AWA");
             d.Centred("z dnia 23 kwietnia 1964 r.", false).Centred("Kodeks cywilny^1)");
             d.Centred("KSIĘGA PIERWSZA").Centred("CZĘŚĆ OGÓLNA");
             d.Article("Art. 1. Kodeks niniejszy reguluje stosunki cywilnoprawne między osobami fizycznymi i osobami prawnymi.");
             d.Footnote("1)", "Niniejsza ustawa w zakresie swojej regulacji wdraża dyrektywę 2000/31/WE Parlamentu Europejskiego "
                              "i Rady z dnia 8 czerwca 2000 r.");
         },
         {"@name Kodeks cywilny", "@title-lines 3"},
         {"USTAWA", "z dnia 23 kwietnia 1964 r.", "Kodeks cywilny[*]", "Dz. U. 1964 Nr 16 poz. 93",
          "Opracowano na podstawie: t.j. Dz. U. z 2025 r. poz. 1071, 1172.", "KSIĘGA PIERWSZA", "CZĘŚĆ OGÓLNA",
          "Art. 1. Kodeks niniejszy reguluje stosunki cywilnoprawne między osobami fizycznymi i osobami prawnymi."},
         {"*1 Niniejsza ustawa w zakresie swojej regulacji wdraża dyrektywę 2000/31/WE Parlamentu Europejskiego i Rady z dnia 8 "
          "czerwca 2000 r."}},
        {"a side box reaching into the text's column, between the date and the title",
         [](PdfDrawing& d) {
             d.Header(1, 1).Date();
             d.Y = 148.6;
             d.Centred("Dz. U. 1997 Nr 98 poz. 602", false).Space(48);
             d.Spaced("U S T AWA");
             d.Centred("z dnia 20 czerwca 1997 r.", false);
             d.Margin(d.Y - 6, {"r. poz. 820, 1006,", "1676, 1734, 1843."}, 400);
             d.Space(14);
             d.Centred("Prawo o ruchu drogowym");
             d.Centred("Rozdział 1").Centred("Przepisy ogólne");
             d.Article("Art. 1. Ustawa określa zasady ruchu na drogach publicznych, w strefach zamieszkania oraz w strefach "
                       "ruchu, a także warunki dopuszczenia pojazdów do ruchu.");
         },
         {"@name Prawo o ruchu drogowym", "@title-lines 3"},
         {"USTAWA", "z dnia 20 czerwca 1997 r.", "Prawo o ruchu drogowym", "Dz. U. 1997 Nr 98 poz. 602",
          "r. poz. 820, 1006, 1676, 1734, 1843.", "Rozdział 1", "Przepisy ogólne",
          "Art. 1. Ustawa określa zasady ruchu na drogach publicznych, w strefach zamieszkania oraz w strefach ruchu, a także "
          "warunki dopuszczenia pojazdów do ruchu."},
         {}},
        {"a title with its footnote marker, no side box",
         [](PdfDrawing& d) {
             Opening(d, "Kodeks pracy^1)", "z dnia 26 czerwca 1974 r.");
             d.Centred("DZIAŁ PIERWSZY").Centred("Przepisy ogólne");
             d.Article("Art. 1. Kodeks pracy określa prawa i obowiązki pracowników i pracodawców.");
             d.Footnote("1)", "Niniejszy kodeks wdraża dyrektywy Unii Europejskiej.");
         },
         {"@name Kodeks pracy", "@title-lines 3"},
         {"USTAWA", "z dnia 26 czerwca 1974 r.", "Kodeks pracy[*]", "DZIAŁ PIERWSZY", "Przepisy ogólne",
          "Art. 1. Kodeks pracy określa prawa i obowiązki pracowników i pracodawców."},
         {"*1 Niniejszy kodeks wdraża dyrektywy Unii Europejskiej."}},
    };
    for (const TOpening& c : cases) {
        SCOPED_TRACE(c.Name);
        MemoryWordList words;
        const TConvertedAct act = Read(Draw(c.Draw), words);
        const TMarkup m = Parts(act.Markup);
        EXPECT_EQ(m.Head, c.Head);
        EXPECT_EQ(m.Body, c.Body);
        EXPECT_EQ(m.Notes, c.Notes);
        EXPECT_EQ(act.MarginNotes, 0) << "the side box is a line of the opening, not a margin note";
    }
}

TEST_F(PdfAct, RaisedNumbersInLabelsAndAsFootnoteMarkers)
{
    const std::vector<TCase> cases = {
        {"a raised label beside a plain one",
         [](PdfDrawing& d) {
             d.Article("Art. 22. Osoba fizyczna ma zdolność prawną.");
             d.Article("Art. 22^1. Za konsumenta uważa się osobę fizyczną dokonującą z przedsiębiorcą czynności prawnej "
                       "niezwiązanej bezpośrednio z jej działalnością gospodarczą lub zawodową.");
             d.Article("Art. 221. Przepis o numerze bez podniesionej części.");
         },
         {"Art. 22. Osoba fizyczna ma zdolność prawną.",
          "Art. 22^1. Za konsumenta uważa się osobę fizyczną dokonującą z przedsiębiorcą czynności prawnej niezwiązanej "
          "bezpośrednio z jej działalnością gospodarczą lub zawodową.",
          "Art. 221. Przepis o numerze bez podniesionej części."}},
        {"two raised digits, and a paragraph on the article's row",
         [](PdfDrawing& d) {
             d.Article("Art. 449^10. § 1. Jeżeli poszkodowanym jest konsument, nie można wyłączyć ani ograniczyć "
                       "odpowiedzialności określonej w przepisach niniejszego tytułu.");
         },
         {"Art. 449^10. § 1. Jeżeli poszkodowanym jest konsument, nie można wyłączyć ani ograniczyć odpowiedzialności "
          "określonej w przepisach niniejszego tytułu."}},
        {"raised numbers in references",
         [](PdfDrawing& d) { d.Article("Art. 385^4. Przepisy art. 33^1 § 1 oraz art. 385^1–385^3 stosuje się odpowiednio."); },
         {"Art. 385^4. Przepisy art. 33^1 § 1 oraz art. 385^1–385^3 stosuje się odpowiednio."}},
        {"footnote markers inside a sentence and at a unit's end",
         [](PdfDrawing& d) {
             d.Article("Art. 1. Pierwszy przepis^1) zmieniony ustawą.");
             d.Article("Art. 2. (uchylony)^2)");
             d.Footnote("1)", "Zmieniony przez ustawę z dnia 2 lutego 1996 r.");
             d.Footnote("2)", "Uchylony przez ustawę z dnia 28 lipca 1990 r.");
         },
         {"Art. 1. Pierwszy przepis [*] zmieniony ustawą.", "Art. 2. (uchylony)[*]"},
         {"*1 Zmieniony przez ustawę z dnia 2 lutego 1996 r.", "*2 Uchylony przez ustawę z dnia 28 lipca 1990 r."}},
    };
    for (const TConvertedAct& act : Check(cases)) EXPECT_TRUE(act.Warnings.empty()) << act.Warnings.front().Text;
}

// The running header, the page numbers and the date go, whichever kind of file; a sentence
// runs on from one page to the next past the footnotes at the first page's foot.
TEST_F(PdfAct, FurnitureGoesAndTheTextRunsOnAcrossPages)
{
    struct TFurniture {
        const char* Name;
        bool Current;             // header and date (current files) or a centred number (older)
        const char* FirstNumber;  // older files: the page numbers
        const char* SecondNumber;
        bool Top;                 // the numbers above the text, not at the foot
        bool Footnote;
    };
    const TFurniture cases[] = {
        {"header and date", true, "", "", false, false},
        {"header and date, and a footnote at the foot", true, "", "", false, true},
        {"centred page numbers of older files at the foot, and a footnote", false, "- 1 -", "-2-", false, true},
        {"centred page numbers of older files at the top", false, "- 1 -", "-2-", true, false},
    };
    for (const TFurniture& c : cases) {
        SCOPED_TRACE(c.Name);
        const auto draw = [&](PdfDrawing& d) {
            if (c.Current) {
                Opening(d, "Kodeks cywilny", "z dnia 23 kwietnia 1964 r.", 2);
            } else {
                d.Y = 148.6;
                d.Centred("USTAWA").Centred("z dnia 23 kwietnia 1964 r.", false).Centred("Kodeks cywilny");
                d.PageNumber(c.FirstNumber, c.Top);
            }
            d.Y = 610;
            d.Full(pdf::Indent, std::string("Art. 5. Nie można czynić ze swego prawa użytku, który by był sprzeczny") +
                                    (c.Footnote ? "^1) ze" : " ze"));
            d.Full(pdf::Left, "społeczno-gospodarczym przeznaczeniem tego prawa lub z zasadami współżycia");
            if (c.Footnote) d.Footnote("1)", "Przypis na dole pierwszej strony.");
            if (c.Current) {
                Turn(d, 2);
            } else {
                d.NewPage();
                d.PageNumber(c.SecondNumber, c.Top);
            }
            d.Row(pdf::Left, "społecznego. Takie działanie nie korzysta z ochrony.").Space();
            d.Article("Art. 6. Ciężar udowodnienia faktu spoczywa na osobie, która z faktu tego wywodzi skutki prawne.");
        };
        MemoryWordList words;
        const TConvertedAct act = Read(Draw(draw), words);
        const TMarkup m = Parts(act.Markup);
        EXPECT_EQ(AfterOpening(m.Body),
                  (Lines{std::string("Art. 5. Nie można czynić ze swego prawa użytku, który by był sprzeczny") +
                             (c.Footnote ? " [*]" : "") +
                             " ze społeczno-gospodarczym przeznaczeniem tego prawa lub z zasadami współżycia społecznego. "
                             "Takie działanie nie korzysta z ochrony.",
                         "Art. 6. Ciężar udowodnienia faktu spoczywa na osobie, która z faktu tego wywodzi skutki prawne."}));
        EXPECT_EQ(m.Notes, c.Footnote ? Lines{"*1 Przypis na dole pierwszej strony."} : Lines{});
        for (const char* furniture : {"Kancelaria", "1/2", "2/2", "2025-11-13", "- 1 -", "-2-"})
            EXPECT_EQ(act.Markup.find(furniture), std::string::npos) << furniture;
        EXPECT_EQ(act.Pages, 2);
    }
}

TEST_F(PdfAct, FootnotesJoinedAcrossPagesInMarkerOrderUnderTheirNumbers)
{
    const std::vector<TCase> cases = {
        {"a footnote that runs on to the next page",
         [](PdfDrawing& d) {
             d.Article("Art. 1. Pierwszy przepis^1) zmieniony.");
             d.Footnote("1)", "Z dniem 15 lipca 2006 r. na podstawie wyroku Trybunału Konstytucyjnego z dnia", true);
             Turn(d, 2);
             d.Article("Art. 2. Drugi przepis^2) zmieniony.");
             d.FootText("15 marca 2005 r. sygn. akt K 9/04 (Dz. U. poz. 462).");
             d.Footnote("2)", "Drugi przypis.");
         },
         {"Art. 1. Pierwszy przepis [*] zmieniony.", "Art. 2. Drugi przepis [*] zmieniony."},
         {"*1 Z dniem 15 lipca 2006 r. na podstawie wyroku Trybunału Konstytucyjnego z dnia 15 marca 2005 r. sygn. akt K 9/04 "
          "(Dz. U. poz. 462).",
          "*2 Drugi przypis."}},
        {"a footnote that lists, its list's numbers kept",
         [](PdfDrawing& d) {
             d.Article("Art. 1. Kodeks niniejszy reguluje stosunki cywilnoprawne^1).");
             d.Footnote("1)", "Niniejsza ustawa w zakresie swojej regulacji wdraża:");
             d.FootText("1) dyrektywę pierwszą;");
             d.FootText("2) dyrektywę drugą.");
         },
         {"Art. 1. Kodeks niniejszy reguluje stosunki cywilnoprawne.[*]"},
         {"*1 Niniejsza ustawa w zakresie swojej regulacji wdraża:", "  1) dyrektywę pierwszą;", "  2) dyrektywę drugą."}},
        {"a footnote that serves later markers of its number (\"Obecnie minister właściwy …\")",
         [](PdfDrawing& d) {
             d.Article("Art. 1. Minister Pracy^1) określa wzór świadectwa pracy.");
             d.Footnote("1)", "Obecnie minister właściwy do spraw pracy.");
             Turn(d, 2);
             d.Article("Art. 2. Minister Pracy^1) określa wzór umowy.");
         },
         {"Art. 1. Minister Pracy [*] określa wzór świadectwa pracy.", "Art. 2. Minister Pracy [*] określa wzór umowy."},
         {"*1 Obecnie minister właściwy do spraw pracy.", "*1 Obecnie minister właściwy do spraw pracy."}},
        {"stars of older files",
         [](PdfDrawing& d) {
             d.Article("Art. 4. Przepis^*) w starszym zapisie.");
             d.Article("Art. 5. Inny przepis^**) w starszym zapisie.");
             d.Footnote("*)", "Przypis oznaczony gwiazdką.");
             d.Footnote("**)", "Przypis oznaczony dwiema gwiazdkami.");
         },
         {"Art. 4. Przepis [*] w starszym zapisie.", "Art. 5. Inny przepis [*] w starszym zapisie."},
         {"* Przypis oznaczony gwiazdką.", "* Przypis oznaczony dwiema gwiazdkami."}},
    };
    for (const TConvertedAct& act : Check(cases)) EXPECT_TRUE(act.Warnings.empty()) << act.Warnings.front().Text;
}

// A note in the right margin is a footnote whose marker ends the unit it stands beside,
// taken in the order of the markers with the footnotes of the page foot.
TEST_F(PdfAct, MarginNoteEndsTheUnitBesideIt)
{
    const std::vector<TCase> cases = {
        {"beside the first rows of a paragraph in brackets",
         [](PdfDrawing& d) {
             d.Paragraph(pdf::Indent, pdf::Left,
                         "Art. 385^5. § 1. Przepisy dotyczące konsumenta stosuje się do osoby fizycznej zawierającej umowę "
                         "bezpośrednio związaną z jej działalnością gospodarczą.");
             const double y = d.Y;
             d.Paragraph(pdf::Indent, pdf::Left,
                         "<§ 1^1. Jeżeli z treści umowy, która ma być zawarta, nie wynika, czy posiada ona charakter zawodowy "
                         "dla osoby fizycznej, o której mowa w § 1, osoba ta może złożyć oświadczenie.>");
             d.Paragraph(pdf::Indent, pdf::Left, "§ 2. (uchylony)");
             d.Margin(y + 9, {"Dodany § 1^1 w", "art. 385^5 wejdzie", "w życie z dn.", "27.11.2025 r."});
         },
         {"Art. 385^5. § 1. Przepisy dotyczące konsumenta stosuje się do osoby fizycznej zawierającej umowę bezpośrednio "
          "związaną z jej działalnością gospodarczą.",
          "§ 1^1. <Jeżeli z treści umowy, która ma być zawarta, nie wynika, czy posiada ona charakter zawodowy dla osoby "
          "fizycznej, o której mowa w § 1, osoba ta może złożyć oświadczenie.>[*]",
          "§ 2. (uchylony)"},
         {"*m Dodany § 1^1 w art. 385^5 wejdzie w życie z dn. 27.11.2025 r."}},
        {"beside a one-row article between two others",
         [](PdfDrawing& d) {
             d.Article("Art. 10. Krótki przepis.");
             const double y = d.Y;
             d.Article("Art. 11. Przepis, który wejdzie w życie później.");
             d.Article("Art. 12. Dalszy przepis.");
             d.Margin(y + 9, {"Art. 11 wejdzie", "w życie z dn.", "1.01.2026 r."});
         },
         {"Art. 10. Krótki przepis.", "Art. 11. Przepis, który wejdzie w życie później.[*]", "Art. 12. Dalszy przepis."},
         {"*m Art. 11 wejdzie w życie z dn. 1.01.2026 r."}},
        {"between two footnotes, in the order of the markers",
         [](PdfDrawing& d) {
             d.Article("Art. 20. Przepis^1) zmieniony.");
             const double y = d.Y;
             d.Article("Art. 21. Przepis, który wejdzie w życie później.");
             d.Article("Art. 22. Przepis^2) zmieniony.");
             d.Margin(y + 9, {"Art. 21 wejdzie", "w życie później."});
             d.Footnote("1)", "Pierwszy przypis.");
             d.Footnote("2)", "Drugi przypis.");
         },
         {"Art. 20. Przepis [*] zmieniony.", "Art. 21. Przepis, który wejdzie w życie później.[*]", "Art. 22. Przepis [*] zmieniony."},
         {"*1 Pierwszy przypis.", "*m Art. 21 wejdzie w życie później.", "*2 Drugi przypis."}},
    };
    const std::vector<TConvertedAct> acts = Check(cases);
    ASSERT_EQ(acts.size(), cases.size());
    for (const TConvertedAct& act : acts) EXPECT_EQ(act.MarginNotes, 1);
}

TEST_F(PdfAct, CentredHeadingsAndTheirNames)
{
    const std::vector<TCase> cases = {
        {"a heading and its name",
         [](PdfDrawing& d) {
             d.Centred("Rozdział I").Centred("Przepisy ogólne");
             d.Article("Art. 1. Przepis pierwszy.");
         },
         {"Rozdział I", "Przepisy ogólne", "Art. 1. Przepis pierwszy."}},
        {"a name over two rows",
         [](PdfDrawing& d) {
             d.Centred("DZIAŁ III").Centred(Lines{"Wykonanie i skutki niewykonania zobowiązań", "z umów wzajemnych"});
             d.Article("Art. 487. Przepis pierwszy.");
         },
         {"DZIAŁ III", "Wykonanie i skutki niewykonania zobowiązań z umów wzajemnych", "Art. 487. Przepis pierwszy."}},
        {"headings one under another",
         [](PdfDrawing& d) {
             d.Centred("KSIĘGA DRUGA").Centred("WŁASNOŚĆ I INNE PRAWA RZECZOWE").Centred("TYTUŁ I").Centred("Własność");
             d.Centred("DZIAŁ I").Centred("Przepisy ogólne");
             d.Article("Art. 140. Przepis pierwszy.");
         },
         {"KSIĘGA DRUGA", "WŁASNOŚĆ I INNE PRAWA RZECZOWE", "TYTUŁ I", "Własność", "DZIAŁ I", "Przepisy ogólne",
          "Art. 140. Przepis pierwszy."}},
        {"a name that starts with a heading word",
         [](PdfDrawing& d) {
             d.Centred("Oddział 3").Centred("Dział spadku");
             d.Article("Art. 1035. Przepis pierwszy.");
         },
         // the name is a plain line, not a heading of its own
         {"Oddział 3", "\\Dział spadku", "Art. 1035. Przepis pierwszy."}},
    };
    Check(cases);
}

// An article's label at a row's start with its text (current files), or centred on a row of
// its own with its text below (older files): one line either way.
TEST_F(PdfAct, ArticleLabelWithItsTextOrCentredAlone)
{
    const std::vector<TCase> cases = {
        {"at a row's start",
         [](PdfDrawing& d) {
             d.Article("Art. 5. Nie można czynić ze swego prawa użytku, który by był sprzeczny ze społeczno-gospodarczym "
                       "przeznaczeniem tego prawa lub z zasadami współżycia społecznego.");
             d.Article("Art. 6. Ciężar udowodnienia faktu spoczywa na osobie, która z faktu tego wywodzi skutki prawne.");
         },
         {"Art. 5. Nie można czynić ze swego prawa użytku, który by był sprzeczny ze społeczno-gospodarczym przeznaczeniem "
          "tego prawa lub z zasadami współżycia społecznego.",
          "Art. 6. Ciężar udowodnienia faktu spoczywa na osobie, która z faktu tego wywodzi skutki prawne."}},
        {"centred alone, its text below",
         [](PdfDrawing& d) {
             d.Centred("Art. 5.");
             d.Paragraph(pdf::Indent, pdf::Left,
                         "Nie można czynić ze swego prawa użytku, który by był sprzeczny ze społeczno-gospodarczym "
                         "przeznaczeniem tego prawa lub z zasadami współżycia społecznego.")
                 .Space();
             d.Centred("Art. 6.");
             d.Paragraph(pdf::Indent, pdf::Left, "Ciężar udowodnienia faktu spoczywa na osobie, która z faktu tego wywodzi skutki prawne.");
         },
         {"Art. 5. Nie można czynić ze swego prawa użytku, który by był sprzeczny ze społeczno-gospodarczym przeznaczeniem "
          "tego prawa lub z zasadami współżycia społecznego.",
          "Art. 6. Ciężar udowodnienia faktu spoczywa na osobie, która z faktu tego wywodzi skutki prawne."}},
        {"centred alone under a heading, its paragraphs below",
         [](PdfDrawing& d) {
             d.Centred("Rozdział I").Centred("Zdolność prawna");
             d.Centred("Art. 8.");
             d.Paragraph(pdf::Indent, pdf::Left, "§ 1. Każdy człowiek od chwili urodzenia ma zdolność prawną.");
             d.Paragraph(pdf::Indent, pdf::Left, "§ 2. (uchylony)");
         },
         {"Rozdział I", "Zdolność prawna", "Art. 8. § 1. Każdy człowiek od chwili urodzenia ma zdolność prawną.", "§ 2. (uchylony)"}},
    };
    Check(cases);
}

// Paragraphs, ustępy, points, letters and tirets each on a line of their own; a number or a
// "§" that opens a row inside a sentence is no label.
TEST_F(PdfAct, EveryUnitOnALineOfItsOwn)
{
    const double LetterText = 105.98, TiretText = 117.0;
    const std::vector<TCase> cases = {
        {"paragraphs",
         [](PdfDrawing& d) {
             d.Paragraph(pdf::Indent, pdf::Left,
                         "Art. 922. § 1. Prawa i obowiązki majątkowe zmarłego przechodzą z chwilą jego śmierci na jedną lub "
                         "kilka osób stosownie do przepisów księgi niniejszej.");
             d.Paragraph(pdf::Indent, pdf::Left, "§ 2. Nie należą do spadku prawa i obowiązki zmarłego ściśle związane z jego osobą.");
         },
         {"Art. 922. § 1. Prawa i obowiązki majątkowe zmarłego przechodzą z chwilą jego śmierci na jedną lub kilka osób "
          "stosownie do przepisów księgi niniejszej.",
          "§ 2. Nie należą do spadku prawa i obowiązki zmarłego ściśle związane z jego osobą."}},
        {"ustępy",
         [](PdfDrawing& d) {
             d.Paragraph(pdf::Indent, pdf::Left, "Art. 10. 1. Pełnoletnim jest, kto ukończył lat osiemnaście.");
             d.Paragraph(pdf::Indent, pdf::Left,
                         "2. Przez zawarcie małżeństwa małoletni uzyskuje pełnoletność. Nie traci jej w razie unieważnienia "
                         "małżeństwa.");
         },
         {"Art. 10. 1. Pełnoletnim jest, kto ukończył lat osiemnaście.",
          "2. Przez zawarcie małżeństwa małoletni uzyskuje pełnoletność. Nie traci jej w razie unieważnienia małżeństwa."}},
        {"points, letters and tirets",
         [&](PdfDrawing& d) {
             d.Paragraph(pdf::Indent, pdf::Left, "Art. 1031. § 2. Minister Sprawiedliwości określi, w drodze rozporządzenia:");
             d.Item(pdf::Left, pdf::Indent, "1)", "wzór wykazu inwentarza obejmujący:");
             d.Item(pdf::Indent, LetterText, "a)", "dane, o których mowa w art. 1031^1 § 3,");
             d.Item(pdf::Indent, LetterText, "b)", "imię i nazwisko, numer Powszechnego Elektronicznego Systemu Ewidencji "
                                                   "Ludności (PESEL), jeżeli został nadany, oraz ostatni adres spadkodawcy:");
             d.Item(LetterText, TiretText, "–", "w kraju,");
             d.Item(LetterText, TiretText, "–", "za granicą;");
             d.Item(pdf::Left, pdf::Indent, "2)", "sposób udostępnienia druków wzoru wykazu inwentarza.");
         },
         {"Art. 1031. § 2. Minister Sprawiedliwości określi, w drodze rozporządzenia:", "1) wzór wykazu inwentarza obejmujący:",
          "a) dane, o których mowa w art. 1031^1 § 3,",
          "b) imię i nazwisko, numer Powszechnego Elektronicznego Systemu Ewidencji Ludności (PESEL), jeżeli został nadany, "
          "oraz ostatni adres spadkodawcy:",
          "– w kraju,", "– za granicą;", "2) sposób udostępnienia druków wzoru wykazu inwentarza."}},
        {"a paragraph sign that opens a row inside a sentence",
         [](PdfDrawing& d) {
             d.Paragraph(pdf::Indent, pdf::Left, "Art. 7. § 1. Przepis pierwszy.");
             d.Full(pdf::Indent, "§ 2. Przepis ten stosuje się odpowiednio w przypadku, o którym mowa w");
             d.Row(pdf::Left, "§ 4. zdanie drugie.");
         },
         {"Art. 7. § 1. Przepis pierwszy.", "§ 2. Przepis ten stosuje się odpowiednio w przypadku, o którym mowa w § 4. zdanie drugie."}},
        {"a number after an abbreviation at a row's end",
         [](PdfDrawing& d) {
             d.Paragraph(pdf::Indent, pdf::Left, "Art. 8. 1. Przepis pierwszy.");
             d.Full(pdf::Indent, "2. Przepisu nie stosuje się do umów, o których mowa w art. 5 ust.");
             d.Row(pdf::Left, "2. zdanie pierwsze.");
         },
         {"Art. 8. 1. Przepis pierwszy.", "2. Przepisu nie stosuje się do umów, o których mowa w art. 5 ust. 2. zdanie pierwsze."}},
    };
    Check(cases);
}

// A unit whose label opens inside "<" ">" (not yet in force) or "[" "]" (the wording it
// replaces) still starts its line with the label.
TEST_F(PdfAct, BracketsMoveBehindTheLabel)
{
    const std::vector<TCase> cases = {
        {"a paragraph",
         [](PdfDrawing& d) {
             d.Paragraph(pdf::Indent, pdf::Left, "Art. 1. § 1. Przepis pierwszy.");
             d.Paragraph(pdf::Indent, pdf::Left,
                         "<§ 1^1. Jeżeli z treści umowy, która ma być zawarta, nie wynika, czy posiada ona charakter zawodowy, "
                         "osoba ta może złożyć oświadczenie.>");
         },
         {"Art. 1. § 1. Przepis pierwszy.",
          "§ 1^1. <Jeżeli z treści umowy, która ma być zawarta, nie wynika, czy posiada ona charakter zawodowy, osoba ta może "
          "złożyć oświadczenie.>"}},
        {"an article", [](PdfDrawing& d) { d.Article("<Art. 10^1. Przepis dodany, który wejdzie w życie później.>"); },
         {"Art. 10^1. <Przepis dodany, który wejdzie w życie później.>"}},
        {"an ustęp and a point",
         [](PdfDrawing& d) {
             d.Paragraph(pdf::Indent, pdf::Left, "Art. 2. 1. Przepis pierwszy zawiera:");
             d.Item(pdf::Left, pdf::Indent, "1)", "punkt pierwszy,");
             d.Item(pdf::Left, pdf::Indent, "<2)", "punkt dodany.>");
             d.Paragraph(pdf::Indent, pdf::Left, "<2. Ustęp dodany.>");
         },
         {"Art. 2. 1. Przepis pierwszy zawiera:", "1) punkt pierwszy,", "2) <punkt dodany.>", "2. <Ustęp dodany.>"}},
        {"the wording replaced",
         [](PdfDrawing& d) {
             d.Paragraph(pdf::Indent, pdf::Left, "Art. 3. § 1. Przepis pierwszy.");
             d.Paragraph(pdf::Indent, pdf::Left, "[§ 2. Dawne brzmienie przepisu.]");
         },
         {"Art. 3. § 1. Przepis pierwszy.", "§ 2. [Dawne brzmienie przepisu.]"}},
    };
    Check(cases);
}

// Articles follow the order of their labels; a label that repeats or runs backwards is a
// damaged or misread file, refused with the page it stands on. The act itself gives a unit
// twice only in brackets, in the wording in force until a change its footnote names, or in
// a quotation of another act.
TEST_F(PdfAct, ArticlesOutOfOrderAreRefusedNamingThePage)
{
    struct TOrder {
        const char* Name;
        std::function<void(PdfDrawing&)> Draw;
        std::string Error; // empty: imported
    };
    const std::vector<TOrder> cases = {
        {"an article repeated on the next page",
         [](PdfDrawing& d) {
             d.Article("Art. 5. Przepis piąty.");
             d.Article("Art. 6. Przepis szósty.");
             Turn(d, 2);
             d.Y = pdf::FirstRow;
             d.Article("Art. 6. Przepis szósty.");
         },
         "s. 2: art. 6 po art. 6 ze s. 1 — artykuły powtarzają się albo cofają, więc tekst jest uszkodzony albo źle odczytany"},
        {"labels running backwards",
         [](PdfDrawing& d) {
             d.Article("Art. 22^1. Przepis.");
             d.Article("Art. 22. Przepis.");
         },
         "s. 1: art. 22 po art. 22^1 — artykuły powtarzają się albo cofają, więc tekst jest uszkodzony albo źle odczytany"},
        {"raised labels in their order",
         [](PdfDrawing& d) {
             for (const char* label : {"22", "22^1", "22^2", "22a", "221"}) d.Article(std::string("Art. ") + label + ". Przepis.");
         },
         ""},
        {"the wording replaced and the one to come",
         [](PdfDrawing& d) {
             d.Article("Art. 5. Przepis piąty.");
             d.Article("[Art. 6. Dawne brzmienie.]");
             d.Article("<Art. 6. Nowe brzmienie.>");
             d.Article("Art. 7. [Dawne brzmienie siódmego.]");
             d.Article("Art. 7. <Nowe brzmienie siódmego.>");
         },
         ""},
        {"two wordings marked by their footnotes",
         [](PdfDrawing& d) {
             d.Article("Art. 184.^17) Rzecz znaleziona w dawnym brzmieniu.");
             d.Article("Art. 184.^18) Rzecz znaleziona w nowym brzmieniu.");
             d.Footnote("17)", "W tym brzmieniu obowiązuje do wejścia w życie zmiany, o której mowa w odnośniku 18.");
             d.Footnote("18)", "W brzmieniu ustalonym przez art. 2 ustawy z dnia 23 stycznia 2026 r. (Dz. U. poz. 184).");
         },
         ""},
        {"the same two wordings with any other footnote",
         [](PdfDrawing& d) {
             d.Article("Art. 184.^17) Rzecz znaleziona w dawnym brzmieniu.");
             d.Article("Art. 184.^18) Rzecz znaleziona w nowym brzmieniu.");
             d.Footnote("17)", "Zmieniony przez art. 1 ustawy z dnia 2 lutego 1996 r.");
             d.Footnote("18)", "W brzmieniu ustalonym przez art. 2 ustawy z dnia 23 stycznia 2026 r. (Dz. U. poz. 184).");
         },
         "s. 1: art. 184 po art. 184 — artykuły powtarzają się albo cofają, więc tekst jest uszkodzony albo źle odczytany"},
        {"articles of another act quoted",
         [](PdfDrawing& d) {
             d.Article("Art. 5. Nie obejmuje art. 13 i art. 16 ustawy zmieniającej, które stanowią:");
             d.Article("„Art. 13. Do umów zawartych wcześniej stosuje się przepisy dotychczasowe.");
             d.Article("Art. 16. Ustawa wchodzi w życie z dniem 1 marca 2026 r.”");
             d.Article("Art. 6. Przepis szósty.");
         },
         ""},
    };
    for (const TOrder& c : cases) {
        SCOPED_TRACE(c.Name);
        const fs::path file = Draw([&](PdfDrawing& d) {
            Opening(d);
            c.Draw(d);
            d.Article(Closing);
        });
        const TPdfText text = ReadPdfWords(file);
        ASSERT_EQ(text.Error, "");
        MemoryWordList words;
        const TConvertedAct act = ConvertAct(text.Pages, words);
        EXPECT_EQ(act.Error, c.Error);
        EXPECT_EQ(act.Markup.empty(), !c.Error.empty());
    }
}

// A word broken at a row's end with "-": joined when the word list knows the whole word,
// the hyphen kept when only the part after it is a word, joined when neither is.
TEST_F(PdfAct, WordsBrokenAtARowsEnd)
{
    struct THyphen {
        const char *Name, *Row, *Next, *Text;
    };
    const THyphen cases[] = {
        {"a word the list knows", "Art. 7. Spółka, która w czasie postępowania stała się nie-", "wypłacalna, odpowiada za długi.",
         "Art. 7. Spółka, która w czasie postępowania stała się niewypłacalna, odpowiada za długi."},
        {"a compound", "Art. 7. Nie można czynić użytku sprzecznego ze społeczno-", "gospodarczym przeznaczeniem prawa.",
         "Art. 7. Nie można czynić użytku sprzecznego ze społeczno-gospodarczym przeznaczeniem prawa."},
        {"a compound broken at its own hyphen", "Art. 7. Nie można czynić użytku sprzecznego ze społeczno-",
         "-gospodarczym przeznaczeniem prawa.",
         "Art. 7. Nie można czynić użytku sprzecznego ze społeczno-gospodarczym przeznaczeniem prawa."},
        {"a rare word the list lacks", "Art. 7. Całkowita kwota kosztów kredytu obejmuje koszty pozaodset-",
         "kowych opłat i prowizji.", "Art. 7. Całkowita kwota kosztów kredytu obejmuje koszty pozaodsetkowych opłat i prowizji."},
        {"a range of years", "Art. 7. Przepisy obowiązujące w okresie przejściowym w latach 1964-",
         "1965 stosuje się nadal.", "Art. 7. Przepisy obowiązujące w okresie przejściowym w latach 1964-1965 stosuje się nadal."},
    };
    for (const THyphen& c : cases) {
        SCOPED_TRACE(c.Name);
        MemoryWordList words{"niewypłacalna", "wypłacalna", "gospodarczym"};
        Check({{c.Name,
                [&](PdfDrawing& d) {
                    d.Full(pdf::Indent, c.Row);
                    d.Row(pdf::Left, c.Next);
                },
                {c.Text}}},
              words);
    }
}

// Text that Windows-1250 lacks: its nearest form, or "?" with a warning that names the page.
TEST_F(PdfAct, CharactersOutsideTheCodePage)
{
    struct TChar {
        const char *Name, *Text, *Written;
        const char* Warning; // empty: none
    };
    const TChar cases[] = {
        {"a minus sign", "Art. 2. Stopa wynosi −1 punkt.", "Art. 2. Stopa wynosi -1 punkt.", ""},
        {"quotation marks and a dash of the code page", "Art. 2. Tak zwany „zadatek” – to kwota.",
         "Art. 2. Tak zwany „zadatek” – to kwota.", ""},
        {"a snowman", "Art. 2. Znak ☃ nie istnieje.", "Art. 2. Znak ? nie istnieje.", "U+2603"},
    };
    for (const TChar& c : cases) {
        SCOPED_TRACE(c.Name);
        const auto draw = [&](PdfDrawing& d) {
            Opening(d, "Kodeks cywilny", "z dnia 23 kwietnia 1964 r.", 2);
            d.Article("Art. 1. Przepis na pierwszej stronie.");
            Turn(d, 2);
            d.Article(c.Text);
        };
        MemoryWordList words;
        const TConvertedAct act = Read(Draw(draw), words);
        EXPECT_EQ(AfterOpening(Parts(act.Markup).Body), (Lines{"Art. 1. Przepis na pierwszej stronie.", c.Written}));
        if (*c.Warning) {
            ASSERT_EQ(act.Warnings.size(), 1u);
            EXPECT_EQ(act.Warnings[0].Page, 2);
            EXPECT_NE(act.Warnings[0].Text.find(c.Warning), std::string::npos) << act.Warnings[0].Text;
        } else {
            EXPECT_TRUE(act.Warnings.empty()) << act.Warnings.front().Text;
        }
    }
}

// ------------------------------------------------------------------------------------------
// Into the user's library.

// Every file and folder under a folder, with the files' bytes.
std::map<std::string, std::string> Snapshot(const fs::path& folder)
{
    std::map<std::string, std::string> entries;
    for (const auto& e : fs::recursive_directory_iterator(folder)) {
        const std::string name = fs::relative(e.path(), folder).generic_string();
        if (e.is_directory())
            entries[name + "/"] = "";
        else
            entries[name] = ReadAll(e.path());
    }
    return entries;
}

// The names that differ between two snapshots, for a message.
std::string Differences(const std::map<std::string, std::string>& a, const std::map<std::string, std::string>& b)
{
    std::string out;
    for (const auto& [name, bytes] : a)
        if (!b.count(name) || b.at(name) != bytes) out += " " + name;
    for (const auto& [name, bytes] : b)
        if (!a.count(name)) out += " +" + name;
    return out;
}

// Small acts of two codes.
void DrawKodeksCywilny(const fs::path& file)
{
    PdfDrawing d(file);
    Opening(d);
    d.Centred("KSIĘGA PIERWSZA").Centred("CZĘŚĆ OGÓLNA");
    d.Article("Art. 1. Kodeks niniejszy reguluje stosunki cywilnoprawne między osobami fizycznymi i osobami prawnymi^1).");
    d.Article("Art. 22^1. Za konsumenta uważa się osobę fizyczną dokonującą z przedsiębiorcą czynności prawnej niezwiązanej "
              "bezpośrednio z jej działalnością gospodarczą lub zawodową.");
    d.Article("Art. 221. Przepis o numerze bez podniesionej części.");
    d.Article("Art. 415. Kto z winy swej wyrządził drugiemu szkodę, obowiązany jest do jej naprawienia.");
    d.Footnote("1)", "Zmieniony przez art. 1 ustawy z dnia 2 lutego 1996 r. (Dz. U. 1996. 24. 110).");
}

void DrawKodeksPracy(const fs::path& file)
{
    PdfDrawing d(file);
    Opening(d, "Kodeks pracy", "z dnia 26 czerwca 1974 r.");
    d.Centred("DZIAŁ PIERWSZY").Centred("Przepisy ogólne");
    d.Article("Art. 1. Kodeks pracy określa prawa i obowiązki pracowników i pracodawców.");
    d.Article("Art. 2. Pracownikiem jest osoba zatrudniona na podstawie umowy o pracę.");
}

// A PDF of empty pages written out by hand (QPdfWriter takes long over thousands of pages in
// a sanitizer's build): the catalogue, one page tree, the pages, the cross-reference table.
void WriteEmptyPages(const fs::path& file, int pages)
{
    std::string pdf = "%PDF-1.4\n";
    std::vector<std::size_t> offsets;
    const auto object = [&](const std::string& body) {
        offsets.push_back(pdf.size());
        pdf += std::to_string(offsets.size()) + " 0 obj\n" + body + "\nendobj\n";
    };
    object("<< /Type /Catalog /Pages 2 0 R >>");
    std::string kids;
    for (int page = 0; page < pages; ++page) kids += std::to_string(page + 3) + " 0 R ";
    object("<< /Type /Pages /Count " + std::to_string(pages) + " /Kids [" + kids + "] >>");
    for (int page = 0; page < pages; ++page) object("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] >>");
    const std::size_t xref = pdf.size();
    pdf += "xref\n0 " + std::to_string(offsets.size() + 1) + "\n0000000000 65535 f \n";
    for (std::size_t offset : offsets) {
        char entry[32];
        std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
        pdf += entry;
    }
    pdf += "trailer\n<< /Size " + std::to_string(offsets.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
           std::to_string(xref) + "\n%%EOF\n";
    std::ofstream(file, std::ios::binary) << pdf;
}

// A copy of a PDF encrypted by qpdf (Debian package qpdf): with a password to open it, or
// with none, only copying its text forbidden. False when qpdf could not do it.
bool Encrypt(const fs::path& in, const fs::path& out, const char* password)
{
    QStringList arguments{QStringLiteral("--encrypt"), QString::fromUtf8(password), QStringLiteral("wlasciciel"),
                          QStringLiteral("256")};
    if (!*password) arguments << QStringLiteral("--extract=n");
    arguments << QStringLiteral("--") << QString::fromStdU16String(in.u16string()) << QString::fromStdU16String(out.u16string());
    return QProcess::execute(QStringLiteral("qpdf"), arguments) == 0;
}

class PdfImport : public ::testing::Test {
protected:
    fs::path Library() const { return Dir / "biblioteka"; }

    // The text of an article of a code as the library shows it (UTF-8), empty when none.
    static std::string Article(const fs::path& folder, const char* code, const char* address)
    {
        SilentSink sink;
        TLibrary library(folder / DataFolderName, folder / DictionaryFileName, sink);
        const auto id = library.Resolve(Cp(code));
        if (!id) return "(no " + std::string(code) + ")";
        const TPlik plik = library.Open(*id).Plik;
        const auto line = FindArticle(plik, *ParseAddress(address).Address);
        return line ? Cp1250ToUtf8(LineText(plik[*line])) : std::string();
    }

    static std::string Cp(std::string_view utf8)
    {
        std::string cp;
        Utf8ToCp1250(utf8, cp);
        return cp;
    }

    test::TempDir Dir;
    MemoryWordList Words;
};

// The first import starts from the sample's sources and replaces the imported code's; a
// second import of another code keeps the first.
TEST_F(PdfImport, FirstImportStartsFromTheSampleAndASecondKeepsTheFirst)
{
    const fs::path kc = Dir / "kc.pdf", kp = Dir / "kp.pdf";
    DrawKodeksCywilny(kc);
    DrawKodeksPracy(kp);
    std::vector<int> pages;
    TImportProgress progress;
    progress.Pages = [&](std::size_t, int page, int) { pages.push_back(page); };

    const std::vector<TImportedAct> first = ImportActs(Library(), {kc}, SampleSources(), Words, progress);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].File, kc);
    EXPECT_EQ(first[0].Document, "Kodeks cywilny");
    EXPECT_EQ(first[0].Pages, 1);
    EXPECT_EQ(first[0].Articles, 4);
    EXPECT_EQ(first[0].Footnotes, 1);
    EXPECT_EQ(first[0].MarginNotes, 0);
    EXPECT_TRUE(first[0].Warnings.empty());
    ASSERT_FALSE(pages.empty());
    EXPECT_EQ(pages.back(), 1);

    // The sample's sources beside the imported one, as they were.
    const fs::path sources = Library() / "sources";
    for (const auto& e : fs::recursive_directory_iterator(SampleSources())) {
        if (!e.is_regular_file() || e.path().extension() != ".txt") continue;
        const std::string name = fs::relative(e.path(), SampleSources()).generic_string();
        if (name == "codes/00-kodeks-cywilny.txt") continue;
        EXPECT_EQ(ReadAll(sources / name), ReadAll(e.path())) << name;
    }
    const std::string imported = ReadAll(sources / "codes" / "00-kodeks-cywilny.txt");
    // Under the catalogue's title, after the notes of the file it came from, that file's date and
    // which version of the code it is.
    EXPECT_EQ(imported.rfind("# Zaimportowano z pliku: kc.pdf\n# Data tekstu: 2025-11-13\n# Wersja: U-2025-11-13\n"
                             "# Układ: U\n# Źródło: tekst ujednolicony z 13 listopada 2025 r.\n"
                             "# Stan prawny: 2025-11-13\n@name Kodeks cywilny\n",
                             0),
              0u)
        << imported;
    EXPECT_NE(imported.find("\nArt. 22^1. Za konsumenta"), std::string::npos) << imported;

    // The library opens with the imported text, and the other codes the sample's.
    {
        SilentSink sink;
        TLibrary library(Library() / DataFolderName, Library() / DictionaryFileName, sink);
        EXPECT_EQ(library.Catalogue().size(), CodeTable.size());
    }
    EXPECT_EQ(Article(Library(), "Kodeks cywilny", "art. 22^1"),
              "Art. 22^1. Za konsumenta uważa się osobę fizyczną dokonującą z przedsiębiorcą czynności prawnej niezwiązanej "
              "bezpośrednio z jej działalnością gospodarczą lub zawodową.");
    EXPECT_EQ(Article(Library(), "Kodeks cywilny", "art. 221"), "Art. 221. Przepis o numerze bez podniesionej części.");
    EXPECT_EQ(Article(Library(), "Kodeks cywilny", "art. 3"), "") << "the sample's text of the code is gone";
    const std::string samplePracy = Article(Library(), "Kodeks pracy", "art. 1");
    EXPECT_FALSE(samplePracy.empty());

    // A second import, of another code.
    const std::vector<TImportedAct> second = ImportActs(Library(), {kp}, SampleSources(), Words);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0].Document, "Kodeks pracy");
    EXPECT_EQ(ReadAll(sources / "codes" / "00-kodeks-cywilny.txt"), imported);
    EXPECT_EQ(Article(Library(), "Kodeks pracy", "art. 1"),
              "Art. 1. Kodeks pracy określa prawa i obowiązki pracowników i pracodawców.");
    EXPECT_NE(Article(Library(), "Kodeks pracy", "art. 1"), samplePracy);
    EXPECT_EQ(Article(Library(), "Kodeks cywilny", "art. 415"),
              "Art. 415. Kto z winy swej wyrządził drugiemu szkodę, obowiązany jest do jej naprawienia.");
}

// An act that is none of the codes is kept under the address its journal line gives, listed
// by the title of its title block (never the side box beside it), opened by that title or
// its address; its next text replaces it.
TEST_F(PdfImport, AnOtherActIsKeptUnderItsAddressAndListedByItsTitle)
{
    const auto draw = [](const fs::path& file, const char* title, const char* journal, const char* article) {
        PdfDrawing d(file);
        d.Header(1, 1).Date();
        d.Y = 148.6;
        d.Centred(journal, false).Space(48);
        d.Margin(d.Y, {"Opracowano na", "podstawie: t.j.", "Dz. U. z 2024 r.", "poz. 1251, 1717."}, pdf::SideBoxX);
        d.Spaced("U S T AWA");
        d.Centred("z dnia 20 czerwca 1997 r.", false).Centred(title);
        d.Centred("Rozdział 1").Centred("Przepisy ogólne");
        d.Article(article);
        d.Article("Art. 2. Ilekroć w ustawie jest mowa o drodze, rozumie się przez to drogę publiczną, drogę wewnętrzną "
                  "albo strefę ruchu.");
    };
    const fs::path named = Dir / "prd.pdf", about = Dir / "ugn.pdf", again = Dir / "prd2.pdf";
    draw(named, "Prawo o ruchu drogowym", "Dz. U. 1997 Nr 98 poz. 602", "Art. 1. Ustawa określa zasady ruchu na drogach publicznych.");
    draw(about, "o gospodarce nieruchomościami", "Dz. U. z 1997 r. Nr 115, poz. 741", "Art. 1. Ustawa określa zasady gospodarowania nieruchomościami.");
    draw(again, "Prawo o ruchu drogowym", "Dz. U. 1997 Nr 98 poz. 602", "Art. 1. Ustawa określa zasady ruchu na drogach i w strefach.");

    const std::vector<TImportedAct> acts = ImportActs(Library(), {named, about}, SampleSources(), Words);
    ASSERT_EQ(acts.size(), 2u);
    EXPECT_EQ(acts[0].Document, "Dz.U.1997.98.602");
    EXPECT_EQ(acts[0].Title, "Prawo o ruchu drogowym");
    EXPECT_EQ(acts[1].Document, "Dz.U.1997.115.741");
    EXPECT_EQ(acts[1].Title, "Ustawa o gospodarce nieruchomościami");
    EXPECT_EQ(acts[0].Articles, 2);

    const auto check = [&](const char* article1) {
        SilentSink sink;
        TLibrary library(Library() / DataFolderName, Library() / DictionaryFileName, sink);
        std::vector<std::string> listed;
        for (const TOtherAct& act : library.OtherActs()) listed.push_back(act.Id.JournalName() + " " + Cp1250ToUtf8(act.Title));
        EXPECT_EQ(listed, (std::vector<std::string>{"Dz.U.1997.98.602 Prawo o ruchu drogowym",
                                                    "Dz.U.1997.115.741 Ustawa o gospodarce nieruchomościami"}));
        EXPECT_EQ(library.Catalogue().size(), 15u) << "the codes stay as they were";
        EXPECT_EQ(library.Resolve(Cp("prawo o ruchu drogowym")), std::optional(TDocumentId::ForJournal(1997, 98, 602)));
        EXPECT_EQ(library.Resolve("Dz.U.1997.98.602"), std::optional(TDocumentId::ForJournal(1997, 98, 602)));
        EXPECT_EQ(Article(Library(), "Prawo o ruchu drogowym", "art. 1"), article1);
        EXPECT_EQ(Article(Library(), "Dz.U.1997.115.741", "art. 1"), "Art. 1. Ustawa określa zasady gospodarowania nieruchomościami.");
    };
    check("Art. 1. Ustawa określa zasady ruchu na drogach publicznych.");
    ASSERT_EQ(ImportActs(Library(), {again}, SampleSources(), Words).size(), 1u);
    check("Art. 1. Ustawa określa zasady ruchu na drogach i w strefach.");
    EXPECT_TRUE(fs::is_regular_file(Library() / "sources" / "journals" / "Dz.U.1997.98.602.txt"));
}

TEST_F(PdfImport, ACancelledImportChangesNothing)
{
    const fs::path kc = Dir / "kc.pdf", kp = Dir / "kp.pdf";
    DrawKodeksCywilny(kc);
    DrawKodeksPracy(kp);
    const fs::path empty = Dir / "pusty";
    fs::create_directories(empty);
    ImportActs(Library(), {kc}, SampleSources(), Words);

    struct TCancel {
        const char* Name;
        bool AtOnce; // at the first question, or once the last file has been read whole
    };
    for (const TCancel& c : {TCancel{"at once", true}, TCancel{"once the files are read", false}})
        for (const fs::path& folder : {Library(), empty}) {
            SCOPED_TRACE(std::string(c.Name) + " into " + folder.string());
            const auto before = Snapshot(folder);
            bool cancel = c.AtOnce;
            TImportProgress progress;
            progress.Pages = [&](std::size_t file, int page, int pages) { cancel |= file == 1 && pages > 0 && page == pages; };
            progress.Cancelled = [&] { return cancel; };
            EXPECT_TRUE(ImportActs(folder, {kp, kc}, SampleSources(), Words, progress).empty());
            EXPECT_TRUE(cancel);
            const auto after = Snapshot(folder);
            EXPECT_TRUE(before == after) << "changed:" << Differences(before, after);
        }
}

// Files the import refuses, each named in the error with the reason, the library as it was.
// Each comes second, after a good file of another code, which must not be imported either.
TEST_F(PdfImport, RefusalsNameTheFileAndLeaveTheLibraryAsItWas)
{
    const fs::path kc = Dir / "kc.pdf", kp = Dir / "kp.pdf";
    DrawKodeksCywilny(kc);
    DrawKodeksPracy(kp);
    ImportActs(Library(), {kc}, SampleSources(), Words);
    const auto before = Snapshot(Library());

    std::string titles;
    for (const TCodeTitle& code : CodeTable) titles += std::string(titles.empty() ? "" : ", ") + Cp1250ToUtf8(code.Title);
    struct TRefusal {
        const char* Name;
        std::function<bool(const fs::path&)> Make; // false: the tool it needs is missing
        std::string Reason;
    };
    const std::vector<TRefusal> cases = {
        {"no such file", [](const fs::path&) { return true; }, "nie ma takiego pliku"},
        {"not a PDF",
         [](const fs::path& f) {
             std::ofstream(f) << "To jest zwykły tekst, nie PDF.\n";
             return true;
         },
         "to nie jest plik PDF"},
        {"a PDF cut short",
         [&](const fs::path& f) {
             DrawKodeksCywilny(f);
             fs::resize_file(f, fs::file_size(f) / 2);
             return true;
         },
         "to nie jest plik PDF albo jest uszkodzony lub ucięty"},
        {"locked with a password",
         [&](const fs::path& f) {
             const fs::path open = f.parent_path() / ("jawny-" + f.filename().string());
             DrawKodeksCywilny(open);
             const bool made = Encrypt(open, f, "tajne");
             fs::remove(open);
             return made;
         },
         "plik jest chroniony hasłem"},
        {"no text layer",
         [](const fs::path& f) {
             PdfDrawing(f).Picture();
             return true;
         },
         "brak warstwy tekstowej (to skan?)"},
        {"text without an article",
         [](const fs::path& f) {
             PdfDrawing d(f);
             d.Header(1, 1).Date();
             d.Centred("Informacja").Paragraph(pdf::Indent, pdf::Left, "To jest zwykłe pismo, w którym nie ma żadnego przepisu.");
             return true;
         },
         "to nie jest akt prawny z artykułami"},
        {"over 100 MB",
         [](const fs::path& f) {
             std::ofstream(f, std::ios::binary) << "%PDF-1.4\n";
             fs::resize_file(f, MaxPdfBytes + 1);
             return true;
         },
         "plik ma ponad 100 MB"},
        {"over 5000 pages",
         [](const fs::path& f) {
             WriteEmptyPages(f, MaxPdfPages + 1);
             return true;
         },
         "plik ma ponad 5000 stron"},
        {"an act that is none of the codes, with no address to keep it under",
         [](const fs::path& f) {
             PdfDrawing d(f);
             Opening(d, "o ochronie danych osobowych", "z dnia 29 sierpnia 1997 r.");
             d.Article("Art. 1. Każdy ma prawo do ochrony dotyczących go danych osobowych.");
             return true;
         },
         "„Ustawa o ochronie danych osobowych” nie jest żadnym z kodeksów biblioteki, a nad tytułem aktu nie ma jego adresu "
         "w Dzienniku Ustaw („Dz. U. 2003 Nr 60 poz. 535”), pod którym biblioteka mogłaby go zapisać; kodeksy to: " +
             titles + "."},
    };
    int n = 0;
    for (const TRefusal& c : cases) {
        SCOPED_TRACE(c.Name);
        const fs::path file = Dir / ("zly-" + std::to_string(++n) + ".pdf");
        if (!c.Make(file)) {
            ADD_FAILURE() << "could not make the file: qpdf (Debian package qpdf) is needed for it";
            continue;
        }
        std::string error = "(no error)";
        try {
            ImportActs(Library(), {kp, file}, SampleSources(), Words);
        } catch (const ImportError& e) {
            error = e.what();
        }
        EXPECT_EQ(error, file.string() + ": " + c.Reason);
        const auto after = Snapshot(Library());
        EXPECT_TRUE(before == after) << "changed:" << Differences(before, after);
        std::error_code ec;
        fs::remove(file, ec);
    }
}

// A password that only guards against copying or changes asks the reader for nothing.
TEST_F(PdfImport, APdfLockedOnlyAgainstCopyingImports)
{
    const fs::path open = Dir / "jawny.pdf", locked = Dir / "kc.pdf";
    DrawKodeksCywilny(open);
    ASSERT_TRUE(Encrypt(open, locked, "")) << "qpdf (Debian package qpdf) is needed to lock a PDF";
    const TConvertedFile converted = ConvertPdf(locked, Words);
    EXPECT_EQ(converted.Act.Document, "Kodeks cywilny");
    EXPECT_EQ(converted.Act.Articles, 4);
    EXPECT_NE(converted.Markup.find("\nArt. 415. Kto z winy swej"), std::string::npos) << converted.Markup;
}

// A folder with a library of another kind (no sources/) is refused and left alone.
TEST_F(PdfImport, AFolderWithALibraryButNoSourcesIsRefused)
{
    const fs::path kc = Dir / "kc.pdf";
    DrawKodeksCywilny(kc);
    ImportActs(Library(), {kc}, SampleSources(), Words);
    fs::remove_all(Library() / "sources");
    const auto before = Snapshot(Library());
    std::string error = "(no error)";
    try {
        ImportActs(Library(), {kc}, SampleSources(), Words);
    } catch (const ImportError& e) {
        error = e.what();
    }
    EXPECT_EQ(error.rfind(Library().string() + ": ", 0), 0u) << error;
    EXPECT_NE(error.find("bez źródeł (sources/)"), std::string::npos) << error;
    const auto after = Snapshot(Library());
    EXPECT_TRUE(before == after) << "changed:" << Differences(before, after);
}

// ------------------------------------------------------------------------------------------
// The PDF tools as they fail: programs of the same names put first on PATH.

std::vector<std::string> QtMessages;

class PdfTools : public PdfImport {
protected:
    void SetUp() override
    {
        fs::create_directories(Dir / "bin");
        FPath = qgetenv("PATH");
        qputenv("PATH", QByteArray::fromStdString((Dir / "bin").string()) + ":" + FPath);
        qputenv(PdfTimeLimitVariable, "1+0");
        QtMessages.clear();
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) {
            QtMessages.push_back(text.toStdString());
        });
    }
    void TearDown() override
    {
        qInstallMessageHandler(nullptr);
        qputenv("PATH", FPath);
        qunsetenv(PdfTimeLimitVariable);
    }
    // A shell script under the tool's name.
    void Fake(const std::string& tool, const std::string& script)
    {
        const fs::path file = Dir / "bin" / tool;
        std::ofstream(file) << "#!/bin/sh\n" << script << "\n";
        fs::permissions(file, fs::perms::owner_all);
    }
    void Unfake(const std::string& tool) { fs::remove(Dir / "bin" / tool); }

private:
    QByteArray FPath;
};

// A tool that hangs, fails, crashes or prints without end is a refusal with its reason, in
// its time limit; the library stays as it was and no Qt message is printed.
TEST_F(PdfTools, AToolThatHangsFailsOrFloodsIsARefusal)
{
    const fs::path kc = Dir / "kc.pdf", kp = Dir / "kp.pdf";
    DrawKodeksCywilny(kc);
    DrawKodeksPracy(kp);
    ImportActs(Library(), {kc}, SampleSources(), Words);
    const auto before = Snapshot(Library());

    // Pages of 10,000 words, for a text of more words in all than any act has.
    {
        std::ofstream page(Dir / "page.xml");
        page << "<page width=\"595\" height=\"842\">\n";
        for (int i = 0; i < 10000; ++i) page << "<word xMin=\"1\" yMin=\"2\" xMax=\"3\" yMax=\"4\">w</word>\n";
        page << "</page>\n";
    }
    const std::string page = "echo '<page width=\"595\" height=\"842\"><word xMin=\"1\" yMin=\"2\" xMax=\"3\" "
                             "yMax=\"4\">Art.</word></page>'; ";
    const std::string late = " nie przeczytał pliku w wyznaczonym czasie (1 s); plik jest zbyt złożony albo uszkodzony";
    const std::string broken = "to nie jest plik PDF albo jest uszkodzony lub ucięty";
    struct TCase {
        const char* Name;
        const char* Tool;
        std::string Script, Reason;
        const char* Limit = "1+0"; // a flood is refused for its words long before this
    };
    const std::vector<TCase> cases = {
        {"pdfinfo hangs", "pdfinfo", "exec sleep 30", std::string("pdfinfo") + late},
        {"pdfinfo fails", "pdfinfo", "echo 'Pages: 1'; exit 1", broken},
        {"pdfinfo crashes", "pdfinfo", "kill -SEGV $$", "pdfinfo przerwał pracę nad plikiem; plik jest zapewne uszkodzony"},
        {"pdfinfo gives no page count", "pdfinfo", "echo 'Title: x'", "pdfinfo nie podał liczby stron pliku"},
        {"pdftotext hangs", "pdftotext", "exec sleep 30", std::string("pdftotext") + late},
        {"pdftotext hangs after a page", "pdftotext", page + "exec sleep 30", std::string("pdftotext") + late},
        {"pdftotext fails after a page", "pdftotext", page + "exit 1", broken},
        {"pdftotext prints noise without end", "pdftotext", "exec yes", std::string("pdftotext") + late},
        {"pdftotext prints one page without end", "pdftotext",
         "echo '<page width=\"595\" height=\"842\">'; exec yes '<word xMin=\"1\" yMin=\"2\" xMax=\"3\" yMax=\"4\">w</word>'",
         "strona 1 ma ponad 20 000 słów", "600"},
        {"pdftotext prints pages without end", "pdftotext", "while :; do cat '" + (Dir / "page.xml").string() + "' || exit; done",
         "plik ma ponad 2 000 000 słów", "600"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Fake(c.Tool, c.Script);
        qputenv(PdfTimeLimitVariable, c.Limit);
        std::string error = "(no error)";
        try {
            ImportActs(Library(), {kp, kc}, SampleSources(), Words);
        } catch (const ImportError& e) {
            error = e.what();
        }
        EXPECT_EQ(error, kp.string() + ": " + c.Reason);
        Unfake(c.Tool);
        const auto after = Snapshot(Library());
        EXPECT_TRUE(before == after) << "changed:" << Differences(before, after);
    }
    EXPECT_TRUE(QtMessages.empty()) << ::testing::PrintToString(QtMessages);

    // The limit grows with the pages pdfinfo counts: 1 s + 4 × 0.5 s.
    qputenv(PdfTimeLimitVariable, "1+0.5");
    Fake("pdfinfo", "echo 'Pages: 4'");
    Fake("pdftotext", "exec sleep 30");
    std::string error = "(no error)";
    try {
        ConvertPdf(kp, Words);
    } catch (const ImportError& e) {
        error = e.what();
    }
    EXPECT_EQ(error, kp.string() + ": pdftotext nie przeczytał pliku w wyznaczonym czasie (3 s); plik jest zbyt złożony albo uszkodzony");
}

TEST(PdfTimeLimit, ReadFromItsText)
{
    struct TCase {
        const char* Text;
        bool Valid;
        double Seconds, PerPage;
    };
    const TCase cases[] = {
        {"30+0.2", true, 30, 0.2}, {"5", true, 5, 0.2}, {"2,5+0", true, 2.5, 0}, {"0.5+1", true, 0.5, 1},
        {"", false, 0, 0},         {"0", false, 0, 0},  {"-1", false, 0, 0},     {"30+", false, 0, 0},
        {"x", false, 0, 0},        {"1+-1", false, 0, 0}, {"nan", false, 0, 0},  {"1e400", false, 0, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Text);
        const auto limit = ParsePdfTimeLimit(c.Text);
        ASSERT_EQ(bool(limit), c.Valid);
        if (!limit) continue;
        EXPECT_DOUBLE_EQ(limit->Seconds, c.Seconds);
        EXPECT_DOUBLE_EQ(limit->PerPage, c.PerPage);
    }
}

// A PDF whose cross-reference table poppler must rebuild reads as it is.
TEST_F(PdfImport, ARebuiltCrossReferenceTableIsNoDamage)
{
    const fs::path good = Dir / "dobry.pdf";
    DrawKodeksCywilny(good);
    const std::string bytes = ReadAll(good);
    const std::size_t startxref = bytes.rfind("startxref");
    ASSERT_NE(startxref, std::string::npos);
    struct TCase {
        const char* Name;
        std::string Bytes;
    };
    const TCase cases[] = {
        {"every offset moved", bytes.substr(0, 9) + "%" + std::string(300, 'x') + "\n" + bytes.substr(9)},
        {"a wrong offset of the table", bytes.substr(0, startxref) + "startxref\n" + std::to_string(bytes.size() / 2) + "\n%%EOF\n"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const fs::path file = Dir / "kc.pdf";
        std::ofstream(file, std::ios::binary | std::ios::trunc) << c.Bytes;
        try {
            const TConvertedFile converted = ConvertPdf(file, Words);
            EXPECT_EQ(converted.Act.Articles, 4);
            EXPECT_NE(converted.Markup.find("\nArt. 415. Kto z winy swej"), std::string::npos) << converted.Markup;
        } catch (const ImportError& e) {
            ADD_FAILURE() << e.what();
        }
    }
}

// ------------------------------------------------------------------------------------------

// The official consolidated text of Kodeks cywilny imported into a library of its own: its
// counts, go to, the table of contents and the library search.
TEST(PdfOfficialFile, KodeksCywilnyImportedAndBrowsed)
{
    const fs::path pdfFile = OfficialFile();
    if (!fs::exists(pdfFile))
        GTEST_SKIP() << "the official text for this test is not here: " << pdfFile.lexically_normal().string();
    test::TempDir dir;
    const fs::path folder = dir / "biblioteka";
    SortedFileWordList words;
    const std::vector<TImportedAct> acts = ImportActs(folder, {pdfFile}, SampleSources(), words);
    ASSERT_EQ(acts.size(), 1u);
    EXPECT_EQ(acts[0].Document, "Kodeks cywilny");
    EXPECT_EQ(acts[0].Pages, 242);
    EXPECT_EQ(acts[0].Articles, 1296);
    EXPECT_EQ(acts[0].Footnotes, 9);
    EXPECT_EQ(acts[0].MarginNotes, 5);
    EXPECT_TRUE(acts[0].Warnings.empty()) << acts[0].Warnings.front().Text;
    // Its source says where it came from and the date printed on its pages.
    const std::vector<TImportedText> imported = ImportedTexts(folder / "sources");
    ASSERT_EQ(imported.size(), 1u);
    EXPECT_EQ(imported[0].Document, "Kodeks cywilny");
    EXPECT_EQ(imported[0].File, "kodeks-cywilny-2025.pdf");
    EXPECT_EQ(imported[0].Date, "2025-11-13");

    SilentSink sink;
    TLibrary library(folder / DataFolderName, folder / DictionaryFileName, sink);
    std::string title;
    Utf8ToCp1250("Kodeks cywilny", title);
    const auto id = library.Resolve(title);
    ASSERT_TRUE(id);
    const TPlik plik = library.Open(*id).Plik;
    const auto go = [&](const char* address) {
        const auto line = FindArticle(plik, *ParseAddress(address).Address);
        return line ? Cp1250ToUtf8(LineText(plik[*line])) : std::string();
    };
    EXPECT_EQ(go("art. 415"), "Art. 415. Kto z winy swej wyrządził drugiemu szkodę, obowiązany jest do jej naprawienia.");
    const std::string raised = go("art. 22^1"), plain = go("art. 221");
    EXPECT_EQ(raised.rfind("Art. 22^1. ", 0), 0u) << raised;
    EXPECT_EQ(plain.rfind("Art. 221. ", 0), 0u) << plain;
    EXPECT_NE(raised, plain);

    TRVDocument view;
    view.FirstJumpNo = FirstMarkerJump;
    TStringList contents;
    TAktywne aktywne;
    RenderLines(plik, view, contents, aktywne);
    // The title first, then every heading of the code.
    ASSERT_GE(contents.size(), 2u);
    EXPECT_EQ(Cp1250ToUtf8(contents[0]), "USTAWA");
    std::size_t headings = 0;
    for (const std::string& entry : contents) {
        const std::string text = Cp1250ToUtf8(entry.substr(std::min(entry.size(), entry.find_first_not_of(' '))));
        for (const char* word : {"KSIĘGA ", "CZĘŚĆ ", "TYTUŁ ", "DZIAŁ ", "Rozdział ", "Oddział "})
            headings += text.rfind(word, 0) == 0;
    }
    EXPECT_EQ(headings, 143u);
    EXPECT_EQ(contents.size(), headings + 2);

    const fs::path index = dir / "indeks" / "index.sqlite";
    fs::create_directories(index.parent_path());
    LibrarySearch search(library, index);
    search.Refresh();
    const TSearchAnswer answer = search.Search(ParseQuery("zasiedzenie"), SearchScope::Library, {}, 0, 10);
    std::vector<std::string> found;
    for (const TSearchHit& hit : answer.Results.Hits) found.push_back(hit.DocumentTitle + " " + hit.Label);
    EXPECT_NE(std::find(found.begin(), found.end(), "Kodeks cywilny art. 172"), found.end()) << ::testing::PrintToString(found);
}

// The search of every form on the real civil code: for each word, the provisions found are
// exactly those that hold a word the dictionary gives that word's dictionary form for, many
// more than its written form alone finds; and a word typed in another form than its
// dictionary one finds the provisions holding that form first.
TEST(PdfOfficialFile, KodeksCywilnySearchFindsEveryFormTheDictionaryGives)
{
    const fs::path pdfFile = OfficialFile();
    if (!fs::exists(pdfFile))
        GTEST_SKIP() << "the official text for this test is not here: " << pdfFile.lexically_normal().string();
    const TPolishForms* forms = TPolishForms::Shared();
    if (!forms) GTEST_SKIP() << "no Polish dictionary of forms on this system";
    test::TempDir dir;
    const fs::path folder = dir / "biblioteka";
    SortedFileWordList words;
    ASSERT_EQ(ImportActs(folder, {pdfFile}, SampleSources(), words).size(), 1u);
    SilentSink sink;
    TLibrary library(folder / DataFolderName, folder / DictionaryFileName, sink);
    std::string title;
    Utf8ToCp1250("Kodeks cywilny", title);
    TStringList mainLines, footnoteLines, catalogue;
    TPlik plik;
    library.Pliki().LoadDocument(library.DataFolder(), title, mainLines, footnoteLines, plik, LineMode::Collect,
                                 BlockRead::Block, catalogue);
    // Each provision's words: written (folded) and the dictionary forms of each.
    struct TWords {
        std::set<std::string> Written, Forms;
    };
    std::vector<TWords> provisions;
    std::map<std::tuple<int, std::int32_t, std::int32_t>, std::size_t> at; // by kind, line, footnote
    for (const TProvision& p : SplitProvisions(plik, footnoteLines, "Kodeks cywilny")) {
        at[{int(p.Kind), p.Line, p.Footnote}] = provisions.size();
        const std::string text = ProvisionText(p), folded = Fold(text);
        TWords w;
        for (const TToken& t : Tokenize(folded)) {
            w.Written.insert(Cp1250ToUtf8(folded.substr(t.Start, t.Length)));
            for (std::string& stem : forms->Stems(std::string_view(text).substr(t.Start, t.Length))) w.Forms.insert(std::move(stem));
        }
        provisions.push_back(std::move(w));
    }

    const fs::path index = dir / "indeks" / "index.sqlite";
    fs::create_directories(index.parent_path());
    LibrarySearch search(library, index);
    search.Refresh();
    const auto total = [&](const char* utf8, bool exact) {
        TQuery q = ParseQuery(utf8);
        q.Exact = exact;
        return search.Search(q, SearchScope::Document, title, 0, 0).Results.Total;
    };
    for (const char* word : {"szkoda", "umowa", "nieruchomość", "przedawnienie", "wierzyciel"}) {
        std::string cp;
        Utf8ToCp1250(word, cp);
        const std::string folded = Cp1250ToUtf8(Fold(cp));
        // Every dictionary form of the word ("przedawnienie" is also one of "przedawnić").
        const std::vector<std::string> stems = forms->Stems(cp);
        std::int64_t withForm = 0, written = 0;
        for (const TWords& w : provisions) {
            withForm += w.Written.count(folded) ||
                        std::any_of(stems.begin(), stems.end(), [&](const std::string& s) { return w.Forms.count(s) > 0; });
            written += w.Written.count(folded) > 0;
        }
        const std::int64_t all = total(word, false), exact = total(word, true);
        std::printf("%s: %lld provisions with every form, %lld with the written form\n", word, (long long)all, (long long)exact);
        EXPECT_EQ(all, withForm) << word;
        EXPECT_EQ(exact, written) << word;
        EXPECT_GT(all, 2 * exact) << word;
    }

    // Another form than the dictionary's: the provisions that hold it as typed come first.
    for (const char* word : {"szkody", "umowy", "nieruchomości", "przedawnienia", "wierzyciela", "umową"}) {
        std::string cp;
        Utf8ToCp1250(word, cp);
        const std::string folded = Cp1250ToUtf8(Fold(cp));
        std::size_t holding = 0;
        for (const TWords& w : provisions) holding += w.Written.count(folded);
        const TSearchAnswer answer = search.Search(ParseQuery(word), SearchScope::Document, title, 0, 20);
        std::size_t first = 0;
        for (const TSearchHit& hit : answer.Results.Hits) {
            const auto it = at.find({int(hit.Kind), hit.Line, hit.Footnote});
            ASSERT_NE(it, at.end()) << hit.Label;
            if (!provisions[it->second].Written.count(folded)) break;
            ++first;
        }
        std::printf("%s: the first %zu of %zu hits hold it as typed (%zu provisions do)\n", word, first,
                    answer.Results.Hits.size(), holding);
        EXPECT_EQ(first, std::min(holding, answer.Results.Hits.size())) << word;
    }
}

// The Journal's announced texts of 2017 (an amending act and a regulation): each is that entry
// of its year's volume, with its title where the library lists it, and what the amending act
// quotes is its text, not its own articles.
TEST(PdfOfficialFile, AnnouncedEntriesImportAsTheirJournalEntries)
{
    const fs::path isap = OfficialFile().parent_path();
    if (!fs::exists(isap / "dz-u-2017-poz-5.pdf"))
        GTEST_SKIP() << "the official texts for this test are not here: " << isap.lexically_normal().string();
    test::TempDir dir;
    const fs::path folder = dir / "biblioteka";
    SortedFileWordList words;
    const std::vector<TImportedAct> acts =
        ImportActs(folder, {isap / "dz-u-2017-poz-5.pdf", isap / "dz-u-2017-poz-1.pdf"}, SampleSources(), words);
    ASSERT_EQ(acts.size(), 2u);
    EXPECT_EQ(acts[0].Document, "Dz.U.2017.0.5");
    EXPECT_EQ(acts[0].Title, "Ustawa z dnia 15 grudnia 2016 r. o zmianie ustawy o wspieraniu rozwoju obszarów wiejskich z "
                             "udziałem środków Europejskiego Funduszu Rolnego na rzecz Rozwoju Obszarów Wiejskich w ramach "
                             "Programu Rozwoju Obszarów Wiejskich na lata 2014–2020 oraz niektórych innych ustaw");
    EXPECT_EQ(acts[0].Pages, 13);
    EXPECT_EQ(acts[0].Articles, 14);
    EXPECT_EQ(acts[0].Footnotes, 3);
    EXPECT_TRUE(acts[0].Warnings.empty()) << acts[0].Warnings.front().Text;
    EXPECT_EQ(acts[1].Document, "Dz.U.2017.0.1");
    EXPECT_EQ(acts[1].Title,
              "Rozporządzenie Ministra Zdrowia z dnia 23 grudnia 2016 r. w sprawie minimalnej funkcjonalności Systemu "
              "Obsługi List Refundacyjnych");
    EXPECT_EQ(acts[1].Footnotes, 1);
    EXPECT_TRUE(acts[1].Warnings.empty()) << acts[1].Warnings.front().Text;
    EXPECT_TRUE(fs::is_regular_file(folder / "sources" / "journals" / "Dz.U.2017.0.5.txt"));
    // The date each entry's masthead gives.
    std::vector<std::string> dates;
    for (const TImportedText& t : ImportedTexts(folder / "sources")) dates.push_back(t.Document + " " + t.Date);
    EXPECT_EQ(dates, (std::vector<std::string>{"Dz.U.2017.0.1 2017-01-02", "Dz.U.2017.0.5 2017-01-03"}));

    SilentSink sink;
    TLibrary library(folder / DataFolderName, folder / DictionaryFileName, sink);
    const auto entry = library.Resolve("Dz.U.2017.0.5");
    ASSERT_TRUE(entry);
    EXPECT_EQ(Cp1250ToUtf8(library.EntryTitle(*entry)), acts[0].Title);
    const TOpenedDocument doc = library.Open(*entry);
    EXPECT_EQ(doc.TitleLines, 3u);
    const auto go = [&](const char* address) {
        const auto line = FindArticle(doc.Plik, *ParseAddress(address).Address);
        return line ? Cp1250ToUtf8(LineText(doc.Plik[*line])) : std::string();
    };
    EXPECT_EQ(go("art. 14"), "Art. 14. Ustawa wchodzi w życie po upływie 14 dni od dnia ogłoszenia.");
    EXPECT_EQ(go("art. 57b"), "") << "quoted from the act it amends";
    std::size_t articles = 0;
    for (const auto& line : doc.Plik) articles += Cp1250ToUtf8(LineText(line)).rfind("Art. ", 0) == 0;
    EXPECT_GT(articles, 14u) << "the quoted articles are there, as text";
    // What its strip lists: the six acts its articles 1 to 6 amend, with the articles each changes.
    const std::vector<TAmendment> amended = AmendingInstructions(doc.Plik);
    ASSERT_EQ(amended.size(), 6u);
    EXPECT_EQ(Cp1250ToUtf8(amended[0].Act).rfind("ustawa z dnia 20 lutego 2015 r. o wspieraniu rozwoju obszarów wiejskich", 0), 0u)
        << Cp1250ToUtf8(amended[0].Act);
    ASSERT_GE(amended[0].Labels.size(), 7u);
    EXPECT_EQ(Lines(amended[0].Labels.begin(), amended[0].Labels.begin() + 7), (Lines{"5", "6", "10a", "19", "19a", "20", "22"}));
    EXPECT_EQ(Cp1250ToUtf8(amended[5].Act), "ustawa z dnia 20 lutego 2015 r. o rozwoju lokalnym z udziałem lokalnej społeczności");
    const auto regulation = library.Resolve("Dz.U.2017.0.1");
    ASSERT_TRUE(regulation);
    EXPECT_EQ(Cp1250ToUtf8(library.EntryTitle(*regulation)), acts[1].Title);
}

// The official text with 20 KB of its middle overwritten: pdftotext reads past the damage
// and says so; the import is refused and the library left as it was.
TEST(PdfOfficialFile, KodeksCywilnyDamagedInItsMiddleIsRefused)
{
    const fs::path pdfFile = OfficialFile();
    if (!fs::exists(pdfFile))
        GTEST_SKIP() << "the official text for this test is not here: " << pdfFile.lexically_normal().string();
    test::TempDir dir;
    const fs::path folder = dir / "biblioteka";
    SortedFileWordList words;
    ImportActs(folder, {pdfFile}, SampleSources(), words);
    const auto before = Snapshot(folder);

    std::string bytes = ReadAll(pdfFile);
    std::mt19937 random(28);
    for (std::size_t i = 0; i < 20 * 1024; ++i) bytes[bytes.size() / 2 + i] = char(random());
    const fs::path damaged = dir / "kc-uszkodzony.pdf";
    std::ofstream(damaged, std::ios::binary) << bytes;
    std::string error = "(no error)";
    try {
        ImportActs(folder, {damaged}, SampleSources(), words);
    } catch (const ImportError& e) {
        error = e.what();
    }
    EXPECT_EQ(error, damaged.string() + ": plik jest uszkodzony: części treści jego stron nie da się odczytać");
    const auto after = Snapshot(folder);
    EXPECT_TRUE(before == after) << "changed:" << Differences(before, after);
}

} // namespace

int main(int argc, char** argv)
{
    // QPdfWriter needs a GUI application; no display is needed for it.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
