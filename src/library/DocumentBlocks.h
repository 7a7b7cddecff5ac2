#pragma once
// Documents' blocks read in place: each volume is mapped once and its directory read once,
// and a document's block is then a view into the mapping, of which only the pages that are
// touched are ever read. For looking at a little of many documents (the snippets of a
// search), where reading whole blocks would cost far more than decoding the few lines wanted.

#include "FileAccess.h"
#include "Volume.h"

#include <filesystem>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace lexoria {

class TDocumentBlocks {
public:
    explicit TDocumentBlocks(std::filesystem::path dataFolder) : FFolder(std::move(dataFolder)) {}

    // The block a document name selects, the one TPliki::LoadDocument reads. Nothing when
    // LoadDocument would read none, or would have something to say or throw on the way
    // (no volume file, not a volume, a damaged directory, no such entry, a name that does
    // not convert), or when the volume cannot be mapped: the caller then asks LoadDocument.
    // The view lives as long as this object.
    std::optional<std::span<const std::byte>> Block(std::string_view name);

private:
    struct Volume {
        std::filesystem::path Path;
        TMappedFile File;
        bool Read = false; // a volume with a directory
        TTabDaneDZU Directory;
        TVolume Extent;
    };
    std::filesystem::path FFolder;
    std::map<std::string, Volume> FVolumes;
};

} // namespace lexoria
