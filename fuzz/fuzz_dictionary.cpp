// Any bytes as a dictionary file: loading never fails but through a message, and the
// heading index only ever holds words of the dictionary.
#include "Pliki.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace lexoria;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("lexoria-fuzz-dict-" + std::to_string(getpid()));
    {
        std::ofstream f(file, std::ios::binary | std::ios::trunc);
        f.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    SilentSink sink;
    TPliki pliki(sink);
    pliki.LoadDictionary(file);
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
