/*
 * Turns strict JSON text into a flat array of nodes in document order plus one string buffer
 * holding decoded strings, member names and number literals. The reader walks the text once
 * without recursion, appending a node per value and remembering still-open arrays and objects by
 * index. Each node stores the index just past its subtree, which lets a value handle step through
 * children without child lists. Handles hold only a document pointer and an index, so a new read
 * into the same document invalidates the views they gave out. A failed read leaves the document
 * empty.
 */
#include "JsonReader.h"

#include "Folding.h"

#include <charconv>
#include <limits>

namespace lexoria {

namespace {

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Takes digits of either case; -1 marks any other character, which Hex4 relies on to stop.
int HexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The four hex digits at text[pos]; false when they are not all there.
bool Hex4(std::string_view text, std::size_t pos, std::uint32_t& value)
{
    // The size is tested first because text.size() - 4 would wrap around on a shorter text;
    // comparing this way also avoids an overflow in pos + 4.
    if (text.size() < 4 || pos > text.size() - 4) return false;
    value = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        const int digit = HexValue(text[pos + i]);
        if (digit < 0) return false;
        // Most significant digit first: "0105" goes 0, 1, 16, 261, which is 0x105.
        value = value * 16 + std::uint32_t(digit);
    }
    return true;
}

} // namespace

// The phrases have no capital and no full stop, so they can be set inside a longer message.
std::string JsonErrorText(JsonError error)
{
    switch (error) {
    case JsonError::None: return "bez błędu";
    case JsonError::UnexpectedEnd: return "tekst się urywa";
    case JsonError::UnexpectedCharacter: return "nieoczekiwany znak";
    case JsonError::TooDeep: return "zbyt głęboko zagnieżdżone listy lub obiekty";
    case JsonError::BadNumber: return "niepoprawna liczba";
    case JsonError::ControlCharacter: return "znak sterujący wewnątrz tekstu";
    case JsonError::BadEscape: return "niepoprawny znak po „\\”";
    case JsonError::LoneSurrogate: return "niesparowany surogat w „\\u”";
    case JsonError::BadUtf8: return "bajty, które nie są tekstem UTF-8";
    case JsonError::TrailingData: return "dodatkowe dane po końcu";
    case JsonError::TooLarge: return "za długi tekst";
    }
    // Reached only by a value that is none of the enumerators above, such as one cast from an
    // integer.
    return "nieznany błąd";
}

// Length in bytes, 1 to 4, of the character at the start of bytes; 0 when bytes is empty,
// ill-formed there, or ends inside the sequence. Callers treat 0 as an error and must not advance
// by it.
std::size_t Utf8SequenceLength(std::string_view bytes)
{
    if (bytes.empty()) return 0;
    const auto b0 = static_cast<unsigned char>(bytes[0]);
    if (b0 < 0x80) return 1;
    // The well-formed sequences of the Unicode standard: the second byte's range is narrowed
    // after E0, ED, F0 and F4 to shut out overlong forms, surrogates and values past U+10FFFF.
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;
    // C0 and C1 are left out since they could only begin overlong forms of ASCII; with stray
    // continuation bytes and F5 to FF they end in the final branch.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        length = 2;
    } else if (b0 == 0xE0) {
        length = 3;
        low = 0xA0;
    } else if ((b0 >= 0xE1 && b0 <= 0xEC) || b0 == 0xEE || b0 == 0xEF) {
        length = 3;
    } else if (b0 == 0xED) {
        length = 3;
        high = 0x9F;
    } else if (b0 == 0xF0) {
        length = 4;
        low = 0x90;
    } else if (b0 >= 0xF1 && b0 <= 0xF3) {
        length = 4;
    } else if (b0 == 0xF4) {
        length = 4;
        high = 0x8F;
    } else {
        return 0;
    }
    if (bytes.size() < length) return 0;
    const auto b1 = static_cast<unsigned char>(bytes[1]);
    // Only the second byte needs the narrowed range. ED A0 80 would encode the surrogate U+D800:
    // its lead allows at most 9F, so A0 is refused here.
    if (b1 < low || b1 > high) return 0;
    for (std::size_t i = 2; i < length; ++i)
        if ((static_cast<unsigned char>(bytes[i]) & 0xC0) != 0x80) return 0;
    return length;
}

