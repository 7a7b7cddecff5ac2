/*
 * Answers a library search straight from the full-text table and puts both that answer and the
 * index's own into one struct, so that a test compares them with a single ==. RankedBySql takes an
 * open database or the path of an index, runs one statement for the number of matches and one for
 * the hits, and Ranked copies a TSearchResults into the same form. The comparison covers the order
 * of the hits, not just which ones they are.
 */
#pragma once
// The library search's ranking as SQL alone gives it, for comparing with the index's own
// ranking: ORDER BY bm25(fts, 1.0, 10.0) over every match, ties in document order. Over the
// whole library the best limit + 64 by rank are taken first (among equal ranks the earlier
// rows), as the search has always answered.
#include "Index.h"

#include <string>
#include <vector>

namespace lexoria::test {

// Entry i of the four vectors describes the same hit. Total counts the matches before the limit is
// applied, so it can exceed the length of the vectors.
struct TRankedBySql {
    std::int64_t Total = 0;
    std::vector<std::int64_t> Documents;
    std::vector<std::string> Labels;
    std::vector<std::int32_t> Lines, Footnotes;
};

inline TRankedBySql RankedBySql(sql::Database& db, const TQuery& query, SearchScope scope, const std::string& documentName,
                                std::size_t limit)
{
    // The scope's numeric value picks the arm, so the enumerators' values are part of this query.
    // The name is bound as a blob, and SQLite never finds a blob equal to a text, so d.name has to
    // hold blobs.
    const std::string where = " AND (?2 = 0 OR (?2 = 1 AND d.code >= 0) OR (?2 = 2 AND d.code < 0) OR (?2 = 3 AND d.name = ?3))";
    const std::string columns = "SELECT d.id, p.label, p.line, p.footnote ";
    // The comparison yields 0 or 1, which puts codes from zero up before the negative ones.
    const std::string ties = ", d.code < 0, d.code, d.year, d.number, d.position, p.line, p.kind, p.footnote LIMIT ?5";
    const bool whole = scope == SearchScope::Library;
    const std::string match = FtsExpression(query);
    TRankedBySql r;
    sql::Statement count(db, whole ? std::string("SELECT count(*) FROM fts WHERE fts MATCH ?1")
                                   : "SELECT count(*) FROM fts JOIN provisions p ON p.id = fts.rowid JOIN documents d ON d.id = p.doc"
                                     " WHERE fts MATCH ?1" + where);
    count.Bind(1, match);
    // The count over the whole library has no parameter but ?1, and SQLite refuses to bind an
    // index beyond a statement's last one.
    if (!whole) count.Bind(2, std::int64_t(scope)).BindBlob(3, documentName);
    if (count.Step()) r.Total = count.Int(0);
    // With a limit of 10 the inner query keeps 74 rows by rank, and the outer one sorts those by
    // rank and ties and returns 10. Within a narrower scope there is no such cut: every match is
    // sorted.
    sql::Statement hits(db, whole ? columns + "FROM (SELECT rowid AS id, bm25(fts, 1.0, 10.0) AS r FROM fts WHERE fts MATCH ?1"
                                              " ORDER BY r LIMIT ?5 + 64) m JOIN provisions p ON p.id = m.id"
                                              " JOIN documents d ON d.id = p.doc ORDER BY m.r" + ties
                                  : columns + "FROM fts JOIN provisions p ON p.id = fts.rowid JOIN documents d ON d.id = p.doc"
                                              " WHERE fts MATCH ?1" + where + " ORDER BY bm25(fts, 1.0, 10.0)" + ties);
    hits.Bind(1, match);
    if (!whole) hits.Bind(2, std::int64_t(scope)).BindBlob(3, documentName);
    hits.Bind(5, std::int64_t(limit));
    while (hits.Step()) {
        r.Documents.push_back(hits.Int(0));
        r.Labels.push_back(hits.Text(1));
        r.Lines.push_back(std::int32_t(hits.Int(2)));
        r.Footnotes.push_back(std::int32_t(hits.Int(3)));
    }
    return r;
}

inline TRankedBySql RankedBySql(const std::filesystem::path& index, const TQuery& query, SearchScope scope,
                                const std::string& documentName, std::size_t limit)
{
    sql::Database db(index.string(), SQLITE_OPEN_READONLY);
    return RankedBySql(db, query, scope, documentName, limit);
}

// The same of the index's answer.
inline TRankedBySql Ranked(const TSearchResults& results)
{
    TRankedBySql r;
    r.Total = results.Total;
    for (const TSearchHit& h : results.Hits) {
        r.Documents.push_back(h.Document);
        r.Labels.push_back(h.Label);
        r.Lines.push_back(h.Line);
        r.Footnotes.push_back(h.Footnote);
    }
    return r;
}

inline bool operator==(const TRankedBySql& a, const TRankedBySql& b)
{
    return a.Total == b.Total && a.Documents == b.Documents && a.Labels == b.Labels && a.Lines == b.Lines &&
           a.Footnotes == b.Footnotes;
}

} // namespace lexoria::test
