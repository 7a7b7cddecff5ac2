/*
 * Turns a document name into the volume, number and position that select it, and a directory
 * record back into a title. A name with digits after its last full stop is read as a Journal
 * reference, cut at the stops; any other is looked up in CodeTable, and the index found serves as
 * both number and position. EntryTitle relies on that equality to recognise a code, so reordering
 * the table changes which record a title selects.
 */
#include "References.h"

#include "Errors.h"
#include "TextCase.h"

#include <cstdint>

namespace lexoria {

// Some literals are split after an escape such as \xF1 or \xB3 because the next letter, c or e,
// would otherwise be read as one more hexadecimal digit.
const std::array<TCodeTitle, CodeCount> CodeTable = {{
    {"Kodeks cywilny", "KODEKS CYWILNY", ""},
    {"Kodeks karny skarbowy", "KODEKS KARNY SKARBOWY", ""},
    {"Kodeks karny wykonawczy", "KODEKS KARNY WYKONAWCZY", ""},
    {"Kodeks karny", "KODEKS KARNY", ""},
    {"Kodeks morski", "KODEKS MORSKI", ""},
    {"Kodeks post\xEApowania administracyjnego", "KODEKS POST\xCAPOWANIA ADMINISTRACYJNEGO",
     "kodeks post\xEApowania administracyjnego"},
    {"Kodeks post\xEApowania cywilnego", "KODEKS POST\xCAPOWANIA CYWILNEGO",
     "kodeks post\xEApowania cywilnego"},
    {"Kodeks post\xEApowania karnego", "KODEKS POST\xCAPOWANIA KARNEGO",
     "kodeks post\xEApowania karnego"},
    {"Kodeks post\xEApowania w sprawach o wykroczenia",
     "KODEKS POST\xCAPOWANIA W SPRAWACH O WYKROCZENIA",
     "kodeks post\xEApowania w sprawach o wykroczenia"},
    {"Kodeks pracy", "KODEKS PRACY", ""},
    {"Kodeks rodzinny i opieku\xF1" "czy", "KODEKS RODZINNY I OPIEKU\xD1" "CZY",
     "kodeks rodzinny i opieku\xF1" "czy"},
    {"Kodeks sp\xF3\xB3" "ek handlowych", "KODEKS SP\xD3\xA3" "EK HANDLOWYCH",
     "kodeks sp\xF3\xB3" "ek handlowych"},
    {"Kodeks wykrocze\xF1", "KODEKS WYKROCZE\xD1", "kodeks wykrocze\xF1"},
    {"Konstytucja Rzeczypospolitej Polskiej", "KONSTYTUCJA RZECZYPOSPOLITEJ POLSKIEJ",
     "konstytucja rzeczypospolitej polskiej"},
    {"Ordynacja podatkowa", "", ""},
}};

namespace {

// Decimal conversion as the platform does it: digits only (the caller filtered the rest),
// at least one, and a value that fits a signed 32-bit integer.
std::int32_t ToInt(const std::string& piece)
{
    if (piece.empty()) throw ConvertError("'' is not a valid integer value", "brak liczby tam, gdzie powinna być");
    std::int64_t v = 0;
    for (char c : piece) {
        v = v * 10 + (c - '0');
        // Tested after each digit, so v stays far below the 64-bit limit however long the piece
        // is: 2147483647 passes, 2147483648 throws.
        if (v > INT32_MAX) throw ConvertError("'" + piece + "' is not a valid integer value",
                                            "liczba '" + piece + "' jest za duża");
    }
    return static_cast<std::int32_t>(v);
}

int CodeIndexOf(std::string_view name)
{
    // The case changes leave Polish letters as they came, so Upper matches a name whose Polish
    // letters are capitals and Lower one whose Polish letters are small, whatever the case of its
    // ASCII letters.
    const std::string upper = AsciiUpper(name);
    const std::string lower = AsciiLower(name);
    for (int i = 0; i < CodeCount - 1; ++i) {
        const TCodeTitle& c = CodeTable[i];
        if (upper == c.Upper) return i;
        if (!c.Lower.empty() && lower == c.Lower) return i;
    }
    return CodeCount - 1;
}

} // namespace

void ParseReference(std::string_view name, TNumerPozycjaDZU& ref)
{
    ref = TNumerPozycjaDZU{};
    std::string piece;
    int stops = 0;
    // Other characters are dropped without ending a piece. In Dz.U.2005.12.345 the first two stops
    // close empty pieces, the third closes 2005 as the volume, the fourth 12 as the number, and
    // 345 is left over. Dz.U.2026.795 has no fourth stop, so Number stays 0.
    for (char c : name) {
        if (c >= '0' && c <= '9') {
            piece.push_back(c);
        } else if (c == '.') {
            if (stops == 2)
                ref.Volume = piece;
            else if (stops == 3)
                ref.Number = static_cast<std::uint16_t>(ToInt(piece));
            piece.clear();
            if (stops < 4) ++stops; // only the first four stops matter
        }
    }
    // A piece is left when the digit string ends with a digit: it is the position. A name
    // that ends with a full stop, or has no digit at all, is a code title.
    if (!piece.empty()) {
        ref.Position = static_cast<std::uint16_t>(ToInt(piece));
        return;
    }
    const int index = CodeIndexOf(name);
    // Replaces any volume the stops had already set, as in a reference that ends with a full stop.
    ref.Volume = std::string(CodesVolume);
    ref.Number = static_cast<std::uint16_t>(index);
    ref.Position = static_cast<std::uint16_t>(index);
}

TNumerPozycjaDZU ParseReference(std::string_view name)
{
    TNumerPozycjaDZU ref;
    ParseReference(name, ref);
    return ref;
}

std::string EntryTitle(std::string_view volume, const TVolumeEntry& entry)
{
    if (volume != CodesVolume) {
        return "Dz.U." + std::string(volume) + "." + std::to_string(entry.Number) + "." +
               std::to_string(entry.Position);
    }
    // A record of the codes volume that breaks the number-equals-position rule, or lies past the
    // table, gets an empty title.
    if (entry.Number == entry.Position && entry.Number < CodeCount)
        return std::string(CodeTable[entry.Number].Title);
    return {};
}

} // namespace lexoria
