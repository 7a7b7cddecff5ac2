#include "Volume.h"

#include "ByteReader.h"
#include "Errors.h"
#include "FileAccess.h"

namespace lexoria {

namespace {
constexpr std::size_t HeaderBytes = 6;
constexpr std::size_t RecordBytes = 13;
} // namespace

VolumeRead ReadVolume(std::ifstream& f, const std::filesystem::path& file, TTabDaneDZU& directory, TVolume& volume)
{
    volume.Size = FileSize(f, file);
    std::byte head[HeaderBytes] = {};
    const std::size_t got = ReadUpTo(f, 0, head, HeaderBytes);
    ByteReader header(std::span<const std::byte>(head, got));
    char magic[3] = {0, 0, 0};
    header.ReadBytes(magic, 3);
    if (header.Overrun() || magic[0] != 'R' || magic[1] != 'D' || magic[2] != 'U') return VolumeRead::NotAVolume;
    header.Skip(1);
    const std::uint64_t records = std::uint64_t(header.U16()) + 1;
    if (header.Overrun()) throw ReadError("Read past the end of file \"" + file.string() + "\"");

    const std::uint64_t directoryBytes = records * RecordBytes;
    // The directory must lie after the header; a larger one means a damaged file.
    if (directoryBytes > volume.Size || volume.Size - directoryBytes < HeaderBytes)
        throw ReadError("The directory of \"" + file.string() + "\" is larger than the file");
    volume.DirectoryStart = volume.Size - directoryBytes;

    std::vector<std::byte> raw(static_cast<std::size_t>(directoryBytes));
    ReadExactly(f, volume.DirectoryStart, raw.data(), raw.size(), file);
    ByteReader r(raw);
    directory.assign(static_cast<std::size_t>(records), {});
    for (TVolumeEntry& e : directory) {
        e.Offset = static_cast<std::int64_t>(r.U64());
        e.Number = r.U16();
        e.Position = r.U16();
        e.Kind = r.U8();
    }
    return VolumeRead::Ok;
}

TBlockExtent BlockExtentOf(const TTabDaneDZU& d, std::size_t entry, const TVolume& volume,
                           const std::filesystem::path& file)
{
    const std::int64_t start = d[entry].Offset;
    const std::int64_t end =
        entry + 1 < d.size() ? d[entry + 1].Offset : static_cast<std::int64_t>(volume.DirectoryStart);
    if (start < 0 || end < start || std::uint64_t(end) > volume.Size || end - start > 0x7FFFFFFF)
        throw ReadError("The directory of \"" + file.string() + "\" is damaged");
    return {std::uint64_t(start), std::uint64_t(end)};
}

} // namespace lexoria
