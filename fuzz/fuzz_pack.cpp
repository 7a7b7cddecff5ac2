// Any bytes as library sources for pack: up to three files (split at NUL bytes), each split
// into lines. The builder makes a library, which it has decoded and compared itself, or
// refuses with "file:line: message" naming a file it was given and a line within it.
#include "Folding.h"
#include "Packer.h"

#include <string>

using namespace lexoria;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::vector<TSourceFile> sources;
    for (std::size_t at = 0; at <= input.size() && sources.size() < 3;) {
        const std::size_t end = std::min(input.find('\0', at), input.size());
        TSourceFile source;
        source.Path = "f" + std::to_string(sources.size()) + ".txt";
        const std::string_view text = input.substr(at, end - at);
        for (std::size_t l = 0; l <= text.size();) {
            const std::size_t e = std::min(text.find('\n', l), text.size());
            std::string line;
            // As the command reads its UTF-8 sources; a line that is not Windows-1250 is
            // taken byte for byte, so that the builder meets odd bytes too.
            if (!Utf8ToCp1250(text.substr(l, e - l), line)) line = std::string(text.substr(l, e - l));
            if (!line.empty() && line.back() == '\r') line.pop_back();
            source.Lines.push_back(std::move(line));
            l = e + 1;
        }
        sources.push_back(std::move(source));
        at = end + 1;
    }
    try {
        const TPackedLibrary library = Pack(sources);
        if (library.Documents != sources.size()) __builtin_trap();
    } catch (const PackError& e) {
        const std::string what = e.what();
        const std::size_t colon = what.find(':');
        if (colon == std::string::npos || what.compare(0, 1, "f") != 0) __builtin_trap();
        const std::size_t file = std::size_t(what[1] - '0');
        if (file >= sources.size()) __builtin_trap();
        const std::size_t line = std::stoul(what.substr(colon + 1));
        if (line > sources[file].Lines.size() + 1) __builtin_trap();
    }
    return 0;
}
