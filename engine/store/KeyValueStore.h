#pragma once
// The device's save store: string values under string keys in one SQLite database file. Every
// write is one transaction in write-ahead-log mode, so a crash or kill mid-write leaves either
// the old or the new value, never part of one. Failures (a folder that cannot be made or
// written, a file that is not a database) are logged as errors naming the file and give
// false / none; they never throw. Safe to call from several threads.
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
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

    // Closes the connection; the next call opens the database in `folder`.
    void SetFolder(std::filesystem::path folder);
    std::filesystem::path folder() const;
    std::filesystem::path file() const;

    bool Store(std::string_view key, std::string_view value);
    std::optional<std::string> Read(std::string_view key);  // none: missing, or an error (logged)
    bool Exists(std::string_view key);                       // false: missing, or an error (logged)
    bool Remove(std::string_view key);                       // true also when there was nothing
    void Close();

private:
    struct DbDeleter {
        void operator()(sqlite3* db) const;
    };
    sqlite3* Open();  // under mutex_; null after logging the failure
    void Fail(const std::string& what, int code);

    mutable std::mutex mutex_;
    std::filesystem::path folder_;
    std::unique_ptr<sqlite3, DbDeleter> db_;
};

}  // namespace engine
