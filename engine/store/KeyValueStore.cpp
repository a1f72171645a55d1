#include "engine/store/KeyValueStore.h"

#include <fcntl.h>
#include <pwd.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <chrono>
#include <cstdlib>
#include <ctime>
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

// Codes that say what the file holds is not a sound database, as opposed to it being out of
// reach for now (busy, locked, missing, a full disk).
bool MeansDamage(int extendedCode) {
    const int primary = extendedCode & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || extendedCode == SQLITE_IOERR_SHORT_READ;
}

std::string Excerpt(std::string text) {
    constexpr std::size_t kMax = 120;
    for (char& c : text)
        if (c == '\n') c = ' ';
    if (text.size() > kMax) text = text.substr(0, kMax) + "...";
    return text;
}

std::string UtcStamp() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
    return stamp;
}

// The files SQLite keeps beside a database and reads with it.
constexpr const char* kSideFiles[] = {"-wal", "-shm", "-journal"};

bool AnyExists(const std::filesystem::path& path) {
    std::error_code ec;
    if (std::filesystem::exists(std::filesystem::symlink_status(path, ec))) return true;
    for (const char* side : kSideFiles)
        if (std::filesystem::exists(std::filesystem::symlink_status(path.string() + side, ec))) return true;
    return false;
}

// The store's table: its columns as (name, declared type, not null, primary key position).
struct Column {
    const char* name;
    const char* type;
    int notNull;
    int pk;
};
constexpr Column kColumns[] = {{"key", "TEXT", 1, 1}, {"value", "BLOB", 1, 0}};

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
    unsettled_.clear();
    writesFailing_ = false;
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
    Report(message);
    // A connection whose file turned out to be damaged or unreachable is dropped, so the next
    // call opens the file again and checks it.
    if (MeansDamage(code) || (code & 0xff) == SQLITE_CANTOPEN) db_.reset();
}

void KeyValueStore::Report(const std::string& message) {
    if (!quiet_) Log::Error(message);
}

void KeyValueStore::EndWrite(bool succeeded) {
    quiet_ = false;
    if (succeeded && writesFailing_)
        Log::Info("Save store '" + (folder_ / kFileName).string() + "': writing works again");
    writesFailing_ = !succeeded;
}

void KeyValueStore::Settle(std::string_view key) {
    if (const auto it = unsettled_.find(key); it != unsettled_.end()) unsettled_.erase(it);
}

sqlite3* KeyValueStore::Open() {
    if (db_) return db_.get();
    if (folder_.empty()) {
        Report("Save store: no user data folder (neither XDG_DATA_HOME nor HOME is set)");
        return nullptr;
    }
    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);
    if (ec) {
        Report("Save store: cannot create the folder '" + folder_.string() + "': " + ec.message());
        return nullptr;
    }
    const std::filesystem::path path = folder_ / kFileName;
    std::string damage;
    Verdict verdict = Connect(path, damage);
    if (verdict == Verdict::Damaged) {
        verdict = PutAside(path, damage) ? Connect(path, damage) : Verdict::Failed;
        if (verdict == Verdict::Damaged) {
            Report("Save store '" + path.string() + "': a fresh database fails its check: " + Excerpt(damage));
            verdict = Verdict::Failed;
        }
    }
    return verdict == Verdict::Sound ? db_.get() : nullptr;
}

// The store's table, and the way every connection to it writes: WAL keeps the last committed
// value readable whatever happens to a writer mid-commit; FULL syncs each commit so it also
// survives a power cut.
namespace {
constexpr const char* kStoreSetupSql =
    "PRAGMA journal_mode=WAL;"
    "PRAGMA synchronous=FULL;"
    "CREATE TABLE IF NOT EXISTS entries (key TEXT PRIMARY KEY NOT NULL, value BLOB NOT NULL) WITHOUT ROWID;";
}  // namespace

