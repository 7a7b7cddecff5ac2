// The two real texts of Kodeks cywilny compared, as two versions of the act in one library: the
// Chancellery's consolidated text printed on 13 November 2025 and the official consolidated
// text of 2026 (legal state of 19 May 2026). The expected words were read from both PDFs.
#include "Folding.h"
#include "Library.h"
#include "RealLibrary.h"
#include "VersionDiff.h"

#include <gtest/gtest.h>

#include <memory>

using namespace lexoria;
namespace fs = std::filesystem;

namespace {

// The library's two versions compared once for the whole program.
class RealVersions : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        const fs::path* library = test::RealVersionsLibrary();
        if (!library) return;
        SilentSink sink;
        TLibrary opened(*library / "Lexoria" / "", *library / "Zuvadaruv.sko", sink);
        const TDocumentId id = *opened.Resolve("Kodeks cywilny");
        Changes = std::make_unique<std::vector<TUnitChange>>(
            DiffVersions(opened.Open(id, test::OlderVersion).Plik, opened.Open(id, test::NewerVersion).Plik));
    }
    static void TearDownTestSuite() { Changes.reset(); }
    void SetUp() override
    {
        if (!Changes) GTEST_SKIP() << "no official texts at " << test::Isap;
    }

    static const TUnitChange* Find(const std::string& label)
    {
        for (const TUnitChange& c : *Changes)
            if (c.Label == label) return &c;
        return nullptr;
    }

    static std::unique_ptr<std::vector<TUnitChange>> Changes;
};

std::unique_ptr<std::vector<TUnitChange>> RealVersions::Changes;

// The text a unit's ops give back for one version (UTF-8): all but the other's words.
std::string Wording(const TUnitChange& change, WordOpKind otherVersions)
{
    std::string text;
    for (const TWordOp& op : change.Ops)
        if (op.Kind != otherVersions) text += (text.empty() ? "" : " ") + Cp1250ToUtf8(op.Text);
    return text;
}
std::string Older(const TUnitChange& change) { return Wording(change, WordOpKind::Added); }
std::string Newer(const TUnitChange& change) { return Wording(change, WordOpKind::Removed); }

// The words each version gives where they differ, in order: "-roku +6 miesięcy ...".
std::string Edits(const TUnitChange& change)
{
    std::string out;
    for (const TWordOp& op : change.Ops)
        if (op.Kind != WordOpKind::Same) out += (out.empty() ? "" : " ") + std::string(1, char(op.Kind)) + Cp1250ToUtf8(op.Text);
    return out;
}

TEST_F(RealVersions, AddedRemovedAndChangedUnitsAreTheTextsOwn)
{
    std::vector<std::string> added, removed;
    std::int32_t lastLine = -1;
    for (const TUnitChange& c : *Changes) {
        if (c.Change == UnitChangeKind::Added) added.push_back(c.Label);
        if (c.Change == UnitChangeKind::Removed) removed.push_back(c.Label);
        EXPECT_EQ(c.Ops.empty(), c.Change != UnitChangeKind::Changed) << c.Label;
        // In the order of the newer text, which holds every unit here.
        EXPECT_GT(c.ToLine, lastLine) << c.Label;
        lastLine = c.ToLine;
    }
    // Art. 860 § 3 and § 4 came with the act of 13 March 2026; nothing was repealed.
    EXPECT_EQ(added, (std::vector<std::string>{"art. 860 \xC2\xA7 3", "art. 860 \xC2\xA7 4"}));
    EXPECT_EQ(removed, std::vector<std::string>{});

    // Lost-property terms shortened (the act of 23 January 2026).
    const TUnitChange* found = Find("art. 187 \xC2\xA7 1");
    ASSERT_TRUE(found);
    EXPECT_EQ(Edits(*found), "-roku +6 miesięcy -dwóch lat +roku");
    EXPECT_EQ(Newer(*found),
              "Rzecz znaleziona, która nie zostanie przez osobę uprawnioną odebrana w ciągu 6 miesięcy od dnia doręczenia "
              "jej wezwania do odbioru, a w przypadku niemożności wezwania – w ciągu roku od dnia jej znalezienia, staje "
              "się własnością znalazcy, jeżeli uczynił on zadość swoim obowiązkom. Jeżeli jednak rzecz została oddana "
              "staroście, znalazca staje się jej właścicielem, jeżeli rzecz odebrał w wyznaczonym przez starostę terminie.");
    const TUnitChange* owner = Find("art. 187 \xC2\xA7 2");
    ASSERT_TRUE(owner);
    EXPECT_EQ(Older(*owner),
              "Rzecz znaleziona będąca zabytkiem lub materiałem archiwalnym po upływie terminu do jej odebrania przez "
              "osobę uprawnioną staje się własnością Skarbu Państwa. Inne rzeczy znalezione stają się własnością powiatu "
              "po upływie terminu do ich odbioru przez znalazcę.");
    EXPECT_EQ(Newer(*owner),
              "Po upływie terminu do odebrania przez osobę uprawnioną rzecz znaleziona będąca zabytkiem lub materiałem "
              "archiwalnym staje się własnością Skarbu Państwa, a rzecz znaleziona umożliwiająca dostęp do pomieszczeń, "
              "pojazdów i innych zamykanych przedmiotów, w szczególności klucze, karty dostępu i piloty, lub będąca "
              "dokumentem zawierającym dane osobowe – własnością powiatu. Inne rzeczy znalezione stają się własnością "
              "powiatu po upływie terminu do ich odbioru przez znalazcę.");

    // Only the Journal references of the acts cited.
    const TUnitChange* farmland = Find("art. 166 \xC2\xA7 3");
    ASSERT_TRUE(farmland);
    EXPECT_EQ(Edits(*farmland), "-2024 +2025 -423 +1653 -2025 +2026 -620) +317)");
    const TUnitChange* storage = Find("art. 859^4");
    ASSERT_TRUE(storage);
    EXPECT_EQ(Edits(*storage), "-2024 +2026 -1045 +3 -1841), +507),");

    // The older text gives § 1 twice, the wording replaced on 4 December 2025 and the one that
    // replaced it; the newer one gives the new wording alone, so the old one is what went.
    const TUnitChange* investor = Find("art. 647^1 \xC2\xA7 1");
    ASSERT_TRUE(investor);
    EXPECT_EQ(Newer(*investor),
              "Inwestor odpowiada solidarnie z wykonawcą (generalnym wykonawcą) za zapłatę wynagrodzenia należnego "
              "podwykonawcy z tytułu wykonanych przez niego robót budowlanych, których szczegółowy przedmiot został "
              "zgłoszony inwestorowi przez wykonawcę lub podwykonawcę przed przystąpieniem do wykonywania tych robót, "
              "chyba że inwestor złożył podwykonawcy i wykonawcy sprzeciw wobec wykonywania tych robót przez "
              "podwykonawcę.");
    EXPECT_EQ(Edits(*investor).find('+'), std::string::npos);
    EXPECT_NE(Edits(*investor).find("-w ciągu trzydziestu dni od dnia doręczenia inwestorowi zgłoszenia"), std::string::npos);

    // Unchanged: a plain article; units the older text gives as wordings to come ("<...>",
    // "<§ 1.>") that the newer one gives plainly, with a footnote marker.
    for (const char* same : {"art. 415", "art. 385^5 \xC2\xA7 1^1", "art. 556^4 \xC2\xA7 1", "art. 556^5 \xC2\xA7 2",
                             "art. 647^1 \xC2\xA7 1^1", "art. 647^1 \xC2\xA7 1^2"})
        EXPECT_FALSE(Find(same)) << same;
}

} // namespace
