#pragma once
// Document names: a Journal of Laws reference (Dz.U.2005.12.345) or a code title
// ("Kodeks cywilny"), turned into the volume, number and position that select a block,
// and a directory record turned back into its catalogue title.

#include "Volume.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace lexoria {

inline constexpr std::string_view CodesVolume = "Lexoria";
inline constexpr int CodeCount = 15;
// The title the program loads to read the codes catalogue: any code would do, since they
// all live in the codes volume.
inline constexpr const char* CatalogueProbe = "Kodeks cywilny";

// A document's place: its volume, and its number and position in that volume.
struct TNumerPozycjaDZU {
    std::string Volume;
    std::uint16_t Number = 0;
    std::uint16_t Position = 0;
    bool operator==(const TNumerPozycjaDZU&) const = default;
};

struct TCodeTitle {
    std::string_view Title;
    std::string_view Upper;
    std::string_view Lower; // empty: the code has no lower-case form
};

// The fifteen codes, in index order (Windows-1250). The last one is also what any other
// name without digits opens.
extern const std::array<TCodeTitle, CodeCount> CodeTable;

// Fills ref from a document name. Throws ConvertError when a number piece is empty or too
// large to convert.
void ParseReference(std::string_view name, TNumerPozycjaDZU& ref);
TNumerPozycjaDZU ParseReference(std::string_view name);

std::string EntryTitle(std::string_view volume, const TVolumeEntry& entry);

} // namespace lexoria
