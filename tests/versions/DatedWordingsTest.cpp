// The wording in force on a day: notes read for their dates, the brackets of changes paired
// and dated, and the text of a day as the command-line tool gives it, on the official texts
// (imported once per test program) and on small texts written here for what they lack.

#include "DatedWordings.h"
#include "DocumentText.h"
#include "Folding.h"
#include "Library.h"
#include "MessageSink.h"
#include "PlikBuilder.h"
#include "RunCli.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>

namespace fs = std::filesystem;
using namespace lexoria;
using namespace lexoria::test;

namespace {

std::string Cp(std::string_view utf8)
{
    std::string out;
    EXPECT_TRUE(Utf8ToCp1250(utf8, out)) << utf8;
    return out;
}

TCalendarDate Day(std::string_view iso) { return TCalendarDate::FromIso(iso).value(); }

} // namespace

TEST(CalendarDate, ReadsIsoDaysThatExistAndWritesThemInWords)
{
    EXPECT_EQ(Day("2027-01-02").InWords(), "2 stycznia 2027 r.");
    EXPECT_EQ(Day("2025-09-30").InWords(), "30 września 2025 r.");
    EXPECT_EQ(Day("2024-02-29").Iso(), "2024-02-29");
    for (const char* bad : {"2025-02-29", "2027-13-01", "2027-1-2", "2027-01-02x", "02.01.2027", "", "jutro"})
        EXPECT_FALSE(TCalendarDate::FromIso(bad)) << bad;
}

// Notes as the real texts write them; the day a unit comes into force, or none that can be read.
TEST(NoteDate, FindsTheUnitsOwnDayInMarginNotesAndFootnotes)
{
    struct Case {
        const char* Note;
        bool Dates;
        const char* Day; // nullptr: none that can be read
    } cases[] = {
        {"(Uwaga na marginesie)  Nowe brzmienie § 1 w art. 647^1 wejdzie w życie z dn. 4.12.2025 r. (Dz. U. z 2025 r. poz. 1508).",
         true, "2025-12-04"},
        {"(Uwaga na marginesie)  Dodane § 1^1 i 1^2 w art. 647^1 wejdą w życie z dn. 04.12.2025 r.", true, "2025-12-04"},
        // The amending act's day and the unit's own: the unit's counts.
        {"(13)  Dodany przez art. 2 ustawy z dnia 13 marca 2026 r. (Dz. U. poz. 507), która wejdzie w życie z dniem "
         "14 października 2026 r.; wejdzie w życie z dniem 1 listopada 2028 r.",
         true, "2028-11-01"},
        {"(3)  Dodany przez art. 1 ustawy z dnia 5 maja 2026 r., która wejdzie w życie z dniem 1 września 2026 r.", true,
         "2026-09-01"},
        {"(4)  Art. 12 wchodzi w życie z dniem 1 stycznia 2027 r.", true, "2027-01-01"},
        {"(Uwaga na marginesie)  Dodany § 5 w art. 125 wejdzie w życie z dn. określonym w komunikacie wydanym na podstawie "
         "art. 155 ust. 10 ustawy z dn. 18 listopada 2020 r.",
         true, nullptr},
        {"(Uwaga na marginesie)  Nowe brzmienie art. 5 wejdzie w życie z dn. 31.02.2026 r.", true, nullptr},
        // Already in force, or no day at all: nothing to date.
        {"(3)  W brzmieniu ustalonym przez art. 2 ustawy (Dz. U. poz. 184), która weszła w życie z dniem 19 maja 2026 r.",
         false, nullptr},
        {"(2)  Z dniem 15 lipca 2006 r. na podstawie wyroku Trybunału Konstytucyjnego z dnia 15 marca 2005 r.", false, nullptr},
    };
    for (const Case& c : cases) {
        const TNoteDate note = ReadNoteDate(Cp(c.Note));
        EXPECT_EQ(note.Dates, c.Dates) << c.Note;
        if (c.Day) {
            ASSERT_TRUE(note.Day) << c.Note;
            EXPECT_EQ(note.Day->Iso(), c.Day) << c.Note;
        } else {
            EXPECT_FALSE(note.Day) << c.Note;
        }
    }
}

