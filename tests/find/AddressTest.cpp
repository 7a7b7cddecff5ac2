// Article labels and addresses: what "art. 415 § 2 kc" leads to.
#include "TextFixtures.h"
#include "Address.h"
#include "Folding.h"
#include "PlikBuilder.h"

#include <gtest/gtest.h>

using namespace lexoria;
using test::MakePlik;

using test::Cp;

namespace {


// A label is read only where "Art" or "§" stands in a run of its own with a number other than 0.
// The same words in one run numbered 0, "Art. 5. Przepis", give no label, and neither does a
// heading such as "USTAWA".
TEST(Address, LabelsOfArticleAndParagraphLines)
{
    struct Case {
        test::RunList Line;
        std::optional<std::string> Label;
    };
    // The expected label is lower case, without its closing dot, and keeps "^" before a raised
    // part. A letter set apart by a space is joined on: ". 12 B" gives "12b". The article's own
    // number wins over a paragraph on the same line, so ". 556^4. <§ 1.>" gives "556^4", and an
    // empty run after the number changes nothing.
    const Case cases[] = {
        {{{2, "Art"}, {0, ". 415. Kto z winy"}}, "415"},
        {{{2, "Art"}, {0, " 5. Przepis"}}, "5"},
        {{{1, "ART"}, {0, ". 10a."}}, "10a"},
        {{{2, "Art"}, {0, ". 417^1. Skarb"}}, "417^1"},
        {{{2, "Art"}, {0, ". 449^10. Skarb"}}, "449^10"},
        {{{2, "Art"}, {0, Cp(". 556^4. <§ 1.> Zawarte")}}, "556^4"},
        {{{3, Cp("§")}, {0, Cp(" 1^1. <Jeżeli")}}, "1^1"},
        {{{2, "Art"}, {0, ". 1. "}, {4, ""}, {0, " Kodeks"}}, "1"},
        {{{2, "Art"}, {0, ". 12 B"}}, "12b"},
        {{{3, Cp("§")}, {0, " 2. Nikt"}}, "2"},
        {{{0, "Art. 5. Przepis"}}, std::nullopt},
        {{{7, "USTAWA"}}, std::nullopt},
    };
    for (const Case& c : cases) {
        const TPlik plik = MakePlik({c.Line});
        // The message takes the first and the last run, so a row needs at least one run; a row
        // with just one shows its text twice.
        EXPECT_EQ(LineLabel(plik[0]), c.Label) << c.Line[0].second << c.Line.back().second;
    }
}

TEST(Address, EveryFormOfEveryCodeNamesItsTitle)
{
    // Some names begin with another code's whole name: "kodeksu karnego" opens both "kodeksu
    // karnego skarbowego" and "kodeksu karnego wykonawczego". A match on the beginning alone would
    // lead these to Kodeks karny. The rows also mix case, dots, spaces and missing diacritics, as
    // in "spolek".
    const std::pair<const char*, const char*> forms[] = {
        {"kc", "Kodeks cywilny"}, {"k.c.", "Kodeks cywilny"}, {"K C", "Kodeks cywilny"},
        {"kodeksu cywilnego", "Kodeks cywilny"}, {"KODEKS CYWILNY", "Kodeks cywilny"},
        {"kk", "Kodeks karny"}, {"kodeksu karnego", "Kodeks karny"},
        {"kks", "Kodeks karny skarbowy"}, {"kodeksu karnego skarbowego", "Kodeks karny skarbowy"},
        {"kkw", "Kodeks karny wykonawczy"}, {"kodeksu karnego wykonawczego", "Kodeks karny wykonawczy"},
        {"km", "Kodeks morski"}, {"kodeksu morskiego", "Kodeks morski"},
        {"kpa", "Kodeks postępowania administracyjnego"},
        {"kodeksu postepowania administracyjnego", "Kodeks postępowania administracyjnego"},
        {"kpc", "Kodeks postępowania cywilnego"}, {"kodeksu postępowania cywilnego", "Kodeks postępowania cywilnego"},
        {"kpk", "Kodeks postępowania karnego"}, {"kodeksu postępowania karnego", "Kodeks postępowania karnego"},
        {"kpw", "Kodeks postępowania w sprawach o wykroczenia"},
        {"kodeksu postępowania w sprawach o wykroczenia", "Kodeks postępowania w sprawach o wykroczenia"},
        {"kp", "Kodeks pracy"}, {"kodeksu pracy", "Kodeks pracy"},
        {"kro", "Kodeks rodzinny i opiekuńczy"}, {"kodeksu rodzinnego i opiekuńczego", "Kodeks rodzinny i opiekuńczy"},
        {"ksh", "Kodeks spółek handlowych"}, {"kodeksu spolek handlowych", "Kodeks spółek handlowych"},
        {"kw", "Kodeks wykroczeń"}, {"kodeksu wykroczeń", "Kodeks wykroczeń"},
        {"konstytucja", "Konstytucja Rzeczypospolitej Polskiej"}, {"konstytucji", "Konstytucja Rzeczypospolitej Polskiej"},
        {"konst.", "Konstytucja Rzeczypospolitej Polskiej"}, {"krp", "Konstytucja Rzeczypospolitej Polskiej"},
        {"op", "Ordynacja podatkowa"}, {"ordynacji podatkowej", "Ordynacja podatkowa"},
        {"Ordynacja Podatkowa", "Ordynacja podatkowa"},
    };
    for (const auto& [form, title] : forms) {
        const TAddressResult r = ParseAddress(std::string("art. 415 ") + form);
        // The lines below read through r.Address, so a form that does not parse must end the test
        // here; the forms after it are then not tried.
        ASSERT_TRUE(r.Address) << form << ": " << r.Error;
        EXPECT_EQ(r.Address->Code, Cp(title)) << form;
        EXPECT_EQ(r.Address->Label, "415");
    }
}

// An act may be named by its address in the Journal or by a short form: a code's own address
// is that code; any other stays an address, for the library to find what it holds there.
TEST(Address, JournalAddressesAndShortFormsNameActs)
{
    // The year and the position are enough to know a code: "DU/1974/141" has no number of the
    // issue and still gives Kodeks pracy. For other acts the spelling shows in the result: "z 2025
    // r. poz. 1071" gets a 0 in place of the missing issue, while "DU/2003/535" stays in three
    // parts, without one.
    const std::pair<const char*, const char*> forms[] = {
        {"Dz.U.1964.16.93", "Kodeks cywilny"},
        {"Dz. U. z 1964 r. Nr 16, poz. 93", "Kodeks cywilny"},
        {"DU/1974/141", "Kodeks pracy"},
        {"Dz.U.2003.60.535", "Dz.U.2003.60.535"},
        {"Dz. U. z 2025 r. poz. 1071", "Dz.U.2025.0.1071"},
        {"DU/2003/535", "Dz.U.2003.535"},
        {"pr. bud.", "Dz.U.1994.89.414"},
        {"p.u.", "Dz.U.2003.60.535"},
        {"u.g.n.", "Dz.U.1997.115.741"},
    };
    for (const auto& [form, code] : forms) {
        const TAddressResult r = ParseAddress(std::string("art. 5 § 2 ") + form);
        ASSERT_TRUE(r.Address) << form << ": " << r.Error;
        EXPECT_EQ(r.Address->Code, Cp(code)) << form;
        // Shown holds the label and the finer part, without "art." and without the act. It is
        // compared in UTF-8, where § is the two bytes C2 A7, whereas Code is compared with what Cp
        // makes of the title.
        EXPECT_EQ(r.Address->Shown, "5 \xC2\xA7 2") << form;
    }
    // Without a year this is no Journal address, so what follows the label is taken as a code's
    // name and given back in the error as it was typed.
    EXPECT_EQ(ParseAddress("art. 5 Dz. U. poz. 5").Error, "Nie znam kodeksu: Dz. U. poz. 5");

    // The titles of the other acts a library holds, as typed in any case or without diacritics.
    const std::vector<std::string> acts = {Cp("Prawo upadłościowe"), Cp("Ustawa o gospodarce nieruchomościami")};
    // The capitals include Ł and Ś, so folding ASCII letters alone would not match the third form.
    for (const char* typed : {"art. 5 Prawo upadłościowe", "art. 5 prawo upadlosciowe", "5 PRAWO UPADŁOŚCIOWE"}) {
        const TAddressResult r = ParseAddress(typed, acts);
        ASSERT_TRUE(r.Address) << typed << ": " << r.Error;
        EXPECT_EQ(r.Address->Code, Cp("Prawo upadłościowe")) << typed;
    }
    EXPECT_EQ(ParseAddress("art. 5 Prawo upadłościowe").Error, "Nie znam kodeksu: Prawo upadłościowe") << "not held";
    // Sharing the first word with a title in the list is not enough to name that act.
    EXPECT_EQ(ParseAddress("art. 5 Prawo naprawcze", acts).Error, "Nie znam kodeksu: Prawo naprawcze");
    // A short form names the act by its title where the library holds it so.
    EXPECT_EQ(ParseAddress("art. 5 p.u.", acts).Address->Code, Cp("Prawo upadłościowe"));
    EXPECT_EQ(ParseAddress("art. 5 u.g.n.", acts).Address->Code, Cp("Ustawa o gospodarce nieruchomościami"));
}

TEST(Address, AddressesLeadToTheirLines)
{
    // The expected results below are positions in this list, counted from 0, so a line put in or
    // taken out moves those after it. A § line belongs to the article above it, up to the next
    // article; article 3 has its § 1 on its own line and its § 2 on the next.
    const TPlik plik = MakePlik({
        {{7, "USTAWA"}},
        {{2, "Art"}, {0, ". 1. Przepis"}},
        {{2, "Art"}, {0, Cp(". 3. § 1. Ustawa nie ma mocy wstecznej.")}},
        {{3, Cp("§")}, {0, " 2. Drugi"}},
        {{2, "Art"}, {0, ". 415. Kto z winy"}},
        {{3, Cp("§")}, {0, " 1. x"}},
        {{3, Cp("§")}, {0, " 2. y"}},
        {{1, "ART"}, {0, ". 417^1. z"}},
        {{2, "Art"}, {0, ". 10a. w"}},
        {{2, "Art"}, {0, ". 415. again"}},
        {{3, Cp("§")}, {0, " 3. after the repeated label"}},
        {{2, "Art"}, {0, Cp(". 556^4. <§ 1.> Zawarte")}},
    });
    struct Case {
        const char* Address;
        std::optional<std::size_t> Line;
    };
    // A missing § is an answer of nothing, but "ust." and "pkt" lead to the article's own line:
    // "10a ust. 2" gives 8 although no such part is in the text. "417¹", "417^1" and "417 ind. 1"
    // are one label, found at 7.
    const Case cases[] = {
        {"art. 415", 4}, {"Art 415", 4}, {"415", 4}, {"ART.415", 4}, {"  art.  415  ", 4},
        {"415 § 2", 6}, {"art. 415 §2", 6}, {"415 § 2.", 6},
        {"415 § 3", std::nullopt}, // the first article 415 has no § 3; the repeated one is never reached
        {"3 § 1", 2}, {"3 § 2", 3}, {"1 § 1", std::nullopt},
        {"417¹", 7}, {"art. 417^1", 7}, {"417¹ kc", 7}, {"417 ind. 1", 7}, {"417 ind 1 kc", 7},
        {"4171", std::nullopt}, {"417", std::nullopt}, // a raised part is no digit of the label
        {"10a", 8}, {"10A", 8}, {"10a ust. 2", 8}, {"10a pkt 3", 8}, {"10a ust 2 kc", 8},
        {"999", std::nullopt}, {"art. 1 kc", 1},
        {"556^4 § 1", 11}, {"556⁴", 11}, // a paragraph not yet in force, in its brackets, on the article's line
        // The finer part first, as one says it: "§ 2 art. 8" is "art. 8 § 2".
        {"§ 2 art. 415", 6}, {"§2 art 415 kc", 6}, {"§ 1 art. 3", 2}, {"§ 3 art. 415", std::nullopt},
        {"ust. 2 art. 10a", 8}, {"pkt 3 art. 10a kc", 8},
    };
    for (const Case& c : cases) {
        const TAddressResult r = ParseAddress(c.Address);
        // The address must parse even in rows that expect no line: that an article is absent is
        // for FindArticle to say, not a parsing error.
        ASSERT_TRUE(r.Address) << c.Address << ": " << r.Error;
        // The list of lines carries no title, and a code in the address does not change the
        // search: "417¹" and "417¹ kc" both give 7.
        EXPECT_EQ(FindArticle(plik, *r.Address), c.Line) << c.Address;
    }
}

// There are three different errors: a hint for blank input, a refusal for text without the shape
// of an address, and an unknown code where the label itself was read.
TEST(Address, WhatIsNotAnAddressSaysWhy)
{
    for (const char* blank : {"", "   "}) EXPECT_EQ(ParseAddress(blank).Error, "Wpisz adres artykułu, np. art. 415 kc.");
    // With the finer part first, "art." is required before the label: "§ 2 art. 415" is an
    // address, "§ 2 415" is not. A finer part without an article, or a sign without its number, is
    // refused too.
    for (const char* garbage : {"art.", "abc", "§ 2", "415 §", "415 § x", "415,kc", "日本", "§ 2 415", "§ 2 art.", "§ x art. 415", "ust. 2 kc"}) {
        const TAddressResult r = ParseAddress(garbage);
        EXPECT_FALSE(r.Address) << garbage;
        // rfind from position 0 can match only at the start, so this checks the prefix and leaves
        // the rest of the message open.
        EXPECT_EQ(r.Error.rfind("To nie jest adres artykułu: ", 0), 0u) << garbage << ": " << r.Error;
    }
    EXPECT_EQ(ParseAddress("415 kx").Error, "Nie znam kodeksu: kx");
    EXPECT_EQ(ParseAddress("art. 415 Kodeks Xyz").Error, "Nie znam kodeksu: Kodeks Xyz");
    // No space or dot between LABEL and CODE: the letters belong to the label.
    const TAddressResult glued = ParseAddress("art. 10akc");
    ASSERT_TRUE(glued.Address);
    EXPECT_EQ(glued.Address->Label, "10akc");
    // An empty Code means that no code was named; the address is still valid.
    EXPECT_TRUE(glued.Address->Code.empty());

    const TAddress address = *ParseAddress("8 § 2").Address;
    EXPECT_EQ(NoArticleMessage(address, "Kodeks cywilny"), "Nie ma artykułu 8 § 2 w: Kodeks cywilny");
    // The message uses the normal order, article first, whichever way the address was typed.
    EXPECT_EQ(NoArticleMessage(*ParseAddress("§ 2 art. 8").Address, "Kodeks cywilny"), "Nie ma artykułu 8 § 2 w: Kodeks cywilny");
    EXPECT_EQ(NoArticleMessage(*ParseAddress("art. 999").Address, "Kodeks cywilny"), "Nie ma artykułu 999 w: Kodeks cywilny");
    EXPECT_EQ(NotInLibraryMessage("Kodeks pracy"), "Nie ma w bibliotece: Kodeks pracy");
}

} // namespace
