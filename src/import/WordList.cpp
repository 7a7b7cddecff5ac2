#include "WordList.h"

#include <algorithm>
#include <array>
#include <vector>

namespace lexoria {

namespace {

// The letters in the order of the Polish alphabet; each letter's place is its weight.
constexpr std::u32string_view Alphabet = U"a\u0105bc\u0107de\u0119fghijkl\u0142mn\u0144o\u00f3pqrs\u015btuvwxyz\u017a\u017c";

// Foreign letters with accents sort with their base letter.
struct TVariant {
    char32_t Letter;
    char Base;
};
constexpr TVariant Variants[] = {
    {U'\u00e1', 'a'}, {U'\u00e0', 'a'}, {U'\u00e2', 'a'}, {U'\u00e3', 'a'}, {U'\u00e4', 'a'}, {U'\u00e5', 'a'},
    {U'\u0103', 'a'}, {U'\u00e7', 'c'}, {U'\u010d', 'c'}, {U'\u010f', 'd'}, {U'\u0111', 'd'}, {U'\u00e9', 'e'},
    {U'\u00e8', 'e'}, {U'\u00ea', 'e'}, {U'\u00eb', 'e'}, {U'\u011b', 'e'}, {U'\u00ed', 'i'}, {U'\u00ec', 'i'},
    {U'\u00ee', 'i'}, {U'\u00ef', 'i'}, {U'\u013a', 'l'}, {U'\u013e', 'l'}, {U'\u00f1', 'n'}, {U'\u0148', 'n'},
    {U'\u00f4', 'o'}, {U'\u00f2', 'o'}, {U'\u00f5', 'o'}, {U'\u00f6', 'o'}, {U'\u0151', 'o'}, {U'\u0155', 'r'},
    {U'\u0159', 'r'}, {U'\u015f', 's'}, {U'\u0161', 's'}, {U'\u0163', 't'}, {U'\u0165', 't'}, {U'\u00fa', 'u'},
    {U'\u00f9', 'u'}, {U'\u00fb', 'u'}, {U'\u00fc', 'u'}, {U'\u016f', 'u'}, {U'\u0171', 'u'}, {U'\u00fd', 'y'},
    {U'\u00ff', 'y'}, {U'\u017e', 'z'},
};

// Small letters of Latin-1 and Latin Extended-A from their capitals.
char32_t Lower(char32_t c)
{
    if (c >= U'A' && c <= U'Z') return c + 32;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
    if (c >= 0x100 && c <= 0x137 && c % 2 == 0) return c + 1;
    if (c >= 0x139 && c <= 0x148 && c % 2 == 1) return c + 1;
    if (c >= 0x14A && c <= 0x177 && c % 2 == 0) return c + 1;
    if (c == 0x178) return 0xFF;
    if (c >= 0x179 && c <= 0x17E && c % 2 == 1) return c + 1;
    return c;
}

std::uint8_t Weight(char32_t c)
{
    c = Lower(c);
    if (c < 0x80) {
        if (c < U'a' || c > U'z') return 0;
        return std::uint8_t(Alphabet.find(c) + 1);
    }
    const std::size_t at = Alphabet.find(c);
    if (at != std::u32string_view::npos) return std::uint8_t(at + 1);
    for (const TVariant& v : Variants)
        if (v.Letter == c) return std::uint8_t(Alphabet.find(char32_t(v.Base)) + 1);
    return 0;
}

// The weights of a word's letters; bytes that are not UTF-8 are skipped like punctuation.
void PrimaryKey(std::string_view s, std::vector<std::uint8_t>& key)
{
    key.clear();
    std::size_t i = 0;
    while (i < s.size()) {
        const unsigned char b = static_cast<unsigned char>(s[i]);
        char32_t c = 0;
        std::size_t n = 1;
        if (b < 0x80) c = b;
        else if ((b & 0xE0) == 0xC0) { c = b & 0x1F; n = 2; }
        else if ((b & 0xF0) == 0xE0) { c = b & 0x0F; n = 3; }
        else if ((b & 0xF8) == 0xF0) { c = b & 0x07; n = 4; }
        else n = 0;
        if (n == 0 || i + n > s.size()) {
            ++i;
            continue;
        }
        bool ok = true;
        for (std::size_t k = 1; k < n; ++k) {
            const unsigned char cont = static_cast<unsigned char>(s[i + k]);
            if ((cont & 0xC0) != 0x80) ok = false;
            c = c << 6 | (cont & 0x3F);
        }
        if (!ok) {
            ++i;
            continue;
        }
        if (const std::uint8_t w = Weight(c)) key.push_back(w);
        i += n;
    }
}

int CompareKeys(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b)
{
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i)
        if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// A line longer than this is read only so far; the list has none anywhere near it.
constexpr std::size_t LongestLine = 1 << 16;

// Below this many bytes the rest of a search is read at once (4 kB measured fastest).
constexpr std::uint64_t NarrowRange = 4096;

} // namespace

int CompareWordListOrder(std::string_view utf8A, std::string_view utf8B)
{
    std::vector<std::uint8_t> a, b;
    PrimaryKey(utf8A, a);
    PrimaryKey(utf8B, b);
    return CompareKeys(a, b);
}

MemoryWordList::MemoryWordList(std::initializer_list<std::string_view> words)
{
    for (std::string_view w : words) Add(w);
}

SortedFileWordList::SortedFileWordList(const std::string& path)
    : FFile(path, std::ios::binary)
{
    if (!FFile) return;
    FFile.seekg(0, std::ios::end);
    const std::streamoff size = FFile.tellg();
    FSize = size > 0 ? std::uint64_t(size) : 0;
}

std::string_view SortedFileWordList::LineAt(std::uint64_t offset, std::uint64_t& next)
{
    FBuffer.clear();
    std::size_t chunk = 256;
    while (true) {
        const std::uint64_t from = offset + FBuffer.size();
        if (from >= FSize) break;
        const std::size_t want = std::size_t(std::min<std::uint64_t>(chunk, FSize - from));
        const std::size_t had = FBuffer.size();
        FBuffer.resize(had + want);
        FFile.clear();
        FFile.seekg(std::streamoff(from));
        FFile.read(FBuffer.data() + had, std::streamsize(want));
        const std::size_t got = FFile.gcount() > 0 ? std::size_t(FFile.gcount()) : 0;
        FBuffer.resize(had + got);
        if (got == 0) break;
        const std::size_t nl = FBuffer.find('\n', had);
        if (nl != std::string::npos) {
            next = offset + nl + 1;
            return std::string_view(FBuffer).substr(0, nl);
        }
        if (FBuffer.size() >= LongestLine) break;
        chunk = 4096;
    }
    next = offset + std::max<std::uint64_t>(FBuffer.size(), 1);
    return FBuffer;
}

bool SortedFileWordList::Contains(std::string_view utf8Word)
{
    if (FSize == 0 || utf8Word.empty() || utf8Word.find('\n') != std::string_view::npos) return false;
    const std::string word(utf8Word);
    if (const auto known = FAnswers.find(word); known != FAnswers.end()) return known->second;

    std::vector<std::uint8_t> target, key;
    PrimaryKey(word, target);
    // The first line whose key is not below the word's. Every line that starts before lo
    // sorts below it; the line at hi (or the end) does not. The wide steps at the top are
    // the same for every word, so their probes are remembered; the last narrow range is read
    // in one go and searched in memory.
    std::uint64_t lo = 0, hi = FSize;
    while (hi - lo > NarrowRange) {
        const std::uint64_t mid = lo + (hi - lo) / 2;
        auto probe = FProbes.find(mid);
        if (probe == FProbes.end()) {
            TProbe p;
            std::uint64_t next = 0;
            LineAt(mid - 1, next); // mid > 0 here: the first line that starts at mid or after it
            p.Start = next;
            PrimaryKey(LineAt(p.Start, p.Next), p.Key);
            probe = FProbes.emplace(mid, std::move(p)).first;
        }
        const TProbe& p = probe->second;
        if (p.Start >= hi) break; // a line longer than the range: finish in memory
        if (CompareKeys(p.Key, target) < 0)
            lo = p.Next;
        else
            hi = p.Start;
    }
    // [lo, hi) and the lines from hi on that may equal the word at the first level (never
    // more than a megabyte, whatever the file holds).
    const std::uint64_t end = std::min<std::uint64_t>({FSize, hi + 4096, lo + (1u << 20)});
    FWindow.resize(std::size_t(end - lo));
    FFile.clear();
    FFile.seekg(std::streamoff(lo));
    FFile.read(FWindow.data(), std::streamsize(FWindow.size()));
    FWindow.resize(FFile.gcount() > 0 ? std::size_t(FFile.gcount()) : 0);
    const std::string_view window(FWindow);
    FStarts.clear();
    for (std::size_t at = 0; at < window.size();) {
        FStarts.push_back(at);
        const std::size_t nl = window.find('\n', at);
        at = nl == std::string_view::npos ? window.size() : nl + 1;
    }
    const auto lineAt = [&](std::size_t i) {
        const std::size_t from = FStarts[i];
        const std::size_t nl = window.find('\n', from);
        return window.substr(from, (nl == std::string_view::npos ? window.size() : nl) - from);
    };
    std::size_t first = 0, last = FStarts.size();
    while (first < last) {
        const std::size_t mid = first + (last - first) / 2;
        PrimaryKey(lineAt(mid), key);
        if (CompareKeys(key, target) < 0)
            first = mid + 1;
        else
            last = mid;
    }
    bool found = false;
    for (std::size_t i = first; i < FStarts.size() && !found; ++i) {
        const std::string_view line = lineAt(i);
        PrimaryKey(line, key);
        if (CompareKeys(key, target) != 0) break;
        found = line == word;
    }
    FAnswers.emplace(word, found);
    return found;
}

} // namespace lexoria
