/*
 * Renames the file to the first of up to 1000 candidate names that is free.
 */
#include "SetAside.h"

#include <string>

namespace lexoria {

std::optional<std::filesystem::path> SetAsideDamaged(const std::filesystem::path& file)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    for (int n = 0; n < 1000; ++n) {
        fs::path aside = file;
        aside += ".damaged" + (n ? "." + std::to_string(n) : std::string());
        // A dangling symbolic link counts as taken too, since symlink_status does not follow it.
        if (fs::exists(fs::symlink_status(aside, ec))) continue;
        fs::rename(file, aside, ec);
        if (ec) return std::nullopt;
        return aside;
    }
    return std::nullopt;
}

} // namespace lexoria
