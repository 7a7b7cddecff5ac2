#pragma once
// Two small codes drawn as their official PDFs are set (PdfDrawing.h), for tests that import
// a real-looking act and care less about its pages than about what the import does with it.

#include "PdfDrawing.h"

#include <filesystem>
#include <string>

namespace lexoria::test {

// date: the one printed at the page foot; art415: the text of art. 415, which versions of the
// code may word differently.
inline void DrawCivilCode(const std::filesystem::path& file, const std::string& date = "2025-11-13",
                          const std::string& art415 = "Kto z winy swej wyrządził drugiemu szkodę, obowiązany jest do jej "
                                                      "naprawienia.")
{
    PdfDrawing d(file);
    d.Header(1, 1).Date(date);
    d.Y = 148.6;
    d.Centred("USTAWA").Centred("z dnia 23 kwietnia 1964 r.", false).Centred("Kodeks cywilny");
    d.Centred("KSIĘGA PIERWSZA").Centred("CZĘŚĆ OGÓLNA");
    d.Article("Art. 1. Kodeks niniejszy reguluje stosunki cywilnoprawne między osobami fizycznymi i osobami prawnymi.");
    d.Article("Art. 22^1. Za konsumenta uważa się osobę fizyczną dokonującą z przedsiębiorcą czynności prawnej niezwiązanej "
              "bezpośrednio z jej działalnością gospodarczą lub zawodową.");
    d.Article("Art. 415. " + art415);
}

inline void DrawLabourCode(const std::filesystem::path& file)
{
    PdfDrawing d(file);
    d.Header(1, 1).Date();
    d.Y = 148.6;
    d.Centred("USTAWA").Centred("z dnia 26 czerwca 1974 r.", false).Centred("Kodeks pracy");
    d.Centred("DZIAŁ PIERWSZY").Centred("Przepisy ogólne");
    d.Article("Art. 1. Kodeks pracy określa prawa i obowiązki pracowników i pracodawców.");
    d.Article("Art. 2. Pracownikiem jest osoba zatrudniona na podstawie umowy o pracę.");
}

// An entry of the Journal of Laws as it was announced: the masthead, then an act that amends
// Kodeks cywilny, quoting the new wording of its art. 415.
inline void DrawAmendingEntry(const std::filesystem::path& file)
{
    PdfDrawing d(file);
    d.Y = 95.4;
    d.Row(141.96, "DZIENNIK USTAW", 42.8);
    d.Y = 132.3;
    d.Row(141.96, "RZECZYPOSPOLITEJ POLSKIEJ", 24.3);
    d.Y = 179.7;
    d.Row(201.0, "Warszawa, dnia 3 stycznia 2017 r.", 12.6);
    d.Y = 208.1;
    d.Row(280.0, "Poz. 5", 12.6);
    d.Y = 260;
    d.Centred("USTAWA").Centred("z dnia 15 grudnia 2016 r.", false).Centred("o zmianie ustawy – Kodeks cywilny");
    d.Article("Art. 1. W ustawie z dnia 23 kwietnia 1964 r. – Kodeks cywilny (Dz. U. z 2016 r. poz. 380) art. 415 otrzymuje "
              "brzmienie:");
    d.Article("„Art. 415. Kto z winy swej wyrządził drugiemu szkodę, obowiązany jest do jej naprawienia w całości.”.");
    d.Article("Art. 2. Ustawa wchodzi w życie po upływie 14 dni od dnia ogłoszenia.");
}

} // namespace lexoria::test
