// Any bytes as a document block, decoded straight from the work buffer in both modes, with a
// dictionary the input chooses: its first byte picks one of a few (empty, small, with every
// heading word, with long and odd words), the rest is the block.
#include "Errors.h"
#include "LibraryWriter.h"
#include "Pliki.h"

#include <span>

using namespace lexoria;

namespace {

std::vector<Bytes> Dictionaries()
{
    std::vector<std::vector<std::string>> lists(4);
    for (int i = 0; i < 40; ++i) lists[1].push_back(std::string(std::size_t(i % 7), char('a' + i % 26)));
    for (std::string_view heading : RunPrefixes) lists[2].push_back(std::string(heading));
    for (int i = 0; i < 300; ++i) lists[2].push_back("s\xB3owo" + std::to_string(i));
    for (int i = 0; i < 64; ++i) lists[3].push_back(std::string(std::size_t(i * 4 % 256), char(0x80 + i)));
    lists[3].push_back("");
    lists[3].push_back("Art");
    lists[3].push_back("\xA7");
    std::vector<Bytes> out;
    for (const auto& words : lists) out.push_back(WriteDictionary(words));
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) return 0;
    static const std::vector<Bytes> dictionaries = Dictionaries();
    static SilentSink sink;
    static TPliki& pliki = *new TPliki(sink);
    static int loaded = -1;
    const int choice = data[0] % int(dictionaries.size());
    if (choice != loaded) {
        pliki.LoadDictionaryFrom(dictionaries[std::size_t(choice)]);
        loaded = choice;
    }
    const std::span block(reinterpret_cast<const std::byte*>(data + 1), size - 1);
    for (LineMode mode : {LineMode::Collect, LineMode::Text}) {
        TStringList mainLines, footnoteLines;
        TPlik plik;
        pliki.SetWorkBuffer(block);
        try {
            pliki.DecodeBlock(mainLines, footnoteLines, mode, plik);
        } catch (const PlatformError&) {
        }
        if (!pliki.WorkBufferEmpty()) __builtin_trap();
        std::size_t sum = 0;
        for (const TWiersz line : plik)
            for (const TTekst run : line)
                for (char c : run.Text) sum += static_cast<unsigned char>(c);
        for (const std::string& l : mainLines) sum += l.size();
        (void)sum;
    }
    return 0;
}