// An empty text is valid. Each turn moves on by at least one byte, so the loop ends.
bool IsValidUtf8(std::string_view bytes)
{
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        const std::size_t length = Utf8SequenceLength(bytes.substr(pos));
        if (length == 0) return false;
        pos += length;
    }
    return true;
}

// --- values -------------------------------------------------------------------------------

JsonType TJsonValue::Type() const
{
    // An index with no node behind it, as in a document emptied by a failed read, reads as null
    // instead of going out of bounds; the other accessors make the same check.
    const auto& nodes = FDocument->FNodes;
    return FIndex < nodes.size() ? nodes[FIndex].Type : JsonType::Null;
}

// A string's decoded characters or a number's literal as written; empty for the other types. The
// view points into the document's buffer and lasts only as long as that buffer is unchanged.
std::string_view TJsonValue::Text() const
{
    const auto& nodes = FDocument->FNodes;
    if (FIndex >= nodes.size()) return {};
    const auto& node = nodes[FIndex];
    return std::string_view(FDocument->FText).substr(node.TextStart, node.TextLength);
}

// The decoded member name. It is empty for the root and for array elements, but also for a member
// whose name is "", so an empty key alone does not tell them apart.
std::string_view TJsonValue::Key() const
{
    const auto& nodes = FDocument->FNodes;
    if (FIndex >= nodes.size()) return {};
    const auto& node = nodes[FIndex];
    return std::string_view(FDocument->FText).substr(node.KeyStart, node.KeyLength);
}

// Works from the literal, not from a floating-point value, so nothing is rounded: "12" gives 12,
// while "1.0", "1e3" and "2147483648" give nothing.
std::optional<std::int32_t> TJsonValue::Int32() const
{
    if (!IsNumber()) return std::nullopt;
    const std::string_view literal = Text();
    if (literal.find_first_of(".eE") != std::string_view::npos) return std::nullopt;
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(literal.data(), literal.data() + literal.size(), value);
    if (error != std::errc() || end != literal.data() + literal.size()) return std::nullopt;
    return value;
}

TJsonValue::TChildren TJsonValue::Children() const
{
    const auto& nodes = FDocument->FNodes;
    if (FIndex >= nodes.size()) return TChildren(FDocument, 0, 0);
    const auto& node = nodes[FIndex];
    // A scalar gets an empty range, so looping over its children is harmless and needs no type
    // check.
    if (node.Type != JsonType::Array && node.Type != JsonType::Object) return TChildren(FDocument, node.End, node.End);
    // The first child directly follows its parent. For {"a":[1,2],"b":3} the nodes are object 0,
    // array 1, numbers 2 and 3, and number 4; the root's range runs from 1 to its End, 5.
    return TChildren(FDocument, FIndex + 1, node.End);
}

std::optional<TJsonValue> TJsonValue::Member(std::string_view key) const
{
    std::optional<TJsonValue> found;
    if (!IsObject()) return found;
    for (TJsonValue member : Children())
        if (member.Key() == key) found = member;
    return found;
}

TJsonValue::TChildren::TIterator& TJsonValue::TChildren::TIterator::operator++()
{
    // Jumps over the whole subtree: in the example at Children, from array 1 straight to node 4,
    // passing its elements. Must not be called on the end iterator, which may have no node.
    FIndex = FDocument->FNodes[FIndex].End;
    return *this;
}

// --- reading ------------------------------------------------------------------------------

