/*
 * Turns a document name into a view of its block: the name is parsed, its volume looked up or
 * mapped on first use, and the entry's extent cut out of the mapping.
 */
#include "DocumentBlocks.h"

#include "Errors.h"
#include "References.h"

#include <algorithm>

namespace lexoria {

std::optional<std::span<const std::byte>> TDocumentBlocks::Block(std::string_view name)
{
    try {
        const TNumerPozycjaDZU ref = ParseReference(name);
        auto it = FVolumes.find(ref.Volume);
        if (it == FVolumes.end()) {
            Volume v;
            v.Path = FFolder / (ref.Volume + ".rdu");
            if (FileExists(v.Path)) {
                v.File = TMappedFile(v.Path);
                v.Read = v.File.Mapped() && ReadVolume(v.File.Bytes(), v.Path, v.Directory, v.Extent) == VolumeRead::Ok;
            }
            // Failed volumes are stored too, with Read false, so a missing file is not tried again
            // for the life of this object.
            it = FVolumes.emplace(ref.Volume, std::move(v)).first;
        }
        const Volume& v = it->second;
        if (!v.Read) return std::nullopt;
        const std::size_t entry = DocumentEntry(v.Directory, ref.Number, ref.Position);
        // DocumentEntry reports a missing entry by returning the directory's size.
        if (entry == v.Directory.size()) return std::nullopt;
        const TBlockExtent block = BlockExtentOf(v.Directory, entry, v.Extent, v.Path);
        return v.File.Bytes().subspan(std::size_t(block.Start), std::size_t(block.End - block.Start));
    } catch (const PlatformError&) {
        return std::nullopt;
    }
}

} // namespace lexoria
