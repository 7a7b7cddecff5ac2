#pragma once
// Saving a document model to files: HTML with the marker pictures as BMP files beside it,
// or plain text. These are the only files the program writes.

#include "Writers.h"

#include <filesystem>

namespace lexoria {

// Writes fileName and, beside it, one BMP per distinct picture named imagePrefix + n +
// ".bmp" (n from 1; an existing file is replaced, a read-only one skipped). False when the
// file could not be written, with the reason in error; nothing is then left under fileName
// but what was there before.
bool SaveAsHtml(const TRVDocument& view, const TRVStyle& styles, const std::filesystem::path& fileName,
                std::string_view title, std::string_view imagePrefix, bool overwriteImages,
                const ColorResolver& colors, std::string* error = nullptr);
bool SaveAsText(const TRVDocument& view, const std::filesystem::path& fileName, int lineWidth = TextLineWidth,
                std::string* error = nullptr);

// Whether a file's permissions forbid its owner to write it.
bool ReadOnly(const std::filesystem::path& file);

} // namespace lexoria
