// A search index as a damaged or hostile cache file could hold it. The input is a list of
// steps applied to a real index before it is read: views and triggers (under our tables'
// own names too, the table moved aside), extra tables and indexes, planner statistics, an
// entry of the schema rewritten, values of our tables set to what the input says, the file's
// header numbers, SQL of the input's own, and last of all bytes flipped in the file.
// The forms table (and the words' spellings without diacritics) is read for every query word,
// its forms then searched as any word.
// Reading it ends in an answer or an error of SQLite's, and searching the library with it in
// an answer with its snippets: never a crash, a read out of bounds, an exception the search
// lets out, or a statement that runs on (the fuzzer's time limit is what catches that;
// nothing but our own statements over our own tables may run).
#include "Index.h"
#include "LibrarySearch.h"
#include "Packer.h"

#include <sqlite3.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string_view>
#include <unistd.h>

using namespace lexoria;
namespace fs = std::filesystem;

namespace {

// The folder goes when the fuzzer ends: one a run would pile up in memory-backed /dev/shm.
fs::path& FixtureDir()
{
    static fs::path dir;
    return dir;
}

struct Fixture {
    fs::path Dir;
    std::string Index;
    TLibraryContents Contents;
    SilentSink Sink;
    TPliki* Pliki = nullptr;
    TLibrary* Library = nullptr;

    Fixture()
    {
        std::error_code ec;
        Dir = (fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path()) /
              ("lexoria-fuzz-index-" + std::to_string(getpid()));
        fs::create_directories(Dir / "Lexoria" / "Dzienniki Ustaw");
        FixtureDir() = Dir;
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(FixtureDir(), ec);
        });
        const TPackedLibrary lib = Pack({
            {"kc.txt", {"@name Kodeks cywilny", "USTAWA", "Art. 1. Kodeks reguluje stosunki.[*]",
                        "Art. 2. Zasiedzenie nieruchomo\x9C\x63i.", "@footnotes", "* Zmieniony (Dz.U.2005.12.345)."}},
            {"dz.txt", {"@name Dz.U.2005.12.345", "USTAWA", "Art. 1. W ustawie wprowadza si\xEA zmiany."}},
        });
        const auto write = [](const fs::path& p, const Bytes& b) {
            std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
        };
        write(Dir / "Zuvadaruv.sko", lib.Dictionary);
        for (const auto& [name, bytes] : lib.Volumes) write(Dir / "Lexoria" / name, bytes);
        for (const auto& name : lib.Availability) write(Dir / "Lexoria" / "Dzienniki Ustaw" / name, {});
        Pliki = new TPliki(Sink);
        Pliki->LoadDictionary(Dir / "Zuvadaruv.sko");
        Contents = DescribeLibrary(*Pliki, Dir / "Lexoria" / "", Dir / "Zuvadaruv.sko");
        BuildIndexFile(Dir / "good.sqlite", *Pliki, Dir / "Lexoria" / "", Contents);
        std::ifstream in(Dir / "good.sqlite", std::ios::binary);
        Index.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        Library = new TLibrary(Dir / "Lexoria" / "", Dir / "Zuvadaruv.sko", Sink);
    }
};

// The input read front to back; past its end every read is zero.
struct TInput {
    const std::uint8_t* At;
    std::size_t Left;
    bool More() const { return Left > 0; }
    std::uint8_t Byte()
    {
        if (!Left) return 0;
        --Left;
        return *At++;
    }
    std::uint32_t Word()
    {
        std::uint32_t w = 0;
        for (int i = 0; i < 4; ++i) w = w << 8 | Byte();
        return w;
    }
    std::string Text()
    {
        const std::size_t n = std::min<std::size_t>(Byte(), Left);
        std::string s(reinterpret_cast<const char*>(At), n);
        At += n;
        Left -= n;
        return s;
    }
};

// Every object of an index with its columns, the row key of its rows, as a build makes them.
struct TObject {
    const char* Name;
    const char* Columns;
    const char* Key;   // what picks one row; empty: not a table
};
constexpr std::array<TObject, 17> Objects = {{
    {"meta", "key, value", "rowid"},
    {"files", "path, size, modified", "rowid"},
    {"documents", "id, name, title, code, year, number, position, source, first", "rowid"},
    {"provisions", "id, doc, kind, line, footnote, label", "rowid"},
    {"citations", "ref, provision", "rowid"},
    {"frequent", "term, rows", "term"},
    {"forms", "word, stem", "(word, stem)"},
    {"spellings", "word, stem", "(word, stem)"},
    {"forms_stem", "", ""},
    {"fts", "body, label", "rowid"},
    {"fts_data", "id, block", "rowid"},
    {"fts_idx", "segid, term, pgno", "(segid, term)"},
    {"fts_docsize", "id, sz", "rowid"},
    {"fts_config", "k, v", "k"},
    {"citations_ref", "", ""},
    {"sqlite_stat1", "tbl, idx, stat", "rowid"},
    {"lexoria_extra", "x", "rowid"},
}};

