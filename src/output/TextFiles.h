#pragma once
// Saving a document model as plain text: no pictures are drawn, so this needs no Qt at all
// (the command line saves text without loading Qt Gui).

#include "Writers.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace lexoria {

// The bytes go into a fresh file beside fileName, which they replace only when all of them
// are on the disk (SafeWrite.h). False when that fails, with the reason in error.
bool WriteWhole(const std::filesystem::path& fileName, std::string_view bytes, std::string* error);

bool SaveAsText(const TRVDocument& view, const std::filesystem::path& fileName, int lineWidth = TextLineWidth,
                std::string* error = nullptr, const TNotes& notes = {});

// Whether a file's permissions forbid its owner to write it.
bool ReadOnly(const std::filesystem::path& file);

} // namespace lexoria
