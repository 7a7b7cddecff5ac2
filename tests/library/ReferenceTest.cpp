/*
 * Checks that names of legal texts become a volume, a number and a position, and that a volume
 * entry becomes a name again. ParseReference and EntryTitle are tested apart, then as a round
 * trip. Codes belong to the volume "Lexoria", while a journal takes its year as the volume.
 */
#include "DecodeHelpers.h"
#include "References.h"

using namespace lexoria;
using namespace lexoria::test;

namespace {

struct RefCase {
    std::string Name;
    std::string Volume;
    int Number;
    int Position;
};

TEST(References, ParseReferenceReadsJournalReferencesAndCodeTitles)
{
    const RefCase cases[] = {
        {"Dz.U.2005.12.345", "2005", 12, 345},
        {"Dz. U. z 2005 r. Nr 12, poz. 345", "2005", 12, 345},
        {"Dz.U.2005.12.65881", "2005", 12, 345},
        {"Dz.U.2005.12.345.", "Lexoria", 14, 14},
        {"2005.12.345", "", 0, 345},
        {"345", "", 0, 345},
        {"Dz.U.2005.12.345.6.7", "2005", 12, 7},
        {"Kodeks cywilny", "Lexoria", 0, 0},
        {"Kodeks Post\xEApowania Cywilnego", "Lexoria", 6, 6},
        {"KODEKS POST\xCAPOWANIA CYWILNEGO", "Lexoria", 6, 6},
        {"Kodeks post\xEApowania cywilnego.", "Lexoria", 14, 14},
        {"kodeks KARNY", "Lexoria", 3, 3},
        {"Kodeks karny skarbowy", "Lexoria", 1, 1},
        {"Konstytucja Rzeczypospolitej Polskiej", "Lexoria", 13, 13},
        {"Ordynacja podatkowa", "Lexoria", 14, 14},
        {"Ustawa o podatku", "Lexoria", 14, 14},
        {"", "Lexoria", 14, 14},
    };
    for (const RefCase& c : cases) {
        const TNumerPozycjaDZU r = ParseReference(c.Name);
        EXPECT_EQ(r.Volume, c.Volume) << c.Name;
        EXPECT_EQ(r.Number, c.Number) << c.Name;
        EXPECT_EQ(r.Position, c.Position) << c.Name;
    }
}

TEST(References, NumbersThatDoNotConvertAreErrorsOfThePlatform)
{
    for (const char* name : {"Dz.U.2005..345", "Dz.U.2005.12.99999999999", "Dz.U.2005.2147483648.1",
                             "Dz.U.2005..345."}) {
        EXPECT_THROW(ParseReference(name), ConvertError) << name;
    }
    // 2147483647 still fits a signed 32-bit integer, so it converts, and its low 16 bits are
    // 0xFFFF.
    EXPECT_EQ(ParseReference("Dz.U.2005.12.2147483647").Position, 0xFFFF);
}

TEST(References, EntryTitles)
{
    EXPECT_EQ(EntryTitle("2005", {0, 12, 345, 0}), "Dz.U.2005.12.345");
    EXPECT_EQ(EntryTitle("Lexoria", {0, 13, 13, 0}), "Konstytucja Rzeczypospolitej Polskiej");
    // A code has a title only when number and position agree, and 15 lies past the last record,
    // 14.
    EXPECT_EQ(EntryTitle("Lexoria", {0, 13, 12, 0}), "");
    EXPECT_EQ(EntryTitle("Lexoria", {0, 15, 15, 0}), "");
    // The volume name is matched with its case, so "lexoria" is treated like a year.
    EXPECT_EQ(EntryTitle("lexoria", {0, 1, 1, 0}), "Dz.U.lexoria.1.1");
}

TEST(References, EveryTitleParsesBackToItsRecord)
{
    for (std::uint16_t i = 0; i < CodeCount; ++i) {
        const std::string title = EntryTitle("Lexoria", {0, i, i, 0});
        EXPECT_EQ(ParseReference(title), (TNumerPozycjaDZU{"Lexoria", i, i})) << title;
    }
    // The first pair fixes the element type for the braced ones after it. The values reach both
    // ends of the 16-bit range.
    for (auto [n, p] : {std::pair{0, 0}, {1, 65535}, {65535, 7}, {12, 345}}) {
        const TVolumeEntry e{0, std::uint16_t(n), std::uint16_t(p), 0};
        const std::string title = EntryTitle("1997", e);
        EXPECT_EQ(ParseReference(title), (TNumerPozycjaDZU{"1997", e.Number, e.Position})) << title;
    }
}

} // namespace
