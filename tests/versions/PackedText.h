#pragma once
// A text of Kodeks cywilny given as its source lines (UTF-8), packed as the library packs any
// source and decoded as it decodes one; each marker gets a footnote.

#include "Fixtures.h"
#include "Library.h"
#include "Packer.h"
#include "TextFixtures.h"

#include <initializer_list>
#include <string>
#include <vector>

namespace lexoria::test {

inline TPlik DecodeSource(const std::vector<std::string>& utf8)
{
    std::vector<std::string> lines = {"@name Kodeks cywilny", "USTAWA", "z dnia 23 kwietnia 1964 r."};
    std::size_t markers = 0;
    for (const std::string& line : utf8) {
        lines.push_back(Cp(line));
        for (std::size_t at = lines.back().find(MarkerText); at != std::string::npos; at = lines.back().find(MarkerText, at + 1))
            ++markers;
    }
    if (markers) lines.push_back("@footnotes");
    for (std::size_t k = 0; k < markers; ++k) lines.push_back("* Przypis " + std::to_string(k + 1) + ".");
    TempDir dir;
    InstallPackedLibrary(Pack({{"kc.txt", lines}}), dir.Path());
    SilentSink sink;
    TLibrary library(dir / "Lexoria" / "", dir / "Zuvadaruv.sko", sink);
    return library.Open(*library.Resolve("Kodeks cywilny")).Plik;
}

inline TPlik DecodeSource(std::initializer_list<const char*> utf8) { return DecodeSource(std::vector<std::string>(utf8.begin(), utf8.end())); }

} // namespace lexoria::test