const TObject& ObjectOf(TInput& in) { return Objects[in.Byte() % Objects.size()]; }

std::string Column(const TObject& o, std::uint8_t pick)
{
    std::vector<std::string_view> columns;
    for (std::string_view rest = o.Columns; !rest.empty();) {
        const std::size_t comma = rest.find(", ");
        columns.push_back(rest.substr(0, comma));
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 2);
    }
    return columns.empty() ? std::string("rowid") : std::string(columns[pick % columns.size()]);
}

// The number of columns of an object, and a select list of as many copies of what.
std::string Repeated(const TObject& o, std::string_view what)
{
    std::string list(what);
    for (const char* c = o.Columns; *c; ++c)
        if (*c == ',') list += ", " + std::string(what);
    return list;
}

// The builder's own statements must end quickly and stay small: only the reader is tested.
int StopBuilding(void* steps) { return ++*static_cast<long*>(steps) > 2000; }

// The builder damages the file for the reader, and never writes through the full-text table
// itself: its own writing over shadow tables the builder has damaged is SQLite's to guard, and
// no step of ours (the program only reads an index, and builds a new one whole beside it).
int NoOtherFiles(void*, int action, const char* table, const char*, const char*, const char*)
{
    if (action == SQLITE_ATTACH || action == SQLITE_DETACH) return SQLITE_DENY;
    const bool write = action == SQLITE_INSERT || action == SQLITE_UPDATE || action == SQLITE_DELETE;
    return write && table && sqlite3_stricmp(table, "fts") == 0 ? SQLITE_DENY : SQLITE_OK;
}

