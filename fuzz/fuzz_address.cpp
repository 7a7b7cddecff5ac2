// Any bytes as an article address typed by a user: parsed, or refused with a reason; what
// parses leads to a line of a small code, or to none, and never outside it.
#include "Address.h"
#include "JournalAddress.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

using namespace lexoria;

namespace {

TPlik SmallCode()
{
    auto doc = std::make_shared<TDecodedDocument>();
    const std::pair<int, std::string> lines[][2] = {
        {{2, "Art"}, {0, ". 1. Przepis"}},
        {{2, "Art"}, {0, ". 3. \xA7 1. Ustawa"}},
        {{3, "\xA7"}, {0, " 2. Drugi"}},
        {{1, "ART"}, {0, ". 417^1. z"}},
        {{2, "Art"}, {0, ". 10a."}},
    };
    for (const auto& line : lines) {
        doc->LineStarts.push_back(std::uint32_t(doc->Runs.size()));
        for (const auto& [kind, text] : line) {
            doc->Runs.push_back({std::uint32_t(doc->Text.Size()), std::uint32_t(text.size()), std::uint8_t(kind)});
            doc->Text.Put(text);
        }
    }
    return TPlik(doc);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const TPlik code = SmallCode();
    const TAddressResult r = ParseAddress(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!r.Address) {
        if (r.Error.empty()) __builtin_trap();
        return 0;
    }
    const TAddress& a = *r.Address;
    if (a.Label.empty() || a.Label[0] < '0' || a.Label[0] > '9') __builtin_trap();
    // CODE names a code by its title, or another act by its address in the Journal.
    if (!a.Code.empty() && CodeTitle(a.Code) != a.Code) {
        const std::optional<TJournalAddress> act = ParseJournalAddress(a.Code);
        if (!act || act->Name() != a.Code) __builtin_trap();
    }
    if (const auto line = FindArticle(code, a); line && *line >= code.size()) __builtin_trap();
    return 0;
}
