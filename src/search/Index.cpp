#include "Index.h"

#include "DataFolder.h"
#include "FaultPoint.h"
#include "Forms.h"
#include "Library.h"
#include "Folding.h"
#include "Narzedzia.h"
#include "Ranking.h"
#include "Snippets.h"
#include "References.h"
#include "SafeWrite.h"

#include <algorithm>
#include <bit>
#include <array>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <optional>
#include <tuple>
#include <unistd.h>

namespace fs = std::filesystem;

namespace lexoria {

namespace {

// 4: the documents' first rows, the rows' lengths and the frequent words' row counts kept
// for ranking. 6: the words' dictionary forms beside them, cut by a tokenizer of our own.
// 7: the dictionary's forms of the library's words as typed without their diacritics.
constexpr const char* IndexVersion = "lexoria-index-7";
constexpr std::string_view IndexVersionStem = "lexoria-index-";

std::int64_t ModifiedSeconds(const fs::path& p)
{
    std::error_code ec;
    const auto t = fs::last_write_time(p, ec);
    if (ec) return 0;
    return std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count();
}

TIndexedFile Describe(const fs::path& p)
{
    std::error_code ec;
    const auto size = fs::file_size(p, ec);
    return {p.string(), ec ? -1 : std::int64_t(size), ModifiedSeconds(p)};
}

// The index's text of a provision: its folded tokens, UTF-8, one space between them, so that
// FTS5 cuts exactly the tokens that snippets mark. With a dictionary each word is followed by
// its dictionary forms, each after a "|" and marked (FormMark): "umowy|~umowa stron|~strona".
constexpr char ColocatedMark = '|';

std::string IndexText(std::string_view cp1250, const TPolishForms* forms)
{
    std::string out;
    out.reserve(cp1250.size() + cp1250.size() / (forms ? 1 : 8));
    std::size_t i = 0;
    while (i < cp1250.size()) {
        if (!IsWordByte(std::uint8_t(FoldChar(cp1250[i])))) {
            ++i;
            continue;
        }
        std::size_t j = i;
        while (j < cp1250.size() && IsWordByte(std::uint8_t(FoldChar(cp1250[j])))) ++j;
        if (!out.empty()) out.push_back(' ');
        for (std::size_t k = i; k < j; ++k) AppendUtf8(out, Cp1250ToUnicode(std::uint8_t(FoldChar(cp1250[k]))));
        if (forms)
            for (const std::string& stem : forms->Stems(cp1250.substr(i, j - i))) {
                out.push_back(ColocatedMark);
                out.push_back(FormMark);
                out += stem;
            }
        i = j;
    }
    return out;
}

// The index's tokenizer: a token runs up to the next space; within it, what follows a "|" is
// another token at the same position (a dictionary form). Queries are cut the same way. The
// text is made by IndexText, which has cut and folded the words already.
int WordsCreate(void*, const char**, int, Fts5Tokenizer** out)
{
    static int self = 0;
    *out = reinterpret_cast<Fts5Tokenizer*>(&self);
    return SQLITE_OK;
}

void WordsDelete(Fts5Tokenizer*) {}

int WordsTokenize(Fts5Tokenizer*, void* context, int, const char* text, int size,
                  int (*token)(void*, int, const char*, int, int, int))
{
    int i = 0;
    while (i < size) {
        if (text[i] == ' ') {
            ++i;
            continue;
        }
        int j = i;
        while (j < size && text[j] != ' ') ++j;
        // The word, then its forms at its position.
        int start = i;
        bool first = true;
        for (int k = i; k <= j; ++k) {
            if (k < j && text[k] != ColocatedMark) continue;
            if (k > start) {
                const int rc = token(context, first ? 0 : FTS5_TOKEN_COLOCATED, text + start, k - start, i, j);
                if (rc != SQLITE_OK) return rc;
                first = false;
            }
            start = k + 1;
        }
        i = j;
    }
    return SQLITE_OK;
}

int AddTokenizer(sqlite3* db)
{
    fts5_api* fts5 = nullptr;
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT fts5(?1)", -1, &s, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_bind_pointer(s, 1, &fts5, "fts5_api_ptr", nullptr);
    if (rc == SQLITE_OK) sqlite3_step(s);
    sqlite3_finalize(s);
    if (!fts5) return rc == SQLITE_OK ? SQLITE_ERROR : rc;
    static fts5_tokenizer words{WordsCreate, WordsDelete, WordsTokenize};
    return fts5->xCreateTokenizer(fts5, "lexoria_words", nullptr, &words, nullptr);
}

int AddTokenizerEverywhere(sqlite3* db, char**, const sqlite3_api_routines*) { return AddTokenizer(db); }

// The tokenizer on this connection, and on every connection opened from now on: whatever
// reads the index (a tool, a test) reads it with the tokenizer that wrote it.
void RegisterTokenizer(sql::Database& db)
{
    static const int once = sqlite3_auto_extension(reinterpret_cast<void (*)()>(AddTokenizerEverywhere));
    (void)once;
    if (const int rc = AddTokenizer(db.Handle()); rc != SQLITE_OK) throw sql::Error("lexoria_words", rc);
}

void CreateSchema(sql::Database& db)
{
    // The application id marks the file as ours, so that a path given for the index is never
    // mistaken for one when it holds something else.
    db.Exec(("PRAGMA application_id = " + std::to_string(IndexApplicationId) + ";").c_str());
    db.Exec("CREATE TABLE meta(key TEXT PRIMARY KEY, value TEXT);"
            "CREATE TABLE files(path TEXT, size INTEGER, modified INTEGER);"
            "CREATE TABLE documents(id INTEGER PRIMARY KEY, name BLOB, title TEXT, code INTEGER, year INTEGER,"
            " number INTEGER, position INTEGER, source TEXT, first INTEGER);"
            "CREATE TABLE provisions(id INTEGER PRIMARY KEY, doc INTEGER, kind INTEGER, line INTEGER,"
            " footnote INTEGER, label TEXT);"
            "CREATE TABLE citations(ref TEXT, provision INTEGER);"
            // The body first: FTS5 marks positions in any column but the first, and bodies hold
            // most of them.
            "CREATE VIRTUAL TABLE fts USING fts5(body, label, content='', columnsize=1,"
            " tokenize='lexoria_words');");
}


constexpr const char* CitationsIndex = "CREATE INDEX citations_ref ON citations(ref);";
constexpr const char* FrequentTable = "CREATE TABLE frequent(term TEXT PRIMARY KEY, rows INTEGER) WITHOUT ROWID;";
// Every word of the library (in small letters, UTF-8) with each of its dictionary forms
// (folded; '' for a word the dictionary does not know): a query's words find their forms
// here, and the written words of those forms, without loading the dictionary.
// Beside it, what the dictionary makes of each such word typed without its diacritics
// ("lupaszka" for "łupaszka"), when that is neither a word of the library nor a dictionary
// form: the question a query of it would ask of the dictionary, answered at the build, so
// that such a query need not load the dictionary. These spellings are no written words of
// their forms (the library does not hold them as such): they are kept apart from forms.
constexpr const char* FormsTable = "CREATE TABLE forms(word TEXT, stem TEXT, PRIMARY KEY(word, stem)) WITHOUT ROWID;"
                                   "CREATE INDEX forms_stem ON forms(stem);"
                                   "CREATE TABLE spellings(word TEXT, stem TEXT, PRIMARY KEY(word, stem)) WITHOUT ROWID;";

// Every entry of sqlite_master (type, name, table, SQL) that a build makes, in name order.
using TSchema = std::vector<std::array<std::string, 4>>;

TSchema ReadSchema(sql::Database& db)
{
    TSchema schema;
    sql::Statement s(db, "SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY name");
    while (s.Step()) schema.push_back({s.Text(0), s.Text(1), s.Text(2), s.Text(3)});
    return schema;
}

const TSchema& OurSchema()
{
    static const TSchema schema = [] {
        sql::Database db(":memory:", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
        RegisterTokenizer(db);
        CreateSchema(db);
        db.Exec(CitationsIndex);
        db.Exec(FrequentTable);
        db.Exec(FormsTable);
        return ReadSchema(db);
    }();
    return schema;
}

// An index file is outside bytes: whoever can write the cache folder can put there a file
// whose views and triggers run what they like, for as long as they like, at the first
// question. Such a file is no index of ours: nothing in it runs but our own statements over
// exactly the tables a build makes, and none of those for longer than ten seconds.
void OpenWarily(sql::Database& db, std::function<bool()> stop)
{
    sqlite3* h = db.Handle();
    RegisterTokenizer(db);
    sqlite3_db_config(h, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(h, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(h, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
    sqlite3_db_config(h, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
    db.WatchStatements(std::chrono::seconds(10), std::move(stop));
    sql::Statement id(db, "PRAGMA application_id");
    if (!id.Step() || id.Int(0) != IndexApplicationId) throw sql::Error("not an index of ours", SQLITE_NOTADB);
    if (ReadSchema(db) != OurSchema()) throw sql::Error("not the schema of an index of ours", SQLITE_CORRUPT);
}

// The journal references a footnote's lines cite, as the reference scanner names them
// ("2005.12.345"), each line scanned in both forms.
std::set<std::string> CitedReferences(const TStringList& lines)
{
    std::set<std::string> refs;
    for (const std::string& line : lines)
        for (const TJournalReference& r : ReferencesIn(line)) refs.insert(r.Name);
    return refs;
}


// Whether the index keeps its words' dictionary forms.
bool IndexHasForms(sql::Database& db)
{
    sql::Statement forms(db, "SELECT value FROM meta WHERE key = 'forms'");
    return forms.Step() && forms.Text(0) == "1";
}

} // namespace

fs::path DefaultIndexPath()
{
    const fs::path cache = XdgUserFolder("XDG_CACHE_HOME", ".cache");
    return (cache.empty() ? fs::path(".") / ".cache" : cache) / "lexoria" / "index.sqlite";
}

namespace {

// "Dz.U.2005.12.345.txt": a journal entry's file, 1 to 4 digits of year, 1 to 5 of number
// and of position (read by hand: a pattern costs more than the rest of describing a library
// of two thousand entries).
struct TEntryFile {
    int Year, Number, Position;
    std::string YearDigits;
};

std::optional<TEntryFile> ReadEntryFile(std::string_view file)
{
    constexpr std::string_view head = "Dz.U.", tail = ".txt";
    if (!file.starts_with(head) || !file.ends_with(tail)) return std::nullopt;
    std::string_view rest = file.substr(head.size(), file.size() - head.size() - tail.size());
    int values[3];
    std::string_view year;
    for (int part = 0; part < 3; ++part) {
        std::size_t n = 0;
        while (n < rest.size() && rest[n] >= '0' && rest[n] <= '9') ++n;
        if (n == 0 || n > (part == 0 ? 4u : 5u)) return std::nullopt;
        int v = 0;
        for (std::size_t i = 0; i < n; ++i) v = v * 10 + (rest[i] - '0');
        values[part] = v;
        if (part == 0) year = rest.substr(0, n);
        rest.remove_prefix(n);
        if (part < 2) {
            if (rest.empty() || rest.front() != '.') return std::nullopt;
            rest.remove_prefix(1);
        }
    }
    if (!rest.empty()) return std::nullopt;
    return TEntryFile{values[0], values[1], values[2], std::string(year)};
}

} // namespace

TLibraryContents DescribeLibrary(TPliki& pliki, const fs::path& dataFolder, const fs::path& dictionary)
{
    TLibraryContents lib;
    TStringList mainLines, footnoteLines, catalogue;
    TPlik plik;
    pliki.LoadDocument(dataFolder, CatalogueProbe, mainLines, footnoteLines, plik, LineMode::Collect,
                       BlockRead::CatalogueOnly, catalogue);
    const std::string codes = (dataFolder / "Lexoria.rdu").string();
    for (std::size_t i = 0; i < catalogue.size(); ++i)
        if (!catalogue[i].empty()) lib.Documents.push_back({catalogue[i], Cp1250ToUtf8(catalogue[i]), int(i), 0, 0, 0, codes});
    const fs::path held = dataFolder / "Dzienniki Ustaw";
    std::vector<TLibraryDocument> journals;
    std::vector<fs::path> files;
    std::error_code ec;
    for (fs::directory_iterator it(held, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string file = it->path().filename().string();
        const std::optional<TEntryFile> e = ReadEntryFile(file);
        if (!e || !it->is_regular_file(ec)) continue;
        TLibraryDocument d;
        d.Year = e->Year;
        d.Number = e->Number;
        d.Position = e->Position;
        d.Name = file.substr(0, file.size() - 4);
        d.Source = (dataFolder / (e->YearDigits + ".rdu")).string();
        journals.push_back(std::move(d));
        files.push_back(it->path());
    }
    // An other act is named by its title, an entry of the Journal by its reference.
    const std::vector<std::string> titles = OtherActTitles(files);
    for (std::size_t i = 0; i < journals.size(); ++i)
        journals[i].Title = titles[i].empty() ? journals[i].Name : Cp1250ToUtf8(titles[i]);
    std::sort(journals.begin(), journals.end(), [](const TLibraryDocument& a, const TLibraryDocument& b) {
        return std::tie(a.Year, a.Number, a.Position) < std::tie(b.Year, b.Number, b.Position);
    });
    lib.Documents.insert(lib.Documents.end(), journals.begin(), journals.end());
    std::vector<fs::path> volumes;
    for (fs::directory_iterator it(dataFolder, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().extension() == ".rdu") volumes.push_back(it->path());
    std::sort(volumes.begin(), volumes.end());
    for (const fs::path& v : volumes) lib.Files.push_back(Describe(v));
    lib.Files.push_back(Describe(dictionary));
    // The list of held entries: a new or removed entry changes what is indexed.
    TIndexedFile list{held.string(), std::int64_t(journals.size()), ModifiedSeconds(held)};
    lib.Files.push_back(list);
    return lib;
}

namespace {

// A current index holds the library's documents as a build wrote them. Rows that name
// others (a number no reference can have, another code's name) would give hits that cannot
// be opened or that lead to the wrong text: such a file is damaged, whatever its files say.
bool SameDocuments(sql::Database& db, const TLibraryContents& library)
{
    sql::Statement docs(db, "SELECT id, name, title, code, year, number, position, source FROM documents ORDER BY id");
    std::size_t i = 0;
    for (; docs.Step(); ++i) {
        if (i >= library.Documents.size()) return false;
        const TLibraryDocument& d = library.Documents[i];
        if (docs.Int(0) != std::int64_t(i + 1) || docs.Text(1) != d.Name || docs.Text(2) != d.Title || docs.Int(3) != d.Code ||
            docs.Int(4) != d.Year || docs.Int(5) != d.Number || docs.Int(6) != d.Position || docs.Text(7) != d.Source)
            return false;
    }
    return i == library.Documents.size();
}

} // namespace

IndexState InspectIndex(const fs::path& index, const TLibraryContents& library, std::set<std::string>* stale,
                        const std::function<bool()>& stop)
{
    std::error_code ec;
    if (!fs::exists(index, ec)) return IndexState::Missing;
    try {
        sql::Database db(index.string(), SQLITE_OPEN_READONLY, sql::Database::Mode::Immutable);
        db.BusyTimeout(2000);
        OpenWarily(db, stop);
        sql::Statement version(db, "SELECT value FROM meta WHERE key = 'version'");
        if (!version.Step()) return IndexState::Damaged;
        // An index of another version of this program is no damage: it is built anew, in place.
        if (version.Text(0) != IndexVersion)
            return version.Text(0).starts_with(IndexVersionStem) ? IndexState::Missing : IndexState::Damaged;
        // An index made without the dictionary of forms, now that there is one (or the other
        // way round), is built anew as one of another version would be.
        if (IndexHasForms(db) != TPolishForms::Available()) return IndexState::Missing;
        std::vector<TIndexedFile> recorded;
        sql::Statement files(db, "SELECT path, size, modified FROM files ORDER BY rowid");
        while (files.Step()) recorded.push_back({files.Text(0), files.Int(1), files.Int(2)});
        if (recorded == library.Files) return SameDocuments(db, library) ? IndexState::Current : IndexState::Damaged;
        if (stale) {
            // The volumes that changed. The last two records are the dictionary and the list
            // of held entries: when either changed, every volume is stale.
            const auto lastTwo = [](const std::vector<TIndexedFile>& files) {
                return std::vector<TIndexedFile>(files.end() - std::ptrdiff_t(std::min<std::size_t>(2, files.size())), files.end());
            };
            const bool all = lastTwo(recorded) != lastTwo(library.Files);
            std::map<std::string, TIndexedFile> before;
            for (const TIndexedFile& f : recorded) before[f.Path] = f;
            for (const TIndexedFile& f : library.Files) {
                const auto it = before.find(f.Path);
                if (all || it == before.end() || it->second != f) stale->insert(f.Path);
            }
            if (all)
                for (const TIndexedFile& f : recorded) stale->insert(f.Path);
        }
        return IndexState::Stale;
    } catch (const sql::Error& e) {
        if (e.Busy()) throw;
        return IndexState::Damaged;
    }
}

void BuildIndexInto(sql::Database& db, TPliki& pliki, const fs::path& dataFolder, const TLibraryContents& library,
                    const std::function<void(int)>& progress, const std::function<bool()>& cancelled)
{
    db.Exec("PRAGMA synchronous = OFF; PRAGMA cache_size = -65536;");
    RegisterTokenizer(db);
    CreateSchema(db);
    const TPolishForms* forms = TPolishForms::Shared();
    // No merging while the documents go in: one merge at the end costs less than many.
    db.Exec("INSERT INTO fts(fts, rank) VALUES ('automerge', 0);"
            "INSERT INTO fts(fts, rank) VALUES ('hashsize', 268435456);"
            "INSERT INTO fts(fts, rank) VALUES ('pgsz', 4050);");
    db.Exec("BEGIN");
    {
        sql::Statement meta(db, "INSERT INTO meta VALUES ('version', ?1)");
        meta.Bind(1, std::string_view(IndexVersion)).Run();
        if (forms) db.Exec("INSERT INTO meta VALUES ('forms', '1')");
        sql::Statement file(db, "INSERT INTO files VALUES (?1, ?2, ?3)");
        for (const TIndexedFile& f : library.Files) file.Bind(1, f.Path).Bind(2, f.Size).Bind(3, f.Modified).Run();
        sql::Statement doc(db, "INSERT INTO documents VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)");
        sql::Statement prov(db, "INSERT INTO provisions VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
        sql::Statement text(db, "INSERT INTO fts(rowid, body, label) VALUES (?1, ?3, ?2)");
        sql::Statement cite(db, "INSERT INTO citations VALUES (?1, ?2)");
        std::int64_t id = 0;
        int shown = -1;
        for (std::size_t d = 0; d < library.Documents.size(); ++d) {
            if (cancelled && cancelled()) throw std::runtime_error("cancelled");
            const TLibraryDocument& entry = library.Documents[d];
            doc.Bind(1, std::int64_t(d + 1)).BindBlob(2, entry.Name).Bind(3, entry.Title).Bind(4, std::int64_t(entry.Code));
            doc.Bind(5, std::int64_t(entry.Year)).Bind(6, std::int64_t(entry.Number)).Bind(7, std::int64_t(entry.Position));
            // A document's provisions take the rowids from its first on, one after another.
            doc.Bind(8, entry.Source).Bind(9, id + 1).Run();
            TStringList mainLines, footnoteLines, catalogue;
            TPlik plik;
            if (entry.VersionFile.empty()) {
                pliki.LoadDocument(dataFolder, entry.Name, mainLines, footnoteLines, plik, LineMode::Collect,
                                   BlockRead::Block, catalogue);
            } else {
                SilentSink silent;
                DecodeSourceFile(entry.VersionFile, silent, LineMode::Collect, mainLines, footnoteLines, plik);
            }
            for (const TProvision& p : SplitProvisions(plik, footnoteLines, entry.Title)) {
                ++id;
                prov.Bind(1, id).Bind(2, std::int64_t(d + 1)).Bind(3, std::int64_t(p.Kind)).Bind(4, std::int64_t(p.Line));
                prov.Bind(5, std::int64_t(p.Footnote)).Bind(6, p.Label).Run();
                std::string label;
                Utf8ToCp1250(p.Label, label);
                text.Bind(1, id).Bind(2, IndexText(label, forms)).Bind(3, IndexText(ProvisionText(p), forms)).Run();
                if (p.Kind == ProvisionKind::Footnote)
                    for (const std::string& ref : CitedReferences(p.Lines)) cite.Bind(1, CanonicalReference(ref)).Bind(2, id).Run();
            }
            const int percent = int((d + 1) * 100 / library.Documents.size());
            if (progress && percent != shown) progress(shown = percent);
        }
    }
    db.Exec(CitationsIndex);
    db.Exec("INSERT INTO fts(fts) VALUES ('optimize');");
    // Every row's length in one small record, read whole at the first search: FTS5 would
    // look each up in its own table, row by row.
    const std::vector<std::uint16_t> lengths = ReadRowLengths(db);
    std::string bytes(lengths.size() * 2, '\0');
    for (std::size_t i = 0; i < lengths.size(); ++i) {
        bytes[2 * i] = char(lengths[i] & 0xFF);
        bytes[2 * i + 1] = char(lengths[i] >> 8);
    }
    sql::Statement keep(db, "INSERT INTO meta VALUES ('lengths', ?1)");
    keep.BindBlob(1, bytes).Run();
    // How many rows hold each frequent word, for ranking: FTS5 would count them afresh for
    // every query, reading the word's whole list of rows.
    db.Exec(("CREATE VIRTUAL TABLE temp.lexoria_build_vocab USING fts5vocab(main, 'fts', 'row');"
            + std::string(FrequentTable) +
            "INSERT INTO frequent SELECT term, doc FROM temp.lexoria_build_vocab WHERE doc >= 1000;"
            "DROP TABLE temp.lexoria_build_vocab;" + FormsTable).c_str());
    if (forms) {
        std::vector<std::pair<std::string, std::vector<std::string>>> words;
        forms->ForEachKnown([&](const std::string& word, const std::vector<std::string>& stems) { words.emplace_back(word, stems); });
        std::set<std::string> known; // UTF-8: the words and their forms
        for (const auto& [word, stems] : words) known.insert(stems.begin(), stems.end());
        sql::Statement form(db, "INSERT OR IGNORE INTO forms VALUES (?1, ?2)");
        // A word without forms is kept with the form '' (bound as text: a null is no key),
        // unless it is a form of another word: a query of it takes it as that form.
        const std::string_view none("");
        for (const auto& [word, stems] : words) {
            const std::string utf8 = Cp1250ToUtf8(word);
            if (stems.empty() && !known.count(utf8)) form.Bind(1, utf8).Bind(2, none).Run();
            for (const std::string& stem : stems) form.Bind(1, utf8).Bind(2, stem).Run();
        }
        for (const auto& [word, stems] : words) known.insert(Cp1250ToUtf8(word));
        sql::Statement spelling(db, "INSERT OR IGNORE INTO spellings VALUES (?1, ?2)");
        for (const auto& [word, stems] : words) {
            const std::string folded = Fold(word);
            const std::string utf8 = Cp1250ToUtf8(folded);
            if (!known.insert(utf8).second) continue;
            const std::vector<std::string> spelled = forms->Stems(folded, false);
            if (spelled.empty()) spelling.Bind(1, utf8).Bind(2, none).Run();
            for (const std::string& stem : spelled) spelling.Bind(1, utf8).Bind(2, stem).Run();
        }
    }
    db.Exec("COMMIT");
}

bool BuildIndexFile(const fs::path& path, TPliki& pliki, const fs::path& dataFolder, const TLibraryContents& library,
                    const std::function<void(int)>& progress, const std::function<bool()>& cancelled)
{
    // An index kept as a link elsewhere stays a link: the new file goes beside its target.
    const fs::path target = FollowLinks(path);
    std::error_code ec;
    TReplacement out(target, ec, ".new-" + std::to_string(getpid()) + "-");
    if (ec) throw std::runtime_error("Nie można zapisać indeksu " + target.string() + ": " + SystemReason(ec.value()));
    const std::string temp = out.TemporaryPath().string();
    try {
        {
            sql::Database db(temp, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW);
            // A build as long as the library needs, but no longer than its owner wants.
            if (cancelled) db.WatchStatements(sql::Watch::Clock::duration::max(), cancelled);
            db.Exec("PRAGMA journal_mode = WAL;");
            BuildIndexInto(db, pliki, dataFolder, library, progress, cancelled);
            FaultPoint("index-built");
            // One file again before it moves: a WAL file goes by the database's name.
            db.Exec("PRAGMA wal_checkpoint(TRUNCATE); PRAGMA journal_mode = DELETE;");
        }
        if ((ec = out.Commit("index")))
            throw std::runtime_error("Nie można zapisać indeksu " + target.string() + ": " + SystemReason(ec.value()));
        return true;
    } catch (...) {
        for (const char* suffix : {"-wal", "-shm", "-journal"}) fs::remove(temp + suffix, ec);
        out.Discard();
        if (cancelled && cancelled()) return false;
        throw;
    }
}

bool SetAsideIndex(const fs::path& path)
{
    // Never over a file set aside before: the first free name of .damaged, .damaged.1, ...
    std::error_code ec;
    for (int n = 0; n < 1000; ++n) {
        const fs::path aside = path.string() + ".damaged" + (n ? "." + std::to_string(n) : std::string());
        if (fs::exists(fs::symlink_status(aside, ec))) continue;
        fs::rename(path, aside, ec);
        return !ec;
    }
    return false;
}

struct TSearchIndex::TTables {
    std::vector<std::uint16_t> Lengths;
    struct TDocument {
        std::string Name, Title, Source;
        int Code = -1, Year = 0, Number = 0, Position = 0;
    };
    std::vector<TDocument> Documents;   // by id - 1
    std::vector<std::int64_t> First;    // each document's first rowid
    bool Vocabulary = false;            // temp.lexoria_vocab made
};

TSearchIndex::TSearchIndex(const fs::path& path, std::function<bool()> stop)
    : FDb(path.string(), SQLITE_OPEN_READONLY, sql::Database::Mode::Immutable)
{
    FDb.BusyTimeout(2000);
    OpenWarily(FDb, std::move(stop));
    // Pages read through a mapping of the file, not copied by a read call each: a build
    // never writes an index in place (it replaces the file whole), so the mapping stays valid.
    FDb.Exec("PRAGMA mmap_size = 4294967296;");
    sql::Statement version(FDb, "SELECT value FROM meta WHERE key = 'version'");
    if (!version.Step() || version.Text(0) != IndexVersion) throw sql::Error("not an index of this version", SQLITE_NOTADB);
    RegisterCollect(FDb);
    FForms = IndexHasForms(FDb);
}

TSearchIndex::TSearchIndex(TImage image) : FDb(":memory:", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)
{
    const auto size = sqlite3_int64(image.Bytes.size());
    auto* copy = static_cast<unsigned char*>(sqlite3_malloc64(sqlite3_uint64(std::max<sqlite3_int64>(size, 1))));
    if (!copy) throw sql::Error("out of memory", SQLITE_NOMEM);
    std::memcpy(copy, image.Bytes.data(), image.Bytes.size());
    const int rc = sqlite3_deserialize(FDb.Handle(), "main", copy, size, size,
                                       SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_READONLY);
    if (rc != SQLITE_OK) throw sql::Error("not an index", rc);
    OpenWarily(FDb, {});
    sql::Statement version(FDb, "SELECT value FROM meta WHERE key = 'version'");
    if (!version.Step() || version.Text(0) != IndexVersion) throw sql::Error("not an index of this version", SQLITE_NOTADB);
    RegisterCollect(FDb);
    FForms = IndexHasForms(FDb);
}

TSearchIndex::~TSearchIndex() = default;

TSearchIndex::TTables& TSearchIndex::Tables()
{
    if (FTables) return *FTables;
    auto t = std::make_unique<TTables>();
    sql::Statement lengths(FDb, "SELECT value FROM meta WHERE key = 'lengths'");
    if (lengths.Step()) {
        // Two bytes a row, the low one first: on such a machine the bytes are the numbers and
        // go straight from the record into place (a megabyte for a library of 100 MB, read
        // at every start of the command line).
        const auto* bytes = static_cast<const std::uint8_t*>(sqlite3_column_blob(lengths.Handle(), 0));
        const std::size_t size = std::size_t(sqlite3_column_bytes(lengths.Handle(), 0));
        t->Lengths.resize(size / 2);
        if constexpr (std::endian::native == std::endian::little) {
            if (!t->Lengths.empty()) std::memcpy(t->Lengths.data(), bytes, t->Lengths.size() * 2);
        } else {
            for (std::size_t i = 0; i < t->Lengths.size(); ++i)
                t->Lengths[i] = std::uint16_t(bytes[2 * i] | bytes[2 * i + 1] << 8);
        }
    }
    sql::Statement docs(FDb, "SELECT id, name, title, code, year, number, position, source, first FROM documents ORDER BY id");
    while (docs.Step()) {
        // Ids run from 1 without gaps, as the build gives them.
        if (docs.Int(0) != std::int64_t(t->Documents.size()) + 1) throw sql::Error("documents out of order", SQLITE_CORRUPT);
        t->Documents.push_back({docs.Text(1), docs.Text(2), docs.Text(7), int(docs.Int(3)), int(docs.Int(4)),
                                int(docs.Int(5)), int(docs.Int(6))});
        t->First.push_back(docs.Int(8));
    }
    FTables = std::move(t);
    return *FTables;
}

TSearchIndex::TSearchIndex(TPliki& pliki, const fs::path& dataFolder, const TLibraryContents& library)
    : FDb(":memory:", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)
{
    BuildIndexInto(FDb, pliki, dataFolder, library);
    RegisterCollect(FDb);
    FForms = IndexHasForms(FDb);
}

TSearchResults TSearchIndex::Search(const TQuery& query, SearchScope scope, const std::string& documentName,
                                    std::size_t limit, const std::set<std::string>& skip)
{
    TSearchResults results;
    std::string skipped = "[";
    for (const std::string& s : skip) {
        if (skipped.size() > 1) skipped += ",";
        skipped += "\"";
        for (char c : s) {
            if (c == '"' || c == '\\') skipped += '\\';
            skipped += c;
        }
        skipped += "\"";
    }
    skipped += "]";
    const std::string where = " AND (?2 = 0 OR (?2 = 1 AND d.code >= 0) OR (?2 = 2 AND d.code < 0) OR (?2 = 3 AND d.name = ?3) OR (?2 = 4 AND d.code < 0 AND d.title <> d.name))"
                              " AND d.source NOT IN (SELECT value FROM json_each(?4))";
    const std::string order = " ORDER BY d.code < 0, d.code, d.year, d.number, d.position, p.line, p.kind, p.footnote";
    const std::string columns = "SELECT d.id, d.name, d.title, p.kind, p.label, p.line, p.footnote ";
    const auto bindScope = [&](sql::Statement& s) {
        s.Bind(2, std::int64_t(scope)).BindBlob(3, documentName).Bind(4, skipped);
    };
    const auto read = [&](sql::Statement& s) {
        TSearchHit h;
        h.Document = s.Int(0);
        h.DocumentName = s.Text(1);
        h.DocumentTitle = s.Text(2);
        h.Kind = ProvisionKind(s.Int(3));
        h.Label = s.Text(4);
        h.Line = std::int32_t(s.Int(5));
        h.Footnote = std::int32_t(s.Int(6));
        return h;
    };
    if (query.Reference) {
        const TJournalRef& ref = *query.Reference;
        sql::Statement entry(FDb, columns + "FROM documents d JOIN provisions p ON p.doc = d.id AND p.id ="
                                             " (SELECT min(id) FROM provisions WHERE doc = d.id)"
                                             " WHERE d.code < 0 AND d.year = ?5 AND d.number = ?6 AND d.position = ?7" + where);
        bindScope(entry);
        entry.Bind(5, std::int64_t(ref.Year)).Bind(6, std::int64_t(ref.Number)).Bind(7, std::int64_t(ref.Position));
        while (entry.Step()) {
            TSearchHit h = read(entry);
            h.Kind = ProvisionKind::Provision;
            h.Line = 0;
            h.Footnote = 0;
            h.Label = h.DocumentTitle;
            results.Hits.push_back(std::move(h));
        }
        results.Total = std::int64_t(results.Hits.size());
        sql::Statement count(FDb, "SELECT count(DISTINCT p.id) FROM citations c JOIN provisions p ON p.id = c.provision"
                                  " JOIN documents d ON d.id = p.doc WHERE c.ref = ?1" + where);
        count.Bind(1, ref.Name());
        bindScope(count);
        if (count.Step()) results.Total += count.Int(0);
        sql::Statement cites(FDb, columns + "FROM provisions p JOIN documents d ON d.id = p.doc WHERE p.id IN"
                                            " (SELECT provision FROM citations WHERE ref = ?1)" + where + order +
                                            " LIMIT ?5");
        cites.Bind(1, ref.Name());
        bindScope(cites);
        cites.Bind(5, std::int64_t(limit));
        while (results.Hits.size() < limit && cites.Step()) results.Hits.push_back(read(cites));
        if (results.Hits.size() > limit) results.Hits.resize(limit);
        return results;
    }
    return SearchWords(query, scope, documentName, limit, skip);
}

// The words of a query, ranked as ORDER BY bm25(fts, 1.0, 10.0) ranks them (see Ranking.h),
// ties in document order. Over the whole library the answer is what it has always been:
// the best limit + 64 rows by rank (among equal ranks the earlier rows), ordered by rank and
// then by document; within a scope, the best by rank and then by document.
TSearchResults TSearchIndex::SearchWords(const TQuery& query, SearchScope scope, const std::string& documentName,
                                         std::size_t limit, const std::set<std::string>& skip)
{
    TTables& t = Tables();
    TSearchResults results;
    const bool whole = scope == SearchScope::Library && skip.empty();
    std::vector<char> allowed;
    std::int64_t from = 0, to = std::numeric_limits<std::int64_t>::max();
    if (!whole) {
        allowed.resize(t.Documents.size());
        bool any = false;
        for (std::size_t i = 0; i < t.Documents.size(); ++i) {
            const TTables::TDocument& d = t.Documents[i];
            const bool in = (scope == SearchScope::Library || (scope == SearchScope::Codes && d.Code >= 0) ||
                             (scope == SearchScope::Journals && d.Code < 0) ||
                             (scope == SearchScope::OtherActs && d.Code < 0 && d.Title != d.Name) ||
                             (scope == SearchScope::Document && d.Name == documentName)) &&
                            !skip.count(d.Source);
            allowed[i] = in;
            if (in && scope == SearchScope::Document) {
                // One document's rows are one run of rowids: the index is asked for those only.
                const std::int64_t end = i + 1 < t.First.size() ? t.First[i + 1] - 1 : std::numeric_limits<std::int64_t>::max();
                from = any ? std::min(from, t.First[i]) : t.First[i];
                to = any ? std::max(to, end) : end;
                any = true;
            }
        }
        if (scope == SearchScope::Document && !any) return results;
    }

    // The query's phrases in the order FTS5 numbers them: the groups' terms, then the
    // excluded ones, each term's alternatives in turn (see Alternatives). A single word's row
    // count is in the vocabulary; an excluded phrase never occurs in a matching row, so its
    // weight never counts. A term's written form weighs more than its other forms, so that
    // the rows holding the form as it was typed come first.
    const TQuery q = FForms ? query : WithoutForms(query);
    std::vector<TQueryTerm> phrases;
    std::vector<double> boost;
    bool boosted = false;
    for (const auto& group : q.Groups)
        for (const TQueryTerm& term : group) {
            std::vector<TQueryTerm> alternatives = Alternatives(term);
            for (std::size_t i = 0; i < alternatives.size(); ++i) {
                phrases.push_back(std::move(alternatives[i]));
                boost.push_back(i == 0 && alternatives.size() > 1 ? WrittenFormWeight : 1.0);
                boosted = boosted || boost.back() != 1.0;
            }
        }
    const std::size_t counted = phrases.size();
    for (const TQueryTerm& term : q.Excluded)
        for (TQueryTerm& a : Alternatives(term)) phrases.push_back(std::move(a));
    TCollect c;
    c.Lengths = &t.Lengths;
    c.DocumentFirst = &t.First;
    c.Allowed = whole ? nullptr : &allowed;
    c.Keep = limit == 0 ? 0 : whole ? limit + 64 : limit;
    c.PhraseHits.assign(phrases.size(), -1);
    if (boosted) {
        boost.resize(phrases.size(), 1.0);
        c.Boost = boost;
    }
    for (std::size_t i = counted; i < phrases.size(); ++i) c.PhraseHits[i] = 0;
    for (std::size_t i = 0; i < counted; ++i) {
        const TQueryTerm& term = phrases[i];
        if (term.Tokens.size() != 1 || term.Prefix) continue;
        // A frequent word's count was kept when the index was built; a rarer one's list of
        // rows is short enough to count now.
        const TPrepared frequentUse = Prepared("SELECT rows FROM frequent WHERE term = ?1");
        sql::Statement& frequent = *frequentUse;
        frequent.Bind(1, term.Tokens[0]);
        if (frequent.Step()) {
            c.PhraseHits[i] = frequent.Int(0);
            continue;
        }
        if (!t.Vocabulary) {
            FDb.Exec("CREATE VIRTUAL TABLE IF NOT EXISTS temp.lexoria_vocab USING fts5vocab(main, 'fts', 'row')");
            t.Vocabulary = true;
        }
        const TPrepared vocabUse = Prepared("SELECT doc FROM temp.lexoria_vocab WHERE term = ?1");
        sql::Statement& vocab = *vocabUse;
        vocab.Bind(1, term.Tokens[0]);
        c.PhraseHits[i] = vocab.Step() ? vocab.Int(0) : 0;
    }
    // One phrase alone whose row count is not known: it is ranked without its weight, which
    // scales every score alike, and weighed afterwards, when the pass has counted it.
    std::size_t weighLater = phrases.size();
    if (counted == 1 && c.PhraseHits[0] < 0) {
        c.Unscaled = true;
        c.PhraseHits[0] = 0;
        weighLater = 0;
    }

    const std::string match = FtsExpression(q);
    std::string sql = c.Keep == 0 && whole ? "SELECT count(*) FROM fts WHERE fts MATCH ?1"
                                           : "SELECT count(*) FROM fts WHERE fts MATCH ?1 AND lexoria_collect(fts, ?2)";
    if (scope == SearchScope::Document) sql += " AND rowid BETWEEN ?3 AND ?4";
    const TPrepared passUse = Prepared(sql);
    sql::Statement& pass = *passUse;
    pass.Bind(1, match);
    if (!(c.Keep == 0 && whole) && sqlite3_bind_pointer(pass.Handle(), 2, &c, "lexoria_collect", nullptr) != SQLITE_OK)
        throw sql::Error("lexoria_collect", SQLITE_ERROR);
    if (scope == SearchScope::Document) pass.Bind(3, from).Bind(4, to);
    if (pass.Step()) results.Total = pass.Int(0);
    if (c.Candidates.empty()) return results;

    // The scores as bm25() gives them (it answers their negatives: smaller is better).
    struct TCandidate {
        double Rank;
        std::int64_t Row;
    };
    std::vector<TCandidate> candidates;
    candidates.reserve(c.Candidates.size());
    if (weighLater < phrases.size()) {
        std::int64_t hits = results.Total;
        if (!whole || phrases.size() > 1) {
            TQuery alone;
            alone.Groups.push_back({phrases[weighLater]});
            const TPrepared countUse = Prepared("SELECT count(*) FROM fts WHERE fts MATCH ?1");
            sql::Statement& count = *countUse;
            count.Bind(1, FtsExpression(alone));
            hits = count.Step() ? count.Int(0) : 0;
        }
        const double idf = Bm25Idf(c.Rows, hits);
        for (const auto& [g, row] : c.Candidates) candidates.push_back({-1.0 * (0.0 + idf * g), row});
    } else {
        for (const auto& [score, row] : c.Candidates) candidates.push_back({-1.0 * score, row});
    }
    std::sort(candidates.begin(), candidates.end(),
              [](const TCandidate& a, const TCandidate& b) { return std::tie(a.Rank, a.Row) < std::tie(b.Rank, b.Row); });
    if (whole && candidates.size() > c.Keep) candidates.resize(c.Keep);
    // Rows of equal rank are ordered by document: the ranks that reach into the first limit
    // rows are looked up whole.
    std::size_t needed = 0;
    while (needed < candidates.size() && (needed < limit || (needed > 0 && candidates[needed].Rank == candidates[needed - 1].Rank)))
        ++needed;
    candidates.resize(needed);

    struct THit {
        double Rank;
        TSearchHit Hit;
        std::tuple<bool, int, int, int, int, std::int32_t, int, std::int32_t> Key;
    };
    std::vector<THit> found;
    const TPrepared provisionUse = Prepared("SELECT doc, kind, label, line, footnote FROM provisions WHERE id = ?1");
    sql::Statement& provision = *provisionUse;
    for (const TCandidate& cand : candidates) {
        provision.Bind(1, cand.Row);
        if (!provision.Step()) throw sql::Error("a row without its provision", SQLITE_CORRUPT);
        const std::int64_t doc = provision.Int(0);
        if (doc < 1 || std::size_t(doc) > t.Documents.size()) throw sql::Error("a provision without its document", SQLITE_CORRUPT);
        const TTables::TDocument& d = t.Documents[std::size_t(doc - 1)];
        THit h;
        h.Rank = cand.Rank;
        h.Hit.Document = doc;
        h.Hit.DocumentName = d.Name;
        h.Hit.DocumentTitle = d.Title;
        h.Hit.Kind = ProvisionKind(provision.Int(1));
        h.Hit.Label = provision.Text(2);
        h.Hit.Line = std::int32_t(provision.Int(3));
        h.Hit.Footnote = std::int32_t(provision.Int(4));
        h.Key = {d.Code < 0, d.Code, d.Year, d.Number, d.Position, h.Hit.Line, int(h.Hit.Kind), h.Hit.Footnote};
        found.push_back(std::move(h));
        provision.Reset();
    }
    std::sort(found.begin(), found.end(),
              [](const THit& a, const THit& b) { return std::tie(a.Rank, a.Key) < std::tie(b.Rank, b.Key); });
    for (std::size_t i = 0; i < found.size() && i < limit; ++i) results.Hits.push_back(std::move(found[i].Hit));
    return results;
}

TSearchIndex::TPrepared TSearchIndex::Prepared(const std::string& sql)
{
    std::unique_ptr<sql::Statement>& s = FPrepared[sql];
    if (!s) s = std::make_unique<sql::Statement>(FDb, sql);
    s->Reset(); // a use that an error ended may have left it mid-way
    return TPrepared(*s);
}

void TSearchIndex::AddForms(TQuery& query)
{
    if (!FForms || query.Exact) return;
    const TPrepared stemsUse = Prepared("SELECT stem FROM forms WHERE word = ?1");
    sql::Statement& stems = *stemsUse;
    const TPrepared writtenUse = Prepared("SELECT DISTINCT word FROM forms WHERE stem = ?1");
    sql::Statement& written = *writtenUse;
    const TPrepared lemmaUse = Prepared("SELECT 1 FROM forms WHERE stem = ?1 LIMIT 1");
    sql::Statement& lemma = *lemmaUse;
    const TPrepared spellingUse = Prepared("SELECT stem FROM spellings WHERE word = ?1");
    sql::Statement& spelling = *spellingUse;
    const auto add = [&](TQueryTerm& term) {
        term.Forms.clear();
        term.Variants.clear();
        if (term.Exact || term.Prefix || term.Written.size() != term.Tokens.size()) return;
        for (const std::string& w : term.Written) {
            // The index's own reading of a word of the library; the dictionary's for another.
            stems.Bind(1, Cp1250ToUtf8(LowerCase(w)));
            bool known = false;
            std::vector<std::string> forms;
            while (stems.Step()) {
                known = true;
                if (std::string stem = stems.Text(0); !stem.empty()) forms.push_back(std::move(stem));
            }
            stems.Reset();
            // A word the library does not hold: most often a dictionary form typed as such
            // ("kara", where the library has "kary" and "karą"), which is a form of itself;
            // any other is asked of the dictionary, which then loads (a tenth of a second).
            if (!known) {
                const std::string folded = Cp1250ToUtf8(Fold(w));
                lemma.Bind(1, folded);
                const bool isLemma = lemma.Step();
                lemma.Reset();
                if (isLemma) {
                    forms.push_back(folded);
                } else {
                    // A word of the library typed without its diacritics: the build asked the
                    // dictionary already.
                    spelling.Bind(1, Cp1250ToUtf8(LowerCase(w)));
                    bool asked = false;
                    while (spelling.Step()) {
                        asked = true;
                        if (std::string stem = spelling.Text(0); !stem.empty()) forms.push_back(std::move(stem));
                    }
                    spelling.Reset();
                    if (!asked)
                        if (const TPolishForms* dictionary = TPolishForms::Shared()) forms = dictionary->Stems(w);
                }
            }
            std::vector<std::string> variants;
            for (const std::string& stem : forms) {
                written.Bind(1, stem);
                while (written.Step()) {
                    std::string cp;
                    if (Utf8ToCp1250(written.Text(0), cp)) variants.push_back(Cp1250ToUtf8(Fold(cp)));
                }
                written.Reset();
            }
            std::sort(variants.begin(), variants.end());
            variants.erase(std::unique(variants.begin(), variants.end()), variants.end());
            term.Forms.push_back(std::move(forms));
            term.Variants.push_back(std::move(variants));
        }
    };
    for (auto& group : query.Groups)
        for (TQueryTerm& term : group) add(term);
    for (TQueryTerm& term : query.Excluded) add(term);
}

std::vector<TSearchIndex::TChange> TSearchIndex::ChangedBy(const TJournalRef& entry)
{
    std::vector<TChange> changes;
    sql::Statement s(FDb,
                     "SELECT d.name, d.title, q.label, q.line FROM citations c JOIN provisions p ON p.id = c.provision"
                     " JOIN documents d ON d.id = p.doc JOIN provisions q ON q.id ="
                     " (SELECT id FROM provisions WHERE doc = p.doc AND kind = 0 AND line <= p.line ORDER BY line DESC LIMIT 1)"
                     " WHERE c.ref = ?1 AND p.line >= 0 AND NOT (d.code < 0 AND d.year = ?2 AND d.number = ?3 AND d.position = ?4)"
                     " GROUP BY q.id ORDER BY d.code < 0, d.code, d.year, d.number, d.position, q.line");
    s.Bind(1, entry.Name()).Bind(2, std::int64_t(entry.Year)).Bind(3, std::int64_t(entry.Number)).Bind(4, std::int64_t(entry.Position));
    while (s.Step()) changes.push_back({s.Text(0), s.Text(1), s.Text(2), std::int32_t(s.Int(3))});
    return changes;
}

} // namespace lexoria
