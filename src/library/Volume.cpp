/*
 * Reads the directory of a volume, from an open stream or from bytes in memory, and turns a
 * directory entry into the byte range of its block. Both forms of ReadVolume take the same steps:
 * the header gives the record count, the count and the file's size give the directory's start, and
 * the records are decoded from there. The directory and TVolume filled by one read belong
 * together: BlockExtentOf needs both, and DocumentEntry finds the index to give it.
 */
#include "Volume.h"

#include "ByteReader.h"
#include "Errors.h"
#include "FileAccess.h"

#include <algorithm>

namespace lexoria {

namespace {
constexpr std::size_t HeaderBytes = 6;
// The size on disk, 8 + 2 + 2 + 1; sizeof(TVolumeEntry) may be larger through padding, so records
// are decoded field by field.
constexpr std::size_t RecordBytes = 13;
} // namespace

namespace {

// The header's answer: NotAVolume, or the number of directory records (0 for a header cut
// short, which is an error).
VolumeRead ReadHeader(std::span<const std::byte> head, const std::filesystem::path& file, std::uint64_t& records)
{
    ByteReader header(head);
    char magic[3] = {0, 0, 0};
    header.ReadBytes(magic, 3);
    if (header.Overrun() || magic[0] != 'R' || magic[1] != 'D' || magic[2] != 'U') return VolumeRead::NotAVolume;
    header.Skip(1);
    // The header holds the last entry's number, so 0 means one record and 65535 means 65536; a
    // directory has at least one.
    records = std::uint64_t(header.U16()) + 1;
    if (header.Overrun()) throw ReadError("Read past the end of file \"" + file.string() + "\"", "plik \"" + file.string() + "\" jest ucięty");
    return VolumeRead::Ok;
}

// Where the directory of so many records starts in a file of volume.Size bytes.
void PlaceDirectory(std::uint64_t records, const std::filesystem::path& file, TVolume& volume)
{
    // For 2 records, 26 bytes, a file of 32 puts the directory at 6, right after the header, while
    // one of 30 leaves only 4 bytes before it and is an error. The first test keeps the
    // subtraction from wrapping below zero.
    const std::uint64_t directoryBytes = records * RecordBytes;
    // The directory must lie after the header; a larger one means a damaged file.
    if (directoryBytes > volume.Size || volume.Size - directoryBytes < HeaderBytes)
        throw ReadError("The directory of \"" + file.string() + "\" is larger than the file",
                        "spis dokumentów w \"" + file.string() + "\" jest większy niż plik");
    volume.DirectoryStart = volume.Size - directoryBytes;
}

void ReadRecords(std::span<const std::byte> raw, TTabDaneDZU& directory)
{
    ByteReader r(raw);
    directory.assign(raw.size() / RecordBytes, {});
    for (TVolumeEntry& e : directory) {
        e.Offset = static_cast<std::int64_t>(r.U64());
        e.Number = r.U16();
        e.Position = r.U16();
        e.Kind = r.U8();
    }
}

} // namespace

VolumeRead ReadVolume(std::ifstream& f, const std::filesystem::path& file, TTabDaneDZU& directory, TVolume& volume)
{
    volume.Size = FileSize(f, file);
    std::byte head[HeaderBytes] = {};
    const std::size_t got = ReadUpTo(f, 0, head, HeaderBytes);
    std::uint64_t records = 0;
    if (ReadHeader(std::span<const std::byte>(head, got), file, records) == VolumeRead::NotAVolume) return VolumeRead::NotAVolume;
    PlaceDirectory(records, file, volume);
    std::vector<std::byte> raw(static_cast<std::size_t>(records * RecordBytes));
    ReadExactly(f, volume.DirectoryStart, raw.data(), raw.size(), file);
    ReadRecords(raw, directory);
    return VolumeRead::Ok;
}

VolumeRead ReadVolume(std::span<const std::byte> bytes, const std::filesystem::path& file, TTabDaneDZU& directory,
                      TVolume& volume)
{
    volume.Size = bytes.size();
    std::uint64_t records = 0;
    if (ReadHeader(bytes.first(std::min<std::size_t>(bytes.size(), HeaderBytes)), file, records) == VolumeRead::NotAVolume)
        return VolumeRead::NotAVolume;
    PlaceDirectory(records, file, volume);
    ReadRecords(bytes.subspan(std::size_t(volume.DirectoryStart), std::size_t(records * RecordBytes)), directory);
    return VolumeRead::Ok;
}

std::size_t DocumentEntry(const TTabDaneDZU& directory, std::uint16_t number, std::uint16_t position)
{
    // Other kinds may share the number and position, so kind is compared too. With no match the
    // index is one past the last entry, which must not go to BlockExtentOf.
    const auto match = std::find_if(directory.begin(), directory.end(), [&](const TVolumeEntry& e) {
        return e.Number == number && e.Position == position && e.Kind == 0;
    });
    return std::size_t(match - directory.begin());
}

TBlockExtent BlockExtentOf(const TTabDaneDZU& d, std::size_t entry, const TVolume& volume,
                           const std::filesystem::path& file)
{
    const std::int64_t start = d[entry].Offset;
    const std::int64_t end =
        entry + 1 < d.size() ? d[entry + 1].Offset : static_cast<std::int64_t>(volume.DirectoryStart);
    // The order matters: once start is not negative and end is not before it, the cast and the
    // subtraction cannot go wrong. The last test keeps a block's length within a signed 32-bit
    // number.
    if (start < 0 || end < start || std::uint64_t(end) > volume.Size || end - start > 0x7FFFFFFF)
        throw ReadError("The directory of \"" + file.string() + "\" is damaged",
                        "spis dokumentów w \"" + file.string() + "\" jest uszkodzony");
    return {std::uint64_t(start), std::uint64_t(end)};
}

} // namespace lexoria
