#pragma once
// The device's save store: string values under string keys in one SQLite database file. Every
// write is one transaction in write-ahead-log mode, so a crash or kill mid-write leaves either
// the old or the new value, never part of one. Failures (a folder that cannot be made or
// written, a file that cannot be reached) are logged as errors naming the file and give
// false / none; they never throw. Safe to call from several threads.
//
// Progress is never lost to a failure:
// - When the database is opened it is checked (SQLite's quick check and the layout of its
//   table). A file that is not a database, is damaged or holds a table of another layout is
//   renamed aside to "<file>.damaged-<UTC time>" (with its -wal, -shm and -journal files, never
//   over an existing file), the move is logged with both paths, and a fresh store starts.
// - A key whose Read or Exists failed (as opposed to finding it cleanly absent) may still hold a
//   value, so Store refuses it (logged, false) until a Read or Exists finds it absent or it is
//   removed, so a caller that reads "absent" as "write a fresh value" cannot overwrite what is
//   there. A value found there later does not lift the refusal: the caller that met the failure
//   went on without it and would write over it. Such keys are remembered in memory until
//   SetFolder, so a value that could not be read is never overwritten in that run.
// - A write that fails (a full disk, a folder that became read-only) leaves the last value that
//   was committed. Only the first of a run of failed writes is logged, so a game that saves
//   often does not fill its log with one line per save; a write that succeeds again is logged
//   as such and ends the run. A failed Check() starts such a run.
// - A new store is made whole under another name and then put in place, so an empty (0-byte)
//   store file is never one of ours half-made: it is kept aside as damage, like a broken one.
// - Each save is folded from the log into the file, so the next one starts the log again from
//   its beginning: it stays a page or two however often the game saves.
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>

struct sqlite3;

namespace engine {

class KeyValueStore {
public:
    static constexpr const char* kFileName = "savestore.sqlite3";

    explicit KeyValueStore(std::filesystem::path folder);
    ~KeyValueStore();
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    // The user's data folder: $XDG_DATA_HOME/splatdash when that is an absolute path, else
    // ~/.local/share/splatdash. Empty when neither can be found.
    static std::filesystem::path UserDataFolder();
    // The store the game's records use; it starts on UserDataFolder(). Not to be carried across
    // fork(): a child process opens its own connection after SetFolder.
    static KeyValueStore& Default();

    // Closes the connection; the next call opens the database in `folder`. Forgets the keys
    // refused so far: they belong to the other database.
    void SetFolder(std::filesystem::path folder);
    std::filesystem::path folder() const;
    std::filesystem::path file() const;

    bool Store(std::string_view key, std::string_view value);
    std::optional<std::string> Read(std::string_view key);  // none: missing, or an error (logged)
    bool Exists(std::string_view key);                       // false: missing, or an error (logged)
    bool Remove(std::string_view key);                       // true also when there was nothing
    // Opens the store now (making the folder and the database, or putting a damaged file aside)
    // and makes sure it can be written; false after logging why not.
    bool Check();
    void Close();

private:
    struct DbDeleter {
        void operator()(sqlite3* db) const;
    };
    enum class Verdict { Sound, Damaged, Failed };

    sqlite3* Open();  // under mutex_; null after logging the failure
    bool CheckWritable();                                       // under mutex_
    bool Write(sqlite3* db, std::string_view key, std::string_view value);  // under mutex_
    Verdict Connect(const std::filesystem::path& path, std::string& reason);  // reason: set when Damaged
    bool CreateFresh(const std::filesystem::path& path);  // a new store with its table, put in place whole
    Verdict Inspect(std::string& reason);
    bool PutAside(const std::filesystem::path& path, const std::string& reason);
    void Fail(const std::string& what, int code);
    void Report(const std::string& message);  // an error, unless this write is one of a failing run
    void EndWrite(bool succeeded);            // under mutex_: after Store or Check
    void Unsettle(std::string_view key) { unsettled_.emplace(key); }
    void Settle(std::string_view key);

    mutable std::mutex mutex_;
    std::filesystem::path folder_;
    std::unique_ptr<sqlite3, DbDeleter> db_;
    std::set<std::string, std::less<>> unsettled_;  // keys whose stored state is unknown
    bool writesFailing_ = false;  // the last write (or check) failed; until SetFolder
    bool quiet_ = false;          // the errors of the call under way are not logged
};

}  // namespace engine
