#include "Dictionary.h"

#include "ByteReader.h"

#include <algorithm>

namespace lexoria {

void TSlownik::Clear()
{
    FPool.assign(Slack, '\0');
    // The table stays zero past the loaded words; only the words written before need
    // clearing when it already has its least size (a dictionary read again costs what it
    // holds, not the whole table).
    if (FWords.size() == MinTable)
        std::fill_n(FWords.begin(), std::min(FLoaded, MinTable), 0);
    else
        FWords.assign(MinTable, 0);
    FLoaded = 0;
    FMaxLength = 0;
    FData.clear();
    FSize = 0;
}

void TSlownik::Reserve(std::size_t entries, std::size_t poolBytes)
{
    FWords.reserve(std::max(entries, MinTable));
    FData.reserve(entries);
    // Every word brings its padding: room for all of it, so that the pool is never copied
    // as it grows.
    FPool.reserve(poolBytes + Slack * (entries + 1));
}

// The pool always ends with Slack zero bytes after the last word.
void TSlownik::Append(std::string_view word, std::uint32_t data)
{
    if (FPool.size() < Slack) FPool.assign(Slack, '\0');
    FPool.resize(FPool.size() - Slack);
    const std::uint64_t packed = std::uint64_t(FPool.size()) << 8 | (word.size() & 0xFF);
    if (FLoaded < FWords.size())
        FWords[FLoaded] = packed;
    else
        FWords.push_back(packed);
    ++FLoaded;
    FMaxLength = std::max(FMaxLength, word.size() & 0xFF);
    FPool.append(word);
    FPool.append(Slack, '\0');
    FData.push_back(data);
    if (FSize < FLoaded) FSize = FLoaded;
}

bool ParseDictionary(std::span<const std::byte> bytes, TSlownik& dictionary)
{
    dictionary.Clear();
    ByteReader r(bytes);
    char magic[3] = {0, 0, 0};
    r.ReadBytes(magic, 3);
    r.Skip(1);
    const std::uint32_t last = r.U32();
    // A last entry number with the top bit set (other than the empty dictionary's
    // 0xFFFFFFFF) promises more words than any file can hold: such a file is not a
    // dictionary, and saying so is better than sizing a table to it.
    const bool valid = magic[0] == 'S' && magic[1] == 'l' && magic[2] == 'o' &&
                       (last == 0xFFFFFFFFu || last < 0x80000000u);
    if (!valid) return false;
    if (last == 0xFFFFFFFFu) return true;
    const std::size_t count = std::size_t(last) + 1;
    // Each entry takes at least five bytes; only that many can really be in the file.
    dictionary.Reserve(std::min<std::size_t>(count, r.Remaining() / 5), r.Remaining());
    for (std::size_t i = 0; i < count; ++i) {
        if (r.Remaining() == 0) break;
        const std::size_t length = r.U8();
        if (r.Remaining() < length) break; // a word cut short reads as empty
        std::string_view word(reinterpret_cast<const char*>(r.Here()), length);
        r.Skip(length);
        std::uint32_t data = 0; // Data cut short stays 0
        if (r.Remaining() >= 4)
            data = r.U32();
        else
            r.Skip(r.Remaining());
        dictionary.Append(word, data);
    }
    // Entries the file promised but did not deliver are empty words.
    dictionary.SetSize(count);
    return true;
}

} // namespace lexoria