bool KeyValueStore::CreateFresh(const std::filesystem::path& path) {
    namespace fs = std::filesystem;
    // Made under a name of its own and linked into place once it holds its table, so that a
    // kill while it is made never leaves an empty file where the store belongs: an empty store
    // file is one that something cut short. The name is this process's own, so that two games
    // starting together on a first run never remove each other's half-made store.
    const fs::path making = path.string() + ".new." + std::to_string(getpid());
    std::error_code ec;
    fs::remove(making, ec);
    for (const char* side : kSideFiles) fs::remove(making.string() + side, ec);
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(making.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    std::unique_ptr<sqlite3, DbDeleter> db(raw);
    if (rc == SQLITE_OK) rc = sqlite3_exec(db.get(), kStoreSetupSql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        Report("Save store '" + path.string() + "': cannot make it: " +
               std::string(db ? sqlite3_errmsg(db.get()) : sqlite3_errstr(rc)));
        db.reset();
        fs::remove(making, ec);
        return false;
    }
    // Closing the only connection folds the log into the file and removes it.
    rc = sqlite3_close(db.release());
    if (rc != SQLITE_OK) {
        Report("Save store '" + path.string() + "': cannot make it: " + std::string(sqlite3_errstr(rc)));
        return false;
    }
    // A link, not a rename: a store another process made meanwhile is never replaced. Where the
    // file system has no hard links (the browser's storage, some removable media), a rename in
    // place of a store still missing.
    bool placed = link(making.c_str(), path.c_str()) == 0 || errno == EEXIST;
    if (!placed && (errno == EPERM || errno == ENOTSUP || errno == ENOSYS || errno == EXDEV || errno == EMLINK)) {
        placed = fs::exists(path, ec) || std::rename(making.c_str(), path.c_str()) == 0;
    }
    if (!placed) {
        Report("Save store '" + path.string() + "': cannot put the new store in place: " +
               std::generic_category().message(errno));
        fs::remove(making, ec);
        return false;
    }
    fs::remove(making, ec);
    if (const int dir = open(path.parent_path().c_str(), O_RDONLY | O_DIRECTORY); dir >= 0) {
        fsync(dir);
        close(dir);
    }
    return true;
}

KeyValueStore::Verdict KeyValueStore::Connect(const std::filesystem::path& path, std::string& reason) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(path, ec);
    if (!fs::exists(status)) {
        if (!CreateFresh(path)) return Verdict::Failed;
    } else if (fs::is_regular_file(status) && fs::file_size(path, ec) == 0 && !ec) {
        // Never one this store made (a new one holds its table from the start, and the file
        // never shrinks): something cut it short. Damage to say, not "no record"; SQLite would
        // not even read a log beside it, which goes aside with it.
        reason = "it is empty (0 bytes)";
        return Verdict::Damaged;
    }
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                                   nullptr);
    db_.reset(raw);  // owned even when opening failed
    if (rc != SQLITE_OK) {
        Fail("cannot open", rc);
        db_.reset();
        return Verdict::Failed;
    }
    sqlite3_extended_result_codes(db_.get(), 1);
    sqlite3_busy_timeout(db_.get(), 5000);
    // Checked before anything is written, so a damaged file is kept as it was found.
    const Verdict verdict = Inspect(reason);
    if (verdict != Verdict::Sound) {
        // Closing the last connection would fold a damaged file's log into it; keep both as found.
        if (verdict == Verdict::Damaged) sqlite3_db_config(db_.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        db_.reset();
        return verdict;
    }
    const int setupRc = sqlite3_exec(db_.get(), kStoreSetupSql, nullptr, nullptr, nullptr);
    if (setupRc != SQLITE_OK) {
        Fail("cannot prepare the database", setupRc);
        db_.reset();
        return Verdict::Failed;
    }
    return Verdict::Sound;
}

