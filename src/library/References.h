#pragma once
// Document names: a Journal of Laws reference (Dz.U.2005.12.345) or a code title
// ("Kodeks cywilny"), turned into the volume, number and position that select a block,
// and a directory record turned back into its catalogue title.

#include "Pliki.h"

#include <array>
#include <string>
#include <string_view>

namespace lexoria {

inline constexpr std::string_view CodesVolume = "Lexoria";
inline constexpr int CodeCount = 15;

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
