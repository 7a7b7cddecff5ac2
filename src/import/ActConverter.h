#pragma once
// The structure of an act read from the word boxes of its consolidated text (the PDF that
// the Sejm's database of legal acts serves), written as the source markup that the library
// builder reads (see the README, "Writing library sources"):
//
//   - the opening: the act's kind, date and title (the @title-lines), then what stands before
//     the act's text where its layout has it there (the notice that announces a consolidated
//     text, TextLayout.h), the journal line, any other lines that stand before the first
//     heading or article, and the side box ("Opracowano na podstawie: ...") as one line;
//   - one line per heading and per heading name, per article (with its first paragraph),
//     and per further paragraph, ustęp, point, letter and tiret, each joined across PDF
//     lines and pages; a line that starts with a unit label inside "<" ">" (a change not yet
//     in force) or "[" "]" (the wording it replaces) starts with the label all the same
//     ("<§ 1^1. Jeżeli" is written "§ 1^1. <Jeżeli");
//   - superscripts as "^" ("Art. 22^1."); a word broken at a line end joined without its
//     hyphen when the word list knows the whole word, kept with it when only the part after
//     the hyphen is a word ("społeczno-gospodarczym"), joined when neither is (a rare word
//     the list lacks: "pozaodsetkowych");
//   - footnote markers as "[*]"; the footnotes of the page feet, joined across pages and
//     without their numbers, and the margin notes (changes coming into force later), each
//     marked at the end of the line it stands beside, under "@footnotes" in marker order;
//   - nothing of the page furniture (running header, page numbers, the date at the foot, and
//     what the layout adds: a masthead, a page header).
//
// Articles whose labels repeat or run backwards, outside the wordings an act gives twice
// (in brackets, in force until a change, quoted), are a damaged or misread file: refused.
//
// Text that does not fit Windows-1250 is written in its nearest form ("−" as "-") or as "?"
// with a warning that names the page. The input may be anything: boxes that are not finite,
// overlap or hold no text never make it fail, only give less to read.

#include "BboxReader.h"
#include "Versions.h"
#include "WordList.h"

#include <memory>
#include <string>
#include <vector>

namespace lexoria {

struct TImportWarning {
    int Page = 0;     // 1-based; 0 for the document as a whole
    std::string Text; // UTF-8
};

struct TConvertedAct {
    std::string Markup; // UTF-8 source markup, ready for "lexoria-cli pack"
    std::string Title;  // the act's title as read, one line, UTF-8 ("Kodeks cywilny")
    // An entry as the Journal of Laws announced it (its masthead at the top of the first page):
    // its reference, "Dz.U.2017.0.5" (the issue 0 from 2012 on), which is also the markup's
    // @name; the title is then the entry's as it is cited ("Ustawa z dnia 15 grudnia 2016 r.
    // o zmianie ustawy ..."). Empty for a consolidated text.
    std::string Journal;
    std::string Layout; // the layout the file was read as (TextLayout.h), UTF-8
    // The text's own address in the Journal of Laws where its masthead gives one
    // ("Dz.U.2026.0.795": a consolidated text announced there), else empty.
    std::string TextAddress;
    // The address its journal line gives, the act's as first published ("Dz.U.2003.60.535");
    // empty when the opening has none.
    std::string Address;
    int Pages = 0, Articles = 0, Footnotes = 0, MarginNotes = 0;
    // The date the file gives its text, "2025-11-13": the one printed at the foot of its pages
    // (a consolidated text of the Chancellery), else its masthead's ("Warszawa, dnia 27 maja
    // 2026 r."); empty when it gives none.
    std::string Date;
    // Which version of the act this text is: its layout, source, legal state and id.
    TVersionInfo Version;
    std::vector<TImportWarning> Warnings;
    std::string Error; // non-empty when there is nothing to import (Markup is empty then)
};

// A conversion fed page by page as the PDF is read: each page's words are taken in (their
// characters mapped to the code page) and kept in a compact form, so that neither the
// reader's pages nor the whole text are held; the rest, which needs the measures of every
// page, runs in Finish. Asks words only about words broken at a line end.
class ActConversion {
public:
    explicit ActConversion(WordList& words);
    ~ActConversion();
    ActConversion(const ActConversion&) = delete;
    ActConversion& operator=(const ActConversion&) = delete;

    void AddPage(const TPdfPage& page);
    // Once, after the last page.
    TConvertedAct Finish();

private:
    struct TState;
    std::unique_ptr<TState> F;
};

// The pages at once, as ActConversion reads them.
TConvertedAct ConvertAct(const std::vector<TPdfPage>& pages, WordList& words);

} // namespace lexoria