KeyValueStore::Verdict KeyValueStore::Inspect(std::string& reason) {
    sqlite3* db = db_.get();
    // Runs one query; Damaged or Failed when it cannot, with the reason (Failed is logged).
    const auto query = [&](const char* sql, auto&& onRow) -> Verdict {
        Statement s = Prepare(db, sql);
        int rc = s ? SQLITE_OK : sqlite3_extended_errcode(db);
        while (s && (rc = sqlite3_step(s.get())) == SQLITE_ROW)
            if (!onRow(s.get())) return Verdict::Damaged;
        if (rc == SQLITE_DONE || rc == SQLITE_OK) return Verdict::Sound;
        if (MeansDamage(rc)) {
            reason = sqlite3_errmsg(db);
            return Verdict::Damaged;
        }
        Fail("cannot check the database", rc);
        return Verdict::Failed;
    };

    Verdict v = query("PRAGMA quick_check", [&](sqlite3_stmt* s) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        if (text && std::string_view(text) == "ok") return true;
        reason = "it fails the integrity check: " + std::string(text ? text : "");
        return false;
    });
    if (v != Verdict::Sound) return v;

    // SQLite writes whole pages, so a file that ends inside a page was cut short: the missing
    // part reads as zeros, which the quick check does not always notice. A log beside it still
    // holds such a page when a checkpoint was cut short, and then the file is sound.
    int pageSize = 0;
    v = query("PRAGMA page_size", [&](sqlite3_stmt* s) {
        pageSize = sqlite3_column_int(s, 0);
        return true;
    });
    if (v != Verdict::Sound) return v;
    const std::string file = sqlite3_db_filename(db, "main");
    std::error_code sizeError;
    std::error_code logError;
    const std::uintmax_t size = std::filesystem::file_size(file, sizeError);
    const bool logHoldsPages = std::filesystem::file_size(file + "-wal", logError) > 0 && !logError;
    if (!sizeError && pageSize > 0 && size % static_cast<std::uintmax_t>(pageSize) != 0 && !logHoldsPages) {
        reason = "it ends inside a page (" + std::to_string(size) + " bytes, pages of " + std::to_string(pageSize) + ")";
        return Verdict::Damaged;
    }

    bool isTable = true;
    v = query("SELECT type FROM sqlite_schema WHERE name = 'entries'", [&](sqlite3_stmt* s) {
        isTable = std::string_view(reinterpret_cast<const char*>(sqlite3_column_text(s, 0))) == "table";
        return true;
    });
    if (v != Verdict::Sound) return v;
    if (!isTable) {
        reason = "its 'entries' is not a table";
        return Verdict::Damaged;
    }
    // A table of another layout would take writes it cannot give back (no unique key, say), so
    // it is foreign however sound the file is. No table at all is a new store.
    std::size_t seen = 0;
    v = query("SELECT name, type, \"notnull\", pk FROM pragma_table_info('entries') ORDER BY cid",
              [&](sqlite3_stmt* s) {
                  const auto text = [s](int i) {
                      const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s, i));
                      return t ? t : "";
                  };
                  const bool match = seen < std::size(kColumns) && std::string_view(text(0)) == kColumns[seen].name &&
                                     sqlite3_stricmp(text(1), kColumns[seen].type) == 0 &&
                                     sqlite3_column_int(s, 2) == kColumns[seen].notNull &&
                                     sqlite3_column_int(s, 3) == kColumns[seen].pk;
                  ++seen;
                  if (!match) reason = "its table 'entries' has another layout";
                  return match;
              });
    if (v != Verdict::Sound) return v;
    if (seen != 0 && seen != std::size(kColumns)) {
        reason = "its table 'entries' has another layout";
        return Verdict::Damaged;
    }
    return Verdict::Sound;
}

bool KeyValueStore::PutAside(const std::filesystem::path& path, const std::string& reason) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!fs::is_regular_file(fs::symlink_status(path, ec))) {
        Log::Error("Save store '" + path.string() + "' cannot be used (" + Excerpt(reason) +
                   ") and is not a plain file to move aside");
        return false;
    }
    const std::string base = path.string() + ".damaged-" + UtcStamp();
    fs::path aside = base;
    for (int n = 2; AnyExists(aside); ++n) aside = base + "-" + std::to_string(n);
    fs::rename(path, aside, ec);
    if (ec) {
        Log::Error("Save store '" + path.string() + "' cannot be used (" + Excerpt(reason) + ") nor moved to '" +
                   aside.string() + "': " + ec.message());
        return false;
    }
    // A log left beside the fresh file would be replayed into it: the side files go too, or
    // nothing starts.
    for (const char* side : kSideFiles) {
        const fs::path from = path.string() + side;
        if (!fs::exists(fs::symlink_status(from, ec))) continue;
        fs::rename(from, aside.string() + side, ec);
        if (ec) {
            Log::Error("Save store '" + path.string() + "' was moved to '" + aside.string() + "' but its '" + side +
                       "' file cannot follow: " + ec.message());
            return false;
        }
    }
    Log::Error("Save store '" + path.string() + "' cannot be used (" + Excerpt(reason) + "); kept it as '" +
               aside.string() + "' and started a fresh store");
    return true;
}

