#pragma once
// The layouts of official texts that the import reads, each described by what sets it apart:
// its furniture, where the act's text starts, where its footnotes sit, how its superscripts
// come, and how its first page shows it. The conversion's stages read a text through its
// description and never ask which layout it is, so that another layout is another
// description (and its place in ShownLayouts).
//
//   - the Chancellery's consolidated text: the furniture every text may have (a running header
//     "©Kancelaria Sejmu s. 5/242", the date or the page number at the foot), the act from
//     the start, footnotes at the page feet set well smaller than the text, superscripts as
//     raised digits;
//   - an entry as the Journal of Laws announced it: its masthead names the entry (read where
//     the entry is named, PageFurniture.cpp), its page header "Dziennik Ustaw – 2 – Poz. 5";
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

    // How its first page shows it: FirstWords among the page's first 200 bytes, and
    // FirstPageHolds anywhere on it (empty: nothing more). The layouts are asked in the order
    // of ShownLayouts; a page that shows none of them is the Chancellery's text.
    std::string_view FirstWords, FirstPageHolds;

    // The type the Sejm's database gives such a text (its "texts[].type"): 'U', 'T' or 'O'.
    char Letter = 'U';
};

inline constexpr TTextLayout ChancelleryText{
    .Name = "tekst ujednolicony",
    .FootnoteSize = 0.9,
    .SharedFootnotes = true,
    .Letter = 'U',
};
inline constexpr TTextLayout JournalEntryText{
    .Name = "tekst ogłoszony",
    .FootnoteSize = 0.92,
    .FirstWords = "dziennik ustaw",
    .Letter = 'O',
};
inline constexpr TTextLayout JournalConsolidatedText{
    .Name = "tekst jednolity",
    .MastheadEnds = "poz.",
    .Header = "dziennik ustaw",
    .HeaderHolds = "poz.",
    .TextAfter = "zalacznik do obwieszczenia",
    .FootnoteSize = 0.95,
    .SharedFootnotes = true,
    .BracketedSuperscripts = true,
    .FirstWords = "dziennik ustaw",
    .FirstPageHolds = "w sprawie ogloszenia jednolitego tekstu",
    .Letter = 'T',
};

// The layouts a first page may show, the first that it shows taken: the Journal's consolidated
// text before the Journal's other entries, which have the masthead without the notice.
inline constexpr const TTextLayout* ShownLayouts[] = {&JournalConsolidatedText, &JournalEntryText};

// The layout the first page shows: foldedText is its words in reading order, each followed
// by one space.
const TTextLayout& LayoutOfFirstPage(std::string_view foldedText);

// "[1]", "[12a]": the superscript's text ("1", "12a"), else empty.
std::string_view BracketedSuperscript(std::string_view word);

} // namespace lexoria
