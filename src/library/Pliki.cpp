#include "Pliki.h"

#include "BlockTables.h"
#include "ByteReader.h"
#include "Errors.h"
#include "LineDecoder.h"
#include "References.h"
#include "TextCase.h"

#include <algorithm>
#include <fstream>
#include <system_error>

namespace lexoria {

// ---- TSlownik --------------------------------------------------------------------------

void TSlownik::Clear()
{
    FPool.assign(Slack, '\0');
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
    FPool.reserve(poolBytes + Slack);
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

// ---- Files ---------------------------------------------------------------------------

namespace {

std::string PathText(const std::filesystem::path& p) { return p.string(); }

bool FileExists(const std::filesystem::path& p)
{
    std::error_code ec;
    return std::filesystem::exists(p, ec) && !ec;
}

std::ifstream OpenReadOnly(const std::filesystem::path& p)
{
    std::error_code ec;
    if (!std::filesystem::is_regular_file(p, ec))
        throw FileOpenError("Cannot open file \"" + PathText(p) + "\": not a regular file");
    std::ifstream f(p, std::ios::binary);
    if (!f) throw FileOpenError("Cannot open file \"" + PathText(p) + "\"");
    return f;
}

std::uint64_t FileSize(std::ifstream& f, const std::filesystem::path& p)
{
    f.seekg(0, std::ios::end);
    const auto end = f.tellg();
    if (end < 0) throw ReadError("Cannot read file \"" + PathText(p) + "\"");
    f.seekg(0, std::ios::beg);
    return static_cast<std::uint64_t>(end);
}

void ReadExactly(std::ifstream& f, std::uint64_t offset, void* out, std::size_t n,
                 const std::filesystem::path& p)
{
    f.clear();
    f.seekg(static_cast<std::streamoff>(offset), std::ios::beg);
    f.read(static_cast<char*>(out), static_cast<std::streamsize>(n));
    if (!f || static_cast<std::size_t>(f.gcount()) != n)
        throw ReadError("Read past the end of file \"" + PathText(p) + "\"");
}

// Empties the work buffer when a call leaves, also through an exception, and gives its
// memory back: it may have held a block of several megabytes.
struct WorkBufferGuard {
    std::vector<std::byte>& Buffer;
    ~WorkBufferGuard() { std::vector<std::byte>().swap(Buffer); }
};

} // namespace

TPliki::TPliki(MessageSink& sink) : FSink(sink) {}

void TPliki::SetWorkBuffer(std::span<const std::byte> block)
{
    FStream.assign(block.begin(), block.end());
}

// ---- Dictionary ------------------------------------------------------------------------
//
//   0  "Slo"      magic
//   3  1 byte     skipped
//   4  N  u32     last entry number (0xFFFFFFFF: no entries)
//   8  N+1 entries: length u8, that many bytes of the word, Data u32

void TPliki::LoadDictionary(const std::filesystem::path& fileName)
{
    if (!FileExists(fileName)) return;
    WorkBufferGuard guard{FStream};
    {
        std::ifstream f = OpenReadOnly(fileName);
        const std::uint64_t size = FileSize(f, fileName);
        if (size > 0xFFFFFFFFu) throw ReadError("File \"" + PathText(fileName) + "\" is too large");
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
    FDictionary.Clear();
    ByteReader r(FStream);
    char magic[3] = {0, 0, 0};
    r.ReadBytes(magic, 3);
    r.Skip(1);
    const std::uint32_t last = r.U32();
    // A last entry number with the top bit set (other than the empty dictionary's
    // 0xFFFFFFFF) promises more words than any file can hold: such a file is not a
    // dictionary, and saying so is better than sizing a table to it.
    const bool valid = magic[0] == 'S' && magic[1] == 'l' && magic[2] == 'o' &&
                       (last == 0xFFFFFFFFu || last < 0x80000000u);
    if (!valid) {
        FSink.ShowMessage(std::string(messages::InvalidDictionary));
    } else if (last != 0xFFFFFFFFu) {
        const std::size_t count = std::size_t(last) + 1;
        // Each entry takes at least five bytes; only that many can really be in the file.
        FDictionary.Reserve(std::min<std::size_t>(count, r.Remaining() / 5), r.Remaining());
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
            FDictionary.Append(word, data);
        }
        // Entries the file promised but did not deliver are empty words.
        FDictionary.SetSize(count);
    }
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
    static constexpr std::string_view Upper[9] = {
        "USTAWA", "KODEKS", "CZ\xCA\x8C\xC6", "KSI\xCAGA", "TYTU\xA3",
        "DZIA\xA3", "ROZDZIA\xA3", "ODDZIA\xA3", "KONSTYTUCJA"};
    static constexpr std::string_view Lower[9] = {
        "ustawa", "kodeks", "cz\xEA\x9C\xE6", "ksi\xEAga", "tytu\xB3",
        "dzia\xB3", "rozdzia\xB3", "oddzia\xB3", "konstytucja"};
    if (text.size() < 5 || text.size() > 11) return 0;
    const std::string upper = AsciiUpper(text);
    const std::string lower = AsciiLower(text);
    for (int k = 0; k < 9; ++k)
        if (upper == Upper[k] || lower == Lower[k]) return k + 1;
    return 0;
}

// ---- Volumes ---------------------------------------------------------------------------
//
//   0      "RDU"     magic
//   3      1 byte    skipped
//   4      E u16     last entry number
//   6      blocks, back to back in directory order
//   S-13(E+1)        directory, E+1 records of 13 bytes:
//                    Offset i64, Number u16, Position u16, Kind u8

void TPliki::LoadDocument(const std::filesystem::path& folder, const std::string& name,
                          TStringList& mainLines, TStringList& footnoteLines, TPlik& plik,
                          bool collectLines, bool readBlock, TStringList& catalogue)
{
    const TNumerPozycjaDZU ref = ParseReference(name);
    const std::filesystem::path file = folder / (ref.Volume + ".rdu");
    if (!FileExists(file)) return;

    WorkBufferGuard guard{FStream};
    std::ifstream f = OpenReadOnly(file);
    const std::uint64_t size = FileSize(f, file);

    char magic[3] = {0, 0, 0};
    f.read(magic, 3);
    if (f.gcount() != 3 || magic[0] != 'R' || magic[1] != 'D' || magic[2] != 'U') {
        FSink.ShowMessage(std::string(messages::NotAVolume));
        return; // the work buffer is empty, so there is nothing to decode

    }

    unsigned char head[3];
    ReadExactly(f, 3, head, 3, file);
    const std::uint64_t records = std::uint64_t(head[1] | head[2] << 8) + 1;
    const std::uint64_t directoryBytes = records * 13;
    // The directory must lie after the header; a larger one means a damaged file.
    if (directoryBytes > size || size - directoryBytes < 6)
        throw ReadError("The directory of \"" + PathText(file) + "\" is larger than the file");
    const std::uint64_t directoryStart = size - directoryBytes;

    std::vector<std::byte> raw(static_cast<std::size_t>(directoryBytes));
    ReadExactly(f, directoryStart, raw.data(), raw.size(), file);
    ByteReader r(raw);
    TTabDaneDZU directory(static_cast<std::size_t>(records));
    catalogue.clear();
    for (TVolumeEntry& e : directory) {
        e.Offset = static_cast<std::int64_t>(r.U64());
        e.Number = r.U16();
        e.Position = r.U16();
        e.Kind = r.U8();
        catalogue.push_back(EntryTitle(ref.Volume, e));
    }
    FDirectory = std::move(directory);

    if (readBlock) {
        auto match = std::find_if(FDirectory.begin(), FDirectory.end(), [&](const TVolumeEntry& e) {
            return e.Number == ref.Number && e.Position == ref.Position && e.Kind == 0;
        });
        if (match != FDirectory.end()) {
            const std::int64_t start = match->Offset;
            const std::int64_t end = match + 1 != FDirectory.end()
                                         ? (match + 1)->Offset
                                         : static_cast<std::int64_t>(directoryStart);
            // Records out of offset order, or blocks outside the file, mean a damaged
            // directory: refuse rather than read something that is not this block.
            if (start < 0 || end < start || std::uint64_t(end) > size || end - start > 0x7FFFFFFF)
                throw ReadError("The directory of \"" + PathText(file) + "\" is damaged");
            FStream.resize(static_cast<std::size_t>(end - start));
            if (!FStream.empty())
                ReadExactly(f, static_cast<std::uint64_t>(start), FStream.data(), FStream.size(), file);
        } else {
            FSink.ShowMessage(std::string(messages::NotPresent) + name);
        }
    }
    DecodeBlock(mainLines, footnoteLines, collectLines, plik);
}

// ---- Blocks --------------------------------------------------------------------------

void TPliki::DecodeBlock(TStringList& mainLines, TStringList& footnoteLines, bool collectLines,
                         TPlik& plik)
{
    if (FStream.empty()) return;
    WorkBufferGuard guard{FStream};

    std::shared_ptr<TDecodedDocument> doc;
    if (collectLines) {
        doc = std::make_shared<TDecodedDocument>();
        doc->LineStarts.push_back(0);
    }
    auto publish = [&] {
        if (!collectLines) return;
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
    decoder.FindFootnoteEntry();
    decoder.DecodeTokens(0, t.LastMainToken, mainLines);
    decoder.StartFootnotePass();
    if (t.HasFootnoteText) decoder.DecodeTokens(decoder.WordCount(), t.LastWord, footnoteLines);
    publish();
}

} // namespace lexoria