JsonError JsonReader::Read(TJsonDocument& document)
{
    document.FNodes.clear();
    document.FText.clear();
    FDocument = &document;
    FPos = 0;
    // A read that failed inside an array or object leaves its entries here, so a reader used again
    // has to start by dropping them, along with any name still waiting for its value.
    FOpen.clear();
    FKeyStart = FKeyLength = 0;
    const JsonError error = ReadValue();
    if (error != JsonError::None) {
        // Nodes already added may belong to containers whose End was not yet set, so a partial
        // tree is not handed out. FPos is kept at the place where reading stopped.
        document.FNodes.clear();
        document.FText.clear();
    }
    FDocument = nullptr;
    return error;
}

// The whole text as one value. Open arrays and objects wait on FOpen; each turn of the loop
// either reads one value (a scalar, or the opening of an array or object) or, after a value,
// the comma or bracket that follows it.
JsonError JsonReader::ReadValue()
{
    // Offsets into the text and into the document's string buffer are 32-bit.
    if (FText.size() >= std::numeric_limits<std::uint32_t>::max()) return JsonError::TooLarge;
    // This refers to the vector itself and stays good while nodes are added. References to single
    // nodes would not, as growth can move them, which is why FOpen holds indices.
    auto& nodes = FDocument->FNodes;
    bool valueDue = true;
    SkipSpace();
    for (;;) {
        if (valueDue) {
            if (FPos >= FText.size()) return JsonError::UnexpectedEnd;
            const char c = FText[FPos];
            if (c == '[' || c == '{') {
                // Counts containers only: with a limit of 2, "[[1]]" is read and the third bracket
                // of "[[[" is refused. The loop keeps its own stack, so depth costs no call stack.
                if (FOpen.size() >= FMaxDepth) return JsonError::TooDeep;
                const bool object = c == '{';
                FOpen.push_back(AddNode(object ? JsonType::Object : JsonType::Array, 0, 0));
                ++FPos;
                SkipSpace();
                if (FPos >= FText.size()) return JsonError::UnexpectedEnd;
                if (FText[FPos] == (object ? '}' : ']')) {
                    ++FPos;
                    // Closing an empty container completes a value, so what must follow is a
                    // comma, an outer bracket or the end.
                    nodes[FOpen.back()].End = std::uint32_t(nodes.size());
                    FOpen.pop_back();
                    valueDue = false;
                } else if (object) {
                    if (const JsonError e = ReadMemberName(); e != JsonError::None) return e;
                }
                // valueDue is still true after a non-empty opening: FPos now stands at the first
                // element or, past the name and colon, at the first member's value.
                continue;
            }
            JsonError e = JsonError::None;
            switch (c) {
            case '"': {
                std::uint32_t start = 0, length = 0;
                e = ReadString(start, length);
                if (e == JsonError::None) AddNode(JsonType::String, start, length);
                break;
            }
            case 't': e = ReadLiteral("true", JsonType::True); break;
            case 'f': e = ReadLiteral("false", JsonType::False); break;
            case 'n': e = ReadLiteral("null", JsonType::Null); break;
            default:
                if (c == '-' || IsDigit(c)) e = ReadNumber();
                else e = JsonError::UnexpectedCharacter;
            }
            if (e != JsonError::None) return e;
            valueDue = false;
            continue;
        }

        SkipSpace();
        // With nothing open the root value is complete, and only white space may have followed it.
        if (FOpen.empty()) return FPos == FText.size() ? JsonError::None : JsonError::TrailingData;
        if (FPos >= FText.size()) return JsonError::UnexpectedEnd;
        const bool object = nodes[FOpen.back()].Type == JsonType::Object;
        const char c = FText[FPos];
        if (c == ',') {
            ++FPos;
            SkipSpace();
            if (object)
                if (const JsonError e = ReadMemberName(); e != JsonError::None) return e;
            // A closing bracket straight after a comma is therefore refused: "[1,]" meets "]"
            // where a value is due, and "{"a":1,}" fails in ReadMemberName, which wants a quote.
            valueDue = true;
        } else if (c == (object ? '}' : ']')) {
            ++FPos;
            // Everything added since the opening lies inside this container, so the current node
            // count is the index just past its subtree.
            nodes[FOpen.back()].End = std::uint32_t(nodes.size());
            FOpen.pop_back();
        } else {
            return JsonError::UnexpectedCharacter;
        }
    }
}