namespace {

// A short code: art. 1 with its § 1 in two wordings, marked by note 1 (lines are runs).
struct Fixture {
    TPlik Plik;
    TStringList Notes;
};

Fixture Text(const std::vector<RunList>& lines, const std::vector<std::string>& notesUtf8)
{
    Fixture f;
    std::vector<RunList> cp;
    for (const RunList& l : lines) {
        RunList r;
        for (const auto& [kind, text] : l) r.emplace_back(kind, Cp(text));
        cp.push_back(r);
    }
    f.Plik = MakePlik(cp);
    f.Notes.push_back("");
    for (const std::string& n : notesUtf8) {
        f.Notes.push_back(Cp(n));
        f.Notes.push_back("");
    }
    return f;
}

std::vector<std::string> ViewTexts(const Fixture& f, const char* day)
{
    const TDatedWordings wordings(f.Plik, f.Notes);
    const TDateView view = BuildDateView(f.Plik, wordings, Day(day));
    std::vector<std::string> out;
    for (const TWiersz line : view.Plik) out.push_back(Cp1250ToUtf8(LineText(line)));
    return out;
}

std::vector<std::string> StoredTexts(const Fixture& f)
{
    std::vector<std::string> out;
    for (const TWiersz line : f.Plik) out.push_back(Cp1250ToUtf8(LineText(line)));
    return out;
}

} // namespace

// The two wordings of a paragraph and a point added, dated by one margin note: the day decides
// which wording is the text; the brackets go, a label left alone goes where the new wording
// brings it again, and the note's marker stays with the text that is shown.
TEST(DatedWordings, TheDayDecidesWhichWordingIsTheText)
{
    const Fixture f = Text({{{KindArt, "Art"}, {KindText, ". 5. [§ 1. Stare brzmienie.]"}},
                            {{KindParagraph, "§"}, {KindText, " 1. <Nowe brzmienie:"}, {KindMarker, ""}},
                            {{KindText, "1) punkt;>"}},
                            {{KindParagraph, "§"}, {KindText, " 2. Kara [od 10 zł] <od 20 zł >."}},
                            {{KindArt, "Art"}, {KindText, ". 6. Dalej."}}},
                           {"(Uwaga na marginesie)  Nowe brzmienie § 1 i zmiana w § 2 w art. 5 wejdą w życie z dn. 4.12.2025 r."});
    EXPECT_EQ(ViewTexts(f, "2025-12-03"),
              (std::vector<std::string>{"Art. 5. § 1. Stare brzmienie.", "§ 2. Kara od 10 zł.", "Art. 6. Dalej."}));
    EXPECT_EQ(ViewTexts(f, "2025-12-04"),
              (std::vector<std::string>{"Art. 5.", "§ 1. Nowe brzmienie:", "1) punkt;", "§ 2. Kara od 20 zł.", "Art. 6. Dalej."}));

    const TDatedWordings wordings(f.Plik, f.Notes);
    // On request the replaced wording stays beside the new one, in its brackets as printed.
    std::vector<std::string> withReplaced;
    for (const TWiersz line : BuildDateView(f.Plik, wordings, Day("2025-12-04"), true).Plik)
        withReplaced.push_back(Cp1250ToUtf8(LineText(line)));
    EXPECT_EQ(withReplaced, (std::vector<std::string>{"Art. 5. [§ 1. Stare brzmienie.]", "§ 1. Nowe brzmienie:", "1) punkt;",
                                                      "§ 2. Kara [od 10 zł] od 20 zł.", "Art. 6. Dalej."}));
    ASSERT_EQ(wordings.Changes().size(), 2u);
    EXPECT_EQ(wordings.Changes()[0].Unit, "art. 5 § 1");
    EXPECT_EQ(wordings.Changes()[1].Unit, "art. 5 § 2"); // dated by the note on its neighbour
    EXPECT_EQ(wordings.Changes()[1].Date, Day("2025-12-04"));
    // Each line as it is on the day: the old wording's line replaced, the new one to come.
    const std::vector<TLineOnDate> before = wordings.LinesOn(Day("2025-12-03"));
    ASSERT_EQ(before.size(), 4u);
    EXPECT_EQ(before[0].State, WordingState::InForce);
    EXPECT_EQ(before[1].State, WordingState::ToCome);
    EXPECT_EQ(before[3].State, WordingState::ToCome);
    EXPECT_TRUE(before[3].Partly);
    EXPECT_EQ(wordings.LinesOn(Day("2025-12-04"))[0].State, WordingState::Replaced);

    // The marker of the line left out before the day moves to the line before it.
    const TDateView view = BuildDateView(f.Plik, wordings, Day("2025-12-03"));
    const TWiersz first = view.Plik[0];
    EXPECT_EQ(first[first.size() - 1].Kind, KindMarker);
    EXPECT_EQ(view.StoredLine, (std::vector<std::uint32_t>{0, 3, 4}));
    EXPECT_EQ(view.ViewLine(2), 0u);
}

