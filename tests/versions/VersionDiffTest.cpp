// The rules of comparing two versions, on small texts packed as the library packs any source:
// units by their labels, repealed units, raised labels, the brackets of a consolidated text,
// what is no word, document order, and one article or paragraph alone.
#include "Address.h"
#include "Folding.h"
#include "PackedText.h"
#include "VersionDiff.h"

#include <gtest/gtest.h>

using namespace lexoria;

namespace {

TPlik Decode(std::initializer_list<const char*> utf8) { return test::DecodeSource(utf8); }

// Changes written one a line, "art. 5 § 1 changed: = a b | - c | + d", in UTF-8.
std::string Render(const std::vector<TUnitChange>& changes)
{
    std::string out;
    for (const TUnitChange& c : changes) {
        out += c.Label + " " + std::string(ChangeName(c.Change));
        // The kind's own value is printed as its mark, so the expected strings hold only while the
        // kinds stay the characters =, - and +. A change without ops gives no colon, just label
        // and name, as in "art. 2 added". Op texts are in CP1250 and are turned into UTF-8 to
        // match the literals of the tests.
        for (std::size_t i = 0; i < c.Ops.size(); ++i)
            out += (i ? " | " : ": ") + std::string(1, char(c.Ops[i].Kind)) + " " + Cp1250ToUtf8(c.Ops[i].Text);
        out += "\n";
    }
    return out;
}

TEST(Units, AreArticlesAndTheirParagraphsNamedByLabelWithTheirWordsOnly)
{
    // The labels are chosen to be easy to confuse: 22^1 against 221, 10a with a letter, § 1^1 with
    // a raised number. Art. 10a has words before its first paragraph, and these make a unit of
    // their own beside the one for § 1^1.
    const TPlik plik = Decode({
        "KSIĘGA PIERWSZA", "Przepisy ogólne",
        "Art. 8. § 1. Każdy człowiek [*] od chwili urodzenia",
        "ma zdolność prawną.",
        "§ 2. (uchylony)",
        "Art. 22^1. Za konsumenta uważa się:",
        "1) osobę fizyczną;",
        "Art. 221. Inny przepis.",
        "TYTUŁ II", "Osoby",
        "Art. 10a. Wstęp:",
        "§ 1^1. Pierwszy.",
    });
    const std::vector<TUnit> units = SplitUnits(plik);
    std::vector<std::string> seen;
    for (const TUnit& u : units) seen.push_back(u.Label() + ": " + Cp1250ToUtf8(u.Text));
    // A marker and a line break are no words; a heading and its title belong to no unit.
    EXPECT_EQ(seen, (std::vector<std::string>{
                        "art. 8 \xC2\xA7 1: Każdy człowiek od chwili urodzenia ma zdolność prawną.",
                        "art. 8 \xC2\xA7 2: (uchylony)",
                        "art. 22^1: Za konsumenta uważa się: 1) osobę fizyczną;",
                        "art. 221: Inny przepis.",
                        "art. 10a: Wstęp:",
                        "art. 10a \xC2\xA7 1^1: Pierwszy.",
                    }));
    // A repealed unit is still in the list, with "(uchylony)" as its text; Absent is what tells it
    // from a unit with words.
    EXPECT_TRUE(units[1].Absent());
    EXPECT_FALSE(units[0].Absent());
}

// The lists only point at their strings' arrays, so a row has to be built in place with braces, as
// in the table below. A list assigned later from a temporary would be left pointing at nothing.
struct DiffCase {
    const char* Name;
    std::initializer_list<const char*> From, To;
    const char* Expected;
};

TEST(VersionDiff, FollowsTheRulesOfUnits)
{
    // A full stop belongs to its word: "przepis." against "przepis zmieniony." removes one word
    // and adds two, though the letters of the first agree. Where a unit is repealed on both sides,
    // as art. 4 in the third row, nothing is reported. In the last row both wordings of § 1 fall
    // under one label and read as "Stary tekst. Nowy tekst.", so against "Nowy tekst." only the
    // first two words are removed; § 2 is equal once its brackets are gone and gives no line.
    const DiffCase cases[] = {
        {"line breaks, markers and spaces are no words",
         {"Art. 1. Kodeks niniejszy reguluje", "stosunki cywilnoprawne."},
         {"Art. 1. Kodeks [*] niniejszy reguluje stosunki", "cywilnoprawne.[*]"},
         ""},
        {"a word replaced, removed before added",
         {"Art. 187. § 1. Odebrana w ciągu roku od dnia doręczenia."},
         {"Art. 187. § 1. Odebrana w ciągu 6 miesięcy od dnia doręczenia."},
         "art. 187 \xC2\xA7 1 changed: = Odebrana w ciągu | - roku | + 6 miesięcy | = od dnia doręczenia.\n"},
        {"repealed in one version, words in the other",
         {"Art. 2. (uchylony)", "Art. 3. Tekst trzeci.", "Art. 4. (uchylony)"},
         {"Art. 2. Tekst nowy.", "Art. 3. (uchylony)", "Art. 4. (uchylony)"},
         "art. 2 added\nart. 3 removed\n"},
        {"raised labels are not the plain numbers",
         {"Art. 22^1. Konsument.", "Art. 221. Inny przepis."},
         {"Art. 22^1. Konsument.", "Art. 221. Inny przepis zmieniony."},
         "art. 221 changed: = Inny | - przepis. | + przepis zmieniony.\n"},
        {"a unit one version lacks stands where it stood, the removed before the added",
         {"Art. 1. Jeden.", "Art. 2. Dwa.", "Art. 3. Trzy.", "Art. 4. Cztery."},
         {"Art. 1. Jeden.", "Art. 2^1. Dwa i pół.", "Art. 4. Cztery.", "Art. 4^1. Nowy."},
         "art. 2 removed\nart. 3 removed\nart. 2^1 added\nart. 4^1 added\n"},
        {"paragraphs matched by their own labels",
         {"Art. 860. § 1. Umowa spółki.", "§ 2. Pismem."},
         {"Art. 860. § 1. Umowa spółki.", "§ 1^1. Nowy.", "§ 2. Pismem.", "§ 3. Także wzór."},
         "art. 860 \xC2\xA7 1^1 added\nart. 860 \xC2\xA7 3 added\n"},
        {"a wording replaced and the wording to come, against the new wording",
         {"Art. 647^1. [§ 1. Stary tekst.]", "§ 1. <Nowy tekst.>", "§ 2. <Dodany.>"},
         {"Art. 647^1. § 1. Nowy tekst.", "§ 2. Dodany."},
         "art. 647^1 \xC2\xA7 1 changed: - Stary tekst. | = Nowy tekst.\n"},
    };
    // An empty expected string means that no change at all may be reported. The row's name is
    // printed on failure, since the loop gives every row the same line of code.
    for (const DiffCase& c : cases) EXPECT_EQ(Render(DiffVersions(Decode(c.From), Decode(c.To))), c.Expected) << c.Name;
}

TEST(VersionDiff, NarrowsToOneArticleOrParagraph)
{
    // Every unit differs between the two versions, so a unit wrongly let through by the narrowing
    // would show up in the labels.
    const TPlik from = Decode({"Art. 1. § 1. Raz.", "§ 2. Dwa.", "Art. 1^1. Obok.", "Art. 2. Trzy."});
    const TPlik to = Decode({"Art. 1. § 1. Raz zmieniony.", "§ 2. Dwa zmienione.", "Art. 1^1. Obok zmieniony.",
                             "Art. 2. Trzy zmienione."});
    const auto narrowed = [&](const char* address) {
        // The parsed address is used without a check, so each address given here must be one that
        // parses.
        const TAddress a = *ParseAddress(address).Address;
        std::string labels;
        // Both versions are narrowed before they are compared. Were only one narrowed, the other's
        // remaining units would have no partner and come out as added or removed.
        for (const TUnitChange& c : DiffUnits(UnitsOf(SplitUnits(from), a.Label, a.Paragraph),
                                              UnitsOf(SplitUnits(to), a.Label, a.Paragraph)))
            labels += c.Label + ";";
        return labels;
    };
    // The article alone takes in both its paragraphs but not art. 1^1, whose label merely begins
    // the same way.
    EXPECT_EQ(narrowed("art. 1"), "art. 1 \xC2\xA7 1;art. 1 \xC2\xA7 2;");
    EXPECT_EQ(narrowed("art. 1 § 2"), "art. 1 \xC2\xA7 2;");
    // A superscript digit in the address finds the unit labelled with a caret.
    EXPECT_EQ(narrowed("art. 1¹"), "art. 1^1;");
    // An article in neither version gives an empty result, not an error.
    EXPECT_EQ(narrowed("art. 7"), "");
}

} // namespace
