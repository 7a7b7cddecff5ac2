#pragma once

#include <filesystem>
#include <optional>

namespace lexoria {

// Moves a damaged file of ours out of the way, to the first free name of <file>.damaged,
// .damaged.1, .damaged.2 ..., so that nothing set aside before is overwritten. The new name,
// or nothing when the file could not be moved.
std::optional<std::filesystem::path> SetAsideDamaged(const std::filesystem::path& file);

} // namespace lexoria
