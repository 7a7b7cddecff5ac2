#pragma once
// The Polish word list that decides whether a word broken at a line end with "-" is one word
// ("nie-" + "wypłacalna" is "niewypłacalna") or a word with a hyphen of its own
// ("społeczno-" + "gospodarczym").

#include <cstdint>
#include <fstream>
#include <initializer_list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace lexoria {

class WordList {
public:
    virtual ~WordList() = default;
    virtual bool Contains(std::string_view utf8Word) = 0;
};

// Debian's wpolish list, one UTF-8 word a line.
inline constexpr const char* PolishWordListPath = "/usr/share/dict/polish";

// A sorted word list read in place: each look-up is a binary search in the file, so the 60 MB
// list is never loaded. The probes of the first steps are the same for every word and are
// kept; a new word costs about ten short reads and one of 8 kB (some 10 to 20 microseconds
// with the file cached). The file is sorted in the Polish locale's order: by letters first,
// case and the accents of foreign letters ignored ("a, A, aa, AA", "e, é"), Polish letters
// after their base ("a, ą, b", "z, ź, ż"), other characters ignored; words equal at that
// level stand together and are told apart by reading them all. A missing file knows no
// word. Answers are remembered, so asking twice costs nothing.
class SortedFileWordList final : public WordList {
public:
    explicit SortedFileWordList(const std::string& path = PolishWordListPath);
    bool IsOpen() const { return FSize > 0; }
    bool Contains(std::string_view utf8Word) override;

private:
    // The line that starts at offset (without its "\n"), and where the next one starts.
    std::string_view LineAt(std::uint64_t offset, std::uint64_t& next);
    struct TProbe {
        std::uint64_t Start = 0, Next = 0;
        std::vector<std::uint8_t> Key;
    };
    std::ifstream FFile;
    std::uint64_t FSize = 0;
    std::string FBuffer, FWindow;
    std::vector<std::size_t> FStarts; // of the lines in FWindow
    std::unordered_map<std::uint64_t, TProbe> FProbes; // by the offset probed
    std::unordered_map<std::string, bool> FAnswers;
};

// Words held in memory, for tests and small lists.
class MemoryWordList final : public WordList {
public:
    MemoryWordList() = default;
    MemoryWordList(std::initializer_list<std::string_view> words);
    void Add(std::string_view utf8Word) { FWords.emplace(utf8Word); }
    bool Contains(std::string_view utf8Word) override { return FWords.count(std::string(utf8Word)) != 0; }

private:
    std::unordered_set<std::string> FWords;
};

// The order of the list at its first level: negative, zero or positive as a sorts before,
// together with or after b. Words that compare equal here may still differ in case or accents.
int CompareWordListOrder(std::string_view utf8A, std::string_view utf8B);

} // namespace lexoria
