// The save store on damaged, foreign and briefly unreachable files, all real files in a
// temporary folder.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/store/KeyValueStore.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;
using engine::KeyValueStore;
using engine::LogCapture;
using engine::LogLevel;

namespace {

std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// A connection of our own beside the store's, for making foreign files and looking into kept ones.
class RawDb {
public:
    explicit RawDb(const fs::path& path) {
        sqlite3* raw = nullptr;
        const int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        db_.reset(raw);
        EXPECT_EQ(rc, SQLITE_OK) << path;
    }
    void Exec(const char* sql) { EXPECT_EQ(sqlite3_exec(db_.get(), sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql; }
    // The text of the first column of the first row, or none.
    std::optional<std::string> Text(const char* sql) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db_.get(), sql, -1, &s, nullptr) != SQLITE_OK) return std::nullopt;
        std::optional<std::string> result;
        if (sqlite3_step(s) == SQLITE_ROW) result = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        sqlite3_finalize(s);
        return result;
    }
    // Leaves the write-ahead log beside the file when closed, as a killed writer would.
    void KeepLogOnClose() { sqlite3_db_config(db_.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr); }

private:
    struct Closer {
        void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
    };
    std::unique_ptr<sqlite3, Closer> db_;
};

// A real store of several pages, closed, so the whole of it is in the one file.
void MakeLargeStore(const fs::path& file) {
    KeyValueStore store(file.parent_path());
    for (int i = 0; i < 40; ++i) ASSERT_TRUE(store.Store("key" + std::to_string(i), std::string(300, char('a' + i % 26))));
    ASSERT_TRUE(store.Store("k", "old"));
    store.Close();
    ASSERT_EQ(fs::file_size(file) % 4096, 0u);
    ASSERT_GE(fs::file_size(file), 4u * 4096);
}

class KeyValueStoreDamageTest : public ::testing::Test {
protected:
    testing_support::TempFolder temp{"kvdamage"};
    const fs::path& dir = temp.path();

    fs::path file() const { return dir / KeyValueStore::kFileName; }

    // The files the store put aside, in name order.
    std::vector<fs::path> Kept() const {
        std::vector<fs::path> kept;
        const std::string prefix = std::string(KeyValueStore::kFileName) + ".damaged-";
        for (const auto& entry : fs::directory_iterator(dir)) {
            const std::string name = entry.path().filename().string();
            if (name.starts_with(prefix) && !name.ends_with("-wal") && !name.ends_with("-shm")) kept.push_back(entry.path());
        }
        std::sort(kept.begin(), kept.end());
        return kept;
    }
};

struct DamageCase {
    const char* name;
    std::function<void(const fs::path& file)> make;
    friend void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }
};

class DamagedFileTest : public KeyValueStoreDamageTest, public ::testing::WithParamInterface<DamageCase> {};

// A file the store cannot trust is kept aside byte for byte, the move is logged with both paths,
// and a fresh store takes its place.
TEST_P(DamagedFileTest, IsKeptAsideAndAFreshStoreTakesItsPlace) {
    GetParam().make(file());
    const std::string original = ReadBytes(file());
    ASSERT_FALSE(original.empty());

    KeyValueStore store(dir);
    {
        LogCapture log;
        EXPECT_FALSE(store.Exists("k"));
        ASSERT_EQ(log.Count(LogLevel::Error), 1);
        const std::vector<fs::path> kept = Kept();
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_EQ(ReadBytes(kept[0]), original);
        EXPECT_TRUE(log.ContainsSubstring(LogLevel::Error, file().string())) << log.entries()[0].text;
        EXPECT_TRUE(log.ContainsSubstring(LogLevel::Error, kept[0].string())) << log.entries()[0].text;
        EXPECT_LE(log.entries()[0].text.size(), 400u) << log.entries()[0].text;
    }
    {
        LogCapture log;
        ASSERT_TRUE(store.Store("k", "new"));
        EXPECT_EQ(store.Read("k"), "new");
        EXPECT_TRUE(log.entries().empty());
    }
    store.Close();

    // The fresh file is sound: the next start finds the value and moves nothing.
    LogCapture log;
    KeyValueStore reopened(dir);
    EXPECT_EQ(reopened.Read("k"), "new");
    RawDb check(file());
    EXPECT_EQ(check.Text("PRAGMA integrity_check"), "ok");
    EXPECT_EQ(Kept().size(), 1u);
    EXPECT_TRUE(log.entries().empty());
}

