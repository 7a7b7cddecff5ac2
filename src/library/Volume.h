#pragma once
// A volume file: the codes volume (Lexoria.rdu) or one year of the Journal of Laws.
//
//   0      "RDU"     magic
//   3      1 byte    skipped
//   4      E u16     last entry number
//   6      blocks, back to back in directory order
//   S-13(E+1)        directory, E+1 records of 13 bytes:
//                    Offset i64, Number u16, Position u16, Kind u8
//
// S is the file's size: the directory is found from the end. A block runs from its record's
// offset to the next record's, the last one up to the directory.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <vector>

namespace lexoria {

struct TVolumeEntry {
    std::int64_t Offset = 0;
    std::uint16_t Number = 0;
    std::uint16_t Position = 0;
    std::uint8_t Kind = 0;
};
using TTabDaneDZU = std::vector<TVolumeEntry>;

// Where a volume's directory starts, and the file's size: the bounds of its blocks.
struct TVolume {
    std::uint64_t DirectoryStart = 0;
    std::uint64_t Size = 0;
};

enum class VolumeRead { Ok, NotAVolume };

// Reads the header and the directory of an open volume file. NotAVolume when the magic is
// wrong; a header cut short or a directory that cannot fit the file is a ReadError.
VolumeRead ReadVolume(std::ifstream& f, const std::filesystem::path& file, TTabDaneDZU& directory, TVolume& volume);
// The same from the whole file's bytes in memory (a mapped file), with the same answers.
VolumeRead ReadVolume(std::span<const std::byte> bytes, const std::filesystem::path& file, TTabDaneDZU& directory,
                      TVolume& volume);

struct TBlockExtent {
    std::uint64_t Start = 0, End = 0;
};

// Where the block of directory entry `entry` lies. Records out of offset order, or blocks
// outside the file, mean a damaged directory: a ReadError rather than a read of something
// that is not this block.
TBlockExtent BlockExtentOf(const TTabDaneDZU& directory, std::size_t entry, const TVolume& volume,
                           const std::filesystem::path& file);

// The entry of a document's own block (kind 0) by its number and position: the first of them,
// as a document is always looked up; directory.size() when there is none.
std::size_t DocumentEntry(const TTabDaneDZU& directory, std::uint16_t number, std::uint16_t position);

} // namespace lexoria
