#pragma once
// Benchmarks that run the window pin its XDG folders to scratch ones, so that a session,
// bookmarks, an imported library or an index of the user's never change what is measured,
// nor the benchmark change them.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace lexoria::bench {

// Returns the scratch folder, which holds one folder of each variable's name.
inline std::filesystem::path PinXdgFolders()
{
    static const std::filesystem::path scratch =
        std::filesystem::temp_directory_path() / ("lexoria-bench-" + std::to_string(getpid()));
    for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"}) {
        const std::filesystem::path folder = scratch / name;
        std::filesystem::create_directories(folder);
        setenv(name, folder.c_str(), 1);
    }
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(scratch, ec);
    });
    return scratch;
}

} // namespace lexoria::bench