// What the text does not date leaves both wordings as printed, and the change says why.
TEST(DatedWordings, UndatedChangesStayAsPrintedAndSaySo)
{
    struct Case {
        const char* Name;
        std::vector<std::string> Notes;
        DatingFault Fault;
        const char* Remark;
    } cases[] = {
        {"no note", {}, DatingFault::NoNote, "zmiana bez uwagi o dacie wejścia w życie: oba brzmienia jak w tekście"},
        {"a note of no date",
         {"(Uwaga na marginesie)  Nowe brzmienie art. 5 wejdzie w życie z dn. określonym w komunikacie Ministra."},
         DatingFault::Unreadable,
         "nie można odczytać daty wejścia zmiany w życie z uwagi: oba brzmienia jak w tekście"},
        {"a note of another article",
         {"(Uwaga na marginesie)  Nowe brzmienie art. 9 wejdzie w życie z dn. 1.01.2026 r."},
         DatingFault::NoNote,
         "zmiana bez uwagi o dacie wejścia w życie: oba brzmienia jak w tekście"},
    };
    for (const Case& c : cases) {
        std::vector<RunList> lines = {{{KindArt, "Art"}, {KindText, ". 5. [Stare.]"}},
                                      {{KindArt, "Art"}, {KindText, ". 5. <Nowe.>"}}};
        if (!c.Notes.empty()) lines[1].push_back({KindMarker, ""});
        const Fixture f = Text(lines, c.Notes);
        const TDatedWordings wordings(f.Plik, f.Notes);
        ASSERT_EQ(wordings.Changes().size(), 1u) << c.Name;
        EXPECT_EQ(wordings.Changes()[0].Fault, c.Fault) << c.Name;
        EXPECT_EQ(wordings.Changes()[0].Remark(Day("2030-01-01")), c.Remark) << c.Name;
        for (const char* day : {"2000-01-01", "2030-01-01"}) EXPECT_EQ(ViewTexts(f, day), StoredTexts(f)) << c.Name;
        EXPECT_TRUE(wordings.LinesOn(Day("2030-01-01"))[0].Undated) << c.Name;
    }
}

// Brackets that pair with nothing, and signs of comparison, are text: no change, no line altered.
TEST(DatedWordings, StrayBracketsAndComparisonsAreText)
{
    const Fixture f = Text({{{KindText, "powierzchnia <= 2500 > 2500–5000 > 5000"}},
                            {{KindText, "wartość < 50 m2"}},
                            {{KindText, "3) po wydaniu postanowienia.>"}},
                            {{KindText, "tekst] bez nawiasu otwierającego"}}},
                           {});
    const TDatedWordings wordings(f.Plik, f.Notes);
    EXPECT_TRUE(wordings.Empty());
    EXPECT_EQ(ViewTexts(f, "2027-01-02"), StoredTexts(f));
}