const DamageCase kDamageCases[] = {
    {"Garbage",
     [](const fs::path& file) {
         WriteBytes(file, "this is not a database, just some text that is long enough to have a header");
     }},
    {"TornMidPageHalfway",
     [](const fs::path& file) {
         MakeLargeStore(file);
         fs::resize_file(file, fs::file_size(file) / 2 / 4096 * 4096 + 1000);
     }},
    {"TornMidLastPage",  // reads come up short
     [](const fs::path& file) {
         MakeLargeStore(file);
         fs::resize_file(file, fs::file_size(file) - 3000);
     }},
    {"TornJustIntoTheLastPage",  // reads still work, the next write damages the file further
     [](const fs::path& file) {
         MakeLargeStore(file);
         fs::resize_file(file, fs::file_size(file) - 4096 + 16);
     }},
    {"TornAtAPageEnd",
     [](const fs::path& file) {
         MakeLargeStore(file);
         fs::resize_file(file, fs::file_size(file) - 4096);
     }},
    {"TablePageOverwritten",
     [](const fs::path& file) {
         MakeLargeStore(file);
         std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
         f.seekp(4096 + 8);  // the table's root page
         f << std::string(200, '\xab');
     }},
    {"TableWithoutAUniqueKey",  // an insert adds a second row and a read finds the first
     [](const fs::path& file) {
         RawDb db(file);
         db.Exec("CREATE TABLE entries (key TEXT, value BLOB); INSERT INTO entries VALUES ('k', 'old');");
     }},
    {"TableWithAnotherColumn",
     [](const fs::path& file) {
         RawDb db(file);
         db.Exec("CREATE TABLE entries (key TEXT PRIMARY KEY NOT NULL, value BLOB NOT NULL, stamp INTEGER NOT NULL);"
                 "INSERT INTO entries VALUES ('k', 'old', 1);");
     }},
    {"ColumnsOfOtherTypes",
     [](const fs::path& file) {
         RawDb db(file);
         db.Exec("CREATE TABLE entries (key INTEGER PRIMARY KEY, value TEXT NOT NULL); INSERT INTO entries VALUES (1, 'old');");
     }},
    {"EntriesIsAView",
     [](const fs::path& file) {
         RawDb db(file);
         db.Exec("CREATE TABLE t (key TEXT PRIMARY KEY NOT NULL, value BLOB NOT NULL);"
                 "CREATE VIEW entries AS SELECT key, value FROM t;");
     }},
};

INSTANTIATE_TEST_SUITE_P(Store, DamagedFileTest, ::testing::ValuesIn(kDamageCases),
                         [](const ::testing::TestParamInfo<DamageCase>& p) { return std::string(p.param.name); });

