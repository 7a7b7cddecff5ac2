#include "Ranking.h"

#include <algorithm>
#include <cmath>

namespace lexoria {

std::vector<std::uint16_t> ReadRowLengths(sql::Database& db)
{
    std::vector<std::uint16_t> lengths;
    // Each row's sizes: one SQLite varint per column (seven bits a byte, the high bit set on
    // every byte but the last, most significant group first).
    sql::Statement sizes(db, "SELECT id, sz FROM fts_docsize ORDER BY id");
    while (sizes.Step()) {
        const std::int64_t id = sizes.Int(0);
        if (id < 0 || id > std::int64_t(1) << 31) continue;
        const std::string sz = sizes.Text(1);
        std::uint64_t total = 0, value = 0;
        for (char ch : sz) {
            const auto b = std::uint8_t(ch);
            value = value << 7 | (b & 0x7F);
            if (!(b & 0x80)) {
                total += value;
                value = 0;
            }
        }
        if (std::size_t(id) >= lengths.size()) lengths.resize(std::size_t(id) + 1, LongRow);
        lengths[std::size_t(id)] = total < LongRow ? std::uint16_t(total) : LongRow;
    }
    return lengths;
}

double Bm25Idf(std::int64_t rows, std::int64_t hits)
{
    // As bm25() has it: a phrase in more than half the rows would weigh less than nothing,
    // so its weight is the smallest allowed instead.
    double idf = std::log((rows - hits + 0.5) / (hits + 0.5));
    if (idf <= 0.0) idf = 1e-6;
    return idf;
}

void TCollect::Offer(double score, std::int64_t rowid)
{
    if (Keep == 0 || score < Floor) return;
    Candidates.emplace_back(score, rowid);
    if (Candidates.size() < PruneAt) return;
    // The Keep-th best score so far: nothing below it (less a hair, so that rows that only
    // round to the same final score are kept too) can be among the best any more.
    const auto kth = Candidates.begin() + std::ptrdiff_t(Keep - 1);
    std::nth_element(Candidates.begin(), kth, Candidates.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    Floor = kth->first - std::abs(kth->first) * 1e-12;
    std::erase_if(Candidates, [&](const auto& c) { return c.first < Floor; });
    // Many rows tying at the floor stay; the next pruning waits until they have doubled.
    PruneAt = std::max(2 * Keep + 256, 2 * Candidates.size());
}

namespace {

int CountRows(const Fts5ExtensionApi*, Fts5Context*, void* count)
{
    ++*static_cast<std::int64_t*>(count);
    return SQLITE_OK;
}

// lexoria_collect(fts, context): see Ranking.h.
void Collect(const Fts5ExtensionApi* api, Fts5Context* fts, sqlite3_context* result, int argc, sqlite3_value** argv)
{
    auto* c = argc == 1 ? static_cast<TCollect*>(sqlite3_value_pointer(argv[0], "lexoria_collect")) : nullptr;
    if (!c) {
        sqlite3_result_error(result, "lexoria_collect: no context", -1);
        return;
    }
    const sqlite3_int64 rowid = api->xRowid(fts);
    if (c->Allowed) {
        const auto& first = *c->DocumentFirst;
        const auto at = std::upper_bound(first.begin(), first.end(), rowid);
        if (at == first.begin() || !(*c->Allowed)[std::size_t(at - first.begin() - 1)]) {
            sqlite3_result_int(result, 0);
            return;
        }
    }
    const int phrases = api->xPhraseCount(fts);
    if (!c->Ready) {
        sqlite3_int64 rows = 0, tokens = 0;
        int rc = api->xRowCount(fts, &rows);
        if (rc == SQLITE_OK) rc = api->xColumnTotalSize(fts, -1, &tokens);
        if (rc != SQLITE_OK || rows <= 0) {
            sqlite3_result_error_code(result, rc == SQLITE_OK ? SQLITE_CORRUPT : rc);
            return;
        }
        c->Rows = rows;
        c->Avgdl = double(tokens) / double(rows);
        c->PhraseHits.resize(std::size_t(phrases), -1);
        c->Idf.assign(std::size_t(phrases), 0.0);
        for (int i = 0; i < phrases; ++i) {
            std::int64_t hits = c->PhraseHits[std::size_t(i)];
            if (hits < 0) {
                hits = 0;
                rc = api->xQueryPhrase(fts, i, &hits, CountRows);
                if (rc != SQLITE_OK) {
                    sqlite3_result_error_code(result, rc);
                    return;
                }
            }
            c->Idf[std::size_t(i)] = Bm25Idf(rows, hits);
        }
        c->PruneAt = 2 * c->Keep + 256;
        c->Ready = true;
    }
    sqlite3_result_int(result, 1);
    if (c->Keep == 0) return;

    // The phrase frequencies: each hit weighs its column's weight (the body 1, the label 10).
    double frequency[64] = {};
    double* f = frequency;
    std::vector<double> many;
    if (phrases > 64) {
        many.assign(std::size_t(phrases), 0.0);
        f = many.data();
    }
    int hits = 0;
    if (api->xInstCount(fts, &hits) != SQLITE_OK) {
        sqlite3_result_error(result, "lexoria_collect: no hits", -1);
        return;
    }
    for (int i = 0; i < hits; ++i) {
        int phrase = 0, column = 0, offset = 0;
        if (api->xInst(fts, i, &phrase, &column, &offset) != SQLITE_OK || phrase < 0 || phrase >= phrases) continue;
        f[phrase] += column == 1 ? 10.0 : 1.0;
    }
    double D;
    if (c->Lengths && std::uint64_t(rowid) < c->Lengths->size() && (*c->Lengths)[std::size_t(rowid)] != LongRow) {
        D = double((*c->Lengths)[std::size_t(rowid)]);
    } else {
        int tokens = 0;
        api->xColumnSize(fts, -1, &tokens);
        D = double(tokens);
    }
    // The same operations as bm25(), in the same order, so that equal rows tie exactly as
    // they do there.
    const double k1 = Bm25K1, b = Bm25B;
    double score = 0.0;
    for (int i = 0; i < phrases; ++i) {
        double weight = c->Unscaled ? 1.0 : c->Idf[std::size_t(i)];
        if (!c->Boost.empty()) weight *= c->Boost[std::size_t(i)];
        score += weight * ((f[i] * (k1 + 1.0)) / (f[i] + k1 * (1 - b + b * D / c->Avgdl)));
    }
    c->Offer(score, rowid);
}

} // namespace

void RegisterCollect(sql::Database& db)
{
    fts5_api* fts5 = nullptr;
    {
        sql::Statement s(db, "SELECT fts5(?1)");
        if (sqlite3_bind_pointer(s.Handle(), 1, &fts5, "fts5_api_ptr", nullptr) != SQLITE_OK)
            throw sql::Error("fts5 api", SQLITE_ERROR);
        s.Step();
    }
    if (!fts5 || fts5->iVersion < 2) throw sql::Error("no FTS5", SQLITE_ERROR);
    const int rc = fts5->xCreateFunction(fts5, "lexoria_collect", nullptr, Collect, nullptr);
    if (rc != SQLITE_OK) throw sql::Error("lexoria_collect", rc);
}

} // namespace lexoria