// A unit the official text prints once, dated by its footnote: absent before its day with
// its points, there from it; the marker stays in the text.
TEST(DatedWordings, UnitAddedLaterByAFootnoteIsAbsentBeforeItsDay)
{
    const Fixture f = Text({{{KindArt, "Art"}, {KindText, ". 7. § 1. Zasada."}},
                            {{KindParagraph, "§"}, {KindText, " 2. "}, {KindMarker, ""}, {KindText, " Wyjątek:"}},
                            {{KindText, "1) pierwszy,"}},
                            {{KindText, "2) drugi."}},
                            {{KindParagraph, "§"}, {KindText, " 3. Reszta."}}},
                           {"(1)  Dodany przez art. 2 ustawy z dnia 13 marca 2026 r. (Dz. U. poz. 507), która wejdzie w życie "
                            "z dniem 14 października 2026 r.; wejdzie w życie z dniem 1 listopada 2028 r."});
    EXPECT_EQ(ViewTexts(f, "2028-10-31"), (std::vector<std::string>{"Art. 7. § 1. Zasada.", "§ 3. Reszta."}));
    EXPECT_EQ(ViewTexts(f, "2028-11-01"), StoredTexts(f));
    const TDatedWordings wordings(f.Plik, f.Notes);
    ASSERT_EQ(wordings.Changes().size(), 1u);
    EXPECT_EQ(wordings.Changes()[0].Unit, "art. 7 § 2");
    EXPECT_EQ(wordings.Changes()[0].Remark(Day("2028-10-31")), "wejdzie w życie z dniem 1 listopada 2028 r.");
    EXPECT_EQ(BuildDateView(f.Plik, wordings, Day("2028-10-31")).Plik[0].size(), 3u); // "Art", text, the marker
}

// ---- the official texts -------------------------------------------------------------------

namespace {

struct Official {
    const char* File;
    const char* Name; // as the CLI names it
};

const Official OfficialTexts[] = {
    {"kodeks-cywilny-2025.pdf", "Kodeks cywilny"},
    {"kodeks-cywilny-2026-tj.pdf", "Kodeks cywilny"},
    {"kodeks-karny-2026-U.pdf", "Kodeks karny"},
    {"kodeks-pracy-2026-U.pdf", "Kodeks pracy"},
    {"kodeks-postepowania-cywilnego-2024-U.pdf", "Kodeks postępowania cywilnego"},
    {"prawo-budowlane-2026-tj.pdf", "Prawo budowlane"},
};

fs::path Isap() { return fs::path(LEXORIA_SOURCE_DIR) / ".." / "shared" / "isap"; }

// Each official text imported into a library of its own, once for the whole program.
class OfficialTextsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        for (const Official& o : OfficialTexts)
            if (!fs::exists(Isap() / o.File)) return;
        Folder = std::make_unique<TempDir>();
        std::string all;
        for (const Official& o : OfficialTexts)
            all += std::string(LEXORIA_CLI) + " import --library " + Quote(*Folder / o.File) + " " + Quote(Isap() / o.File) +
                   " >/dev/null 2>&1 & ";
        RunCommand(all + "wait");
        for (const Official& o : OfficialTexts) Imported = Imported && fs::exists(*Folder / o.File / "Lexoria");
    }
    static void TearDownTestSuite() { Folder.reset(); }
    void SetUp() override
    {
        if (!Folder) GTEST_SKIP() << "no official texts at " << Isap();
        ASSERT_TRUE(Imported);
    }
    static std::string Options(const char* file)
    {
        return "--data " + Quote(*Folder / file / "Lexoria") + " --dictionary " + Quote(*Folder / file / "Zuvadaruv.sko") + " ";
    }
    static TOpenedDocument Open(const char* file, const char* name)
    {
        SilentSink sink;
        TLibrary library(*Folder / file / "Lexoria" / "", *Folder / file / "Zuvadaruv.sko", sink);
        return library.Open(library.Resolve(Cp(name)).value());
    }
    static inline std::unique_ptr<TempDir> Folder;
    static inline bool Imported = true;
};

} // namespace

