// Any bytes as a dictionary file: loading never fails but through a message, and the
// heading index only ever holds words of the dictionary.
#include "Pliki.h"

#include <span>

using namespace lexoria;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    SilentSink sink;
    TPliki pliki(sink);
    pliki.LoadDictionaryFrom(std::span(reinterpret_cast<const std::byte*>(data), size));
    const TSlownik& d = pliki.Dictionary();
    std::size_t total = 0;
    for (std::size_t i = 0; i < d.Loaded(); ++i) total += d[i].Text.size();
    if (total > size) __builtin_trap();
    for (const auto& list : pliki.HeadingIndex())
        for (const TRodzaj& r : list)
            if (std::size_t(r.Index) >= d.Loaded() || d[r.Index].Text != r.Text) __builtin_trap();
    if (!pliki.WorkBufferEmpty()) __builtin_trap();
    return 0;
}
