#pragma once
// The title block and what stands before the act's units: where the act's text starts (its
// layout may set something before it: a notice that announces it), the act's kind, date and
// title, its journal line, and what else opens it.

#include "ActUnits.h"
#include "PageRows.h"
#include "TextLayout.h"
#include "WordList.h"

#include <string>
#include <vector>

namespace lexoria::conversion {

// Where the act's text starts, as its layout says: after the row that starts so and the
// rows in its type right below it (an annex's heading over two rows), joined into one block
// that stays in the opening; returns the block after it (0: the text starts at the start).
std::size_t JoinTextStart(std::vector<TBlock>& blocks, const std::vector<TRow>& flow, const TLayout& column, WordList& words,
                          const TTextLayout& layout);

// The block of the act's first unit, from textStart on: its first heading or article; for an
// entry of the Journal without either (a regulation) its first paragraph ("§ 1.").
std::size_t FirstUnit(const std::vector<TBlock>& blocks, std::size_t textStart, bool entry);

struct TOpening {
    std::vector<TLine> Lines;
    int TitleLines = 0;  // the first lines: the act's kind, date and title
    std::string Title;   // as its title lines give it
    std::string Kind;    // the act's kind as its opening prints it ("USTAWA"), or empty
    std::string Address; // its journal line's address, or empty
};

// The opening: the act's kind, date and title first (they are the title lines), then what
// stands before the act's text (blocks before begin: a notice that announces it), then the
// journal line, then the rest that stands before the first heading or article.
// flow: the rows the blocks were joined from; entry: the text is an entry of the Journal, cited
// with its subject after the date; ownLine: the text's own address as a journal line, or empty.
TOpening ReadOpening(const std::vector<TBlock>& blocks, std::size_t begin, std::size_t end, const std::vector<TRow>& flow,
                     const TLayout& column, WordList& wordList, bool entry, const std::string& ownLine);

} // namespace lexoria::conversion
