#pragma once
// The legal data library's front door: the word dictionary, the annual volume files with
// their directories, the document blocks and their decoding into lines. One TPliki object
// lives as long as the program and is used from one thread. Each file format has its own
// file (Dictionary.h, Volume.h, BlockTables.h); the decoded document is DecodedDocument.h.

#include "DecodedDocument.h"
#include "Dictionary.h"
#include "MessageSink.h"
#include "References.h"
#include "Volume.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace lexoria {

// How a decoding delivers the main text: as typed runs per line (the viewer's lines, the
// main list holding empty strings), or as plain text lines.
enum class LineMode { Text, Collect };
// Whether LoadDocument reads the named document's block, or only the volume's catalogue.
enum class BlockRead { CatalogueOnly, Block };

struct TRodzaj {
    std::int32_t Index;
    std::string Text;
};
using TRodzaje = std::array<std::vector<TRodzaj>, 9>;

// ---- The library object --------------------------------------------------------------

class TPliki {
public:
    explicit TPliki(MessageSink& sink);

    void LoadDictionary(const std::filesystem::path& fileName);
    // The same from bytes already in memory (the library builder checks what it wrote).
    void LoadDictionaryFrom(std::span<const std::byte> bytes);
    void BuildHeadingIndex();
    static int HeadingKindOf(std::string_view text);

    // Reads the volume that the name lives in: its catalogue always, the named document's
    // block only when asked; then decodes what the work buffer holds.
    void LoadDocument(const std::filesystem::path& folder, const std::string& name,
                      TStringList& mainLines, TStringList& footnoteLines, TPlik& plik,
                      LineMode lines, BlockRead read, TStringList& catalogue);

    void DecodeBlock(TStringList& mainLines, TStringList& footnoteLines, LineMode lines, TPlik& plik);

    // Puts a block into the work buffer, as LoadDocument does after reading it; lets
    // tests, fuzzing and benchmarks decode a block without a volume around it.
    void SetWorkBuffer(std::span<const std::byte> block);
    bool WorkBufferEmpty() const { return FStream.Empty(); }

    const TSlownik& Dictionary() const { return FDictionary; }
    const TRodzaje& HeadingIndex() const { return FRodzaje; }
    const TTabDaneDZU& Directory() const { return FDirectory; }
    const TPlik& Lines() const { return FLines; }

private:
    void ParseDictionary(std::span<const std::byte> bytes);

    // The bytes of the block being read: sized without being zero-filled first, since the
    // file's bytes go straight over them (a code's block is megabytes).
    class WorkBuffer {
    public:
        void Assign(std::span<const std::byte> bytes);
        std::byte* Resize(std::size_t size); // the old bytes are not kept
        void Release();
        bool Empty() const { return FSize == 0; }
        std::size_t Size() const { return FSize; }
        std::span<const std::byte> Bytes() const { return {FData.get(), FSize}; }

    private:
        std::unique_ptr<std::byte[]> FData;
        std::size_t FSize = 0;
    };

    MessageSink& FSink;
    WorkBuffer FStream;
    TRodzaje FRodzaje;
    TPlik FLines;
    TTabDaneDZU FDirectory;
    TSlownik FDictionary;
};

// The library's own messages, Windows-1250.
namespace messages {
inline constexpr std::string_view InvalidDictionary = "Nieprawid\xB3owy s\xB3ownik.";
inline constexpr std::string_view NotAVolume = "To nie jest plik rocznika Dziennika Ustaw.";
inline constexpr std::string_view NotPresent = "Nie ma: ";
inline constexpr std::string_view NotABlock = "To nie jest plik Dziennika Ustaw.";
inline constexpr std::string_view NoFootnoteText = "Brak tre\x9C" "ci przypis\xF3w!";
inline constexpr std::string_view DamagedBlock = "Plik Dziennika Ustaw jest uszkodzony.";
} // namespace messages

} // namespace lexoria
