#include "engine/store/KeyValueStore.h"

#include <pwd.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdlib>
#include <system_error>

#include "engine/core/Log.h"

namespace engine {
namespace {

struct StatementDeleter {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

Statement Prepare(sqlite3* db, const char* sql) {
    sqlite3_stmt* raw = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    return Statement(raw);
}

void BindKey(sqlite3_stmt* s, std::string_view key) {
    sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
}

}  // namespace

void KeyValueStore::DbDeleter::operator()(sqlite3* db) const { sqlite3_close_v2(db); }

KeyValueStore::KeyValueStore(std::filesystem::path folder) : folder_(std::move(folder)) {}

KeyValueStore::~KeyValueStore() = default;

std::filesystem::path KeyValueStore::UserDataFolder() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
        std::filesystem::path p(xdg);
        if (p.is_absolute()) return p / "splatdash";  // a relative value is invalid by the XDG rules
    }
    const char* home = std::getenv("HOME");
    if (!home || !*home) {
        if (const passwd* pw = getpwuid(getuid())) home = pw->pw_dir;
    }
    if (!home || !*home) return {};
    return std::filesystem::path(home) / ".local" / "share" / "splatdash";
}

KeyValueStore& KeyValueStore::Default() {
    static KeyValueStore store(UserDataFolder());
    return store;
}

void KeyValueStore::SetFolder(std::filesystem::path folder) {
    std::lock_guard lock(mutex_);
    db_.reset();
    folder_ = std::move(folder);
}

std::filesystem::path KeyValueStore::folder() const {
    std::lock_guard lock(mutex_);
    return folder_;
}

std::filesystem::path KeyValueStore::file() const {
    std::lock_guard lock(mutex_);
    return folder_.empty() ? std::filesystem::path() : folder_ / kFileName;
}

void KeyValueStore::Close() {
    std::lock_guard lock(mutex_);
    db_.reset();
}

void KeyValueStore::Fail(const std::string& what, int code) {
    std::string message = "Save store '" + (folder_ / kFileName).string() + "': " + what;
    if (db_) message += ": " + std::string(sqlite3_errmsg(db_.get()));
    else if (code != SQLITE_OK) message += ": " + std::string(sqlite3_errstr(code));
    Log::Error(message);
    // A connection whose file turned out not to be a database is dropped, so a repaired file
    // is picked up by the next call.
    if (code == SQLITE_NOTADB || code == SQLITE_CORRUPT || code == SQLITE_CANTOPEN) db_.reset();
}

sqlite3* KeyValueStore::Open() {
    if (db_) return db_.get();
    if (folder_.empty()) {
        Log::Error("Save store: no user data folder (neither XDG_DATA_HOME nor HOME is set)");
        return nullptr;
    }
    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);
    if (ec) {
        Log::Error("Save store: cannot create the folder '" + folder_.string() + "': " + ec.message());
        return nullptr;
    }
    const std::string path = (folder_ / kFileName).string();
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                                   nullptr);
    db_.reset(raw);  // owned even when opening failed
    if (rc != SQLITE_OK) {
        Fail("cannot open", rc);
        db_.reset();
        return nullptr;
    }
    sqlite3_busy_timeout(db_.get(), 5000);
    // WAL keeps the last committed value readable whatever happens to a writer mid-commit;
    // FULL syncs each commit so it also survives a power cut.
    const char* setup =
        "PRAGMA journal_mode=WAL;"
        "PRAGMA synchronous=FULL;"
        "CREATE TABLE IF NOT EXISTS entries (key TEXT PRIMARY KEY NOT NULL, value BLOB NOT NULL) WITHOUT ROWID;";
    const int setupRc = sqlite3_exec(db_.get(), setup, nullptr, nullptr, nullptr);
    if (setupRc != SQLITE_OK) {
        Fail("cannot prepare the database", setupRc);
        db_.reset();
        return nullptr;
    }
    return db_.get();
}

bool KeyValueStore::Store(std::string_view key, std::string_view value) {
    std::lock_guard lock(mutex_);
    sqlite3* db = Open();
    if (!db) return false;
    Statement s = Prepare(db, "INSERT OR REPLACE INTO entries (key, value) VALUES (?1, ?2)");
    if (!s) {
        Fail("cannot store '" + std::string(key) + "'", sqlite3_errcode(db));
        return false;
    }
    BindKey(s.get(), key);
    // A zero-length blob still needs a non-null pointer, or SQLite stores NULL.
    static const char kEmpty = 0;
    sqlite3_bind_blob(s.get(), 2, value.empty() ? &kEmpty : value.data(), static_cast<int>(value.size()),
                      SQLITE_TRANSIENT);
    const int rc = sqlite3_step(s.get());
    if (rc != SQLITE_DONE) {
        Fail("cannot store '" + std::string(key) + "'", rc);
        return false;
    }
    return true;
}

std::optional<std::string> KeyValueStore::Read(std::string_view key) {
    std::lock_guard lock(mutex_);
    sqlite3* db = Open();
    if (!db) return std::nullopt;
    Statement s = Prepare(db, "SELECT value FROM entries WHERE key = ?1");
    if (!s) {
        Fail("cannot read '" + std::string(key) + "'", sqlite3_errcode(db));
        return std::nullopt;
    }
    BindKey(s.get(), key);
    const int rc = sqlite3_step(s.get());
    if (rc == SQLITE_DONE) return std::nullopt;
    if (rc != SQLITE_ROW) {
        Fail("cannot read '" + std::string(key) + "'", rc);
        return std::nullopt;
    }
    const auto* data = static_cast<const char*>(sqlite3_column_blob(s.get(), 0));
    const int size = sqlite3_column_bytes(s.get(), 0);
    return data ? std::string(data, static_cast<std::size_t>(size)) : std::string();
}

bool KeyValueStore::Exists(std::string_view key) {
    std::lock_guard lock(mutex_);
    sqlite3* db = Open();
    if (!db) return false;
    Statement s = Prepare(db, "SELECT 1 FROM entries WHERE key = ?1");
    if (!s) {
        Fail("cannot look up '" + std::string(key) + "'", sqlite3_errcode(db));
        return false;
    }
    BindKey(s.get(), key);
    const int rc = sqlite3_step(s.get());
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) Fail("cannot look up '" + std::string(key) + "'", rc);
    return false;
}

bool KeyValueStore::Remove(std::string_view key) {
    std::lock_guard lock(mutex_);
    sqlite3* db = Open();
    if (!db) return false;
    Statement s = Prepare(db, "DELETE FROM entries WHERE key = ?1");
    if (!s) {
        Fail("cannot remove '" + std::string(key) + "'", sqlite3_errcode(db));
        return false;
    }
    BindKey(s.get(), key);
    const int rc = sqlite3_step(s.get());
    if (rc != SQLITE_DONE) {
        Fail("cannot remove '" + std::string(key) + "'", rc);
        return false;
    }
    return true;
}

}  // namespace engine
