#include "BlockTables.h"

#include "ByteReader.h"

namespace lexoria {

namespace {

// A 32-bit "last number": 0xFFFFFFFF stands for an empty table.
std::uint64_t CountOf(std::uint32_t last)
{
    return last == 0xFFFFFFFFu ? 0 : std::uint64_t(last) + 1;
}

} // namespace

BlockParse ParseBlockTables(std::span<const std::byte> block, TBlockTables& t)
{
    ByteReader r(block);
    char magic[3] = {0, 0, 0};
    r.ReadBytes(magic, 3);
    if (magic[0] != 'D' || magic[1] != 'z' || magic[2] != 'U') return BlockParse::BadMagic;
    r.Skip(1);
    t = TBlockTables{};
    t.TitleLineByte = r.U8();
    t.LastMainToken = static_cast<std::int32_t>(r.U32());
    t.WordWidth = r.U8();

    const std::uint64_t marks = CountOf(r.U32());
    if (r.Overrun() || !r.Fits(marks, 2)) return BlockParse::Truncated;
    // Not zero-filled first: a large code has a hundred thousand pairs, all read at once.
    t.ZnakiStorage.reset(new TZnak[marks]);
    static_assert(sizeof(TZnak) == 2, "a mark pair is stored as it lies in the file");
    r.ReadBytes(t.ZnakiStorage.get(), marks * 2);
    t.Znaki = {t.ZnakiStorage.get(), marks};

    const std::uint64_t lines = CountOf(r.U32());
    if (r.Overrun() || !r.Fits(lines, 3)) return BlockParse::Truncated;
    t.ZnakiWWierszu.resize(lines);
    r.ReadBytes(t.ZnakiWWierszu.data(), lines);
    t.SlowaWWierszu.resize(lines);
    r.ReadU16Array(t.SlowaWWierszu.data(), lines);

    const std::uint64_t prefixes = std::uint64_t(r.U16()) + 1;
    if (r.Overrun() || !r.Fits(prefixes, 1)) return BlockParse::Truncated;
    t.Art.resize(prefixes);
    r.ReadBytes(t.Art.data(), prefixes);

    const std::uint16_t entries = r.U16();
    if (r.Overrun() || !r.Fits(entries, 6)) return BlockParse::Truncated;
    t.Przypisy.resize(entries);
    for (auto& p : t.Przypisy) {
        p.Line = r.U16();
        const std::uint32_t count = std::uint32_t(r.U16()) + 1;
        if (r.Overrun() || !r.Fits(count, 2)) return BlockParse::Truncated;
        p.FirstPosition = static_cast<std::uint32_t>(t.Positions.size());
        p.PositionCount = count;
        t.Positions.resize(t.Positions.size() + count);
        r.ReadU16Array(t.Positions.data() + p.FirstPosition, count);
    }
    if (entries > 0) {
        const std::uint16_t footnotes = r.U16();
        if (r.Overrun() || !r.Fits(footnotes, 1)) return BlockParse::Truncated;
        t.BlokPrzypisow.resize(footnotes);
        r.ReadBytes(t.BlokPrzypisow.data(), footnotes);
        t.HasFootnoteText = footnotes > 0;
    }

    const std::uint32_t lastWord = r.U32();
    t.LastWord = static_cast<std::int32_t>(lastWord);
    t.WordTotal = CountOf(lastWord);
    if (r.Overrun() || !r.Fits(t.WordTotal, t.WordBytes())) return BlockParse::Truncated;
    t.Words = block.subspan(r.Position(), t.WordTotal * t.WordBytes());
    return BlockParse::Ok;
}

} // namespace lexoria
