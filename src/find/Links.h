#pragma once
// References in the text of a document ("art. 415", "art. 445 § 1 i 2", "w § 1", "art. 5
// k.p.c."), found so that the viewer can draw them as links: where each lies in its line
// and which line of which document it leads to. Plain C++; one pass over each line's text.
//
// A reference leads where go to would lead with the same address, so both agree on what
// "art. 5 § 2" means; a reference that leads nowhere is no link at all.

#include "DecodedDocument.h"
#include "DocumentId.h"
#include "JournalAddress.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lexoria {

// Where the labels of a document lead, built once per document: an article label to its
// first article line, (article label, paragraph N) to that paragraph's line, as FindArticle
// decides ("Art. 3. § 1. ..." holds its own § 1; a repeated label leads to the first).
// Labels are folded as LineLabel gives them ("415", "10a", "417^1").
class TArticleIndex {
public:
    TArticleIndex() = default; // a document without articles
    explicit TArticleIndex(const TPlik& plik);

    std::optional<std::uint32_t> Article(std::string_view foldedLabel) const;
    // An empty N names no paragraph: the article itself.
    std::optional<std::uint32_t> Paragraph(std::string_view foldedLabel, std::string_view foldedN) const;
    // Paragraph N of the article whose line is articleLine, whatever its label: "§ 2" in the
    // text of an article means that article's own § 2, also when an earlier article bears
    // the same label. None when articleLine is no article line.
    std::optional<std::uint32_t> ParagraphIn(std::uint32_t articleLine, std::string_view foldedN) const;

private:
    struct TArticle {
        std::string Label; // folded
        std::uint32_t Line;
        std::uint32_t ParagraphsBegin, ParagraphsEnd; // its paragraphs in FParagraphs
    };
    struct TParagraph {
        std::string Label;
        std::uint32_t Line;
    };

    static std::uint64_t Hash(std::string_view label);
    // The first article of a label, or null.
    const TArticle* First(std::string_view foldedLabel) const;
    std::optional<std::uint32_t> ParagraphOf(const TArticle& article, std::string_view foldedN) const;

    std::vector<TArticle> FArticles; // every article line, in order
    std::vector<TParagraph> FParagraphs;
    // Open addressing over the first article of each label: FArticles index + 1, 0 when free.
    std::vector<std::uint32_t> FSlots;
};

// A reference in the text: a part of a line, as find gives positions (characters of the
// line's text, its runs joined), and where it leads.
struct TTextLink {
    std::uint32_t Line = 0;
    std::uint32_t Start = 0;
    std::uint32_t Length = 0;
    int Code = -1;           // -1: the same document; JournalLink: Document; else the code's index in CodeTable
    std::uint32_t Target = 0; // the line it leads to: an article line or a paragraph line (0 for a Journal address)
    TDocumentId Document;     // the document it leads to, when Code is JournalLink
    bool Whole = false;       // a Journal address: the document itself, not a line of it
    bool operator==(const TTextLink&) const = default;
};
// A link into another document than a code: a Journal address ("Dz. U. z 2025 r. poz. 1172")
// leading to the document the library holds under it, or a reference into an act named by
// its kind, date and title.
inline constexpr int JournalLink = -2;

// The index of another code, asked for only when a reference names that code; null when
// the library lacks it.
using CodeIndexes = std::function<const TArticleIndex*(int code)>;

// The document the library holds under a Journal address, or none.
using JournalDocuments = std::function<std::optional<TDocumentId>(const TJournalAddress&)>;

// An act other than a code that a reference names by its kind, date and title ("ustawy z dnia
// 26 października 1982 r. o wychowaniu w trzeźwości …"): given the date as written and the
// text after its "r.", the document the library holds so titled and its index, or none.
struct TCitedAct {
    TDocumentId Document;
    const TArticleIndex* Index = nullptr;
};
using CitedActs = std::function<std::optional<TCitedAct>(std::string_view date, std::string_view after)>;

// Every reference of the document that leads somewhere, in text order. own is the
// document's own index; ownCode its index in CodeTable, so that "art. 5 kodeksu cywilnego"
// inside the civil code stays in the document, or -1 for a journal entry, whose bare
// references speak of the code it amends and so lead nowhere.
// Journal addresses (the dotted forms and the citations by year, each position its own) are
// links when journals names a document for them; references to an act named by its date and
// title lead into it when acts knows it (a code so named always leads into the code).
std::vector<TTextLink> FindLinks(const TPlik& plik, const TArticleIndex& own, const CodeIndexes& others,
                                 int ownCode, const JournalDocuments& journals = {}, const CitedActs& acts = {});

} // namespace lexoria
