// Any bytes as a search query: refused with a reason, or rebuilt into an FTS5 expression
// that SQLite always accepts (no text of the user's may break the grammar, let alone SQL).
#include "Query.h"

#include <sqlite3.h>

#include <cstdint>
#include <string>

using namespace lexoria;

namespace {

sqlite3* Database()
{
    static sqlite3* db = [] {
        sqlite3* d = nullptr;
        sqlite3_open(":memory:", &d);
        sqlite3_exec(d,
                     "CREATE VIRTUAL TABLE fts USING fts5(label, body, content='', tokenize='unicode61 remove_diacritics 0');"
                     "INSERT INTO fts(rowid, label, body) VALUES (1, 'art 1', 'kto z winy swej wyrzadzil szkode'),"
                     " (2, 'przypis 1', 'dz u 2005 12 345 spoleczno gospodarczym');",
                     nullptr, nullptr, nullptr);
        return d;
    }();
    return db;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const TQuery q = ParseQuery(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!q.Error.empty()) {
        if (!q.Groups.empty()) __builtin_trap();
        return 0;
    }
    if (q.Reference) return 0;
    if (q.Groups.empty()) __builtin_trap();
    const std::string expression = FtsExpression(q);
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(Database(), "SELECT count(*) FROM fts WHERE fts MATCH ?1", -1, &stmt, nullptr) != SQLITE_OK)
        __builtin_trap();
    sqlite3_bind_text(stmt, 1, expression.data(), int(expression.size()), SQLITE_TRANSIENT);
    const int rc = sqlite3_step(stmt);
    sqlite3_finalize(stmt);
    if (rc != SQLITE_ROW) __builtin_trap(); // the expression did not parse
    const std::string text = "kto z winy swej wyrzadzil szkode";
    MatchedTokens(q, text, Tokenize(text));
    return 0;
}
