#include "Pliki.h"

#include "BlockTables.h"
#include "Errors.h"
#include "FileAccess.h"
#include "LineDecoder.h"
#include "TextCase.h"

#include <algorithm>
#include <cstring>

namespace lexoria {

namespace {

// Empties the work buffer when a call leaves, also through an exception, and gives its
// memory back: it may have held a block of several megabytes.
template <class Buffer>
struct WorkBufferGuard {
    Buffer& Work;
    ~WorkBufferGuard() { Work.Release(); }
};
template <class Buffer>
WorkBufferGuard(Buffer&) -> WorkBufferGuard<Buffer>;

// The heading words as BuildHeadingIndex compares them: the capital forms of the prefix
// table, and the capitalised forms with their first (ASCII) letter in lower case.
struct HeadingWords {
    std::string Upper[9], Lower[9];
    // The lengths and first two bytes a word can have and still be one of them: a
    // dictionary has tens of thousands of words, and nearly all are told apart by these.
    bool Possible[12][2][256] = {};
    HeadingWords()
    {
        for (int k = 0; k < 9; ++k) {
            Lower[k] = AsciiLower(RunPrefixes[KindFirstHeading + 2 * k]);
            Upper[k] = std::string(RunPrefixes[KindFirstHeading + 2 * k + 1]);
        }
        for (int c = 0; c < 256; ++c) {
            const std::string byte(1, char(c));
            for (int k = 0; k < 9; ++k) {
                for (int at = 0; at < 2; ++at) {
                    if (AsciiUpper(byte)[0] == Upper[k][std::size_t(at)]) Possible[Upper[k].size()][at][c] = true;
                    if (AsciiLower(byte)[0] == Lower[k][std::size_t(at)]) Possible[Lower[k].size()][at][c] = true;
                }
            }
        }
    }
};

} // namespace

TPliki::TPliki(MessageSink& sink) : FSink(sink) {}

void TPliki::WorkBuffer::Assign(std::span<const std::byte> bytes)
{
    if (!bytes.empty()) std::memcpy(Resize(bytes.size()), bytes.data(), bytes.size());
    else Release();
}

std::byte* TPliki::WorkBuffer::Resize(std::size_t size)
{
    if (size != FSize) {
        FData.reset(size ? new std::byte[size] : nullptr); // left as it is: the caller fills it
        FSize = size;
    }
    return FData.get();
}

void TPliki::WorkBuffer::Release()
{
    FData.reset();
    FSize = 0;
}

void TPliki::SetWorkBuffer(std::span<const std::byte> block)
{
    FStream.Assign(block);
}

// ---- Dictionary ------------------------------------------------------------------------

void TPliki::LoadDictionary(const std::filesystem::path& fileName)
{
    if (!FileExists(fileName)) return;
    WorkBufferGuard guard{FStream};
    {
        // Parsed where it lies: no buffer to size, fill and give back (the dictionary is
        // read at every start of the program).
        const TMappedFile mapped(fileName);
        if (mapped.Mapped() && mapped.Bytes().size() <= 0xFFFFFFFFu) {
            ParseDictionary(mapped.Bytes());
            return;
        }
    }
    {
        std::ifstream f = OpenReadOnly(fileName);
        const std::uint64_t size = FileSize(f, fileName);
        if (size > 0xFFFFFFFFu) throw ReadError("File \"" + fileName.string() + "\" is too large", "plik \"" + fileName.string() + "\" jest za duży");
        std::byte* bytes = FStream.Resize(static_cast<std::size_t>(size));
        if (size) ReadExactly(f, 0, bytes, FStream.Size(), fileName);
    }
    ParseDictionary(FStream.Bytes());
}

void TPliki::LoadDictionaryFrom(std::span<const std::byte> bytes)
{
    WorkBufferGuard guard{FStream};
    FStream.Assign(bytes);
    ParseDictionary(FStream.Bytes());
}

void TPliki::ParseDictionary(std::span<const std::byte> bytes)
{
    if (!lexoria::ParseDictionary(bytes, FDictionary))
        FSink.ShowMessage(std::string(messages::InvalidDictionary));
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
    if (text.size() < 5 || text.size() > 11 || !words.Possible[text.size()][0][std::uint8_t(text[0])] ||
        !words.Possible[text.size()][1][std::uint8_t(text[1])])
        return 0;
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
        const std::size_t entry = DocumentEntry(FDirectory, ref.Number, ref.Position);
        if (entry < FDirectory.size()) {
            const TBlockExtent block = BlockExtentOf(FDirectory, entry, volume, file);
            std::byte* bytes = FStream.Resize(static_cast<std::size_t>(block.End - block.Start));
            if (!FStream.Empty()) ReadExactly(f, block.Start, bytes, FStream.Size(), file);
        } else {
            FSink.ShowMessage(std::string(messages::NotPresent) + name);
        }
    }
    DecodeBlock(mainLines, footnoteLines, lines, plik);
}

// ---- Blocks --------------------------------------------------------------------------

void TPliki::DecodeBlock(TStringList& mainLines, TStringList& footnoteLines, LineMode lines, TPlik& plik)
{
    if (FStream.Empty()) return;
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
    switch (ParseBlockTables(FStream.Bytes(), t)) {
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
        doc->Text.Reserve(std::min<std::size_t>(TextBytesBound(t, FDictionary), 64 * FStream.Size() + 4096));
        doc->LineStarts.reserve(t.Art.size() + 1);
        doc->Runs.reserve(2 * t.Art.size() + 2 * t.PositionTotal + 2);
    }

    LineDecoder decoder(t, FDictionary, doc.get());
    decoder.Decode(mainLines, footnoteLines);
    publish();
}

} // namespace lexoria
