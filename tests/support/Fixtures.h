#pragma once
// Small fixtures shared by the test suites: temporary folders, files, and the worked
// example of a block with its dictionary.

#include "LibraryWriter.h"

#include <cstdio>
#include <filesystem>
#include <set>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace lexoria::test {

class TempDir {
public:
    TempDir()
    {
        std::random_device rd;
        FPath = std::filesystem::temp_directory_path() /
                ("lexoria-test-" + std::to_string(rd()) + "-" + std::to_string(rd()));
        std::filesystem::create_directories(FPath);
    }
    ~TempDir()
    {
        std::error_code ec;
        std::filesystem::remove_all(FPath, ec);
    }
    const std::filesystem::path& Path() const { return FPath; }
    std::filesystem::path operator/(const std::string& name) const { return FPath / name; }

private:
    std::filesystem::path FPath;
};

// The names a folder holds (for "nothing left behind").
inline std::set<std::string> EntryNames(const std::filesystem::path& folder)
{
    std::set<std::string> names;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        names.insert(it->path().filename().string());
    return names;
}

inline void WriteFile(const std::filesystem::path& p, const Bytes& bytes)
{
    std::ofstream f(p, std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

inline Bytes FromHex(const std::string& hex)
{
    Bytes b;
    std::istringstream in(hex);
    unsigned v;
    while (in >> std::hex >> v) b.push_back(std::byte(v));
    return b;
}

inline Bytes ToBytes(std::string_view s)
{
    Bytes b(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) b[i] = std::byte(static_cast<unsigned char>(s[i]));
    return b;
}

// The worked example: dictionary words 0 to 11 and a 72-byte block with one main line
// "Art 5. Przepis stosuje się, odpowiednio (zob. uwagi)." and one footnote.
inline std::vector<std::string> ExampleWords()
{
    return {"5", "Przepis", "stosuje", "si\xEA", "odpowiednio", "zob",
            "uwagi", "Dz.U.", "Nr", "12", "poz", "345"};
}

inline Bytes ExampleBlock()
{
    return FromHex("44 7A 55 00 00 07 00 00 00 01 08 00 00 00 0D 02"
                   " 0B 03 07 01 0D 01 08 01 0D 00 0B 04 0D 01 0D 01"
                   " 01 00 00 00 06 03 08 00 05 00 00 00 02 01 00 00"
                   " 00 00 00 08 00 01 00 00 0B 00 00 00 00 01 02 03"
                   " 04 05 06 07 08 09 0A 0B");
}

} // namespace lexoria::test
