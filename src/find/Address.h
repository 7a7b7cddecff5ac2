#pragma once
// Article addresses, "art. 415 kc", "417¹ § 2 kc", "10a ust. 3": which line of which code
// they lead to. Plain C++; the browser's go-to box and lexoria-cli goto share it.
//
//   [art[.]] LABEL [§ N | ust. N | pkt N] [CODE]
//   (§ N | ust. N | pkt N) art[.] LABEL [CODE]      ("§ 2 art. 8 kc", as one says it)
//
// case- and diacritic-blind. LABEL is digits followed by letters; CODE is one of a closed
// table of abbreviations and forms ("kc", "k.c.", "kodeksu cywilnego"), a code's title, or an
// act's address in the Journal of Laws in any of its forms ("Dz.U.1964.16.93", "DU/1964/93")
// or a short form of a much-cited act ("pr. bud.", "p.u.", "u.g.n.").

#include "DecodedDocument.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lexoria {

// The label of an article line (its first run "Art" or "ART") or a paragraph line (first run
// "§"): the text after that run up to the next ".", spaces removed, folded ("415", "10a",
// "22^1": a raised part stays apart behind its "^"); none for other lines.
std::optional<std::string> LineLabel(const TWiersz& line);
bool IsArticleLine(const TWiersz& line);
bool IsParagraphLine(const TWiersz& line);

struct TAddress {
    std::string Label;     // folded
    std::string Paragraph; // folded "§ N", empty when none
    bool Finer = false;    // "ust. N" or "pkt N": the article itself, for now
    std::string Code;      // the title (Windows-1250) CODE names, or the Journal address it gives
                           // ("Dz.U.2003.60.535"); empty when none was given
    std::string CodeText;  // CODE as typed (UTF-8), for messages
    std::string Shown;     // "415", "8 § 2": the address as messages show it (UTF-8)
};

struct TAddressResult {
    std::optional<TAddress> Address;
    std::string Error; // UTF-8, the reason when Address is empty
};

// Parses an address typed in UTF-8. An unknown CODE is an error ("Nie znam kodeksu: kx").
// actTitles: the titles of the other acts a library holds (Windows-1250), which CODE may
// name as well, in any case and with or without diacritics ("art. 5 prawo upadlosciowe").
TAddressResult ParseAddress(std::string_view utf8, const std::vector<std::string>& actTitles = {});

// A label from the text that follows a line's prefix: leading spaces, "<" and one "." dropped,
// up to the next "."; spaces and the brackets of a change not yet in force left out, folded.
// Returns where that "." (or the text's end) lies.
std::size_t ReadLabel(std::string_view text, std::string& label);
// Where the label of a paragraph held by an article line starts ("Art. 3. § 1." or
// "Art. 556^4. <§ 1.>"), just after its "§"; npos when the line holds none. labelEnd: what
// ReadLabel returned for the article's label. openings: the marks that may stand before that
// "�": "<" of a wording to come; a reader of every wording adds "[" of a wording a change
// replaces ("Art. 647^1. [� 1. ...]"), which go to passes over for the wording that follows.
std::size_t InlineParagraph(std::string_view textAfterPrefix, std::size_t labelEnd, std::string_view openings = "<");

// The codes and what an address or a reference in the text may call them (Windows-1250),
// besides the title itself.
struct TCodeForms {
    std::string_view Title;
    std::array<std::string_view, 4> Forms;
};
extern const std::array<TCodeForms, 15> CodeForms;
// Short forms of other acts ("pr. bud.", "p.u.", "u.g.n."), keyed as CodeKey keys them, with the
// act's title (Windows-1250) and original address in the Journal.
struct TActShortForm {
    std::string_view Key, Title, Address;
};
extern const std::array<TActShortForm, 10> ActShortForms;
// Folded, dots and spaces removed: how a code's name compares, whatever its spelling.
std::string CodeKey(std::string_view cp1250);

// The title (Windows-1250) that a CODE names, after folding with dots and spaces removed;
// empty when the table does not know it.
std::string CodeTitle(std::string_view cp1250Code);

// The line an address leads to in a document, or none.
std::optional<std::size_t> FindArticle(const TPlik& plik, const TAddress& address);

// The provision a line stands in, named as an address names it, UTF-8: "art. 415", or
// "art. 445 § 2" within a paragraph of its own line; empty before the first article. An
// address of this name leads back to the article (or paragraph) line.
std::string ProvisionLabel(const TPlik& plik, std::size_t line);

// "Nie ma artykułu 999 w: Kodeks cywilny" (UTF-8; title in Windows-1250).
std::string NoArticleMessage(const TAddress& address, std::string_view title);
// "Nie ma w bibliotece: Kodeks pracy".
std::string NotInLibraryMessage(std::string_view title);

} // namespace lexoria
