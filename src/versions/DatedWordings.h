#pragma once
// The wordings of a consolidated text that hold on a given day. A text worked up before a
// change comes into force prints both wordings of the unit it changes: the one it replaces in
// "[" "]", the one to come in "<" ">", with a note that dates the change: a margin note of the
// Chancellery's text ("Nowe brzmienie § 1 w art. 647^1 wejdzie w życie z dn. 4.12.2025 r.",
// "Dodane § 1^1 i 1^2 … wejdą w życie …") or a footnote of the official text ("…; wejdzie w
// życie z dniem 1 listopada 2028 r.", "… wchodzi w życie z dniem …"). The official text prints
// a unit added later once, without brackets, with such a footnote on its line.
//
// Reading the text once gives its changes: the pieces of its lines that are old or new
// wording (or the brackets around them) and the date of each change. On a day on or after a
// change's date the new wording is the text and the old one is replaced; before it the old one
// is the text and the new one is to come. A change whose note gives no date that can be read,
// or that has no note, is undated: both its wordings stay as printed.
//
// Which note dates a change: a dating note marked on a line the change covers, else the
// nearest one marked in the same article (a note on the first point of a list also dates the
// change of the list's common part). Brackets count as brackets only where they pair up: a
// "]" or ">" that closes nothing, a "<" of a comparison ("<= 20", "< 50") and an opening
// bracket left open by the next one are text. Plain C++, Windows-1250, positions as find
// gives them (bytes of a line's text).

#include "CalendarDate.h"
#include "DecodedDocument.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace lexoria {

enum class WordingRole : std::uint8_t {
    Old,     // the wording a change replaces ("[…]")
    New,     // the wording to come ("<…>", or a unit the official text prints once)
    Bracket, // one of the brackets themselves
};

enum class WordingState : std::uint8_t { InForce, Replaced, ToCome };

enum class DatingFault : std::uint8_t {
    None,
    NoNote,     // no dating note near the change
    Unreadable, // a note says it comes into force, but not on a date that can be read
};

struct TWordingChange {
    std::optional<TCalendarDate> Date; // when the new wording comes into force
    DatingFault Fault = DatingFault::NoNote;
    std::int32_t Note = -1;  // the dating note, as a footnote index from 0; -1 when none
    std::string Unit;        // UTF-8, "art. 647^1 § 1"; empty before the first article
    std::uint32_t FirstLine = 0, LastLine = 0;
    bool HasOld = false, HasNew = false;
    bool Bracketed = true;   // false: a unit the text prints once, dated by its footnote

    bool Dated() const { return Date.has_value(); }
    // The state of the change's old or new wording on a day (undated: both in force, as printed).
    WordingState StateOf(WordingRole role, const TCalendarDate& day) const;
    // What the unit says on a day, UTF-8: "wejdzie w życie z dniem 4 grudnia 2025 r.",
    // "brzmienie zastąpione z dniem 4 grudnia 2025 r.", "uchylony z dniem …", and for an undated
    // change why both wordings stay; empty when the unit reads as in force with no remark.
    std::string Remark(const TCalendarDate& day) const;
};

struct TWordingPiece {
    std::uint32_t Line = 0, Start = 0, Length = 0;
    std::uint32_t Change = 0; // index into Changes()
    WordingRole Role = WordingRole::Old;
    WordingRole Of = WordingRole::Old; // a bracket's: the wording it brackets; else Role
};

// What one line is on a day, for the lines a change touches.
struct TLineOnDate {
    std::uint32_t Line = 0;
    WordingState State = WordingState::InForce; // of the changed text on the line
    bool Partly = false;     // the line also holds text in force outside the change
    bool Undated = false;    // the change is undated: shown as printed
    std::uint32_t Change = 0;
};

// What a note says of the day a unit comes into force: nothing (it dates nothing: a footnote
// of a judgement, a change already in force), a day, or that it comes into force but on no day
// that can be read ("z dn. określonym w komunikacie …"). Of a footnote that gives the
// amending act's day ("…, która wejdzie w życie z dniem …") and the unit's own ("; wejdzie w
// życie z dniem …"), the unit's own counts.
struct TNoteDate {
    bool Dates = false;
    std::optional<TCalendarDate> Day;
};
TNoteDate ReadNoteDate(std::string_view cp1250);

class TDatedWordings {
public:
    TDatedWordings() = default;
    // footnoteLines: the document's footnote lines, as the library gives them with its text.
    TDatedWordings(const TPlik& plik, const TStringList& footnoteLines);

    const std::vector<TWordingChange>& Changes() const { return FChanges; }
    // In document order.
    const std::vector<TWordingPiece>& Pieces() const { return FPieces; }
    bool Empty() const { return FChanges.empty(); }
    // How many notes say a unit comes into force on a date that cannot be read.
    std::size_t UnreadableNotes() const { return FUnreadableNotes; }

    std::vector<TLineOnDate> LinesOn(const TCalendarDate& day) const;

private:
    std::vector<TWordingChange> FChanges;
    std::vector<TWordingPiece> FPieces;
    std::vector<std::uint32_t> FOtherText; // lines that hold text in force outside their changes, sorted
    std::size_t FUnreadableNotes = 0;
};

// The text as it reads on a day: the wording in force only, brackets of dated changes left out,
// undated changes as printed. Lines of the stored text that hold nothing in force are left
// out (their footnote markers move to the line before, so that every marker keeps its
// footnote); a line left with nothing but its label reads "(uchylony)" where a change repealed
// its text, and is left out where the new wording brings the label again.
struct TDateView {
    TCalendarDate Day;
    TPlik Plik;
    std::vector<std::uint32_t> StoredLine; // each view line's line in the stored text

    // The view line that shows a stored line, or the last one before it that does.
    std::size_t ViewLine(std::size_t storedLine) const;
};

// A copy of a text with one line of plain text before its first: what a save on a day puts at
// the top ("Stan na 2 stycznia 2027 r.", Windows-1250).
TPlik WithHeadLine(const TPlik& plik, std::string_view cp1250Line);

// showReplaced: the wording a change replaced by that day is kept, in its brackets as printed,
// beside the one in force ("pokaż brzmienie poprzednie").
TDateView BuildDateView(const TPlik& plik, const TDatedWordings& wordings, const TCalendarDate& day,
                        bool showReplaced = false);

} // namespace lexoria