// An empty store file is not "no record": the store never leaves one of its own (a new store is
// put in place whole), so something cut it short. It is kept aside, with the log beside it byte
// for byte (SQLite would not read that log into an empty file), a message names it, and a fresh
// store takes its place.
TEST_F(KeyValueStoreDamageTest, AnEmptyStoreFileIsKeptAsideWithItsLogAndAMessageNamingIt) {
    struct Case {
        const char* name;
        std::function<void(const fs::path& file)> makeLog;
    };
    const Case cases[] = {
        {"alone", [](const fs::path&) {}},
        {"with an empty log", [](const fs::path& file) { WriteBytes(file.string() + "-wal", ""); }},
        {"with a log that holds a record",
         [](const fs::path& file) {
             {
                 RawDb db(file);
                 db.Exec("PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0;"
                         "CREATE TABLE entries (key TEXT PRIMARY KEY NOT NULL, value BLOB NOT NULL) WITHOUT ROWID;"
                         "INSERT INTO entries VALUES ('k', CAST('progress' AS BLOB));");
                 db.KeepLogOnClose();
             }
             fs::remove(file.string() + "-shm");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir);
        fs::create_directory(dir);
        c.makeLog(file());
        WriteBytes(file(), "");
        const bool hasLog = fs::exists(file().string() + "-wal");
        const std::string log = hasLog ? ReadBytes(file().string() + "-wal") : "";
        KeyValueStore store(dir);
        {
            LogCapture errors;
            EXPECT_FALSE(store.Exists("k"));
            ASSERT_EQ(errors.Count(LogLevel::Error), 1);
            EXPECT_TRUE(errors.ContainsSubstring(LogLevel::Error, file().string()));
            EXPECT_TRUE(errors.ContainsSubstring(LogLevel::Error, "empty (0 bytes)")) << errors.entries()[0].text;
        }
        const std::vector<fs::path> kept = Kept();
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_EQ(fs::file_size(kept[0]), 0u);
        EXPECT_EQ(fs::exists(kept[0].string() + "-wal"), hasLog);
        if (hasLog) {
            EXPECT_EQ(ReadBytes(kept[0].string() + "-wal"), log);
        }
        LogCapture quiet;
        ASSERT_TRUE(store.Store("k", "new"));
        store.Close();
        EXPECT_EQ(KeyValueStore(dir).Read("k"), "new");
        EXPECT_TRUE(quiet.entries().empty());
    }
}

TEST_F(KeyValueStoreDamageTest, ALogLeftBesideAForeignFileMovesWithIt) {
    {
        RawDb db(file());
        db.Exec("PRAGMA journal_mode=WAL; CREATE TABLE entries (key TEXT, value BLOB); INSERT INTO entries VALUES ('k', 'old');");
        db.KeepLogOnClose();
    }
    const fs::path wal = file().string() + "-wal";
    ASSERT_TRUE(fs::exists(wal));
    const std::string log = ReadBytes(wal);

    KeyValueStore store(dir);
    {
        LogCapture capture;
        EXPECT_FALSE(store.Exists("k"));
        ASSERT_TRUE(store.Store("k", "new"));
    }
    store.Close();
    const std::vector<fs::path> kept = Kept();
    ASSERT_EQ(kept.size(), 1u);
    ASSERT_TRUE(fs::exists(kept[0].string() + "-wal"));
    EXPECT_EQ(ReadBytes(kept[0].string() + "-wal"), log);

    // What was there is still there, in the kept file and its log.
    RawDb old(kept[0]);
    EXPECT_EQ(old.Text("SELECT value FROM entries WHERE key = 'k'"), "old");
    EXPECT_EQ(KeyValueStore(dir).Read("k"), "new");
}

TEST_F(KeyValueStoreDamageTest, AKeptFileNeverReplacesAnother) {
    // Names the store could choose in the next seconds are taken already.
    std::vector<std::pair<fs::path, std::string>> taken;
    const auto now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    for (std::time_t t = now - 1; t <= now + 5; ++t) {
        std::tm utc{};
        gmtime_r(&t, &utc);
        char stamp[32];
        std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
        const fs::path path = dir / (std::string(KeyValueStore::kFileName) + ".damaged-" + stamp);
        taken.emplace_back(path, "kept earlier " + std::string(stamp));
        WriteBytes(path, taken.back().second);
    }
    for (const char* garbage : {"first garbage, long enough to be read as a header", "second garbage, also long enough"}) {
        SCOPED_TRACE(garbage);
        WriteBytes(file(), garbage);
        KeyValueStore store(dir);
        LogCapture log;
        EXPECT_FALSE(store.Exists("k"));
        EXPECT_EQ(log.Count(LogLevel::Error), 1);
    }
    for (const auto& [path, bytes] : taken) EXPECT_EQ(ReadBytes(path), bytes) << path;
    const std::vector<fs::path> kept = Kept();
    ASSERT_EQ(kept.size(), taken.size() + 2);
    std::vector<std::string> contents;
    for (const auto& path : kept) contents.push_back(ReadBytes(path));
    for (const char* garbage : {"first garbage, long enough to be read as a header", "second garbage, also long enough"})
        EXPECT_EQ(std::count(contents.begin(), contents.end(), garbage), 1) << garbage;
}

// Ways for the store to be out of reach for a while, and to come back.
struct Outage {
    const char* name;
    std::function<void(KeyValueStore&, const fs::path&)> begin;
    std::function<void(const fs::path&)> end;
};

const Outage kOutages[] = {
    {"FileReplacedByAFolder",
     [](KeyValueStore& store, const fs::path& file) {
         store.Close();
         fs::rename(file, file.string() + ".away");
         fs::create_directory(file);
     },
     [](const fs::path& file) {
         fs::remove(file);
         fs::rename(file.string() + ".away", file);
     }},
    {"TableHiddenByAnotherConnection",
     [](KeyValueStore&, const fs::path& file) { RawDb(file).Exec("ALTER TABLE entries RENAME TO hidden"); },
     [](const fs::path& file) { RawDb(file).Exec("ALTER TABLE hidden RENAME TO entries"); }},
};

// A key whose check failed is not written for the rest of the run, unless it is found absent or
// removed: a caller that reads "absent" into "write a fresh value" cannot overwrite a value that
// was there all along.
TEST_F(KeyValueStoreDamageTest, AKeyThatCouldNotBeCheckedIsNotWrittenInThatRun) {
    using Check = std::function<bool(KeyValueStore&)>;
    const std::pair<const char*, Check> checks[] = {
        {"Exists", [](KeyValueStore& s) { return s.Exists("k"); }},
        {"Read", [](KeyValueStore& s) { return s.Read("k").has_value(); }},
    };
    for (const auto& outage : kOutages) {
        for (const auto& [checkName, check] : checks) {
            SCOPED_TRACE(std::string(outage.name) + " / " + checkName);
            fs::remove_all(dir);
            fs::create_directory(dir);
            KeyValueStore store(dir);
            ASSERT_TRUE(store.Store("k", "progress"));
            ASSERT_TRUE(store.Store("other", "1"));

            outage.begin(store, file());
            {
                LogCapture log;
                EXPECT_FALSE(check(store));
                EXPECT_GE(log.Count(LogLevel::Error), 1);
            }
            outage.end(file());
            {
                LogCapture log;
                EXPECT_FALSE(store.Store("k", "fresh"));
                ASSERT_EQ(log.Count(LogLevel::Error), 1);
                EXPECT_TRUE(log.ContainsSubstring(LogLevel::Error, file().string()));
                EXPECT_TRUE(log.ContainsSubstring(LogLevel::Error, "'k'"));
                EXPECT_TRUE(store.Store("other", "2"));  // keys that were checked are written
            }
            EXPECT_TRUE(Kept().empty());  // a passing failure is no damage
            EXPECT_EQ(KeyValueStore(dir).Read("k"), "progress");

            // Found now, the value still is not written over in this run: whoever met the
            // failure went on without it. The next run (another folder set) reads and writes it.
            EXPECT_TRUE(check(store));
            {
                LogCapture log;
                EXPECT_FALSE(store.Store("k", "next"));
                EXPECT_EQ(log.Count(LogLevel::Error), 1);
            }
            EXPECT_EQ(store.Read("k"), "progress");
            EXPECT_EQ(store.Read("other"), "2");
            store.SetFolder(dir);
            EXPECT_EQ(store.Read("k"), "progress");
            EXPECT_TRUE(store.Store("k", "next"));
            EXPECT_EQ(store.Read("k"), "next");
        }
    }
}

TEST_F(KeyValueStoreDamageTest, RemovingAKeyThatCouldNotBeCheckedSettlesIt) {
    KeyValueStore store(dir);
    ASSERT_TRUE(store.Store("k", "progress"));
    const Outage& outage = kOutages[0];
    outage.begin(store, file());
    {
        LogCapture log;
        EXPECT_FALSE(store.Exists("k"));
    }
    outage.end(file());
    EXPECT_TRUE(store.Remove("k"));  // a deliberate removal: afterwards the key is known to be absent
    EXPECT_TRUE(store.Store("k", "fresh"));
    EXPECT_EQ(store.Read("k"), "fresh");
}

TEST_F(KeyValueStoreDamageTest, CheckOpensTheStoreAndSaysWhetherItCanBeWritten) {
    KeyValueStore store(dir / "data");
    {
        LogCapture log;
        EXPECT_TRUE(store.Check());
        EXPECT_TRUE(log.entries().empty());
    }
    EXPECT_TRUE(fs::exists(dir / "data" / KeyValueStore::kFileName));

    WriteBytes(dir / "blocker", "x");
    KeyValueStore blocked(dir / "blocker" / "data");
    LogCapture log;
    EXPECT_FALSE(blocked.Check());
    EXPECT_TRUE(log.ContainsSubstring(LogLevel::Error, (dir / "blocker" / "data").string()));
}

}  // namespace
