// Any bytes as a library's list of files: read or refused; what is read names only the
// dictionary or paths inside the data folder, each with a digest of 64 lower-case hex digits,
// and the same list written out again reads as the same list.
#include "Manifest.h"

#include <string>
#include <string_view>

using namespace lexoria;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto list = ParseManifest(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!list) return 0;
    std::string again = "lexoria-manifest 1\n";
    for (const auto& [path, entry] : *list) {
        if (path != ManifestDictionary) {
            // Inside the data folder: no absolute path, no empty, "." or ".." part.
            const std::string framed = "/" + path + "/";
            if (path.front() == '/' || framed.find("//") != std::string::npos || framed.find("/./") != std::string::npos ||
                framed.find("/../") != std::string::npos)
                __builtin_trap();
            for (char c : path)
                if (static_cast<unsigned char>(c) < 0x20) __builtin_trap();
        }
        if (entry.Sha256.size() != 64) __builtin_trap();
        for (char c : entry.Sha256)
            if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) __builtin_trap();
        again += std::to_string(entry.Size) + " " + entry.Sha256 + " " + path + "\n";
    }
    const auto reread = ParseManifest(again);
    if (!reread || reread->size() != list->size()) __builtin_trap();
    for (const auto& [path, entry] : *list) {
        const auto it = reread->find(path);
        if (it == reread->end() || it->second.Size != entry.Size || it->second.Sha256 != entry.Sha256) __builtin_trap();
    }
    return 0;
}
