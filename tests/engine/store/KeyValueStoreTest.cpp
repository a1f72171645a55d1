/*
 * Runs the key-value store against real files in a temporary folder and checks what callers see
 * and what reaches the log. The tests that check persistence write through one store, close it or
 * let it go out of scope, then read through a second one on the same folder, so the values must
 * come from disk. The failure tests put a plain file where the database or its folder should be,
 * and start capturing the log before the first call on the store. The folder lookup is tested
 * apart from these, by changing environment variables for the length of a scope.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "engine/core/Log.h"
#include "engine/store/KeyValueStore.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;
using engine::KeyValueStore;
using engine::LogCapture;
using engine::LogLevel;

namespace {

class KeyValueStoreTest : public ::testing::Test {
protected:
    // Must stay declared before `dir`, which is initialized from it and refers to a path it
    // provides.
    testing_support::TempFolder temp{"kvstore"};
    const fs::path& dir = temp.path();
};

TEST_F(KeyValueStoreTest, StoresReadsAndRemovesValues) {
    KeyValueStore store(dir / "data");
    EXPECT_FALSE(store.Exists("k"));
    EXPECT_EQ(store.Read("k"), std::nullopt);
    ASSERT_TRUE(store.Store("k", "one"));
    EXPECT_TRUE(store.Exists("k"));
    EXPECT_EQ(store.Read("k"), "one");
    ASSERT_TRUE(store.Store("k", "two"));
    EXPECT_EQ(store.Read("k"), "two");
    EXPECT_TRUE(store.Remove("k"));
    EXPECT_FALSE(store.Exists("k"));
    EXPECT_TRUE(store.Remove("k"));  // nothing there: still a success
    EXPECT_TRUE(fs::exists(dir / "data" / KeyValueStore::kFileName));
}

TEST_F(KeyValueStoreTest, ValuesComeBackByteForByteInANewConnection) {
    // The explicit length 3 keeps the zero byte and the 'b' after it; built from the literal
    // alone, the string would end at "a".
    const std::string values[] = {"", std::string("a\0b", 3), "{\"stageGroupId\":3}", "\xe3\x81\x82 \xf0\x9f\x8e\xa8"};
    {
        KeyValueStore store(dir);
        for (std::size_t i = 0; i < std::size(values); ++i) ASSERT_TRUE(store.Store("key" + std::to_string(i), values[i]));
    }
    KeyValueStore reopened(dir);
    for (std::size_t i = 0; i < std::size(values); ++i) EXPECT_EQ(reopened.Read("key" + std::to_string(i)), values[i]);
}

// The game saves its record at every stage cleared, for as long as it is played: the log beside
// the store stays a few pages however many saves there were, and the values are all in place.
TEST_F(KeyValueStoreTest, TheLogStaysSmallHoweverOftenAValueIsSaved) {
    const fs::path log = dir / (std::string(KeyValueStore::kFileName) + "-wal");
    KeyValueStore store(dir);
    ASSERT_TRUE(store.Store("other", "kept"));
    for (int i = 1; i <= 300; ++i) {
        ASSERT_TRUE(store.Store("k", "{\"stageGroupId\":" + std::to_string(i) + "}"));
        std::error_code ec;
        const std::uintmax_t size = fs::file_size(log, ec);
        // In SQLite's write-ahead log a 32-byte header is followed by frames of a 24-byte header
        // and one page, so with 4096-byte pages the limit is three frames: 3 * 4120 + 32 = 12392
        // bytes. On an error file_size returns the largest value of its type, hence the 0 for a
        // log that is not there.
        ASSERT_LE(ec ? 0 : size, 3u * (4096 + 24) + 32) << "after save " << i;
    }
    store.Close();
    KeyValueStore reopened(dir);
    EXPECT_EQ(reopened.Read("k"), "{\"stageGroupId\":300}");
    EXPECT_EQ(reopened.Read("other"), "kept");
}

// The file is kept aside rather than left in the way (more cases in KeyValueStoreDamageTest).
TEST_F(KeyValueStoreTest, AFileThatIsNotADatabaseGivesALoggedErrorAndAFreshStore) {
    // The temporary stream closes at the end of this statement, so the text is on file before the
    // store opens it.
    std::ofstream(dir / KeyValueStore::kFileName) << "this is not a database, just some text that is long enough";
    KeyValueStore store(dir);
    LogCapture log;
    EXPECT_TRUE(store.Store("k", "v"));
    EXPECT_TRUE(store.Exists("k"));
    EXPECT_EQ(store.Read("k"), "v");
    EXPECT_TRUE(store.Remove("k"));
    // One error for all four calls above: the first deals with the bad file and the rest work on
    // the fresh store.
    ASSERT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.ContainsSubstring(LogLevel::Error, (dir / KeyValueStore::kFileName).string()));
    EXPECT_TRUE(log.ContainsSubstring(LogLevel::Error, "not a database"));
}

TEST_F(KeyValueStoreTest, AFolderThatCannotBeMadeGivesALoggedErrorAndFalse) {
    // A regular file in the way: the folder cannot be made even by root.
    std::ofstream(dir / "blocker") << "x";
    KeyValueStore store(dir / "blocker" / "data");
    LogCapture log;
    EXPECT_FALSE(store.Store("k", "v"));
    EXPECT_FALSE(store.Exists("k"));
    EXPECT_TRUE(log.ContainsSubstring(LogLevel::Error, "cannot create the folder '" + (dir / "blocker" / "data").string()));
}

TEST_F(KeyValueStoreTest, SetFolderMovesToAnotherDatabase) {
    KeyValueStore store(dir / "a");
    ASSERT_TRUE(store.Store("k", "in a"));
    store.SetFolder(dir / "b");
    EXPECT_FALSE(store.Exists("k"));
    store.SetFolder(dir / "a");
    EXPECT_EQ(store.Read("k"), "in a");
}

// Sets a variable, or unsets it when `value` is null, and puts the earlier state back on
// destruction, including not being set at all. Nested scopes on one name unwind in reverse order.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // Copied into a string because the setenv or unsetenv below may invalidate the pointer
        // from getenv.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_) setenv(name_, old_->c_str(), 1);
        else unsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive this object; the string literals used
    // here do.
    const char* name_;
    std::optional<std::string> old_;
};

TEST(KeyValueStoreFolderTest, UserDataFolderFollowsXdgThenHome) {
    ScopedEnv home("HOME", "/home/player");
    {
        ScopedEnv xdg("XDG_DATA_HOME", "/data/xdg");
        EXPECT_EQ(KeyValueStore::UserDataFolder(), fs::path("/data/xdg/splatdash"));
    }
    for (const char* ignored : {"", "relative/dir"}) {
        ScopedEnv xdg("XDG_DATA_HOME", ignored);
        EXPECT_EQ(KeyValueStore::UserDataFolder(), fs::path("/home/player/.local/share/splatdash")) << ignored;
    }
    // With the variable unset, HOME decides; `home` above is still in force.
    ScopedEnv xdg("XDG_DATA_HOME", nullptr);
    EXPECT_EQ(KeyValueStore::UserDataFolder(), fs::path("/home/player/.local/share/splatdash"));
}

}  // namespace
