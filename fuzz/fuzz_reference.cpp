// Any bytes as a document name: a reference or a code title, or a conversion error; the
// titles made from a reference parse back to it. The same bytes as a Journal address in any
// written form, and as text holding citations: an address parsed names itself back, and every
// position cited lies inside the text, in order.
#include "Errors.h"
#include "JournalAddress.h"
#include "References.h"

#include <string>

using namespace lexoria;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string name(reinterpret_cast<const char*>(data), size);
    if (const std::optional<TJournalAddress> address = ParseJournalAddress(name)) {
        if (address->Year < 1918 || address->Position <= 0 || address->Position > 65535) __builtin_trap();
        if (ParseJournalAddress(address->Name()) != address) __builtin_trap();
    }
    for (std::size_t at = 0; at < name.size(); ++at) {
        std::size_t last = at;
        for (const TCitedPosition& p : ReadJournalCitation(name, at)) {
            if (p.Start < last || p.End <= p.Start || p.End > name.size()) __builtin_trap();
            last = p.End;
        }
    }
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
