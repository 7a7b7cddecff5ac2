#pragma once
// A small, strict JSON reader for files the user may have edited, damaged or replaced with
// anything at all: objects, arrays, strings, numbers, true, false and null, nothing more (no
// comments, no trailing commas, no leading zeros, no NaN).
//
// Any bytes may come in; a refusal is an error code and the offset where reading stopped,
// never an exception or a read outside the text. The work is linear in the text: one pass,
// no recursion (open arrays and objects sit on a stack no deeper than the depth limit), and
// the values land in one flat table rather than a tree of small allocations.
//
// Strings come out as valid UTF-8 or not at all: bytes that are not UTF-8, a \u escape of a
// lone surrogate and raw control characters are refused rather than replaced, so that what
// the program later writes back never differs silently from what the user wrote.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lexoria {

enum class JsonType : std::uint8_t { Null, False, True, Number, String, Array, Object };

enum class JsonError : std::uint8_t {
    None,
    UnexpectedEnd,       // the text stops inside a value
    UnexpectedCharacter, // a byte where the grammar allows none of its kind
    TooDeep,             // arrays and objects nested deeper than the limit
    BadNumber,           // "-x", "1.x", "1e+x": a digit is missing where one must be
    ControlCharacter,    // a raw byte below 0x20 inside a string
    BadEscape,           // a backslash followed by anything but " \ / b f n r t uXXXX
    LoneSurrogate,       // \uD800..\uDFFF that is not a high surrogate followed by a low one
    BadUtf8,             // bytes inside a string that are not UTF-8
    TrailingData,        // more than white space after the value
    TooLarge,            // a text of 4 GB or more: offsets are 32-bit
};

// What went wrong, in Polish, for a message to the user ("plik się urywa").
std::string JsonErrorText(JsonError error);

// The length of the UTF-8 sequence at the start of bytes, or 0 when it is not a well-formed
// one (overlong forms, surrogates and values above U+10FFFF are not).
std::size_t Utf8SequenceLength(std::string_view bytes);
bool IsValidUtf8(std::string_view bytes);

class TJsonDocument;

// One value of a document; cheap to copy, valid while its document lives.
class TJsonValue {
public:
    JsonType Type() const;
    bool IsObject() const { return Type() == JsonType::Object; }
    bool IsArray() const { return Type() == JsonType::Array; }
    bool IsString() const { return Type() == JsonType::String; }
    bool IsNumber() const { return Type() == JsonType::Number; }

    // A string's text (UTF-8, escapes decoded) or a number's literal; empty for the rest.
    std::string_view Text() const;
    // The member's name, when the value is a member of an object; empty otherwise.
    std::string_view Key() const;
    // A number written as an integer (no fraction, no exponent) that fits 32 bits.
    std::optional<std::int32_t> Int32() const;

    // The elements of an array or the member values of an object, in order; nothing for the
    // rest. Used as: for (TJsonValue item : value.Children()).
    class TChildren;
    TChildren Children() const;
    // The value of the object's member of that name: the last one when the name repeats, as
    // most readers take it. Nothing when absent or when this is not an object.
    std::optional<TJsonValue> Member(std::string_view key) const;

private:
    friend class TJsonDocument;
    TJsonValue(const TJsonDocument* document, std::uint32_t index) : FDocument(document), FIndex(index) {}
    const TJsonDocument* FDocument;
    std::uint32_t FIndex;
};

class TJsonValue::TChildren {
public:
    class TIterator {
    public:
        TJsonValue operator*() const { return TJsonValue(FDocument, FIndex); }
        TIterator& operator++();
        bool operator==(const TIterator& other) const { return FIndex == other.FIndex; }

    private:
        friend class TChildren;
        TIterator(const TJsonDocument* document, std::uint32_t index) : FDocument(document), FIndex(index) {}
        const TJsonDocument* FDocument;
        std::uint32_t FIndex;
    };
    TIterator begin() const { return TIterator(FDocument, FFirst); }
    TIterator end() const { return TIterator(FDocument, FEnd); }

private:
    friend class TJsonValue;
    TChildren(const TJsonDocument* document, std::uint32_t first, std::uint32_t end)
        : FDocument(document), FFirst(first), FEnd(end) {}
    const TJsonDocument* FDocument;
    std::uint32_t FFirst;
    std::uint32_t FEnd;
};

// The values of one JSON text, in the order they were written: a value's children follow it,
// and End says where its last descendant stops, so that the next sibling is one step away.
class TJsonDocument {
public:
    // The value read; null in a document that holds none (before a Read, after a failed one).
    TJsonValue Root() const { return TJsonValue(this, 0); }

private:
    friend class TJsonValue;
    friend class JsonReader;
    struct TNode {
        JsonType Type;
        std::uint32_t End;        // one past the last node of this value's subtree
        std::uint32_t TextStart;  // into FText: a string's text or a number's literal
        std::uint32_t TextLength;
        std::uint32_t KeyStart;   // into FText: the member's name, when in an object
        std::uint32_t KeyLength;
    };
    std::vector<TNode> FNodes;
    std::string FText;
};

class JsonReader {
public:
    static constexpr std::size_t DefaultMaxDepth = 64;

    explicit JsonReader(std::string_view text, std::size_t maxDepth = DefaultMaxDepth)
        : FText(text), FMaxDepth(maxDepth) {}

    // Reads the whole text as one value into document (replacing what it held). On an error
    // the document is left empty and ErrorOffset() is the byte where reading stopped.
    JsonError Read(TJsonDocument& document);
    std::size_t ErrorOffset() const { return FPos; }

private:
    JsonError ReadValue();
    JsonError ReadMemberName();
    JsonError ReadString(std::uint32_t& start, std::uint32_t& length);
    JsonError ReadNumber();
    JsonError ReadLiteral(std::string_view word, JsonType type);
    std::uint32_t AddNode(JsonType type, std::uint32_t textStart, std::uint32_t textLength);
    void SkipSpace();

    std::string_view FText;
    std::size_t FMaxDepth;
    std::size_t FPos = 0;
    TJsonDocument* FDocument = nullptr;
    std::vector<std::uint32_t> FOpen; // the arrays and objects not yet closed, innermost last
    std::uint32_t FKeyStart = 0;      // the name the next value takes, inside an object
    std::uint32_t FKeyLength = 0;
};

} // namespace lexoria
