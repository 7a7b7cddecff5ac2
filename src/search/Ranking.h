#pragma once
// The best hits of a query without ranking every match through SQL. FTS5's bm25() costs
// about a microsecond a row, most of it looking up the row's length, and ORDER BY bm25()
// LIMIT n calls it for every matching row: a frequent word matches hundreds of thousands. Here
// one pass over the matches counts them and scores each with the same BM25 as bm25(fts, 1.0,
// 10.0) (the same arithmetic in the same order, so the same doubles), the row lengths read
// from a table kept with the index, and keeps only the rows that can still be among the best.
//
// The pass runs inside SQLite as an FTS5 auxiliary function in the WHERE clause:
//   SELECT count(*) FROM fts WHERE fts MATCH ?1 AND lexoria_collect(fts, ?2)
// where ?2 binds a TCollect. It answers 1 for a row in scope (so count(*) is the total) and 0
// for one outside it.

#include "Sqlite.h"

#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace lexoria {

// A row too long for the lengths table: its length is asked of FTS5.
inline constexpr std::uint16_t LongRow = 0xFFFF;

// The total token count of every row (both columns), by rowid, as FTS5 keeps it: read from
// the index's own record of row sizes when the index is built.
std::vector<std::uint16_t> ReadRowLengths(sql::Database& db);

// The BM25 of bm25(): idf * (f * (k1 + 1)) / (f + k1 * (1 - b + b * D / avgdl)), summed over
// the query's phrases in order.
inline constexpr double Bm25K1 = 1.2, Bm25B = 0.75;
// The weight of a word's written form beside its other dictionary forms. Measured on the
// civil code with six words typed in another form than their dictionary one, the share of
// the provisions holding the form as typed that come before any other: 1 gives 11 of 16 for
// "przedawnienia", 2 gives 14, 4 gives 15, 8 all of them (and all for the other five).
inline constexpr double WrittenFormWeight = 8.0;
double Bm25Idf(std::int64_t rows, std::int64_t hits);

struct TCollect {
    // What the function reads.
    const std::vector<std::uint16_t>* Lengths = nullptr; // empty or null: FTS5 is asked
    const std::vector<std::int64_t>* DocumentFirst = nullptr; // each document's first rowid, ascending
    const std::vector<char>* Allowed = nullptr;               // per document; null: every row is in scope
    // The rows matching each phrase, where known beforehand (-1: counted the way bm25()
    // counts them, once). With Unscaled the one phrase that counts is scored without its
    // IDF, which then only scales every score alike.
    std::vector<std::int64_t> PhraseHits;
    bool Unscaled = false;
    // Each phrase's weight times its IDF; empty: 1 for every phrase, as bm25() has it.
    std::vector<double> Boost;
    // How many of the best to keep (all rows that tie with the last of them are kept too).
    std::size_t Keep = 0;

    // What it gives.
    std::vector<std::pair<double, std::int64_t>> Candidates; // (score, rowid), unordered
    std::int64_t Rows = 0;      // rows of the table, as bm25() counts them
    std::vector<double> Idf;    // per phrase

    // Internal: the score below which a row cannot be among the best any more.
    double Floor = -std::numeric_limits<double>::infinity();
    std::size_t PruneAt = 0;
    double Avgdl = 0;
    bool Ready = false;
    void Offer(double score, std::int64_t rowid);
};

// Registers lexoria_collect on the connection.
void RegisterCollect(sql::Database& db);

} // namespace lexoria
