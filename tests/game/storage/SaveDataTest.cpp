/*
 * Tests how a record object is saved to, loaded from and protected in the SQLite-backed store. A
 * record derives its key, FileName, from its class name and a secret key, and keeps its declared
 * fields as JSON under it. The tests go through the process-wide default store, which the fixture
 * points at a folder of its own. Several tests fork, to hold the store's lock, to load in another
 * process or to be killed while saving. After a failed read, saves of that record are refused
 * until the store is given its folder again, which stands for the next run.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/store/KeyValueStore.h"
#include "game/storage/SaveData.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;
using engine::KeyValueStore;
using engine::LogCapture;
using engine::LogLevel;
using templates::SaveData;

namespace records_a {
// The two Profile records differ in namespace and fields but share their simple name, so that the
// key test can show that neither the namespace nor the fields enter the key.
struct Profile : app_system::FileStorageObject<Profile> {
    std::string nickname;
    static void DeclareFields(engine::FieldList<Profile>& f) { f.Add("nickname", &Profile::nickname); }
};
}  // namespace records_a
namespace records_b {
struct Profile : app_system::FileStorageObject<Profile> {
    int level = 0;
    static void DeclareFields(engine::FieldList<Profile>& f) { f.Add("level", &Profile::level); }
};
}  // namespace records_b

namespace {

// A record that asks for an unreadable stored value to be deleted.
struct Scratch : app_system::FileStorageObject<Scratch> {
    int value = 0;
    static void DeclareFields(engine::FieldList<Scratch>& f) { f.Add("value", &Scratch::value); }

protected:
    bool IsReset() override { return true; }
};

// Written out rather than computed, so that a change in how keys are derived fails here; records
// already stored under the old key would no longer be found.
const char* kSaveDataKey = "cd7701379c5ee3b1e0700fce7572ee0e1d6c809fc01d47575efc9b5c36e83c46";

// Each test gets its own store folder; the connection is closed so that a forked child never
// shares the parent's.
class SaveDataTest : public ::testing::Test {
protected:
    testing_support::ScopedStoreFolder store{"savedata"};
    // Refers into `store`, so it must stay declared after it: members are initialised in the order
    // of their declaration.
    const fs::path& dir = store.path();
    static std::optional<std::string> StoredText() { return KeyValueStore::Default().Read(kSaveDataKey); }
    // A failed ASSERT leaves just this helper; the calling test records the failure and carries
    // on.
    static void StoreText(const std::string& text) { ASSERT_TRUE(KeyValueStore::Default().Store(kSaveDataKey, text)); }

    // Runs `body` in a forked child and returns its exit code (-1 when it did not exit).
    template <class F>
    static int RunInChild(F body) {
        const pid_t pid = fork();
        // _exit ends the child without running the test program's exit handlers or flushing output
        // buffers copied from the parent. The parent sees the low eight bits of the code, so
        // `body` must return a value from 0 to 255.
        if (pid == 0) _exit(body());
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

TEST_F(SaveDataTest, FirstStartFindsNothingAndLogsNothing) {
    LogCapture log;
    SaveData save;
    EXPECT_FALSE(save.IsExist());
    EXPECT_FALSE(save.Load());
    EXPECT_EQ(save.stageGroupId, 0);
    EXPECT_TRUE(log.entries().empty());
}

TEST_F(SaveDataTest, SavedRecordIsCompactJsonUnderTheDerivedKey) {
    SaveData save;
    EXPECT_EQ(save.FileName, kSaveDataKey);
    save.stageGroupId = 3;
    ASSERT_TRUE(save.Save());
    EXPECT_EQ(StoredText(), "{\"stageGroupId\":3}");
    SaveData other;
    ASSERT_TRUE(other.Load());
    EXPECT_EQ(other.stageGroupId, 3);
    save.Delete();
    EXPECT_FALSE(save.IsExist());
    // `other` loaded the record a moment ago, yet its Load() now fails: each call asks the store
    // again.
    EXPECT_FALSE(other.Load());
}

TEST_F(SaveDataTest, StoredTextIsReadByFieldName) {
    struct Case {
        const char* text;
        int expected;
    };
    // An empty object is a valid record with default values. An undeclared field is ignored, and
    // that includes a stored FileName, which must not move the record to another key.
    const Case cases[] = {
        {"{}", 0},
        {"{\"stageGroupId\":4,\"extra\":[1,2]}", 4},
        {"{\"stageGroupId\":5,\"FileName\":\"elsewhere\"}", 5},
    };
    for (const auto& c : cases) {
        StoreText(c.text);
        SaveData save;
        save.stageGroupId = 9;  // replaced by the fresh record's value when the text lacks it
        LogCapture log;
        EXPECT_TRUE(save.Load()) << c.text;
        EXPECT_EQ(save.stageGroupId, c.expected) << c.text;
        EXPECT_EQ(save.FileName, kSaveDataKey);
        EXPECT_TRUE(log.entries().empty());
    }
}

TEST_F(SaveDataTest, UnreadableStoredTextLogsOneErrorAndStays) {
    // In turn: text that is no JSON, a field of the wrong type, an array where an object belongs,
    // and an object cut off before its closing brace.
    for (const char* text : {"not json", "{\"stageGroupId\":\"three\"}", "[1]", "{\"stageGroupId\":3"}) {
        StoreText(text);
        SaveData save;
        // A failed load must leave the object's fields as they were, so the 2 has to survive. A
        // successful load of text without the field would reset it to 0.
        save.stageGroupId = 2;
        LogCapture log;
        EXPECT_FALSE(save.Load()) << text;
        EXPECT_EQ(save.stageGroupId, 2);
        ASSERT_EQ(log.Count(LogLevel::Error), 1) << text;
        EXPECT_TRUE(log.ContainsSubstring(LogLevel::Error, "Stored SaveData record")) << log.entries()[0].text;
        EXPECT_TRUE(save.IsExist());
        EXPECT_EQ(StoredText(), text);
    }
}

TEST_F(SaveDataTest, ARecordThatResetsDeletesUnreadableTextSilently) {
    Scratch scratch;
    ASSERT_TRUE(KeyValueStore::Default().Store(scratch.FileName, "garbage"));
    LogCapture log;
    EXPECT_FALSE(scratch.Load());
    EXPECT_TRUE(log.entries().empty());
    EXPECT_FALSE(scratch.IsExist());
}

TEST_F(SaveDataTest, KeyDependsOnlyOnTheSimpleClassNameAndTheSecretKey) {
    EXPECT_EQ(SaveData::SECRET_KEY, "Tq4vWm8e");
    EXPECT_EQ(records_a::Profile().FileName, records_b::Profile().FileName);
    EXPECT_NE(records_a::Profile().FileName, SaveData().FileName);

    const std::string hex = SaveData().FileName;
    EXPECT_EQ(Scratch().FileName.size(), 64u);
    // Shows the folder prefix: an empty folder adds nothing, and "saves" and "saves/" both give
    // one slash before the 64-character key.
    struct WithFolder : app_system::FileStorageObject<WithFolder> {
        explicit WithFolder(std::string_view folder) : FileStorageObject<WithFolder>(folder) {}
        static void DeclareFields(engine::FieldList<WithFolder>&) {}
    };
    const std::string bare = WithFolder("").FileName;
    EXPECT_EQ(bare.size(), 64u);
    EXPECT_EQ(WithFolder("saves").FileName, "saves/" + bare);
    EXPECT_EQ(WithFolder("saves/").FileName, "saves/" + bare);

    // The secret key is shared by the whole process, so it must be reset before the test ends or
    // later tests would derive other keys. Each check makes a new SaveData, whose FileName is
    // derived with the key then in force.
    app_system::StorageSecretKey::Set("another-key");
    EXPECT_NE(SaveData().FileName, hex);
    app_system::StorageSecretKey::Reset();
    EXPECT_EQ(SaveData().FileName, hex);
}

TEST_F(SaveDataTest, ABrokenStoreFailsWithALoggedErrorNeverACrash) {
    // A plain file stands where a parent folder is needed, so creating the folder below it fails
    // whatever rights the user running the tests has.
    std::ofstream(dir / "blocker") << "x";
    KeyValueStore::Default().SetFolder(dir / "blocker" / "data");
    LogCapture log;
    SaveData save;
    save.stageGroupId = 2;
    EXPECT_FALSE(save.Save());
    EXPECT_FALSE(save.Load());
    EXPECT_FALSE(save.IsExist());
    EXPECT_GE(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.ContainsSubstring(LogLevel::Error, "cannot create the folder"));
}

// The match controller's start: Load(), then IsExist; when false it sets stage group 1 and saves.
// A store that fails for a moment in between must not turn that into an overwrite.
TEST_F(SaveDataTest, AStoreThatFailsForAMomentNeverOverwritesTheRecord) {
    SaveData stored;
    stored.stageGroupId = 4;
    ASSERT_TRUE(stored.Save());
    // An open connection would go on using the renamed file, so it is closed first; the next
    // access then has to open the store by its path.
    KeyValueStore::Default().Close();
    const fs::path file = dir / KeyValueStore::kFileName;
    fs::rename(file, dir / "away");
    fs::create_directory(file);  // the store cannot be opened while this is in the way

    SaveData save;
    {
        LogCapture log;
        EXPECT_FALSE(save.Load());
        EXPECT_FALSE(save.IsExist());
        EXPECT_GE(log.Count(LogLevel::Error), 1);
    }
    fs::remove(file);
    fs::rename(dir / "away", file);
    {
        LogCapture log;
        // The file is back in place and sound, so the refusal must come from the earlier failed
        // read and not from the disk. Each of the two refused saves logs one error.
        save.stageGroupId = 1;
        EXPECT_FALSE(save.Save());
        save.stageGroupId = 2;  // a stage cleared meanwhile: still not over the unread record
        EXPECT_FALSE(save.Save());
        EXPECT_EQ(log.Count(LogLevel::Error), 2);
    }
    EXPECT_EQ(StoredText(), "{\"stageGroupId\":4}");

    // The next start (a new connection to the folder) reads the record, and saves go through
    // again.
    KeyValueStore::Default().SetFolder(dir);
    SaveData next;
    ASSERT_TRUE(next.Load());
    EXPECT_EQ(next.stageGroupId, 4);
    next.stageGroupId = 5;
    EXPECT_TRUE(next.Save());
    EXPECT_EQ(StoredText(), "{\"stageGroupId\":5}");
}

// Another process holds the store's lock as the match starts: Load() fails; the lock is gone by
// the time the match controller asks IsExist, which finds the record. The controller plays stage
// 1 on the record it could not read, and its save at the first win must not overwrite stage 4.
TEST_F(SaveDataTest, ARecordLockedAwayAtTheStartIsNeverOverwrittenInThatRun) {
    SaveData stored;
    stored.stageGroupId = 4;
    ASSERT_TRUE(stored.Save());
    // An SQLite connection must not be carried across a fork, and closing it also leaves the
    // database free for the child to lock.
    KeyValueStore::Default().Close();

    // The pipes put the two processes in step without sleeping: a byte on fromChild says that the
    // lock is held, a byte on toChild says to let go.
    int toChild[2];
    int fromChild[2];
    ASSERT_EQ(pipe(toChild), 0);
    ASSERT_EQ(pipe(fromChild), 0);
    const std::string file = (dir / KeyValueStore::kFileName).string();
    const pid_t pid = fork();
    if (pid == 0) {
        // The other process: takes the database's lock and keeps it until told to let go.
        sqlite3* db = nullptr;
        // Each step that can fail exits with its own code, 2 to 5, so the status printed by the
        // parent tells which one it was.
        if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) _exit(2);
        // BEGIN EXCLUSIVE takes the lock at once instead of at the first write. In exclusive
        // locking mode the COMMIT does not give the lock back; closing the connection does.
        if (sqlite3_exec(db, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr) != SQLITE_OK)
            _exit(3);
        char c = 'l';
        if (write(fromChild[1], &c, 1) != 1) _exit(4);
        if (read(toChild[0], &c, 1) != 1) _exit(5);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        _exit(0);
    }
    ASSERT_GT(pid, 0);
    char c = 0;
    ASSERT_EQ(read(fromChild[0], &c, 1), 1) << "the other process holds the lock";

    SaveData save;
    {
        LogCapture log;
        EXPECT_FALSE(save.Load());
        EXPECT_GE(log.Count(LogLevel::Error), 1);
        EXPECT_TRUE(log.ContainsSubstring(LogLevel::Error, file));
    }
    c = 'u';
    ASSERT_EQ(write(toChild[1], &c, 1), 1);
    int status = 0;
    // Waiting for the child's end makes sure the lock is gone before IsExist asks the store.
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    for (int fd : {toChild[0], toChild[1], fromChild[0], fromChild[1]}) close(fd);

    ASSERT_TRUE(save.IsExist()) << "the lock is gone: the record is found";
    EXPECT_EQ(save.stageGroupId, 0);  // as the controller finds it: it plays stage 1
    {
        LogCapture log;
        // The first save is refused with one error. Load() then succeeds and brings back stage 4,
        // but that does not lift the refusal: the save of 5 fails too, and the stored text still
        // says 4.
        save.stageGroupId = 2;  // stage 1 won
        EXPECT_FALSE(save.Save());
        EXPECT_EQ(log.Count(LogLevel::Error), 1);
        EXPECT_TRUE(save.Load()) << "readable now";
        EXPECT_EQ(save.stageGroupId, 4);
        save.stageGroupId = 5;
        EXPECT_FALSE(save.Save()) << "not in this run";
    }
    EXPECT_EQ(StoredText(), "{\"stageGroupId\":4}");

    KeyValueStore::Default().SetFolder(dir);  // the next run
    SaveData next;
    ASSERT_TRUE(next.Load());
    EXPECT_EQ(next.stageGroupId, 4);
}

TEST_F(SaveDataTest, ADamagedStoreFileIsKeptAsideAndTheGamePlaysOn) {
    const std::string garbage = "not a database: a file some tool left where the save store belongs";
    std::ofstream(dir / KeyValueStore::kFileName) << garbage;
    {
        LogCapture log;
        SaveData save;
        EXPECT_FALSE(save.Load());
        EXPECT_FALSE(save.IsExist());
        save.stageGroupId = 1;
        // Unlike a store that fails for a moment, a damaged file is moved aside and a new one
        // begun, so this save goes through. Load, IsExist and Save together log a single error.
        EXPECT_TRUE(save.Save());
        ASSERT_EQ(log.Count(LogLevel::Error), 1);
        EXPECT_TRUE(log.ContainsSubstring(LogLevel::Error, (dir / KeyValueStore::kFileName).string()));
    }
    std::vector<fs::path> kept;
    // The end of the kept file's name is not fixed, so it is found by its prefix. Exactly one such
    // file may exist, holding the original bytes.
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().filename().string().starts_with(std::string(KeyValueStore::kFileName) + ".damaged-"))
            kept.push_back(entry.path());
    ASSERT_EQ(kept.size(), 1u);
    std::ifstream in(kept[0]);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), garbage);

    // Closing forces the next load to open the new file, which shows that the record reached the
    // disk and that the damage is not reported twice.
    KeyValueStore::Default().Close();
    LogCapture log;
    SaveData next;
    ASSERT_TRUE(next.Load());
    EXPECT_EQ(next.stageGroupId, 1);
    EXPECT_TRUE(log.entries().empty());
}

TEST_F(SaveDataTest, ARecordSavedInOneProcessLoadsInAnother) {
    ASSERT_EQ(RunInChild([] {
                  SaveData save;
                  save.stageGroupId = 7;
                  return save.Save() ? 0 : 1;
              }),
              0);
    // The exit code carries the loaded value itself; 100 stands for a failed load and cannot be
    // mistaken for the expected 7.
    EXPECT_EQ(RunInChild([] {
                  SaveData save;
                  return save.Load() ? save.stageGroupId : 100;
              }),
              7);
}

// Each round forks a child that saves rising numbers without pause, kills it at a varying moment,
// and checks that a new connection finds one whole record no older than the last one seen.
TEST_F(SaveDataTest, AProcessKilledWhileSavingLeavesTheOldOrTheNewRecord) {
    ASSERT_EQ(RunInChild([] {
                  SaveData save;
                  save.stageGroupId = 1;
                  return save.Save() ? 0 : 1;
              }),
              0);
    int last = 1;
    for (int round = 0; round < 40; ++round) {
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        const pid_t pid = fork();
        if (pid == 0) {
            close(ready[0]);
            SaveData save;
            // Every round has its own range: round 0 counts up from 1000000, round 1 from 2000000.
            // The value found after a kill must therefore lie below (round + 2) * 1000000.
            for (int v = (round + 1) * 1000000;; ++v) {
                save.stageGroupId = v;
                if (!save.Save()) _exit(2);
                // The byte is sent after the first save has succeeded, so the kill falls when this
                // round has at least one record stored.
                if (v == (round + 1) * 1000000 && write(ready[1], "x", 1) != 1) _exit(3);
            }
        }
        // With the parent's copy of the write end closed, the read below returns 0 instead of
        // waiting for ever if the child ends without writing.
        close(ready[1]);
        char c = 0;
        ASSERT_EQ(read(ready[0], &c, 1), 1) << "the saving child did not start";
        close(ready[0]);
        // Vary the moment of the kill across the save loop.
        std::this_thread::sleep_for(std::chrono::microseconds(150 * (round % 12)));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        // An ordinary exit would mean that a save failed (2) or the pipe write did (3), not that
        // the kill struck.
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself";

        // A separate store object, gone at the end of the round, so its connection is not carried
        // into the next fork.
        KeyValueStore check(dir);
        const std::optional<std::string> text = check.Read(kSaveDataKey);
        ASSERT_TRUE(text) << "round " << round;
        const auto j = engine::Json::parse(*text, nullptr, false);
        // Parsing runs with exceptions off: torn text gives a discarded value, which is not an
        // object and so fails this check with the text shown.
        ASSERT_TRUE(j.is_object() && j.size() == 1 && j["stageGroupId"].is_number_integer()) << *text;
        const int value = j["stageGroupId"].get<int>();
        EXPECT_GE(value, last) << "round " << round;
        EXPECT_LT(value, (round + 2) * 1000000) << "round " << round;
        last = value;
    }
    SaveData save;
    ASSERT_TRUE(save.Load());
    EXPECT_EQ(save.stageGroupId, last);
}

}  // namespace
