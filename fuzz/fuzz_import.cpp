// Any word boxes as the pages of an official text: the structure stage turns them into source
// markup that is valid UTF-8, holds only Windows-1250 characters, and that the library's
// builder packs without a complaint; or it says why there is nothing to import. The input is
// read as a list of words: a byte of kind (a new page, a word), then its box and its text.
// A first byte 'X' reads the rest as pdftotext's own XHTML instead, through the box reader;
// 'S' reads it so too and also in pieces (their lengths taken from the second byte), which
// must give the same pages.
#include "ActConverter.h"
#include "BboxReader.h"
#include "Folding.h"
#include "Packer.h"

#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>

using namespace lexoria;

namespace {

class Reader {
public:
    Reader(const std::uint8_t* data, std::size_t size) : FData(data), FSize(size) {}
    bool Done() const { return FAt >= FSize; }
    std::uint8_t Byte() { return FAt < FSize ? FData[FAt++] : 0; }
    // A coordinate in points, mostly where a page's text is, sometimes anywhere at all.
    double Coordinate()
    {
        const std::uint16_t v = std::uint16_t(Byte() | Byte() << 8);
        if (v == 0xFFFF) return 1e300;
        if (v == 0xFFFE) return -5;
        return v / 64.0;
    }
    std::string Text()
    {
        const std::size_t n = Byte() % 16;
        std::string s;
        for (std::size_t i = 0; i < n && !Done(); ++i) s.push_back(char(Byte()));
        return s;
    }

private:
    const std::uint8_t* FData;
    std::size_t FSize, FAt = 0;
};

// A few words the hyphen rule may ask about.
MemoryWordList& Words()
{
    static MemoryWordList words{"niewypłacalna", "gospodarczym", "umowy", "kodeks"};
    return words;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::vector<TPdfPage> pages;
    if (size > 0 && data[0] == 'X') {
        pages = ReadBbox(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));
    } else if (size > 1 && data[0] == 'S') {
        const std::string_view text(reinterpret_cast<const char*>(data) + 2, size - 2);
        std::string error;
        pages = ReadBbox(text, &error);
        std::vector<TPdfPage> pieces;
        TBboxStream stream([&](TPdfPage&& page) { pieces.push_back(std::move(page)); });
        const std::size_t piece = 1 + data[1] % 61;
        for (std::size_t at = 0; at < text.size(); at += piece) stream.Feed(text.substr(at, piece));
        if (stream.Finish() != error || pieces.size() != pages.size()) __builtin_trap();
        for (std::size_t p = 0; p < pages.size(); ++p) {
            if (pieces[p].Words.size() != pages[p].Words.size()) __builtin_trap();
            for (std::size_t w = 0; w < pages[p].Words.size(); ++w)
                if (pieces[p].Words[w].Text != pages[p].Words[w].Text) __builtin_trap();
        }
    } else {
        Reader in(data, size);
        pages.emplace_back();
        pages.back().Width = 595;
        pages.back().Height = 842;
        while (!in.Done()) {
            if (in.Byte() % 8 == 0) {
                pages.emplace_back();
                pages.back().Width = 595;
                pages.back().Height = 842;
                continue;
            }
            TPdfWord w;
            w.XMin = in.Coordinate();
            w.YMin = in.Coordinate();
            w.XMax = w.XMin + in.Coordinate() / 4;
            w.YMax = w.YMin + in.Coordinate() / 16;
            w.Text = in.Text();
            pages.back().Words.push_back(std::move(w));
        }
    }
    const TConvertedAct act = ConvertAct(pages, Words());
    if (!act.Error.empty()) {
        if (!act.Markup.empty()) __builtin_trap();
        return 0;
    }
    std::string cp1250;
    if (!Utf8ToCp1250(act.Markup, cp1250)) __builtin_trap(); // not UTF-8, or a character the code page lacks
    // What the converter writes, the builder stores: a line it refuses is a fault here. The
    // importer names the act by the code it is (a title it does not know is refused before
    // packing), so the name is a code's here.
    if (cp1250.rfind("@name ", 0) != 0) __builtin_trap();
    TSourceFile source;
    source.Path = "act.txt";
    source.Lines.push_back("@name Kodeks cywilny");
    std::istringstream lines(cp1250.substr(cp1250.find('\n') + 1));
    for (std::string line; std::getline(lines, line);) source.Lines.push_back(line);
    try {
        Pack({source});
    } catch (const PackError&) {
        __builtin_trap();
    }
    return 0;
}