class TBuilder {
public:
    explicit TBuilder(const std::string& image)
    {
        sqlite3_open_v2(":memory:", &FDb, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        auto* copy = static_cast<unsigned char*>(sqlite3_malloc64(image.size()));
        std::memcpy(copy, image.data(), image.size());
        sqlite3_deserialize(FDb, "main", copy, sqlite3_int64(image.size()), sqlite3_int64(image.size()),
                            SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_RESIZEABLE);
        sqlite3_limit(FDb, SQLITE_LIMIT_LENGTH, 1 << 24);
        sqlite3_limit(FDb, SQLITE_LIMIT_ATTACHED, 0);
        sqlite3_set_authorizer(FDb, NoOtherFiles, nullptr);
        sqlite3_progress_handler(FDb, 1000, StopBuilding, &FSteps);
    }
    ~TBuilder() { sqlite3_close(FDb); }

    void Exec(const std::string& sql)
    {
        FSteps = 0;
        sqlite3_exec(FDb, sql.c_str(), nullptr, nullptr, nullptr);
    }

    // One statement with ?1 bound to a value the input makes.
    void WithValue(const std::string& sql, TInput& in, std::int64_t second = 0)
    {
        sqlite3_stmt* s = nullptr;
        FSteps = 0;
        if (sqlite3_prepare_v2(FDb, sql.c_str(), -1, &s, nullptr) != SQLITE_OK) return;
        switch (in.Byte() % 7) {
        case 0: sqlite3_bind_null(s, 1); break;
        case 1: sqlite3_bind_int64(s, 1, std::int64_t(std::uint64_t(in.Word()) << 32 | in.Word())); break;
        case 2: sqlite3_bind_int64(s, 1, std::int8_t(in.Byte())); break;
        case 3: {
            const std::string t = in.Text();
            sqlite3_bind_text(s, 1, t.data(), int(t.size()), SQLITE_TRANSIENT);
            break;
        }
        case 4: {
            const std::string t = in.Text();
            sqlite3_bind_blob(s, 1, t.data(), int(t.size()), SQLITE_TRANSIENT);
            break;
        }
        case 5: {
            const std::uint64_t bits = std::uint64_t(in.Word()) << 32 | in.Word();
            double d;
            std::memcpy(&d, &bits, sizeof d);
            sqlite3_bind_double(s, 1, d);
            break;
        }
        default: sqlite3_bind_zeroblob(s, 1, int(in.Word() % (1 << 22))); break;
        }
        sqlite3_bind_int64(s, 2, second);
        while (sqlite3_step(s) == SQLITE_ROW) {
        }
        sqlite3_finalize(s);
    }

    std::string Image()
    {
        sqlite3_int64 size = 0;
        unsigned char* bytes = sqlite3_serialize(FDb, "main", &size, 0);
        std::string image(reinterpret_cast<const char*>(bytes), bytes ? std::size_t(size) : 0);
        sqlite3_free(bytes);
        return image;
    }

private:
    sqlite3* FDb = nullptr;
    long FSteps = 0;
};

// What a view shows in place of an object: its old rows, rows without end or many of them,
// big values, a version row that passes, itself.
std::string ViewBody(const TObject& o, std::uint8_t pick)
{
    const std::string name = o.Name;
    switch (pick % 6) {
    case 0: return "SELECT * FROM lexoria_old_" + name;
    case 1: return "WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r) SELECT " + Repeated(o, "n") + " FROM r";
    case 2:
        return "WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r LIMIT 5000) SELECT " + Repeated(o, "n") +
               " FROM r";
    case 3: return "SELECT " + Repeated(o, "randomblob(100000)");
    case 4: return "SELECT 'version', 'lexoria-index-4' UNION ALL SELECT 'lengths', x'0100' UNION ALL SELECT * FROM lexoria_old_" + name;
    default: return "SELECT * FROM " + name;
    }
}

const char* TriggerBody(std::uint8_t pick)
{
    switch (pick % 4) {
    case 0: return "SELECT 1;";
    case 1: return "DELETE FROM meta;";
    case 2: return "SELECT RAISE(ABORT, 'x');";
    default: return "WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r) SELECT count(*) FROM r;";
    }
}

void Step(TBuilder& b, TInput& in, std::vector<std::pair<std::uint32_t, std::uint8_t>>& flips)
{
    switch (in.Byte() % 10) {
    case 0: {   // a byte of the file flipped, once the file is made
        const std::uint32_t at = in.Word();
        flips.emplace_back(at, in.Byte());
        break;
    }
    case 1: {   // a view under an object's name, the object moved aside
        const TObject& o = ObjectOf(in);
        const std::string name = o.Name;
        b.Exec("ALTER TABLE " + name + " RENAME TO lexoria_old_" + name + "; DROP INDEX IF EXISTS " + name + ";");
        b.Exec("CREATE VIEW " + name + (*o.Columns ? "(" + std::string(o.Columns) + ")" : "") + " AS " +
               ViewBody(o, in.Byte()) + ";");
        break;
    }
    case 2: {   // a trigger on an object
        const TObject& o = ObjectOf(in);
        static constexpr const char* Timing[] = {"BEFORE", "AFTER", "INSTEAD OF"};
        static constexpr const char* Event[] = {"INSERT", "UPDATE", "DELETE"};
        const std::uint8_t how = in.Byte();
        b.Exec("CREATE TRIGGER lexoria_t" + std::to_string(how) + " " + Timing[how % 3] + " " + Event[how / 3 % 3] +
               " ON " + o.Name + " BEGIN " + TriggerBody(in.Byte()) + " END;");
        break;
    }
    case 3: {   // a table, an index, a column or statistics more than a build makes
        const TObject& o = ObjectOf(in);
        const std::uint8_t what = in.Byte();
        const std::string column = Column(o, in.Byte());
        switch (what % 6) {
        case 0: b.Exec("CREATE TABLE IF NOT EXISTS lexoria_extra(x); INSERT INTO lexoria_extra VALUES (1);"); break;
        case 1: b.Exec("CREATE INDEX lexoria_i" + std::to_string(what) + " ON " + o.Name + "(" + column + ");"); break;
        case 2: b.Exec("CREATE INDEX lexoria_e" + std::to_string(what) + " ON " + o.Name + "(abs(" + column + ")) WHERE " + column + " > 0;"); break;
        case 3: b.Exec(std::string("ALTER TABLE ") + o.Name + " ADD COLUMN lexoria_c" + std::to_string(what) + " DEFAULT 7;"); break;
        case 4: b.Exec("ANALYZE;"); break;
        default: b.Exec("CREATE VIRTUAL TABLE lexoria_v" + std::to_string(what) + " USING fts5vocab(main, 'fts', 'row');"); break;
        }
        break;
    }
    case 4: {   // an entry of the schema rewritten behind SQLite's back
        static constexpr const char* Fields[] = {"sql", "type", "name", "tbl_name", "rootpage"};
        const TObject& o = ObjectOf(in);
        const char* field = Fields[in.Byte() % 5];
        b.Exec("PRAGMA writable_schema = ON;");
        b.WithValue(std::string("UPDATE sqlite_master SET ") + field + " = ?1 WHERE name = '" + o.Name + "'", in);
        b.Exec("PRAGMA writable_schema = OFF;");
        break;
    }
    case 5: {   // a value of a row of ours
        const TObject& o = ObjectOf(in);
        const std::string column = Column(o, in.Byte());
        const std::int64_t row = in.Byte();
        b.WithValue(std::string("UPDATE ") + o.Name + " SET " + column + " = ?1 WHERE " + o.Key + " IN (SELECT " + o.Key +
                        " FROM " + o.Name + " LIMIT 1 OFFSET ?2)",
                    in, row);
        break;
    }
    case 6: {   // a row taken away or one added
        const TObject& o = ObjectOf(in);
        const std::int64_t row = in.Byte();
        if (row % 2)
            b.Exec(std::string("DELETE FROM ") + o.Name + " WHERE " + o.Key + " IN (SELECT " + o.Key + " FROM " + o.Name +
                   " LIMIT 1 OFFSET " + std::to_string(row / 2) + ")");
        else
            b.WithValue(std::string("INSERT INTO ") + o.Name + "(" + Column(o, in.Byte()) + ") VALUES (?1)", in);
        break;
    }
    case 7: {   // the numbers of the file's header
        static constexpr const char* Pragmas[] = {"application_id", "user_version", "schema_version"};
        const char* pragma = Pragmas[in.Byte() % 3];
        b.Exec(std::string("PRAGMA ") + pragma + " = " + std::to_string(std::int32_t(in.Word())) + ";");
        break;
    }
    case 8: {   // a row of the text index itself, its lengths out of step with the kept ones
        const std::int64_t row = in.Byte() - 2;
        b.WithValue("INSERT INTO fts(rowid, body, label) VALUES (?2, ?1, 'art. 1')", in, row);
        break;
    }
    default: {   // SQL of the input's own; no other file is opened or written
        const std::string sql = in.Text();
        std::string lower(sql);
        for (char& c : lower) c = char(std::tolower(std::uint8_t(c)));
        if (lower.find("attach") == std::string::npos && lower.find("vacuum") == std::string::npos) b.Exec(sql);
        break;
    }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Fixture f;
    TInput in{data, size};
    // The first byte: where the search looks.
    const std::uint8_t how = in.Byte();
    std::vector<std::pair<std::uint32_t, std::uint8_t>> flips;
    std::string bytes;
    {
        TBuilder b(f.Index);
        for (int steps = 0; in.More() && steps < 16; ++steps) Step(b, in, flips);
        bytes = b.Image();
    }
    if (bytes.empty()) return 0;
    for (const auto& [at, mask] : flips) bytes[at % bytes.size()] ^= char(mask);

    static constexpr SearchScope Scopes[] = {SearchScope::Library, SearchScope::Codes, SearchScope::Journals,
                                             SearchScope::Document, SearchScope::OtherActs};
    const SearchScope scope = Scopes[how % 5];
    const std::string document = how / 5 % 2 ? "Dz.U.2005.12.345" : "Kodeks cywilny";
    const std::set<std::string> skip =
        how / 10 % 2 ? std::set<std::string>{f.Contents.Files.front().Path} : std::set<std::string>{};
    const std::size_t first = how / 20 % 2;
    // Words with forms too (from the forms table: "zmiana" is the dictionary form of "zmiany",
    // "nieruchomosci" the spelling of a word without its diacritics), in phrases and exclusions.
    static constexpr const char* Queries[] = {"ustawa", "\"kodeks reguluje\"", "zasiedz*", "kodeks -zmiany", "Dz.U.2005.12.345",
                                              "zmiana", "nieruchomosci", "\"wprowadzać zmiana\"", "ustawa -zmiana", "=ustawie"};
    // The reader alone: an answer or SQLite's error.
    try {
        TSearchIndex index(TSearchIndex::TImage{bytes});
        for (const char* q : Queries) {
            TQuery query = ParseQuery(q);
            index.AddForms(query);
            index.Search(query, scope, document, 20, skip);
        }
        index.ChangedBy({2005, 12, 345});
    } catch (const sql::Error&) {
    }
    // The program's way, the bytes as the index file: inspected against the library, searched
    // (from memory when the file cannot answer), the hits' snippets made from the library.
    // Nothing may escape but the refusal of a file that is not an index of ours.
    const fs::path file = f.Dir / "index.sqlite";
    std::ofstream(file, std::ios::binary | std::ios::trunc).write(bytes.data(), std::streamsize(bytes.size()));
    try {
        LibrarySearch search(*f.Library, file);
        for (const char* q : Queries) search.Search(ParseQuery(q), scope, document, first, 20);
        search.ChangedBy({2005, 12, 345});
    } catch (const NotAnIndexError&) {
    }
    return 0;
}
