// Any bytes as a dictionary file: it is read or refused, every word it gives lies within
// the bytes, and the heading kind of every word is one of the nine or none. One dictionary
// object serves every input (reading starts it afresh), so an input costs what reading it
// costs.
#include "Dictionary.h"
#include "Pliki.h"

#include <span>

using namespace lexoria;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static TSlownik& d = *new TSlownik;
    const bool read = ParseDictionary(std::span(reinterpret_cast<const std::byte*>(data), size), d);
    if (!read && d.size() != 0) __builtin_trap();
    if (d.Loaded() > d.size()) __builtin_trap();
    std::size_t total = 0;
    for (std::size_t i = 0; i < d.Loaded(); ++i) {
        const std::string_view word = d[i].Text;
        total += word.size();
        const int kind = TPliki::HeadingKindOf(word);
        if (kind < 0 || kind > 9) __builtin_trap();
    }
    if (total > size) __builtin_trap();
    // Numbers past what the file held read as empty words.
    if (d.size() > d.Loaded() && !d[d.Loaded()].Text.empty()) __builtin_trap();
    return 0;
}
