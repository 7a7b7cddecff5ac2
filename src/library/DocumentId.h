#pragma once
// Which document, and where in it: the identity that tabs, search hits, links, bookmarks and
// the importer share, and the one kind of target every jump of the browser goes to.

#include <cstdint>
#include <string>

namespace lexoria {

// Which document: a code, by its index in the codes catalogue, or a Journal of Laws entry by
// its year, number and position. Tabs, search hits, links, bookmarks and the importer all
// name documents so.
struct TDocumentId {
    std::int32_t Code = -1; // the code's index in the code table; -1 for a journal entry
    std::int32_t Year = 0, Number = 0, Position = 0;

    static TDocumentId ForCode(int index) { return {index, 0, 0, 0}; }
    static TDocumentId ForJournal(int year, int number, int position) { return {-1, year, number, position}; }
    bool IsCode() const { return Code >= 0; }
    bool IsJournal() const { return Code < 0 && Year > 0; }
    // "Dz.U.2005.12.345", the name a journal entry is loaded under and its file is named after.
    std::string JournalName() const;
    bool operator==(const TDocumentId&) const = default;
    bool operator<(const TDocumentId& o) const
    {
        if (Code != o.Code) return Code < o.Code;
        if (Year != o.Year) return Year < o.Year;
        if (Number != o.Number) return Number < o.Number;
        return Position < o.Position;
    }
};

// Where a jump leads: a document, and in it a line (its first character at the top of the
// view), a part of that line to mark for a moment, or a checkpoint of the table of contents.
struct TNavigationTarget {
    TDocumentId Document;
    std::int32_t Line = -1;       // -1: the document as it is (where it was, or its start)
    std::uint32_t Start = 0;      // the part of the line to flash: characters of its text
    std::uint32_t Length = 0;     // 0: nothing flashed
    std::int32_t Checkpoint = -1; // a table-of-contents entry's checkpoint, in place of a line
    bool Exact = false;           // the line itself at the top (a place of reading returned to)
    // The version of the act whose text Line counts in ("U-2025-11-13"); empty: the one the
    // library shows by default. A tab that shows another finds the same provision in its own.
    std::string Version;
};

} // namespace lexoria
