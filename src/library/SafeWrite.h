#pragma once
// How every file of ours reaches the disk: the new bytes go into a fresh file beside the old
// one, created exclusively under a name nobody could have guessed (never opened through a
// link that someone planted there), flushed to the disk, and only then renamed over the
// name. A reader sees the old file or the new one, never half of one; a link at the name is
// replaced, never written through; and a crash leaves at most the temporary file, whose
// name says what it was (<file><tag><random>).

#include "SystemReason.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace lexoria {

// The file a path ends in once the links at its end are followed (the folders on the way are
// taken as they are): a settings file the user keeps as a link to elsewhere is saved there,
// beside its target, and the link stays. A dangling link names the file it points to; a
// loop or a chain too long gives the path back unchanged.
std::filesystem::path FollowLinks(const std::filesystem::path& file);

class TReplacement {
public:
    // Creates the temporary file beside target (O_CREAT | O_EXCL | O_NOFOLLOW); ec receives
    // the reason when it cannot, and the object is then empty.
    TReplacement(std::filesystem::path target, std::error_code& ec, std::string_view tag = ".tmp-");
    ~TReplacement(); // an uncommitted file is removed
    TReplacement(const TReplacement&) = delete;
    TReplacement& operator=(const TReplacement&) = delete;

    explicit operator bool() const { return FDescriptor >= 0; }
    // Open for writing until Commit; others (SQLite, a PDF writer) may write the file by its
    // temporary name meanwhile.
    int Descriptor() const { return FDescriptor; }
    const std::filesystem::path& TemporaryPath() const { return FTemporary; }
    const std::filesystem::path& Target() const { return FTarget; }

    std::error_code Write(std::string_view bytes);
    // Flushes the file, gives it the permissions of the file it replaces, renames it over
    // the target and flushes the folder. A fault point, when named, is passed with
    // "-written" once the file is on the disk and with "-renamed" once it is in place.
    std::error_code Commit(std::string_view faultPoint = {});
    void Discard();

private:
    std::filesystem::path FTarget, FTemporary;
    int FDescriptor = -1;
};

// The whole of a file written as above.
std::error_code ReplaceFileContents(const std::filesystem::path& file, std::string_view bytes,
                                    std::string_view faultPoint = {});

} // namespace lexoria
