#include "Pliki.h"

#include "BlockTables.h"
#include "Errors.h"
#include "FileAccess.h"
#include "LineDecoder.h"
#include "TextCase.h"

#include <algorithm>

namespace lexoria {

namespace {

// Empties the work buffer when a call leaves, also through an exception, and gives its
// memory back: it may have held a block of several megabytes.
struct WorkBufferGuard {
    std::vector<std::byte>& Buffer;
    ~WorkBufferGuard() { std::vector<std::byte>().swap(Buffer); }
};

// The heading words as BuildHeadingIndex compares them: the capital forms of the prefix
// table, and the capitalised forms with their first (ASCII) letter in lower case.
struct HeadingWords {
    std::string Upper[9], Lower[9];
    HeadingWords()
    {
        for (int k = 0; k < 9; ++k) {
            Lower[k] = AsciiLower(RunPrefixes[KindFirstHeading + 2 * k]);
            Upper[k] = std::string(RunPrefixes[KindFirstHeading + 2 * k + 1]);
        }
    }
};

} // namespace

TPliki::TPliki(MessageSink& sink) : FSink(sink) {}

void TPliki::SetWorkBuffer(std::span<const std::byte> block)
{
    FStream.assign(block.begin(), block.end());
}

// ---- Dictionary ------------------------------------------------------------------------

void TPliki::LoadDictionary(const std::filesystem::path& fileName)
{
    if (!FileExists(fileName)) return;
    WorkBufferGuard guard{FStream};
    {
        std::ifstream f = OpenReadOnly(fileName);
        const std::uint64_t size = FileSize(f, fileName);
        if (size > 0xFFFFFFFFu) throw ReadError("File \"" + fileName.string() + "\" is too large");
        FStream.resize(static_cast<std::size_t>(size));
        if (size) ReadExactly(f, 0, FStream.data(), FStream.size(), fileName);
    }
    ParseDictionary();
}

void TPliki::LoadDictionaryFrom(std::span<const std::byte> bytes)
{
    WorkBufferGuard guard{FStream};
    FStream.assign(bytes.begin(), bytes.end());
    ParseDictionary();
}

void TPliki::ParseDictionary()
{
    if (!lexoria::ParseDictionary(FStream, FDictionary)) FSink.ShowMessage(std::string(messages::InvalidDictionary));
    BuildHeadingIndex();
}

void TPliki::BuildHeadingIndex()
{
    for (std::size_t i = 0; i < FDictionary.Loaded(); ++i) {
        const std::string_view word = FDictionary.Word(i);
        const int kind = HeadingKindOf(word);
        if (kind > 0)
            FRodzaje[kind - 1].push_back({static_cast<std::int32_t>(i), std::string(word)});
    }
}

int TPliki::HeadingKindOf(std::string_view text)
{
    static const HeadingWords words;
    if (text.size() < 5 || text.size() > 11) return 0;
    const std::string upper = AsciiUpper(text);
    const std::string lower = AsciiLower(text);
    for (int k = 0; k < 9; ++k)
        if (upper == words.Upper[k] || lower == words.Lower[k]) return k + 1;
    return 0;
}

// ---- Volumes ---------------------------------------------------------------------------

void TPliki::LoadDocument(const std::filesystem::path& folder, const std::string& name,
                          TStringList& mainLines, TStringList& footnoteLines, TPlik& plik,
                          LineMode lines, BlockRead read, TStringList& catalogue)
{
    const TNumerPozycjaDZU ref = ParseReference(name);
    const std::filesystem::path file = folder / (ref.Volume + ".rdu");
    if (!FileExists(file)) return;

    WorkBufferGuard guard{FStream};
    std::ifstream f = OpenReadOnly(file);
    TTabDaneDZU directory;
    TVolume volume;
    if (ReadVolume(f, file, directory, volume) == VolumeRead::NotAVolume) {
        FSink.ShowMessage(std::string(messages::NotAVolume));
        return; // the work buffer is empty, so there is nothing to decode
    }
    catalogue.clear();
    for (const TVolumeEntry& e : directory) catalogue.push_back(EntryTitle(ref.Volume, e));
    FDirectory = std::move(directory);

    if (read == BlockRead::Block) {
        auto match = std::find_if(FDirectory.begin(), FDirectory.end(), [&](const TVolumeEntry& e) {
            return e.Number == ref.Number && e.Position == ref.Position && e.Kind == 0;
        });
        if (match != FDirectory.end()) {
            const TBlockExtent block = BlockExtentOf(FDirectory, std::size_t(match - FDirectory.begin()), volume, file);
            FStream.resize(static_cast<std::size_t>(block.End - block.Start));
            if (!FStream.empty()) ReadExactly(f, block.Start, FStream.data(), FStream.size(), file);
        } else {
            FSink.ShowMessage(std::string(messages::NotPresent) + name);
        }
    }
    DecodeBlock(mainLines, footnoteLines, lines, plik);
}

// ---- Blocks --------------------------------------------------------------------------

void TPliki::DecodeBlock(TStringList& mainLines, TStringList& footnoteLines, LineMode lines, TPlik& plik)
{
    if (FStream.empty()) return;
    WorkBufferGuard guard{FStream};
    const bool collect = lines == LineMode::Collect;

    std::shared_ptr<TDecodedDocument> doc;
    if (collect) {
        doc = std::make_shared<TDecodedDocument>();
        doc->LineStarts.push_back(0);
    }
    auto publish = [&] {
        if (!collect) return;
        if (!doc->LineStarts.empty()) {
            // The decoder always opens one line more than it fills.
            doc->Runs.resize(doc->LineStarts.back());
            doc->LineStarts.pop_back();
        }
        doc->Text.ShrinkToFit();
        FLines = TPlik(doc);
        plik = FLines;
    };

    TBlockTables t;
    switch (ParseBlockTables(FStream, t)) {
    case BlockParse::BadMagic:
        FSink.ShowMessage(std::string(messages::NotABlock));
        publish();
        return;
    case BlockParse::Truncated:
        // A block that ends before its counts say is refused whole.
        FSink.ShowMessage(std::string(messages::DamagedBlock));
        mainLines.clear();
        footnoteLines.clear();
        if (doc) doc->LineStarts.clear();
        publish();
        return;
    case BlockParse::Ok:
        break;
    }
    if (!t.Przypisy.empty() && t.BlokPrzypisow.empty())
        FSink.ShowMessage(std::string(messages::NoFootnoteText));

    // The passes refill the lists in place (reusing their strings); a pass that does not run
    // leaves its list empty.
    if (!t.HasFootnoteText) footnoteLines.clear();

    if (doc) {
        // Room for the whole text up front, so that decoding never moves it: the words'
        // own lengths plus what prefixes and marks can add.
        // A damaged header can promise billions of words; the reservation never exceeds a
        // generous multiple of the block (a block that really decodes to more grows).
        doc->Text.Reserve(std::min<std::size_t>(TextBytesBound(t, FDictionary), 64 * FStream.size() + 4096));
        doc->LineStarts.reserve(t.Art.size() + 1);
        doc->Runs.reserve(2 * t.Art.size() + 2 * t.Positions.size() + 2);
    }

    LineDecoder decoder(t, FDictionary, doc.get());
    decoder.Decode(mainLines, footnoteLines);
    publish();
}

} // namespace lexoria
