#pragma once
// The layouts of official texts that the import reads, each described by what sets it apart:
// its furniture, where the act's text starts, where its footnotes sit and how its
// superscripts come. The conversion's stages read a text through its description and never
// ask which layout it is, so that another layout is another description.
//
//   - the Chancellery's consolidated text: the furniture every text may have (a running header
//     "©Kancelaria Sejmu s. 5/242", the date or the page number at the foot), the act from
//     the start, footnotes at the page feet set well smaller than the text, superscripts as
//     raised digits;
//   - an entry as the Journal of Laws announced it: its masthead names the entry (read where
//     the entry is named, ActConverter.cpp), its page header "Dziennik Ustaw – 2 – Poz. 5";
//     footnotes at the page feet a little smaller than the text;
//   - the consolidated text announced in the Journal of Laws: the Journal's masthead on the
//     first page ("DZIENNIK USTAW" / "RZECZYPOSPOLITEJ POLSKIEJ" / "Warszawa, dnia …" /
//     "Poz. 795") and its page header ("Dziennik Ustaw – 5 – Poz. 795") as furniture besides;
//     the Marshal's notice first ("OBWIESZCZENIE MARSZAŁKA SEJMU … w sprawie ogłoszenia
//     jednolitego tekstu ustawy – …"), the act's text from its annex on ("Załącznik do
//     obwieszczenia …"), the notice kept with it; footnotes at the page feet only a little
//     smaller than the text, one footnote for all the markers of its number;
//     superscripts as numbers in brackets, raised beside the number
//     ("22" "[1]") or glued to it ("22[1]").
//
// All text here is Windows-1250 folded (Folding.h: lower case, no diacritics).

#include <string_view>

namespace lexoria {

struct TTextLayout {
    std::string_view Name; // for messages and tests

    // Furniture beyond every text's. The masthead: the rows at the top of the first page up
    // to the one that starts with MastheadEnds (empty: none). The page header: a row at a
    // page's top that starts with Header and holds HeaderHolds (empty: none).
    std::string_view MastheadEnds;
    std::string_view Header, HeaderHolds;

    // Where the act's text starts: after the first row that starts with TextAfter (empty:
    // at the start). What stands before it is kept in the opening, after the act's title.
    std::string_view TextAfter;

    // A row at a page's foot is a footnote's when its type is at most this part of the text's;
    // SharedFootnotes: the footnotes are numbered once through the text, and one serves every
    // marker of its number, on its page and after ("§ 1.³⁾" and "§ 2.³⁾", changed by one
    // act); else each marker has a footnote of its own.
    double FootnoteSize = 0.9;
    bool SharedFootnotes = false;

    // Superscripts come as numbers in brackets ("[1]").
    bool BracketedSuperscripts = false;
};

inline constexpr TTextLayout ChancelleryText{"tekst ujednolicony", {}, {}, {}, {}, 0.9, true, false};
inline constexpr TTextLayout JournalEntryText{"tekst ogłoszony", {}, {}, {}, {}, 0.92, false, false};
inline constexpr TTextLayout JournalConsolidatedText{
    "tekst jednolity", "poz.", "dziennik ustaw", "poz.", "zalacznik do obwieszczenia", 0.95, true, true};

// The layout the first page shows: foldedText is its words in reading order, each followed
// by one space.
const TTextLayout& LayoutOfFirstPage(std::string_view foldedText);

// "[1]", "[12a]": the superscript's text ("1", "12a"), else empty.
std::string_view BracketedSuperscript(std::string_view word);

} // namespace lexoria
