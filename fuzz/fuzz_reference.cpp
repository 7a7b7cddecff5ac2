// Any bytes as a document name: a reference or a code title, or a conversion error; the
// titles made from a reference parse back to it.
#include "Errors.h"
#include "References.h"

#include <string>

using namespace lexoria;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string name(reinterpret_cast<const char*>(data), size);
    TNumerPozycjaDZU ref;
    try {
        ParseReference(name, ref);
    } catch (const ConvertError&) {
        return 0;
    }
    for (char c : ref.Volume)
        if (!(c >= '0' && c <= '9') && ref.Volume != CodesVolume) __builtin_trap();
    const std::string title = EntryTitle(ref.Volume, {0, ref.Number, ref.Position, 0});
    if (ref.Volume == CodesVolume) {
        if (ref.Number != ref.Position || ref.Number >= CodeCount) __builtin_trap();
        if (!(ParseReference(title) == ref)) __builtin_trap();
    } else if (ref.Volume.size() > 0 && !(ParseReference(title) == ref)) {
        __builtin_trap();
    }
    return 0;
}
