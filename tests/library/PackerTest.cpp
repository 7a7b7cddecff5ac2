/*
 * Packs small source files in memory and checks what comes out: the document read back, the
 * volumes, the availability files and the titles, or the error for input that cannot be packed.
 * PackAndRead is the round trip: Pack builds the library, its dictionary and volumes are written
 * to a temporary folder, and TPliki loads the document from there into a Packed for comparison.
 * Other tests call Pack, CitedTitle or OtherActTitle directly. Error messages come in
 * Windows-1250, so they are converted to UTF-8 before they are compared with the expected Polish
 * text.
 */
#include "DecodeHelpers.h"
#include "Fixtures.h"
#include "Library.h"
#include "Packer.h"
#include "Folding.h"

#include <fstream>

using namespace lexoria;
using namespace lexoria::test;

namespace {

// Packs one code whose lines are given, then reads it back as the browser would.
struct Packed {
    TPackedLibrary Library;
    TStringList Catalogue;
    TStringList Footnotes;
    std::vector<std::string> Lines; // runs joined, markers as "[*]"
    // Runs parallel to Lines: one list for each line, with the kinds of its runs in order, so
    // Kinds[i][0] tells what line i opens with.
    std::vector<std::vector<int>> Kinds;
};

Packed PackAndRead(const std::vector<std::string>& body, const std::string& name = "Kodeks pracy",
                   std::vector<TSourceFile> more = {})
{
    TSourceFile f{"test.txt", {"@name " + name}};
    f.Lines.insert(f.Lines.end(), body.begin(), body.end());
    more.insert(more.begin(), f);
    Packed p;
    p.Library = Pack(more);

    TempDir dir;
    std::filesystem::create_directories(dir / "Lexoria");
    WriteFile(dir / "Zuvadaruv.sko", p.Library.Dictionary);
    // The availability files are not written: the document loads from the dictionary and the
    // volumes alone.
    for (const auto& [file, bytes] : p.Library.Volumes) WriteFile(dir.Path() / "Lexoria" / file, bytes);
    CollectingSink sink;
    TPliki pliki(sink);
    pliki.LoadDictionary(dir / "Zuvadaruv.sko");
    TStringList main;
    TPlik plik;
    pliki.LoadDocument(dir.Path() / "Lexoria" / "", name, main, p.Footnotes, plik, LineMode::Collect, BlockRead::Block, p.Catalogue);
    EXPECT_TRUE(sink.Messages.empty());
    for (TWiersz line : plik) {
        std::string text;
        std::vector<int> kinds;
        for (TTekst run : line) {
            // A marker is written as "[*]" whatever text its run carries, so the result can be
            // compared directly with the source lines.
            text += run.Kind == KindMarker ? std::string("[*]") : std::string(run.Text);
            kinds.push_back(run.Kind);
        }
        p.Lines.push_back(text);
        p.Kinds.push_back(kinds);
    }
    return p;
}

TEST(Packer, TrickyLinesComeBackExactly)
{
    // Some literals are split because a hex escape takes in every hex digit that follows: in
    // "powo\xB3" "ania" the letter a would otherwise become part of the escape.
    const std::vector<std::string> lines = {
        "KODEKS PRACY",
        "Rozdzia\xB3 1",
        "Przepisy og\xF3lne",
        "Art. 1. Kodeks pracy okre\x9Cla prawa i obowi\xB9zki pracownik\xF3w (zob. te\xBF art. 2).",
        "Art. 2. [*] Pracownikiem jest osoba zatrudniona: na podstawie umowy; powo\xB3" "ania, wyboru.",
        "\xA7 1. Tekst z cudzys\xB3owem \x84tak\x94 i \"takim\", a tak\xBF" "e 5% i 10 z\xB3 / rok.",
        "\xA7 2. Przepis ko\xF1" "czy si\xEA markerem.[*]",
        "ART. 3. Dwa markery na ko\xF1" "cu.[*][*]",
        "(uchylony)",
        "Art. 4. (uchylony)",
        "Art.",
        "Rozdzia\xB3",
        "DZIA\xA3 II",
        "\\Kodeks niniejszy stosuje si\xEA odpowiednio.",
        "Dz.U. z 2005 r. Nr 12, poz. 345; Dz. U. 1997. 88. 553.",
        "a) litera, b) druga, 1) punkt;",
        "Marker [*] w \xB6rodku i na ko\xF1" "cu.[*]",
    };
    std::vector<std::string> body = lines;
    body.push_back("@footnotes");
    // Six footnotes answer the six markers above: one in Art. 2, one in § 2, two in ART. 3 and two
    // in the last line. Pack refuses a document where the two counts differ, so a new marker needs
    // a new footnote here.
    for (int i = 1; i <= 6; ++i) {
        body.push_back("* Przypis " + std::to_string(i) + " (Dz.U.2005.12.345).");
        if (i == 2) body.push_back("  Jego druga linia, z dat\xB9 1 stycznia 2005 r.");
        if (i == 3) body.push_back("  (Dz. U. 1997. 88. 553) w nawiasie na pocz\xB9tku.");
    }
    const Packed p = PackAndRead(body);
    std::vector<std::string> expected = lines;
    // The leading backslash is an escape that does not come back, so this is the one line that
    // differs from its source.
    expected[13] = "Kodeks niniejszy stosuje si\xEA odpowiednio.";
    EXPECT_EQ(p.Lines, expected);
    EXPECT_EQ(p.Kinds[0][0], 9);
    EXPECT_EQ(p.Kinds[1][0], 18);
    // Letter case matters to the kind: "Art. 1." opens with kind 2, while "ART. 3." at index 7
    // opens with kind 1.
    EXPECT_EQ(p.Kinds[3][0], 2);
    EXPECT_EQ(p.Kinds[5][0], 3);
    EXPECT_EQ(p.Kinds[7][0], 1);
    EXPECT_EQ(p.Kinds[13][0], 0) << "an escaped line has no prefix";
    // An empty line stands before each footnote: 6 empty lines, 6 footnotes and 2 second lines
    // make 14. The third footnote is therefore at 6 and its second line at 7.
    ASSERT_EQ(p.Footnotes.size(), 14u);
    EXPECT_EQ(p.Footnotes[1], "(1)  Przypis 1 (Dz.U.2005.12.345).");
    // The source marks a further line of a footnote with two spaces, of which one comes back.
    EXPECT_EQ(p.Footnotes[4], " Jego druga linia, z dat\xB9 1 stycznia 2005 r.");
    EXPECT_EQ(p.Footnotes[7], " (Dz. U. 1997. 88. 553) w nawiasie na pocz\xB9tku.");
    EXPECT_EQ(p.Footnotes[13], "(6)  Przypis 6 (Dz.U.2005.12.345).");
    EXPECT_EQ(p.Catalogue, TStringList{"Kodeks pracy"});
}

// Footnotes that keep the act's own numbers come back under them, whatever their order, and a
// note in the margin comes back as one; unnumbered ones still go by their place. The marker k
// in the text still opens the k-th footnote.
TEST(Packer, FootnotesKeepTheActsNumbersAndMarginNotesTheirName)
{
    // Four markers answer four footnotes. The one without a number is third and so becomes (3),
    // although its neighbours carry numbers of their own.
    const Packed p = PackAndRead({"Art. 1. Pierwszy.[*]", "Art. 2. Drugi [*] i trzeci.[*]", "Art. 3. Czwarty.[*]",
                                  "@footnotes", "*7 Sió" "dmy, o którym mowa w odnoniku 5.", "  Jego ci¹g dalszy.",
                                  "*m Art. 2 wejdzie w ¿ycie z dn. 1.01.2026 r.", "* Bez numeru.", "*12 (uchylony)"});
    EXPECT_EQ(p.Footnotes, (TStringList{"", "(7)  Sió" "dmy, o którym mowa w odnoniku 5.", " Jego ci¹g dalszy.", "",
                                        "(Uwaga na marginesie)  Art. 2 wejdzie w ¿ycie z dn. 1.01.2026 r.", "",
                                        "(3)  Bez numeru.", "", "(12)  (uchylony)"}));
    EXPECT_EQ(p.Lines[1], "Art. 2. Drugi [*] i trzeci.[*]") << "the numbers are no text of the document";

    // Refused are an unknown letter, a number without text, a number of six digits, an m joined to
    // a digit and a capital M.
    for (const char* bad : {"*x Tekst.", "*7", "*7 ", "*123456 Za d³ugi numer.", "*m7 Tekst.", "*M Tekst."}) {
        try {
            Pack({{"test.txt", {"@name Kodeks pracy", "Tekst.[*]", "@footnotes", bad}}});
            ADD_FAILURE() << "no error for " << bad;
        } catch (const PackError& e) {
            EXPECT_EQ(Cp1250ToUtf8(e.what()).rfind("test.txt:4: przypis zaczyna się od \"* \", \"*N \"", 0), 0u) << Cp1250ToUtf8(e.what());
        }
    }
}

// An other act's title goes into its availability file after the title it is cited by,
// which is all an entry of the Journal holds; a code keeps the code table's title.
TEST(Packer, AnOtherActsTitleIsWhatItsAvailabilityFileHolds)
{
    const TPackedLibrary lib = Pack({{"kc.txt", {"@name Kodeks cywilny", "Tekst."}},
                                     {"pu.txt", {"@name Dz.U.2003.60.535", "@title Prawo upad\xB3o\x9Cciowe", "@title-lines 3",
                                                 "USTAWA", "z dnia 28 lutego 2003 r.", "Prawo upad\xB3o\x9Cciowe", "Art. 1. Tekst."}},
                                     {"dz.txt", {"@name Dz.U.2016.0.1579", "Art. 1. Inny."}}});
    const auto text = [&](const char* name) {
        const Bytes b = AvailabilityBytes(lib, name);
        return std::string(reinterpret_cast<const char*>(b.data()), b.size());
    };
    // The title it is cited by, as every entry's, then the one it is listed by.
    EXPECT_EQ(text("Dz.U.2003.60.535.txt"), "Ustawa z dnia 28 lutego 2003 r. Prawo upad\xB3o\x9Cciowe\nPrawo upad\xB3o\x9Cciowe\n");
    // Without title lines and "@title" the file is still there, but empty.
    EXPECT_EQ(text("Dz.U.2016.0.1579.txt"), "");
    // Each source breaks one rule of "@title": it is not for a code, it stands before the text, it
    // comes once and it is not empty.
    for (const std::vector<std::string>& bad :
         {std::vector<std::string>{"@name Kodeks pracy", "@title Kodeks pracy", "Tekst."},
          {"@name Dz.U.2003.60.535", "Tekst.", "@title Za p\xF3\x9Fno"},
          {"@name Dz.U.2003.60.535", "@title A", "@title B", "Tekst."},
          {"@name Dz.U.2003.60.535", "@title ", "Tekst."}}) {
        EXPECT_THROW(Pack({{"test.txt", bad}}), PackError) << bad[1];
    }
}

// The library lists an act by the second line of its availability file, whatever the line
// ends; an entry's file (one line or none) and a file too large to be one of ours list nothing.
TEST(Packer, AnAvailabilityFileIsReadBackAsTheTitleItListsBy)
{
    TempDir dir;
    // The last case has 20 + 4096 = 4116 bytes. Its second line is one that is accepted above, so
    // only the size can make it list nothing.
    const struct {
        std::string Bytes, Listed;
    } cases[] = {
        {"Ustawa z dnia 28 lutego 2003 r. Prawo upad\xB3o\x9C" "ciowe\nPrawo upad\xB3o\x9C" "ciowe\n", "Prawo upad\xB3o\x9C" "ciowe"},
        {"Cytowany\r\nWymieniony\r\n", "Wymieniony"},
        {"Cytowany\nWymieniony", "Wymieniony"},
        {"Ustawa z dnia 1 lutego 2005 r. o zmianie ustawy", ""},
        {"Ustawa z dnia 1 lutego 2005 r. o zmianie ustawy\n", ""},
        {"", ""},
        {"Cytowany\nWymieniony\n" + std::string(4096, 'x'), ""},
    };
    for (const auto& c : cases) {
        const std::filesystem::path file = dir.Path() / "Dz.U.2003.60.535.txt";
        // The stream is a temporary that closes at the end of this statement, so the bytes are in
        // the file before OtherActTitle opens it. Binary mode keeps "\r\n" and "\n" as the case
        // gives them.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << c.Bytes;
        EXPECT_EQ(OtherActTitle(file), c.Listed) << c.Bytes.substr(0, 60);
    }
    // A file that does not exist gives an empty title, as an empty file does, and no exception.
    EXPECT_EQ(OtherActTitle(dir.Path() / "none.txt"), "");
}

TEST(Packer, JournalsGoToTheirYearWithAnAvailabilityFile)
{
    // The marker in the third title line must not reach the title: it goes together with the space
    // before it, leaving "ustawy – Kodeks cywilny".
    const Packed p = PackAndRead({"Tekst."}, "Kodeks cywilny",
                                 {{"b.txt", {"@name Dz.U.2005.12.345", "@title-lines 3", "USTAWA", "z dnia 1 lutego 2005 r.",
                                             "o zmianie ustawy [*] – Kodeks cywilny", "Art. 1. Tekst.", "@footnotes", "* Przypis."}},
                                  {"c.txt", {"@name Dz.U.2005.3.7", "Art. 1. Inny."}},
                                  {"d.txt", {"@name Dz.U.1997.88.553", "Art. 1. Stary."}}});
    // Four documents make three volumes, because the two entries of 2005 share one; the code is in
    // a volume apart from the years.
    EXPECT_EQ(p.Library.Volumes.size(), 3u);
    EXPECT_TRUE(p.Library.Volumes.count("2005.rdu"));
    EXPECT_TRUE(p.Library.Volumes.count("1997.rdu"));
    // The order goes by number and not by text: issue 3 comes before issue 12, though as strings
    // "12" would come first. The code has no file here.
    EXPECT_EQ(p.Library.Availability,
              (std::vector<std::string>{"Dz.U.1997.88.553.txt", "Dz.U.2005.3.7.txt", "Dz.U.2005.12.345.txt"}));
    // The title an entry is cited by goes into its availability file; one without title lines has none.
    EXPECT_EQ(p.Library.Titles, (std::map<std::string, std::string>{
                                    {"Dz.U.2005.12.345.txt", "Ustawa z dnia 1 lutego 2005 r. o zmianie ustawy – Kodeks cywilny"}}));
}

TEST(Packer, AnEntryIsCitedByItsTitleLines)
{
    struct TCase {
        std::vector<std::string> Lines;
        std::string Title;
    };
    // Lines are joined with one space, and markers and carets are dropped, so "22^1" reads "221".
    // A first line all in capitals is brought down to words with a capital initial.
    const TCase cases[] = {
        {{"ROZPORZ\xA5" "DZENIE MINISTRA ZDROWIA[*]", "z dnia 23 grudnia 2016 r.", "w sprawie list"},
         "Rozporz\xB9" "dzenie Ministra Zdrowia z dnia 23 grudnia 2016 r. w sprawie list"},
        {{"Ustawa z dnia 1 lutego 2005 r.", "o art. 22^1"}, "Ustawa z dnia 1 lutego 2005 r. o art. 221"},
        {{"KODEKS pracy"}, "KODEKS pracy"}, // not in capitals: as it is
        {{}, ""},
    };
    for (const TCase& c : cases) EXPECT_EQ(CitedTitle(c.Lines), c.Title);
}

TEST(Packer, WhatTheFormatCannotHoldIsAnErrorNamingFileAndLine)
{
    std::string LongLine = "s\xB3owo";
    // Gives 1 + 300 = 301 words with no punctuation before the final full stop, which is over the
    // 255 that the message names.
    for (int i = 0; i < 300; ++i) LongLine += " s\xB3owo";
    LongLine += ".";
    struct Case {
        std::vector<std::string> Lines;
        // Holds only the start of the message. Where it is just "test.txt:2:", the test checks the
        // place and leaves the wording open.
        std::string Error;
    };
    const Case cases[] = {
        {{"@name Kodeks pracy", "Dwie  spacje."}, "test.txt:2: dwóch spacji z rzędu"},
        {{"@name Kodeks pracy", "Spacja na ko\xF1" "cu. "}, "test.txt:2: wiersz nie może kończyć się spacją"},
        {{"@name Kodeks pracy", "Tekst.", "Marker bez przypisu.[*]"}, "test.txt:1: dokument ma znaczników przypisów: 1, a przypisów: 0"},
        {{"@name Kodeks pracy", "Tekst [*]"}, "test.txt:2:"},
        {{"@name Kodeks pracy", "[*] Tekst."}, "test.txt:2: wiersz nie może zaczynać się znacznikiem"},
        {{"@name Kodeks pracy", "Tekst[*]w \x9Crodku.", "@footnotes", "* P."}, "test.txt:2: znacznik stoi na końcu wiersza"},
        {{"@name Kodeks pracy", "Tekst.[*]", "@footnotes", "* P.[*]"}, "test.txt:4: znaczniki przypisów stoją"},
        {{"@name Kodeks pracy", "Tekst.", LongLine}, "test.txt:3: ponad 255 słów bez znaku interpunkcyjnego"},
        {{"@name Kodeks pracy"}, "test.txt:1: dokument nie ma wierszy"},
        {{"Tekst."}, "test.txt:1: pierwszy wiersz to \"@name\""},
        {{"@name Kodeks pracowniczy", "Tekst."}, "test.txt:1: to ani tytuł kodeksu"},
        {{"@name Dz.U.2005.12", "Tekst."}, "test.txt:1: dziennik zapisuje się Dz.U.ROK.NUMER.POZYCJA"},
        {{"@name Kodeks pracy", "@title-lines x"}, "test.txt:2: \"@title-lines N\" (N od 0 do 255)"},
        {{"@name Kodeks pracy", "Tekst.", "@footnotes", "bez gwiazdki"}, "test.txt:4: przypis zaczyna się od"},
        {{"@name Kodeks pracy", "Art.5."}, "test.txt:2: po znakach za początkiem wiersza"},
    };
    for (const Case& c : cases) {
        try {
            Pack({{"test.txt", c.Lines}});
            // Reached only when Pack does not throw; without it, input that is wrongly accepted
            // would pass unnoticed.
            ADD_FAILURE() << "no error for " << c.Lines.back();
        } catch (const PackError& e) {
            EXPECT_EQ(Cp1250ToUtf8(e.what()).substr(0, c.Error.size()), c.Error) << Cp1250ToUtf8(e.what());
        }
    }
    try {
        // The file that comes second gets the blame, and the message names the first, so both
        // places can be found.
        Pack({{"a.txt", {"@name Kodeks pracy", "A."}}, {"b.txt", {"@name Kodeks pracy", "B."}}});
        ADD_FAILURE() << "a document twice";
    } catch (const PackError& e) {
        EXPECT_EQ(Cp1250ToUtf8(e.what()), "b.txt:1: dokument Kodeks pracy jest też w a.txt");
    }
}

} // namespace
