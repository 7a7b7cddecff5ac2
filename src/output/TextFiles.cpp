#include "TextFiles.h"

#include "SafeWrite.h"

namespace lexoria {

// A save that fails (a full disk, a folder gone) leaves the file it was to replace as it
// was, and a link at the name is replaced, never followed.
bool WriteWhole(const std::filesystem::path& file, std::string_view bytes, std::string* error)
{
    if (const std::error_code ec = ReplaceFileContents(file, bytes)) {
        if (error) *error = SystemReason(ec.value());
        return false;
    }
    return true;
}

bool SaveAsText(const TRVDocument& view, const std::filesystem::path& fileName, int lineWidth, std::string* error,
                const TNotes& notes)
{
    return WriteWhole(fileName, TextDocument(view, lineWidth, notes), error);
}

bool ReadOnly(const std::filesystem::path& file)
{
    std::error_code ec;
    const auto perms = std::filesystem::status(file, ec).permissions();
    return !ec && (perms & std::filesystem::perms::owner_write) == std::filesystem::perms::none;
}

} // namespace lexoria
