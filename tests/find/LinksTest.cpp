// References in the text as links: what each covers and where it leads.
#include "Address.h"
#include "DocumentText.h"
#include "Folding.h"
#include "Links.h"
#include "PlikBuilder.h"
#include "References.h"
#include "TextFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace lexoria;
using test::Cp;
using test::MakePlik;
using test::RunList;

namespace {

int CodeIndex(std::string_view cp1250Title)
{
    for (int i = 0; i < CodeCount; ++i)
        if (CodeTable[std::size_t(i)].Title == cp1250Title) return i;
    return -1;
}

const int Civil = CodeIndex("Kodeks cywilny");
const int CivilProcedure = CodeIndex("Kodeks post\xEApowania cywilnego");

RunList Article(std::string_view utf8Rest) { return {{2, "Art"}, {0, Cp(utf8Rest)}}; }
RunList Paragraph(std::string_view utf8Rest) { return {{3, "\xA7"}, {0, Cp(utf8Rest)}}; }
RunList Text(std::string_view utf8) { return {{0, Cp(utf8)}}; }

// The civil code in small: inline paragraphs, raised labels, a bracketed label, and a label
// that comes twice (the second "Art. 5." has a § 1, the first has none).
std::vector<RunList> CivilLines()
{
    return {
        {{7, "USTAWA"}},
        Article(". 1. Przepis."),                    // 1
        Article(". 2. Drugi."),                      // 2
        Article(". 3. § 1. Ustawa nie ma mocy wstecznej."), // 3
        Paragraph(" 2. Drugi paragraf."),            // 4
        Article(". 5. Nadużycie prawa."),            // 5
        Article(". 10a. Dziesiąty a."),              // 6
        Article(". 417^1. Pierwszy."),               // 7
        Article(". 417^2. Drugi."),                  // 8
        Article(". 444. Szkoda."),                   // 9
        Article(". 445."),                           // 10
        Paragraph(" 1. Pierwszy."),                  // 11
        Paragraph(" 2. Drugi."),                     // 12
        Paragraph(" 3. Trzeci."),                    // 13
        Article(". 446^2. Zadośćuczynienie."),       // 14
        Article(". 448. Dobra osobiste."),           // 15
        Article(". 556^4. <§ 1.> Zawarte"),          // 16
        Paragraph(" 2. Drugi."),                     // 17
        Article(". 761. Zlecenie."),                 // 18
        Article(". 761^5. Dalej."),                  // 19
        Article(". 5. Powtórzony."),                 // 20
        Paragraph(" 1. Jedyny."),                    // 21
    };
}

const TPlik& CivilProcedureCode()
{
    static const TPlik plik = MakePlik({
        Article(". 5. Sąd."),
        Article(". 6. § 1. Sąd powinien."),
        Paragraph(" 2. Drugi."),
    });
    return plik;
}

// "445", "445 §2": what a target line is, as a reader would name it; "kpc 5" in the other code.
std::string Describe(const TPlik& plik, std::uint32_t line)
{
    const TWiersz w = plik[line];
    if (IsArticleLine(w)) return *LineLabel(w);
    if (!IsParagraphLine(w)) return "not a provision: " + LineText(w);
    for (std::uint32_t a = line; a-- > 0;)
        if (IsArticleLine(plik[a])) return *LineLabel(plik[a]) + " \xA7" + *LineLabel(w);
    return "orphan paragraph";
}

struct TSeen {
    std::string Covered; // the text a link covers (UTF-8)
    std::string Target;  // Describe of its target, "kpc " before the other code's
    bool operator==(const TSeen&) const = default;
};

std::ostream& operator<<(std::ostream& os, const TSeen& s) { return os << "{" << s.Covered << " -> " << s.Target << "}"; }

struct TResult {
    std::vector<TTextLink> Links;
    std::vector<TSeen> Seen;
};

// The links of a document, also as what they cover and where they lead.
TResult LinksOf(const TPlik& plik, const CodeIndexes& others, int ownCode)
{
    const TArticleIndex own(plik);
    TResult r;
    r.Links = FindLinks(plik, own, others, ownCode);
    for (const TTextLink& l : r.Links) {
        const std::string text = LineText(plik[l.Line]);
        EXPECT_LE(l.Start + l.Length, text.size());
        TSeen seen{Cp1250ToUtf8(std::string_view(text).substr(l.Start, l.Length)), {}};
        if (l.Code == -1)
            seen.Target = Cp1250ToUtf8(Describe(plik, l.Target));
        else if (l.Code == CivilProcedure)
            seen.Target = "kpc " + Cp1250ToUtf8(Describe(CivilProcedureCode(), l.Target));
        else
            seen.Target = "code " + std::to_string(l.Code);
        r.Seen.push_back(std::move(seen));
    }
    return r;
}

CodeIndexes LibraryWithCivilProcedure()
{
    return [](int code) -> const TArticleIndex* {
        static const TArticleIndex kpc(CivilProcedureCode());
        return code == CivilProcedure ? &kpc : nullptr;
    };
}

// The links of one line of text at the end of the small civil code (its article being the
// second "Art. 5.").
std::vector<TSeen> LinksInCivilCode(std::string_view utf8)
{
    std::vector<RunList> lines = CivilLines();
    lines.push_back(Text(utf8));
    const TPlik plik = MakePlik(lines);
    TResult r = LinksOf(plik, LibraryWithCivilProcedure(), Civil);
    for (const TTextLink& l : r.Links) EXPECT_EQ(l.Line, lines.size() - 1) << utf8;
    return r.Seen;
}

struct TCase {
    const char* Text; // UTF-8
    std::vector<TSeen> Links;
};

void Check(const std::vector<TCase>& cases)
{
    for (const TCase& c : cases) EXPECT_EQ(LinksInCivilCode(c.Text), c.Links) << c.Text;
}

TEST(Links, ListsAndRangesLinkEachNumber)
{
    Check({
        {"art. 1, 2 i 3", {{"art. 1", "1"}, {"2", "2"}, {"3", "3"}}},
        {"art. 1 oraz 2 lub 10a albo 444.", {{"art. 1", "1"}, {"2", "2"}, {"10a", "10a"}, {"444", "444"}}},
        {"art. 444–448", {{"art. 444", "444"}, {"448", "448"}}},
        {"art. 444 - 448 i 1", {{"art. 444", "444"}, {"448", "448"}, {"1", "1"}}},
        {"art. 761–761^5", {{"art. 761", "761"}, {"761^5", "761^5"}}},
        // A repeated label leads to its first article, as go to does.
        {"art. 5", {{"art. 5", "5"}}},
        // Not a continuation: "i" glued to a word, a number after an ordinary word.
        {"art. 1 ilość 2, zob. 3", {{"art. 1", "1"}}},
    });
}

TEST(Links, ParagraphsAndFinerUnitsAfterAnArticle)
{
    Check({
        {"art. 445 § 1 i 2 oraz art. 446^2",
         {{"art. 445 § 1", "445 §1"}, {"2", "445 §2"}, {"art. 446^2", "446^2"}}},
        {"art. 445 § 1 i § 3", {{"art. 445 § 1", "445 §1"}, {"§ 3", "445 §3"}}},
        {"art. 445 §2–3", {{"art. 445 §2", "445 §2"}, {"3", "445 §3"}}},
        // An article line that holds its own § 1 is that paragraph's line.
        {"art. 3 § 1 i 2", {{"art. 3 § 1", "3"}, {"2", "3 §2"}}},
        {"art. 556^4 § 2", {{"art. 556^4 § 2", "556^4 §2"}}},
        // ust. and pkt lead to the article; their numbers continue them, not the articles.
        {"art. 445 § 2 pkt 1 i art. 5 ust. 2 i 3",
         {{"art. 445 § 2 pkt 1", "445 §2"}, {"art. 5 ust. 2", "5"}, {"3", "5"}}},
        {"art. 1 pkt 2 lit. a i b", {{"art. 1 pkt 2 lit. a", "1"}, {"b", "1"}}},
        {"art. 444 ustęp", {{"art. 444", "444"}}},
    });
}

TEST(Links, RaisedLabelsCaseAndWordBoundaries)
{
    Check({
        {"art. 417^1 i art. 417^2", {{"art. 417^1", "417^1"}, {"art. 417^2", "417^2"}}},
        {"art. 4171 i 417", {}}, // "417^1" is not "4171"
        {"ART. 444 i Art 448; zob. art.1", {{"ART. 444", "444"}, {"Art 448", "448"}, {"art.1", "1"}}},
        {"„Art. 1. Kodeks niniejszy", {{"Art. 1", "1"}}},
        {"kart. 5, start 5, art5, artykuł 5, part. 1", {}},
    });
}

TEST(Links, TheWordsAfterAGroupChooseTheDocument)
{
    Check({
        {"art. 5 k.p.c.", {{"art. 5", "kpc 5"}}},
        {"art. 5 K. p. c. i art. 1", {{"art. 5", "kpc 5"}, {"art. 1", "1"}}},
        {"art. 5 kodeksu postępowania cywilnego", {{"art. 5", "kpc 5"}}},
        {"art. 5 i art. 6 § 1 i 2 kpc", {{"art. 5", "kpc 5"}, {"art. 6 § 1", "kpc 6"}, {"2", "kpc 6 §2"}}},
        {"art. 5 ustawy – Kodeks postępowania cywilnego", {{"art. 5", "kpc 5"}}},
        // Named by its kind, date and title, whatever address it cites (older consolidated
        // texts are not known offline).
        {"art. 5 i art. 6 § 2 ustawy z dnia 17 listopada 1964 r. – Kodeks postępowania cywilnego (Dz. U. z 2020 r. "
         "poz. 1575)",
         {{"art. 5", "kpc 5"}, {"art. 6 § 2", "kpc 6 §2"}}},
        {"art. 5 ustawy z dnia 17 listopada 1964 r. - Kodeks postępowania cywilnego", {{"art. 5", "kpc 5"}}},
        {"art. 5 (kpc)", {{"art. 5", "kpc 5"}}},
        // The document's own code, by any name, is the document itself.
        {"art. 5 kodeksu cywilnego, art. 444 k.c.", {{"art. 5", "5"}, {"art. 444", "444"}}},
        {"art. 1 niniejszego kodeksu, art. 2 niniejszej ustawy, art. 3 kodeksu w brzmieniu",
         {{"art. 1", "1"}, {"art. 2", "2"}, {"art. 3", "3"}}},
        // Codes the library lacks, articles the other code lacks, a bare § elsewhere: nothing.
        {"art. 5 kpa, art. 5 Konstytucji, art. 7 kpc, § 1 kpc", {}},
    });
}

TEST(Links, AnotherActIsNoLink)
{
    Check({
        {"art. 5 ustawy z dnia 1 lipca 2000 r.", {}},
        {"art. 5 ustawy z dnia 1 lipca 2000 r. – Prawo bankowe, art. 6 ustawy z dnia 2000 r. – Kodeks postępowania cywilnego",
         {}},
        {"art. 1 pkt 1 ustawy o zmianie ustawy", {}},
        {"art. 3 Dz. U.", {}},
        {"art. 3 (Dz.U.2005.12.345)", {}},
        {"art. 5 i 6 rozporządzenia, art. 2 dekretu", {}},
        {"art. 5 tej ustawy, art. 2 powołanego kodeksu", {}},
        {"art. 5 kodeksu wyborczego, art. 1 Prawa bankowego", {}},
        // The next group decides for itself.
        {"art. 5 ustawy i art. 1", {{"art. 1", "1"}}},
    });
}

// Journal addresses in the text lead to what the library holds under them, each position of a
// citation by year its own link, in text order with the references to articles.
TEST(Links, JournalAddressesLeadToTheDocumentsHeldThere)
{
    const JournalDocuments held = [](const TJournalAddress& a) -> std::optional<TDocumentId> {
        if (a == TJournalAddress{2025, 0, 1071}) return TDocumentId::ForCode(0);
        if (a == TJournalAddress{2025, 0, 1172}) return TDocumentId::ForJournal(2025, 0, 1172);
        if (a == TJournalAddress{2005, 12, 345}) return TDocumentId::ForJournal(2005, 12, 345);
        return std::nullopt;
    };
    // What each link covers, and where it leads: "code 0", a journal's name, or an article here.
    const auto links = [&](const char* utf8, const JournalDocuments& journals) {
        std::vector<RunList> lines = CivilLines();
        lines.push_back(Text(utf8));
        const TPlik plik = MakePlik(lines);
        std::vector<std::string> seen;
        for (const TTextLink& l : FindLinks(plik, TArticleIndex(plik), nullptr, Civil, journals)) {
            if (l.Line != lines.size() - 1) continue;
            const std::string to = l.Code != JournalLink ? "art"
                                   : l.Document.IsCode() ? "code " + std::to_string(l.Document.Code)
                                                         : l.Document.JournalName();
            seen.push_back(Cp1250ToUtf8(LineText(plik[l.Line]).substr(l.Start, l.Length)) + "=" + to);
        }
        return seen;
    };
    using List = std::vector<std::string>;
    EXPECT_EQ(links("zmieniony (Dz. U. z 2025 r. poz. 1071, 1172 i 1508)", held),
              (List{"Dz. U. z 2025 r. poz. 1071=code 0", "1172=Dz.U.2025.0.1172"}));
    EXPECT_EQ(links("(Dz. U. z 2024 r. poz. 5, z 2025 r. poz. 1172)", held), (List{"z 2025 r. poz. 1172=Dz.U.2025.0.1172"}));
    EXPECT_EQ(links("art. 1 i Dz.U.2005.12.345 oraz art. 2", held),
              (List{"art. 1=art", "Dz.U.2005.12.345=Dz.U.2005.12.345", "art. 2=art"}));
    EXPECT_EQ(links("(Dz. U. poz. 1172) i Dz.U.2005.12.346", held), List{});
    // Without a library to ask, no address is a link.
    EXPECT_EQ(links("art. 1 i Dz.U.2005.12.345", {}), List{"art. 1=art"});
}

// An act other than a code, named by its kind, date and title, is linked into when the library
// holds it; the date and the text after it are what the library is asked with.
TEST(Links, AnActNamedByItsDateAndTitleIsLinkedIntoWhenHeld)
{
    const TArticleIndex kpc(CivilProcedureCode());
    std::vector<std::pair<std::string, std::string>> asked;
    const CitedActs acts = [&](std::string_view date, std::string_view after) -> std::optional<TCitedAct> {
        asked.emplace_back(Cp1250ToUtf8(date), Cp1250ToUtf8(after.substr(0, 12)));
        if (Cp1250ToUtf8(after).starts_with("o wychowaniu")) return TCitedAct{TDocumentId::ForJournal(1982, 35, 230), &kpc};
        return std::nullopt;
    };
    std::vector<RunList> lines = CivilLines();
    lines.push_back(Text("art. 5 i 6 ustawy z dnia 26 października 1982 r. o wychowaniu w trzeźwości (Dz. U. z 2023 r. "
                         "poz. 2151), art. 7 ustawy z dnia 1 lipca 2000 r. o czymś innym"));
    const TPlik plik = MakePlik(lines);
    std::vector<std::string> seen;
    for (const TTextLink& l : FindLinks(plik, TArticleIndex(plik), nullptr, Civil, {}, acts))
        if (l.Line == lines.size() - 1) {
            EXPECT_EQ(l.Code, JournalLink);
            EXPECT_FALSE(l.Whole);
            seen.push_back(Cp1250ToUtf8(LineText(plik[l.Line]).substr(l.Start, l.Length)) + "=" + l.Document.JournalName() +
                           " " + Cp1250ToUtf8(Describe(CivilProcedureCode(), l.Target)));
        }
    EXPECT_EQ(seen, (std::vector<std::string>{"art. 5=Dz.U.1982.35.230 5", "6=Dz.U.1982.35.230 6"}));
    EXPECT_EQ(asked, (std::vector<std::pair<std::string, std::string>>{{"26 października 1982", "o wychowaniu"},
                                                                        {"1 lipca 2000", "o czymś inny"}}));
}

TEST(Links, UnresolvedReferencesAreNoLinks)
{
    Check({
        {"art. 999, art. 445 § 9, art. 444 § 1", {}},
        // The first "Art. 5." has no § 1; the repeated one's does not count.
        {"art. 5 § 1", {}},
        {"art. 999 i 1", {{"1", "1"}}},
    });
}

TEST(Links, ABareParagraphIsOneOfTheArticleInHand)
{
    // The line stands in the second "Art. 5.": its own § 1, not the first one's (none).
    Check({
        {"w § 1", {{"§ 1", "5 §1"}}},
        {"w § 1 i 2", {{"§ 1", "5 §1"}}},
        {"w § 1 i 2 oraz § 3 rozporządzenia", {}},
        // An article after a bare § is a group of its own, with words of its own.
        {"§ 1 i art. 5 ustawy", {{"§ 1", "5 §1"}}},
    });

    const TPlik plik = MakePlik({
        {{7, "USTAWA"}, {0, Cp(" o tym, zob. § 1")}},             // before any article: nothing
        Article(". 10. § 1. Pełnoletnim jest, kto; zob. § 2."), // its own § 1 is no link
        Paragraph(" 2. Przez zawarcie, o którym mowa w § 1."),
        Article(". 556^4. <§ 1.> Zawarte umowy"),
        {{1, "ART"}, {0, Cp(". 11. Zob. § 2 i art. 10 § 2.")}},
        {{1, "ART"}, {0, Cp(". 12. § 2 art. 10 § 2.")}}, // an own label without its "."
    });
    const TResult r = LinksOf(plik, nullptr, Civil);
    const std::vector<TSeen> expected = {
        {"§ 2", "10 §2"}, {"§ 1", "10"}, {"art. 10 § 2", "10 §2"}, {"art. 10 § 2", "10 §2"}};
    EXPECT_EQ(r.Seen, expected);
}

// A journal entry amends a code: its bare references speak of the code's articles, so only
// one that names a code, or says it is the entry's own, leads anywhere.
TEST(Links, AJournalEntryLinksOnlyWhatItNames)
{
    std::vector<RunList> lines = CivilLines();
    lines.push_back(Text("1) art. 1 otrzymuje brzmienie: „Art. 1. Zob. art. 5 § 1.”;"));
    lines.push_back(Text("2) art. 5 k.p.c., art. 2 niniejszej ustawy."));
    const TResult r = LinksOf(MakePlik(lines), LibraryWithCivilProcedure(), -1);
    const std::vector<TSeen> expected = {{"art. 5", "kpc 5"}, {"art. 2", "2"}};
    EXPECT_EQ(r.Seen, expected);
}

// The opening before the first article (a notice quoting the acts that amended the code) speaks
// of those acts: its bare references lead nowhere in the document, its journal addresses do.
TEST(Links, TheOpeningBeforeTheFirstArticleLinksNoOwnArticle)
{
    const TPlik plik = MakePlik({
        {{7, "USTAWA"}},
        Text("„Art. 31. Ustawa wchodzi w życie z wyjątkiem art. 5 i art. 1 pkt 2, art. 2 kc.”."),
        Article(". 1. Przepis."),
        Article(". 2. Zob. art. 1."),
        Article(". 5. Piąty."),
    });
    const TResult r = LinksOf(plik, LibraryWithCivilProcedure(), Civil);
    const std::vector<TSeen> expected = {{"art. 1", "1"}};
    EXPECT_EQ(r.Seen, expected);
}

TEST(Links, PositionsAreThoseOfTheLinesText)
{
    // The prefix run counts, a marker adds nothing, and the line ends inside nothing.
    const TPlik plik = MakePlik({
        Article(". 1. Przepis."),
        Article(". 2. Drugi."),
        {{2, "Art"}, {0, ". 3. Zob. "}, {4, ""}, {0, "art. 1 i"}, {4, ""}, {0, " 2"}},
        {{0, "art. 2"}},
    });
    const auto links = FindLinks(plik, TArticleIndex(plik), nullptr, Civil);
    const std::vector<TTextLink> expected = {
        {2, 13, 6, -1, 0}, {2, 22, 1, -1, 1}, {3, 0, 6, -1, 1}};
    EXPECT_EQ(links, expected);
}

TEST(Links, IndexLeadsWhereGoToLeads)
{
    const TPlik plik = MakePlik(CivilLines());
    const TArticleIndex index(plik);
    std::vector<std::string> labels = {"999", "4171"}, paragraphs = {"9"};
    for (const TWiersz line : plik) {
        if (IsArticleLine(line)) labels.push_back(*LineLabel(line));
        if (IsParagraphLine(line)) paragraphs.push_back(*LineLabel(line));
    }
    for (const std::string& label : labels) {
        const auto expected = FindArticle(plik, TAddress{label, {}});
        EXPECT_EQ(index.Article(label), expected ? std::optional<std::uint32_t>(*expected) : std::nullopt) << label;
        for (const std::string& n : paragraphs) {
            const auto inPlace = FindArticle(plik, TAddress{label, n});
            EXPECT_EQ(index.Paragraph(label, n), inPlace ? std::optional<std::uint32_t>(*inPlace) : std::nullopt)
                << label << " \xA7 " << n;
        }
    }
    EXPECT_EQ(index.ParagraphIn(20, "1"), 21u);
    EXPECT_EQ(index.ParagraphIn(21, "1"), std::nullopt); // not an article line
}

TEST(Links, AnotherCodesIndexIsAskedForOnlyWhenNamed)
{
    std::vector<int> asked;
    const CodeIndexes others = [&](int code) -> const TArticleIndex* {
        asked.push_back(code);
        return nullptr;
    };
    LinksOf(MakePlik({Article(". 1. Zob. art. 1 i art. 1 ustawy.")}), others, Civil);
    EXPECT_TRUE(asked.empty());
    LinksOf(MakePlik({Article(". 1. Art. 5 kpc, art. 6 kpc, art. 1 kc, art. 2 kk.")}), others, Civil);
    EXPECT_EQ(asked, (std::vector<int>{CivilProcedure, CodeIndex("Kodeks karny")}));
}

TEST(Links, ALargeCodeKeepsEveryReferenceInOrder)
{
    // A code of some 1 MB whose every paragraph line cites the next article's § 2, the article
    // after that, its own article's § 3, a missing article and another act.
    constexpr std::uint32_t articles = 3000;
    std::vector<RunList> lines;
    for (std::uint32_t a = 1; a <= articles; ++a) {
        lines.push_back(Article(". " + std::to_string(a) + "."));
        for (int p = 1; p <= 3; ++p)
            lines.push_back({{3, "\xA7"},
                             {0, " " + std::to_string(p) + ". Przepis art. " + std::to_string(a + 1) + " \xA7 2 i art. " +
                                     std::to_string(a + 2) + " stosuje si\xEA; zob. "},
                             {4, ""},
                             {0, " \xA7 3, art. 99999 oraz art. 5 ustawy z dnia 1 lipca 2000 r."}});
    }
    const TPlik plik = MakePlik(lines);
    const TArticleIndex own(plik);
    const auto links = FindLinks(plik, own, nullptr, Civil);

    std::size_t expected = 0;
    for (std::uint32_t a = 1; a <= articles; ++a) expected += 3 * (1 + (a + 1 <= articles) + (a + 2 <= articles));
    EXPECT_EQ(links.size(), expected);
    for (std::size_t k = 1; k < links.size(); ++k)
        ASSERT_TRUE(links[k - 1].Line < links[k].Line ||
                    (links[k - 1].Line == links[k].Line && links[k - 1].Start + links[k - 1].Length <= links[k].Start));
    for (const TTextLink& l : links) {
        ASSERT_EQ(l.Code, -1);
        ASSERT_TRUE(IsArticleLine(plik[l.Target]) || IsParagraphLine(plik[l.Target]));
        const std::string covered = LineText(plik[l.Line]).substr(l.Start, l.Length);
        // "§ 3" leads into the article it stands in, three lines after its article line.
        if (covered == "\xA7 3") {
            ASSERT_EQ(Describe(plik, l.Target), Describe(plik, std::uint32_t(l.Line / 4 * 4)) + " \xA7" "3");
        }
    }
}

} // namespace