// A member's name and its colon; the name waits for the value that follows.
JsonError JsonReader::ReadMemberName()
{
    if (FPos >= FText.size()) return JsonError::UnexpectedEnd;
    if (FText[FPos] != '"') return JsonError::UnexpectedCharacter;
    std::uint32_t start = 0, length = 0;
    if (const JsonError e = ReadString(start, length); e != JsonError::None) return e;
    SkipSpace();
    if (FPos >= FText.size()) return JsonError::UnexpectedEnd;
    if (FText[FPos] != ':') return JsonError::UnexpectedCharacter;
    ++FPos;
    SkipSpace();
    // Stored only once the colon is found; the next AddNode takes the name for its node and clears
    // it.
    FKeyStart = start;
    FKeyLength = length;
    return JsonError::None;
}

// Expects FPos at the opening quote and leaves it after the closing one. The decoded characters go
// to the end of the document's buffer; start and length locate them there, not in the source text.
JsonError JsonReader::ReadString(std::uint32_t& start, std::uint32_t& length)
{
    std::string& out = FDocument->FText;
    // Fits 32 bits because decoding does not lengthen the text: a six-byte escape gives at most
    // three bytes, a surrogate pair's twelve give four.
    start = std::uint32_t(out.size());
    ++FPos; // the opening quote
    for (;;) {
        if (FPos >= FText.size()) return JsonError::UnexpectedEnd;
        const auto c = static_cast<unsigned char>(FText[FPos]);
        if (c == '"') {
            ++FPos;
            break;
        }
        if (c == '\\') {
            if (FPos + 1 >= FText.size()) {
                // A text cut inside a token moves FPos to the end, so that UnexpectedEnd goes with
                // a stop at the end of the text.
                FPos = FText.size();
                return JsonError::UnexpectedEnd;
            }
            const char e = FText[FPos + 1];
            const char* simple = nullptr;
            switch (e) {
            case '"': simple = "\""; break;
            case '\\': simple = "\\"; break;
            case '/': simple = "/"; break;
            case 'b': simple = "\b"; break;
            case 'f': simple = "\f"; break;
            case 'n': simple = "\n"; break;
            case 'r': simple = "\r"; break;
            case 't': simple = "\t"; break;
            case 'u': break;
            default: return JsonError::BadEscape;
            }
            if (simple) {
                out.push_back(*simple);
                FPos += 2;
                continue;
            }
            std::uint32_t cp = 0;
            if (!Hex4(FText, FPos + 2, cp)) {
                if (FText.size() - FPos < 6) {
                    FPos = FText.size();
                    return JsonError::UnexpectedEnd;
                }
                return JsonError::BadEscape;
            }
            // A low surrogate is valid only as the second half of a pair, which the branch below
            // consumes, so one met here has no partner.
            if (cp >= 0xDC00 && cp <= 0xDFFF) return JsonError::LoneSurrogate;
            if (cp >= 0xD800 && cp <= 0xDBFF) {
                // A high surrogate takes the low one of the next escape with it.
                const std::size_t next = FPos + 6;
                std::uint32_t low = 0;
                // Checks whichever of these two characters exist: a wrong one means the partner is
                // absent, whereas a text ending here is reported as cut short just below.
                if ((next < FText.size() && FText[next] != '\\') ||
                    (next + 1 < FText.size() && FText[next + 1] != 'u'))
                    return JsonError::LoneSurrogate;
                if (FText.size() - next < 6) {
                    FPos = FText.size();
                    return JsonError::UnexpectedEnd;
                }
                if (!Hex4(FText, next + 2, low) || low < 0xDC00 || low > 0xDFFF) return JsonError::LoneSurrogate;
                cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                FPos += 6;
            }
            AppendUtf8(out, cp);
            FPos += 6;
            continue;
        }
        // Raw control characters, line breaks included, must be escaped inside a JSON string.
        if (c < 0x20) return JsonError::ControlCharacter;
        if (c < 0x80) {
            out.push_back(char(c));
            ++FPos;
            continue;
        }
        const std::size_t n = Utf8SequenceLength(FText.substr(FPos));
        if (n == 0) return JsonError::BadUtf8;
        out.append(FText.substr(FPos, n));
        FPos += n;
    }
    length = std::uint32_t(out.size() - start);
    return JsonError::None;
}

