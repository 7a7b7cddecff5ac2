// Any bytes as an RTF file: the reader returns runs whose text came from the input, never
// more than the input holds.
#include "RtfReader.h"

using namespace lexoria;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto runs = ReadRtf(std::string_view(reinterpret_cast<const char*>(data), size));
    std::size_t bytes = 0;
    for (const TRtfRun& r : runs) bytes += r.Bytes.size();
    if (bytes > size) __builtin_trap();
    return 0;
}