bool KeyValueStore::Check() {
    std::lock_guard lock(mutex_);
    quiet_ = writesFailing_;
    const bool writable = CheckWritable();
    EndWrite(writable);
    return writable;
}

bool KeyValueStore::CheckWritable() {
    sqlite3* db = Open();
    if (!db) return false;
    if (sqlite3_db_readonly(db, "main") == 1) {
        Report("Save store '" + (folder_ / kFileName).string() + "': the file can only be read");
        db_.reset();
        return false;
    }
    // Taking the write lock proves the log can be written; rolled back, it leaves nothing.
    const int rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        Fail("cannot be written", rc);
        return false;
    }
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    return true;
}

bool KeyValueStore::Store(std::string_view key, std::string_view value) {
    std::lock_guard lock(mutex_);
    quiet_ = writesFailing_;
    // A store that cannot even be opened is a failed write like any other; one that opens but
    // holds a key it could not read refuses it, each time, whatever came before.
    sqlite3* db = Open();
    if (db && unsettled_.contains(key)) {
        quiet_ = false;
        Log::Error("Save store '" + (folder_ / kFileName).string() + "': not storing '" + std::string(key) +
                   "': it could not be read, so this might overwrite a value that is there");
        return false;
    }
    const bool stored = db && Write(db, key, value);
    // The committed value is in the log; folding it into the file now lets the next save
    // start the log again from its beginning, so the log stays a page or two instead of
    // growing by a page a save. It never waits for a reader, and one that fails (a reader in
    // the way, a full disk) loses nothing: the log still holds the value, the next save tries
    // again. (Cutting the log's file back as well, with a journal size limit, lost the last
    // saves to a kill now and then: scripts/kill-save.sh.)
    if (stored) sqlite3_wal_checkpoint_v2(db, "main", SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    EndWrite(stored);
    return stored;
}

bool KeyValueStore::Write(sqlite3* db, std::string_view key, std::string_view value) {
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
    const bool failedBefore = unsettled_.contains(key);
    Unsettle(key);  // until the read below gives an answer
    sqlite3* db = Open();
    if (!db) return std::nullopt;
    Statement s = Prepare(db, "SELECT value FROM entries WHERE key = ?1");
    if (!s) {
        Fail("cannot read '" + std::string(key) + "'", sqlite3_errcode(db));
        return std::nullopt;
    }
    BindKey(s.get(), key);
    const int rc = sqlite3_step(s.get());
    if (rc == SQLITE_DONE) {
        Settle(key);
        return std::nullopt;
    }
    if (rc != SQLITE_ROW) {
        Fail("cannot read '" + std::string(key) + "'", rc);
        return std::nullopt;
    }
    // A value found after a failed look-up stays refused: whoever asked first took it for
    // absent, and would write over it.
    if (!failedBefore) Settle(key);
    const auto* data = static_cast<const char*>(sqlite3_column_blob(s.get(), 0));
    const int size = sqlite3_column_bytes(s.get(), 0);
    return data ? std::string(data, static_cast<std::size_t>(size)) : std::string();
}

bool KeyValueStore::Exists(std::string_view key) {
    std::lock_guard lock(mutex_);
    const bool failedBefore = unsettled_.contains(key);
    Unsettle(key);  // until the look-up below gives an answer
    sqlite3* db = Open();
    if (!db) return false;
    Statement s = Prepare(db, "SELECT 1 FROM entries WHERE key = ?1");
    if (!s) {
        Fail("cannot look up '" + std::string(key) + "'", sqlite3_errcode(db));
        return false;
    }
    BindKey(s.get(), key);
    const int rc = sqlite3_step(s.get());
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        Fail("cannot look up '" + std::string(key) + "'", rc);
        return false;
    }
    // Found absent, nothing can be overwritten; found present after a failed look-up, it stays
    // refused (as in Read).
    if (rc == SQLITE_DONE || !failedBefore) Settle(key);
    return rc == SQLITE_ROW;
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
    Settle(key);  // known to be absent now
    return true;
}

}  // namespace engine