// Checks the grammar only and keeps the literal unchanged, so range and precision are left to
// whoever converts it. The caller has already seen a minus sign or a digit at FPos.
JsonError JsonReader::ReadNumber()
{
    const std::size_t start = FPos;
    // At least one digit here: the end of the text means a number cut short.
    auto digits = [this]() {
        if (FPos >= FText.size()) return JsonError::UnexpectedEnd;
        if (!IsDigit(FText[FPos])) return JsonError::BadNumber;
        while (FPos < FText.size() && IsDigit(FText[FPos])) ++FPos;
        return JsonError::None;
    };
    if (FText[FPos] == '-') ++FPos;
    if (FPos < FText.size() && FText[FPos] == '0') {
        ++FPos; // no leading zeros: a digit after this one is an unexpected character
    } else if (const JsonError e = digits(); e != JsonError::None) {
        return e;
    }
    if (FPos < FText.size() && FText[FPos] == '.') {
        ++FPos;
        if (const JsonError e = digits(); e != JsonError::None) return e;
    }
    if (FPos < FText.size() && (FText[FPos] == 'e' || FText[FPos] == 'E')) {
        ++FPos;
        // The sign is optional but a digit is not: "1e+x" is a bad number, and "1e+" at the end of
        // the text is cut short.
        if (FPos < FText.size() && (FText[FPos] == '+' || FText[FPos] == '-')) ++FPos;
        if (const JsonError e = digits(); e != JsonError::None) return e;
    }
    std::string& out = FDocument->FText;
    const auto textStart = std::uint32_t(out.size());
    out.append(FText.substr(start, FPos - start));
    AddNode(JsonType::Number, textStart, std::uint32_t(FPos - start));
    return JsonError::None;
}

JsonError JsonReader::ReadLiteral(std::string_view word, JsonType type)
{
    const std::string_view rest = FText.substr(FPos, word.size());
    if (rest != word) {
        // "tru" at the end of the text is a cut-off word, while "trux" is a wrong character with
        // FPos left on its first letter. Letters after a full match are refused by ReadValue.
        if (rest.size() < word.size() && word.starts_with(rest)) {
            FPos = FText.size();
            return JsonError::UnexpectedEnd;
        }
        return JsonError::UnexpectedCharacter;
    }
    FPos += word.size();
    AddNode(type, 0, 0);
    return JsonError::None;
}

std::uint32_t JsonReader::AddNode(JsonType type, std::uint32_t textStart, std::uint32_t textLength)
{
    auto& nodes = FDocument->FNodes;
    // Cannot overflow: each node uses up at least one character of a text whose size ReadValue has
    // limited to 32 bits.
    const auto index = std::uint32_t(nodes.size());
    // End is final for a scalar; an array or object moves it when it closes.
    nodes.push_back({type, index + 1, textStart, textLength, FKeyStart, FKeyLength});
    // Cleared so that the elements of an array do not inherit the name of the member that holds
    // it.
    FKeyStart = FKeyLength = 0;
    return index;
}

void JsonReader::SkipSpace()
{
    while (FPos < FText.size()) {
        const char c = FText[FPos];
        // JSON's four white space characters and no others; a byte order mark or a no-break space
        // stops the skipping and is then refused as unexpected.
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r') break;
        ++FPos;
    }
}

} // namespace lexoria
