#pragma once
// What a user types into the search: words (all must occur), "phrases", prefix*, OR between
// two terms (binding tighter than the implicit AND), -exclusions, or one Journal of Laws
// reference as a whole. The query is rebuilt term by term as quoted FTS5 strings, so no text
// of the user's ever reaches SQL or the FTS5 grammar as it stands.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lexoria {

struct TQueryTerm {
    std::vector<std::string> Tokens; // folded, UTF-8; more than one: a phrase
    bool Prefix = false;             // the last token is a prefix
    bool Excluded = false;
    bool Exact = false;              // written "=word": this form alone
    std::vector<std::string> Written; // the tokens as typed (Windows-1250), for the dictionary
    // Each token's dictionary forms (folded, UTF-8; see AddForms), empty where the dictionary
    // does not know it. All empty: the term matches its written forms only.
    std::vector<std::vector<std::string>> Forms;
    // Each token's every written form that has one of its forms (folded, UTF-8, sorted), as
    // the index knows them; empty: the dictionary is asked word by word instead.
    std::vector<std::vector<std::string>> Variants;
    bool HasForms() const;
};

struct TJournalRef {
    int Year = 0, Number = 0, Position = 0; // Number -1: the issue was not given (before 2012)
    std::string Name() const; // "2005.12.345", as the reference scanner names it ("1964.93" without the issue)
    std::string Title() const; // "Dz.U.2005.12.345"
};

struct TQuery {
    std::vector<std::vector<TQueryTerm>> Groups; // ANDed; within a group, ORed
    std::vector<TQueryTerm> Excluded;
    std::optional<TJournalRef> Reference; // the query is one journal reference
    std::string Error;                    // UTF-8; empty when the query is usable
    std::string Reason;                   // UTF-8: why it is not, in a sentence
    bool Exact = false;                   // every word in its written form alone
};

TQuery ParseQuery(std::string_view utf8);

// The FTS5 expression of a parsed query (not for references).
std::string FtsExpression(const TQuery& query);

// The index keeps beside each word its dictionary forms, as tokens of their own at the
// word's position, marked with this first character (which no word holds).
inline constexpr char FormMark = '~';

// What a term asks of the index: itself as written first, then (when it has forms) every
// choice of one form per token, as phrases of marked tokens (a token without forms stays as
// written). At most MaxAlternatives in all.
inline constexpr std::size_t MaxAlternatives = 32;
std::vector<TQueryTerm> Alternatives(const TQueryTerm& term);

// The query with no term's forms: written forms only.
TQuery WithoutForms(TQuery query);

// The tokens of folded Windows-1250 text, as FTS5's unicode61 tokenizer cuts them: runs of
// letters and digits. Each token: its start and length in the text.
struct TToken {
    std::uint32_t Start, Length;
};
std::vector<TToken> Tokenize(std::string_view folded);

// A matched word among lines: its line (from 0), its start and length there.
struct TWordSpan {
    std::size_t Line;
    std::uint32_t Start, Length;
};
// The words the query matched in consecutive lines (Windows-1250) read as one text, one
// space between lines, so that a phrase may run on from a line to the next.
std::vector<TWordSpan> MatchedWords(const TQuery& query, const std::vector<std::string>& lines);

// Which tokens of a stretch of text the query matched: a word or prefix term wherever it
// occurs, a phrase where its words follow one another. tokens are the folded text's tokens.
// written, when given, is the same text unfolded (the dictionary needs its letters): a term
// with forms then matches any word that has one of them too.
std::vector<bool> MatchedTokens(const TQuery& query, std::string_view folded, const std::vector<TToken>& tokens,
                                std::string_view written = {});

} // namespace lexoria
