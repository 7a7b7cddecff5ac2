// What a journal entry's own amending instructions say it changes.
#include "Amendments.h"
#include "Folding.h"
#include "PlikBuilder.h"
#include "References.h"
#include "TextFixtures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace lexoria;
using test::Cp;
using test::MakePlik;
using test::RunList;

namespace {

// The rest begins with its own period, so ". 5. W ustawie" after the bare "Art" run reads "Art. 5.
// W ustawie".
RunList Article(std::string_view utf8Rest) { return {{2, "Art"}, {0, Cp(utf8Rest)}}; }
// The sign is given as its single Windows-1250 byte, since Cp converts just the rest from UTF-8.
RunList Paragraph(std::string_view utf8Rest) { return {{3, "\xA7"}, {0, Cp(utf8Rest)}}; }
RunList Text(std::string_view utf8) { return {{0, Cp(utf8)}}; }

struct TSeen {
    std::string Act; // UTF-8
    int Code;
    std::string Unit;
    std::vector<std::string> Labels;
    // Labels compare as a vector, so their order and any repetition count as much as their values.
    bool operator==(const TSeen&) const = default;
    // GoogleTest finds this through argument-dependent lookup and prints readable fields when an
    // expectation fails.
    friend void PrintTo(const TSeen& s, std::ostream* out)
    {
        *out << "{" << s.Act << ", " << s.Code << ", " << s.Unit << ", " << ::testing::PrintToString(s.Labels) << "}";
    }
};

// Act and Unit are turned into UTF-8 to match the literals in the tests; Labels pass through
// unconverted, which is enough for plain ASCII such as "22^1".
std::vector<TSeen> Seen(const std::vector<RunList>& lines)
{
    std::vector<TSeen> seen;
    for (const TAmendment& a : AmendingInstructions(MakePlik(lines)))
        seen.push_back({Cp1250ToUtf8(a.Act), a.Code, Cp1250ToUtf8(a.Unit), a.Labels});
    return seen;
}

// Looks the title up in CodeTable, so expectations don't depend on the table's order. The -1 for a
// title not found is also the value expected below for acts that are not codes.
int Code(std::string_view utf8)
{
    for (std::size_t i = 0; i < CodeTable.size(); ++i)
        if (Cp1250ToUtf8(CodeTable[i].Title) == utf8) return int(i);
    return -1;
}

TEST(AmendingInstructions, ThePointsOfEachActAndNotWhatIsQuoted)
{
    // The quotation opened before "Art. 10a." runs over three lines and closes after § 2, so the
    // "Art. 10b." line inside it, though built like the entry's own articles, starts no new
    // instruction. Numbers within quotations, such as 68 and 99, must not turn up as labels
    // either.
    const std::vector<RunList> lines = {
        {{7, "USTAWA"}},
        Text("z dnia 15 grudnia 2016 r."),
        Text("o zmianie ustawy – Kodeks cywilny oraz niektórych innych ustaw"),
        Article(". 1. W ustawie z dnia 23 kwietnia 1964 r. – Kodeks cywilny (Dz. U. z 2016 r. poz. 380) wprowadza się "
                "następujące zmiany:"),
        Text("1) w art. 5:"),
        Text("a) w § 2 pkt 2 otrzymuje brzmienie:"),
        Text("„2) nowe brzmienie, o którym mowa w art. 68;”,"),
        Text("2) po art. 10 dodaje się art. 10a i art. 10b w brzmieniu:"),
        Text("„Art. 10a. Przepis dodany."),
        Article(". 10b. Drugi przepis, art. 99."),
        Paragraph(" 2. Jego paragraf.”;"),
        Text("3) art. 22^1 otrzymuje brzmienie:"),
        Text("„Art. 22^1. Nowe brzmienie.”;"),
        Text("4) w art. 5 dodaje się § 3."),
        Article(". 2. W ustawie z dnia 20 lutego 2015 r. o wspieraniu rozwoju obszarów wiejskich (Dz. U. poz. 349) "
                "wprowadza się następujące zmiany:"),
        Text("1) uchyla się art. 7;"),
        // The entry's own provisions after its instructions change nothing.
        Article(". 3. Przepisów art. 43a ustawy zmienianej w art. 1 nie stosuje się."),
        Text("1) w art. 12 nic się nie zmienia."),
        Article(". 4. W ustawie z dnia 6 czerwca 1997 r. – Kodeks karny (Dz. U. Nr 88, poz. 553) po art. 190 dodaje się "
                "art. 190a w brzmieniu:"),
        Text("„Art. 190a. § 1. Kto uporczywie nęka.”."),
        Article(". 5. W ustawie z dnia 23 kwietnia 1964 r. – Kodeks cywilny (Dz. U. z 2016 r. poz. 380) art. 415 otrzymuje "
                "brzmienie:"),
        // A regulation's units are its paragraphs.
        Article(". 6. W rozporządzeniu Ministra Zdrowia z dnia 2 stycznia 2017 r. w sprawie list (Dz. U. poz. 1) "
                "wprowadza się następujące zmiany:"),
        Text("1) w § 2 ust. 1 otrzymuje brzmienie:"),
        Text("2) po § 3 dodaje się § 3a w brzmieniu:"),
        Article(". 7. Ustawa wchodzi w życie po upływie 14 dni od dnia ogłoszenia."),
    };
    // Articles 1 and 5 both amend the civil code and share one element: 415 joins the labels of
    // article 1, and 5, touched by points 1 and 4, is listed once. The unit after "po" is just a
    // place, so "po § 3 dodaje się § 3a" yields 3a and not 3. Acts that are not codes are named in
    // the nominative, without their journal address.
    EXPECT_EQ(Seen(lines),
              (std::vector<TSeen>{
                  {"Kodeks cywilny", Code("Kodeks cywilny"), "art.", {"5", "10a", "22^1", "415"}},
                  {"ustawa z dnia 20 lutego 2015 r. o wspieraniu rozwoju obszarów wiejskich", -1, "art.", {"7"}},
                  {"Kodeks karny", Code("Kodeks karny"), "art.", {"190a"}},
                  {"rozporządzenie Ministra Zdrowia z dnia 2 stycznia 2017 r. w sprawie list", -1, "§", {"2", "3a"}}}));
}

TEST(AmendingInstructions, AnEntryThatChangesNoActNamesNone)
{
    // Both lines resemble amendments: the legal basis cites an act with its date and journal
    // address, and § 1 opens with "W art. 5 ustawy". Neither orders a change, so the result is an
    // empty vector rather than an act without labels.
    EXPECT_TRUE(Seen({{{7, "ROZPORZĄDZENIE"}},
                      Text("Na podstawie art. 30a ust. 5 ustawy z dnia 28 kwietnia 2011 r. o systemie (Dz. U. poz. 1) "
                           "zarządza się, co następuje:"),
                      Paragraph(" 1. W art. 5 ustawy mowa jest o systemie."),
                      Paragraph(" 2. Rozporządzenie wchodzi w życie z dniem następującym po dniu ogłoszenia.")})
                    .empty());
}

} // namespace