// goto --date leads to the wording in force on the day, and its text holds that wording only;
// a unit not yet in force is said to be so.
TEST_F(OfficialTextsTest, GotoOnADayGivesTheWordingInForce)
{
    struct Case {
        const char* File;
        const char* Day;
        const char* Address;
        const char* Starts;     // the line's text starts so; nullptr: the unit is not in force
        const char* Holds;      // and holds this
        const char* Lacks;      // and not this
    } cases[] = {
        {"kodeks-cywilny-2025.pdf", "2025-12-03", "art. 647^1 § 1 kc", "Art. 647^1. § 1. Inwestor odpowiada",
         "chyba że w ciągu trzydziestu dni od dnia doręczenia", "["},
        {"kodeks-cywilny-2025.pdf", "2025-12-04", "art. 647^1 § 1 kc", "§ 1. Inwestor odpowiada",
         "chyba że inwestor złożył podwykonawcy", "<"},
        {"kodeks-cywilny-2025.pdf", "2027-01-02", "art. 647^1 § 1 kc", "§ 1. Inwestor odpowiada",
         "chyba że inwestor złożył podwykonawcy", "trzydziestu"},
        {"kodeks-cywilny-2025.pdf", "2025-12-03", "art. 647^1 § 1^1 kc", nullptr, "wejdzie w życie z dniem 4 grudnia 2025 r.",
         nullptr},
        {"kodeks-cywilny-2025.pdf", "2027-01-02", "art. 647^1 § 1^2 kc", "§ 1^2. Określony w umowie", "(generalnym wykonawcą).",
         ">"},
        {"kodeks-cywilny-2026-tj.pdf", "2028-10-31", "art. 860 § 3 kc", nullptr, "wejdzie w życie z dniem 1 listopada 2028 r.",
         nullptr},
        {"kodeks-cywilny-2026-tj.pdf", "2028-11-01", "art. 860 § 3 kc", "§ 3.  Jeżeli przepis ustawy tak stanowi", "spółki",
         nullptr},
        {"kodeks-karny-2026-U.pdf", "2026-08-22", "art. 255b kk", nullptr, "wejdzie w życie z dniem 23 sierpnia 2026 r.",
         nullptr},
        {"kodeks-karny-2026-U.pdf", "2026-08-23", "art. 255b kk", "Art. 255b. § 1. Kto, w celu osiągnięcia korzyści",
         "publicznie rozpowszechnia", "<"},
        {"kodeks-pracy-2026-U.pdf", "2026-07-07", "art. 283 § 1 kp", "Art. 283. § 1. Kto, będąc odpowiedzialnym",
         "podlega karze grzywny od 1000 zł do 30 000 zł.", "60 000"},
        {"kodeks-pracy-2026-U.pdf", "2026-07-08", "art. 283 § 1 kp", "Art. 283. § 1. Kto, będąc odpowiedzialnym",
         "podlega karze grzywny od 2000 zł do 60 000 zł.", "30 000"},
        {"kodeks-postepowania-cywilnego-2024-U.pdf", "2026-04-18", "art. 479^45 kpc", "Art. 479^45. (uchylony)", "", nullptr},
        {"kodeks-postepowania-cywilnego-2024-U.pdf", "2024-03-13", "art. 289 kpc", "Art. 289. Do wezwania",
         "z wyjątkiem przepisów o przymusowym", "263^1"},
        {"kodeks-postepowania-cywilnego-2024-U.pdf", "2024-03-14", "art. 289 kpc", "Art. 289. Do wezwania",
         "z wyjątkiem art. 263^1 oraz przepisów", "["},
    };
    for (const Case& c : cases) {
        const std::string what = std::string(c.File) + " " + c.Day + " " + c.Address;
        const Answer r = RunCliWithErrors("goto " + Options(c.File) + "--date " + c.Day + " '" + c.Address + "'");
        if (!c.Starts) {
            EXPECT_EQ(r.Exit, 1) << what;
            EXPECT_NE(r.Err.find(c.Holds), std::string::npos) << what << ": " << r.Err;
            continue;
        }
        ASSERT_EQ(r.Exit, 0) << what << ": " << r.Err;
        const std::size_t text = r.Out.find("\"text\": \"");
        ASSERT_NE(text, std::string::npos) << r.Out;
        const std::string line = r.Out.substr(text + 9);
        EXPECT_EQ(line.rfind(c.Starts, 0), 0u) << what << ": " << line.substr(0, 200);
        EXPECT_NE(line.find(c.Holds), std::string::npos) << what << ": " << line;
        if (c.Lacks) {
            EXPECT_EQ(line.find(c.Lacks), std::string::npos) << what << ": " << line;
        }
    }
}

