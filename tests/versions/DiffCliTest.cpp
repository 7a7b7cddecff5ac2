// lexoria-cli diff run as a script runs it, on a library holding both real texts of Kodeks
// cywilny as two versions: the exact JSON, narrowing by address, either direction, and the
// versions and addresses it refuses.
#include "RealLibrary.h"

#include <gtest/gtest.h>


using namespace lexoria;
namespace fs = std::filesystem;

namespace {

const char* OlderId = test::OlderVersion;
const char* NewerId = test::NewerVersion;

class DiffCli : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!test::RealVersionsLibrary()) GTEST_SKIP() << "no official texts at " << test::Isap;
    }
    static fs::path Data() { return *test::RealVersionsLibrary() / "Lexoria"; }
    static test::Answer Diff(const std::string& from, const std::string& to, const std::string& address = {})
    {
        return test::RunCliWithErrors("diff --data " + test::Quote(Data()) + " 'Kodeks cywilny' --from " + from + " --to " + to +
                                      (address.empty() ? "" : " '" + address + "'"));
    }
};

TEST_F(DiffCli, PrintsTheUnitsThatDifferWithTheirWordOps)
{
    const test::Answer paragraph = Diff(OlderId, NewerId, "art. 187 § 1");
    EXPECT_EQ(paragraph.Exit, 0) << paragraph.Err;
    const std::string unit =
        "{\"label\": \"art. 187 § 1\", \"change\": \"changed\", \"ops\": [[\"=\", \"Rzecz znaleziona, która nie zostanie "
        "przez osobę uprawnioną odebrana w ciągu\"], [\"-\", \"roku\"], [\"+\", \"6 miesięcy\"], [\"=\", \"od dnia "
        "doręczenia jej wezwania do odbioru, a w przypadku niemożności wezwania – w ciągu\"], [\"-\", \"dwóch lat\"], "
        "[\"+\", \"roku\"], [\"=\", \"od dnia jej znalezienia, staje się własnością znalazcy, jeżeli uczynił on zadość "
        "swoim obowiązkom. Jeżeli jednak rzecz została oddana staroście, znalazca staje się jej właścicielem, jeżeli "
        "rzecz odebrał w wyznaczonym przez starostę terminie.\"]]}";
    EXPECT_EQ(paragraph.Out, "{\"document\": \"Kodeks cywilny\", \"from\": \"U-2025-11-13\", \"to\": \"T-2026-795\", "
                             "\"units\": [" + unit + "]}\n");

    // The whole act holds the same unit, and the paragraphs added, which have no ops.
    const test::Answer whole = Diff(OlderId, NewerId);
    EXPECT_EQ(whole.Exit, 0) << whole.Err;
    EXPECT_NE(whole.Out.find(unit), std::string::npos);
    EXPECT_NE(whole.Out.find("{\"label\": \"art. 860 § 3\", \"change\": \"added\"}, {\"label\": \"art. 860 § 4\", "
                             "\"change\": \"added\"}"),
              std::string::npos);

    // The article narrows to its paragraphs that differ; the other way round, added is removed.
    const test::Answer article = Diff(NewerId, OlderId, "art. 860");
    EXPECT_EQ(article.Out, "{\"document\": \"Kodeks cywilny\", \"from\": \"T-2026-795\", \"to\": \"U-2025-11-13\", \"units\": "
                           "[{\"label\": \"art. 860 § 3\", \"change\": \"removed\"}, {\"label\": \"art. 860 § 4\", "
                           "\"change\": \"removed\"}]}\n");
    // A unit the same in both: nothing differs.
    EXPECT_EQ(Diff(OlderId, NewerId, "art. 415").Out,
              "{\"document\": \"Kodeks cywilny\", \"from\": \"U-2025-11-13\", \"to\": \"T-2026-795\", \"units\": []}\n");
}

TEST_F(DiffCli, RefusesWhatTheActDoesNotHave)
{
    struct Case {
        const char* From;
        const char* To;
        const char* Address;
        int Exit;
        const char* Err;
    };
    const Case cases[] = {
        {OlderId, "U-2024-01-01", "", 1, "Nie ma wersji: U-2024-01-01\n"},
        {"T-1999-1", NewerId, "", 1, "Nie ma wersji: T-1999-1\n"},
        {OlderId, NewerId, "art. 5000", 1, "Nie ma artykułu 5000 w: Kodeks cywilny\n"},
        {OlderId, NewerId, "art. 5 kk", 1, "Adres wskazuje inny akt niż Kodeks cywilny: kk\n"},
        {OlderId, NewerId, "ustawa", 1, "To nie jest adres artykułu: ustawa\n"},
    };
    for (const Case& c : cases) {
        const test::Answer a = Diff(c.From, c.To, c.Address);
        EXPECT_EQ(a.Exit, c.Exit) << c.From << " " << c.To << " " << c.Address;
        EXPECT_EQ(a.Out, "");
        EXPECT_NE(a.Err.find(c.Err), std::string::npos) << a.Err;
    }
    // Usage: both versions are needed.
    const test::Answer usage = test::RunCliWithErrors("diff --data " + test::Quote(Data()) + " 'Kodeks cywilny' --from " + OlderId);
    EXPECT_EQ(usage.Exit, 2);
}

} // namespace
