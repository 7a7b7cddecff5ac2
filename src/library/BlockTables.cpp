/*
 * Walks the block once, front to back, with a single reader, turning each count into a view over
 * the bytes that follow it. The position of a table depends on the sizes of those before it, so
 * the reads cannot be reordered. Only the footnote entries are allocated; a refused block may
 * leave the tables partly filled.
 */
#include "BlockTables.h"

#include "ByteReader.h"

namespace lexoria {

namespace {

// A 32-bit "last number": 0xFFFFFFFF stands for an empty table.
std::uint64_t CountOf(std::uint32_t last)
{
    // Widened before adding, so 0xFFFFFFFE gives 4294967295 and no count wraps to 0.
    return last == 0xFFFFFFFFu ? 0 : std::uint64_t(last) + 1;
}

} // namespace

BlockParse ParseBlockTables(std::span<const std::byte> block, TBlockTables& t)
{
    ByteReader r(block);
    char magic[3] = {0, 0, 0};
    // A block under 3 bytes leaves zeros here and ends as BadMagic, with t untouched.
    r.ReadBytes(magic, 3);
    if (magic[0] != 'D' || magic[1] != 'z' || magic[2] != 'U') return BlockParse::BadMagic;
    r.Skip(1);
    t = TBlockTables{};
    t.TitleLineByte = r.U8();
    t.LastMainToken = static_cast<std::int32_t>(r.U32());
    t.WordWidth = r.U8();

    // The u8 tables are read as the bytes they are.
    const auto bytesAt = [&](std::size_t position) { return reinterpret_cast<const std::uint8_t*>(block.data() + position); };

    const std::uint64_t marks = CountOf(r.U32());
    // Overrun stays set once raised, so this also covers the single bytes read above.
    if (r.Overrun() || !r.Fits(marks, 2)) return BlockParse::Truncated;
    static_assert(sizeof(TZnak) == 2 && alignof(TZnak) == 1, "a mark pair is read as it lies in the file");
    t.Znaki = {reinterpret_cast<const TZnak*>(block.data() + r.Position()), std::size_t(marks)};
    r.Skip(std::size_t(marks) * 2);

    const std::uint64_t lines = CountOf(r.U32());
    // 3 bytes a line: one for its marks, two for its tokens.
    if (r.Overrun() || !r.Fits(lines, 3)) return BlockParse::Truncated;
    t.ZnakiWWierszu = {bytesAt(r.Position()), std::size_t(lines)};
    r.Skip(std::size_t(lines));
    t.SlowaWWierszu = TU16Span(block.data() + r.Position(), std::size_t(lines));
    r.Skip(std::size_t(lines) * 2);

    const std::uint64_t prefixes = std::uint64_t(r.U16()) + 1;
    if (r.Overrun() || !r.Fits(prefixes, 1)) return BlockParse::Truncated;
    t.Art = {bytesAt(r.Position()), std::size_t(prefixes)};
    r.Skip(std::size_t(prefixes));

    const std::uint16_t entries = r.U16();
    // 6 bytes is the smallest entry (Line, K, one position), which bounds the resize; longer
    // entries are checked again in the loop.
    if (r.Overrun() || !r.Fits(entries, 6)) return BlockParse::Truncated;
    t.Przypisy.resize(entries);
    for (auto& p : t.Przypisy) {
        p.Line = r.U16();
        const std::uint32_t count = std::uint32_t(r.U16()) + 1;
        if (r.Overrun() || !r.Fits(count, 2)) return BlockParse::Truncated;
        p.Positions = TU16Span(block.data() + r.Position(), count);
        r.Skip(std::size_t(count) * 2);
        t.PositionTotal += count;
    }
    if (entries > 0) {
        const std::uint16_t footnotes = r.U16();
        if (r.Overrun() || !r.Fits(footnotes, 1)) return BlockParse::Truncated;
        t.BlokPrzypisow = {bytesAt(r.Position()), footnotes};
        r.Skip(footnotes);
        t.HasFootnoteText = footnotes > 0;
    }

    const std::uint32_t lastWord = r.U32();
    t.LastWord = static_cast<std::int32_t>(lastWord);
    t.WordTotal = CountOf(lastWord);
    // An unknown width takes 0 bytes a word, so Fits passes: width 7 with W = 9 gives WordTotal
    // 10, empty Words and Ok.
    if (r.Overrun() || !r.Fits(t.WordTotal, t.WordBytes())) return BlockParse::Truncated;
    t.Words = block.subspan(r.Position(), t.WordTotal * t.WordBytes());
    return BlockParse::Ok;
}

} // namespace lexoria
