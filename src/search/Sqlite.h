#pragma once
// A small RAII wrapper over SQLite's C API: a connection, prepared statements, and errors as
// exceptions that never carry a user's text into a statement.

#include <sqlite3.h>

#include <cctype>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace lexoria::sql {

class Error : public std::runtime_error {
public:
    Error(const std::string& what, int code) : std::runtime_error(what), Code(code) {}
    int Code;
    // The low byte of an extended code is its primary code: 517 (SQLITE_BUSY_SNAPSHOT) & 0xFF is
    // 5, SQLITE_BUSY, so detailed variants match too.
    bool Busy() const { return (Code & 0xFF) == SQLITE_BUSY || (Code & 0xFF) == SQLITE_LOCKED; }
    bool Corrupt() const { return (Code & 0xFF) == SQLITE_CORRUPT || (Code & 0xFF) == SQLITE_NOTADB; }
};

class Statement;

// What SQLite asks every few thousand steps of a statement whether to give up: past its time
// limit (a file's schema can make any statement endless) or when its owner wants to stop (a
// window that closes). A statement stopped so fails with SQLITE_INTERRUPT.
struct Watch {
    using Clock = std::chrono::steady_clock;
    Clock::duration Limit = Clock::duration::max();
    std::function<bool()> Stop;
    Clock::time_point Started = Clock::now();
    void Start() { Started = Clock::now(); }
    static int Ask(void* self)
    {
        auto& w = *static_cast<Watch*>(self);
        return (w.Stop && w.Stop()) || (w.Limit != Clock::duration::max() && Clock::now() - w.Started > w.Limit);
    }
};

class Database {
public:
    Database() = default;
    // flags: SQLITE_OPEN_READONLY, or SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE.
    // Immutable (read only): a file that nobody changes while it is open, which SQLite then
    // reads without locking it and without looking for a journal beside it at every
    // statement (an index file is only ever replaced whole, by a rename).
    enum class Mode { AsIs, Immutable };
    Database(const std::string& path, int flags, Mode mode = Mode::AsIs)
    {
        std::string name = path;
        if (mode == Mode::Immutable) {
            // As a URI, every byte but the plainest written as %XX.
            static const char* Hex = "0123456789ABCDEF";
            name = "file:";
            for (const char c : path) {
                const auto b = static_cast<unsigned char>(c);
                if (std::isalnum(b) || c == '/' || c == '.' || c == '-' || c == '_' || c == '~') {
                    name.push_back(c);
                } else {
                    name.push_back('%');
                    name.push_back(Hex[b >> 4]);
                    name.push_back(Hex[b & 15]);
                }
            }
            name += "?immutable=1";
            flags |= SQLITE_OPEN_URI;
        }
        const int rc = sqlite3_open_v2(name.c_str(), &FDb, flags, nullptr);
        if (rc != SQLITE_OK) {
            const std::string message = FDb ? sqlite3_errmsg(FDb) : "cannot open";
            sqlite3_close(FDb);
            FDb = nullptr;
            throw Error(message + ": " + path, rc);
        }
        sqlite3_extended_result_codes(FDb, 1);
    }
    Database(Database&& o) noexcept : FDb(o.FDb), FWatch(std::move(o.FWatch)) { o.FDb = nullptr; }
    Database& operator=(Database&& o) noexcept
    {
        std::swap(FDb, o.FDb);
        std::swap(FWatch, o.FWatch);
        return *this;
    }
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;
    ~Database() { sqlite3_close(FDb); }

    explicit operator bool() const { return FDb != nullptr; }
    sqlite3* Handle() const { return FDb; }
    // Every statement from now on stops after limit, or when stop says so.
    void WatchStatements(Watch::Clock::duration limit, std::function<bool()> stop = {})
    {
        FWatch = std::make_unique<Watch>();
        FWatch->Limit = limit;
        FWatch->Stop = std::move(stop);
        sqlite3_progress_handler(FDb, 4000, &Watch::Ask, FWatch.get());
    }
    Watch* Watching() const { return FWatch.get(); }
    void Exec(const char* sql)
    {
        if (FWatch) FWatch->Start();
        char* message = nullptr;
        const int rc = sqlite3_exec(FDb, sql, nullptr, nullptr, &message);
        if (rc != SQLITE_OK) {
            const std::string text = message ? message : "error";
            sqlite3_free(message);
            throw Error(text, rc);
        }
    }
    void BusyTimeout(int milliseconds) { sqlite3_busy_timeout(FDb, milliseconds); }
    std::int64_t LastRowId() const { return sqlite3_last_insert_rowid(FDb); }

private:
    sqlite3* FDb = nullptr;
    std::unique_ptr<Watch> FWatch;
};

class Statement {
public:
    Statement(Database& db, std::string_view sql) : FDb(db.Handle()), FWatch(db.Watching())
    {
        const int rc = sqlite3_prepare_v2(FDb, sql.data(), int(sql.size()), &FStmt, nullptr);
        if (rc != SQLITE_OK) throw Error(sqlite3_errmsg(FDb), rc);
    }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement() { sqlite3_finalize(FStmt); }

    Statement& Bind(int i, std::int64_t v)
    {
        Check(sqlite3_bind_int64(FStmt, i, v));
        return *this;
    }
    Statement& Bind(int i, double v)
    {
        Check(sqlite3_bind_double(FStmt, i, v));
        return *this;
    }
    Statement& Bind(int i, std::string_view text)
    {
        Check(sqlite3_bind_text(FStmt, i, text.data(), int(text.size()), SQLITE_TRANSIENT));
        return *this;
    }
    Statement& BindBlob(int i, std::string_view bytes)
    {
        Check(sqlite3_bind_blob(FStmt, i, bytes.data(), int(bytes.size()), SQLITE_TRANSIENT));
        return *this;
    }
    // True while there is a row.
    bool Step()
    {
        if (FWatch && !sqlite3_stmt_busy(FStmt)) FWatch->Start();
        const int rc = sqlite3_step(FStmt);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        throw Error(sqlite3_errmsg(FDb), rc);
    }
    void Run()
    {
        while (Step()) {
        }
        Reset();
    }
    void Reset()
    {
        sqlite3_reset(FStmt);
        sqlite3_clear_bindings(FStmt);
    }
    // For what the wrapper does not bind (a pointer for an extension function).
    sqlite3_stmt* Handle() const { return FStmt; }
    std::int64_t Int(int col) const { return sqlite3_column_int64(FStmt, col); }
    double Real(int col) const { return sqlite3_column_double(FStmt, col); }
    bool Null(int col) const { return sqlite3_column_type(FStmt, col) == SQLITE_NULL; }
    std::string Text(int col) const
    {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_blob(FStmt, col));
        return p ? std::string(p, std::size_t(sqlite3_column_bytes(FStmt, col))) : std::string();
    }

private:
    void Check(int rc)
    {
        if (rc != SQLITE_OK) throw Error(sqlite3_errmsg(FDb), rc);
    }
    sqlite3* FDb;
    Watch* FWatch;
    sqlite3_stmt* FStmt = nullptr;
};

} // namespace lexoria::sql