// The changes of each official text and their days, as the text dates them; the notes whose
// day cannot be read leave their changes undated.
TEST_F(OfficialTextsTest, EveryTextsChangesAreDatedByItsNotes)
{
    struct Case {
        const char* File;
        const char* Name;
        std::size_t Changes, Undated, Unreadable;
        std::vector<std::pair<std::string, std::string>> Units; // unit, day
    } cases[] = {
        {"kodeks-cywilny-2025.pdf", "Kodeks cywilny", 7, 0, 0,
         {{"art. 385^5 § 1^1", "2025-11-27"}, {"art. 647^1 § 1", "2025-12-04"}, {"art. 647^1 § 1^1–1^2", "2025-12-04"}}},
        {"kodeks-cywilny-2026-tj.pdf", "Kodeks cywilny", 2, 0, 0, {{"art. 860 § 3", "2028-11-01"}, {"art. 860 § 4", "2028-11-01"}}},
        {"kodeks-karny-2026-U.pdf", "Kodeks karny", 1, 0, 0, {{"art. 255b § 1–4", "2026-08-23"}}},
        {"kodeks-pracy-2026-U.pdf", "Kodeks pracy", 6, 0, 0, {{"art. 281 § 2", "2026-07-08"}, {"art. 283 § 1", "2026-07-08"}}},
        {"kodeks-postepowania-cywilnego-2024-U.pdf", "Kodeks postępowania cywilnego", 29, 2, 2,
         {{"art. 9 § 1", "2024-03-14"}, {"art. 479^45 § 1–4", "2026-04-18"}, {"art. 889^2", "2024-03-25"}}},
        // Its tables' "<= 2500" are no brackets; its footnotes date the points added later.
        {"prawo-budowlane-2026-tj.pdf", "Prawo budowlane", 17, 0, 0, {{"art. 29", "2026-06-03"}}},
    };
    for (const Case& c : cases) {
        const TOpenedDocument doc = Open(c.File, c.Name);
        const TDatedWordings wordings(doc.Plik, doc.FootnoteLines);
        std::size_t undated = 0;
        std::map<std::string, std::string> days;
        for (const TWordingChange& change : wordings.Changes()) {
            undated += change.Dated() ? 0 : 1;
            days.try_emplace(change.Unit, change.Date ? change.Date->Iso() : "");
        }
        EXPECT_EQ(wordings.Changes().size(), c.Changes) << c.File;
        EXPECT_EQ(undated, c.Undated) << c.File;
        EXPECT_EQ(wordings.UnreadableNotes(), c.Unreadable) << c.File;
        for (const auto& [unit, day] : c.Units) EXPECT_EQ(days[unit], day) << c.File << " " << unit;
    }
}

// On any day, every line without a change reads as stored, and every footnote marker is kept
// in order, so that marker k still opens footnote k.
TEST_F(OfficialTextsTest, TheViewKeepsUnchangedLinesAndEveryMarker)
{
    for (const Official& o : OfficialTexts) {
        const TOpenedDocument doc = Open(o.File, o.Name);
        const TDatedWordings wordings(doc.Plik, doc.FootnoteLines);
        std::vector<bool> changed(doc.Plik.size(), false);
        for (const TWordingPiece& p : wordings.Pieces()) changed[p.Line] = true;
        const auto markers = [](const TPlik& plik) {
            std::size_t n = 0;
            for (const TWiersz line : plik)
                for (const TTekst run : line) n += run.Kind == KindMarker;
            return n;
        };
        for (const char* day : {"2000-01-01", "2024-03-14", "2025-12-04", "2026-08-23", "2028-11-01"}) {
            const TDateView view = BuildDateView(doc.Plik, wordings, Day(day));
            EXPECT_EQ(markers(view.Plik), markers(doc.Plik)) << o.File << " " << day;
            ASSERT_EQ(view.StoredLine.size(), view.Plik.size());
            for (std::size_t v = 0; v < view.Plik.size(); ++v) {
                const std::uint32_t s = view.StoredLine[v];
                if (changed[s]) continue;
                std::string shown, stored;
                for (const TTekst run : view.Plik[v])
                    if (run.Kind != KindMarker) shown += run.Text;
                for (const TTekst run : doc.Plik[s])
                    if (run.Kind != KindMarker) stored += run.Text;
                ASSERT_EQ(shown, stored) << o.File << " " << day << " line " << s;
            }
        }
    }
}

// find, dump and export on a day work on the day's text; a save says which day it is.
TEST_F(OfficialTextsTest, FindDumpAndExportOnADay)
{
    const std::string options = Options("kodeks-cywilny-2025.pdf");
    // Words of the old wording of art. 647^1 § 1 only.
    const std::string old = "'chyba że w ciągu trzydziestu dni od dnia doręczenia inwestorowi zgłoszenia inwestor'";
    EXPECT_EQ(RunCli("find " + options + "--date 2025-12-03 'Kodeks cywilny' " + old).Out, "{\"matches\": [[1448, 321, 83]]}\n");
    EXPECT_EQ(RunCli("find " + options + "--date 2025-12-04 'Kodeks cywilny' " + old).Out, "{\"matches\": []}\n");

    const Result dump = RunCli("dump " + options + "--date 2027-01-02 'Kodeks cywilny'");
    ASSERT_EQ(dump.Exit, 0);
    EXPECT_NE(dump.Out.find(", \"date\": \"2027-01-02\", \"changes\": [{\"unit\": \"art. 385^5 § 1^1\""), std::string::npos);
    EXPECT_NE(dump.Out.find("{\"unit\": \"art. 647^1 § 1\", \"lines\": [1448, 1449], \"comes_into_force\": \"2025-12-04\", "
                            "\"old\": \"replaced\", \"new\": \"in force\", \"dated\": true, "
                            "\"remark\": \"brzmienie zastąpione z dniem 4 grudnia 2025 r.\"}"),
              std::string::npos);
    EXPECT_EQ(RunCli("dump " + options + "'Kodeks cywilny'").Out.find("\"changes\""), std::string::npos);

    TempDir out;
    ASSERT_EQ(RunCli("export " + options + "--date 2027-01-02 'Kodeks cywilny' --txt " + Quote(out / "dzien.txt")).Exit, 0);
    ASSERT_EQ(RunCli("export " + options + "'Kodeks cywilny' --txt " + Quote(out / "tekst.txt")).Exit, 0);
    const auto read = [](const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return Cp1250ToUtf8(std::string(std::istreambuf_iterator<char>(in), {}));
    };
    const std::string dated = read(out / "dzien.txt"), stored = read(out / "tekst.txt");
    EXPECT_EQ(dated.rfind("\r\nStan na 2 stycznia 2027 r.\r\n", 0), 0u) << dated.substr(0, 100);
    EXPECT_EQ(stored.find("Stan na"), std::string::npos);
    EXPECT_EQ(dated.find("<Inwestor"), std::string::npos);
    EXPECT_NE(stored.find("<Inwestor"), std::string::npos);
}

// A day that is no day is refused with the reason, before anything is read.
TEST(DatedCli, ABadDayIsRefusedWithItsReason)
{
    for (const char* command : {"dump 'Kodeks cywilny'", "find 'Kodeks cywilny' umowa", "goto 'art. 5 kc'",
                                "export 'Kodeks cywilny' --txt /dev/null"})
        for (const char* day : {"2027-02-30", "2027-1-2", "jutro"}) {
            const Answer r = RunCliWithErrors(std::string(command) + " --date " + day);
            EXPECT_EQ(r.Exit, 1) << command << " " << day;
            EXPECT_EQ(r.Err, std::string("lexoria-cli: nieprawidłowa data \"") + day +
                                 "\": podaj dzień kalendarza jako RRRR-MM-DD, np. 2027-01-02\n")
                << command;
            EXPECT_TRUE(r.Out.empty());
        }
}
