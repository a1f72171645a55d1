// Writes that fail under the store: a disk that fills up and a folder that can only be read. The
// full disk comes from a file system layer put under SQLite (the default one, with writes that
// fail as a full disk fails them once it is told to), so the store runs its real code paths.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>

#include "engine/core/Log.h"
#include "engine/store/KeyValueStore.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;
using engine::KeyValueStore;
using engine::LogCapture;
using engine::LogLevel;

namespace store_faults {

// The default file system with a switch: while `full` is set, every write and every growth of a
// file fails with SQLITE_FULL, as on a disk with no room left. Installed as the default for as
// long as it lives.
class FullDiskLayer {
public:
    static inline std::atomic<bool> full{false};

    FullDiskLayer() {
        real_ = sqlite3_vfs_find(nullptr);
        layer_ = *real_;
        layer_.zName = "full-disk-layer";
        layer_.szOsFile = static_cast<int>(sizeof(File)) + real_->szOsFile;
        layer_.pAppData = real_;
        layer_.xOpen = &Open;
        sqlite3_vfs_register(&layer_, 1);
    }
    ~FullDiskLayer() {
        sqlite3_vfs_unregister(&layer_);
        sqlite3_vfs_register(real_, 1);
        full = false;
    }
    FullDiskLayer(const FullDiskLayer&) = delete;
    FullDiskLayer& operator=(const FullDiskLayer&) = delete;

private:
    // Our file, with the real one right behind it in the same block.
    struct File {
        sqlite3_file base;
        sqlite3_file* real;
    };
    static sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

    static int Open(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* outFlags) {
        auto* real = static_cast<sqlite3_vfs*>(vfs->pAppData);
        File* f = reinterpret_cast<File*>(file);
        f->real = reinterpret_cast<sqlite3_file*>(f + 1);
        const int rc = real->xOpen(real, name, f->real, flags, outFlags);
        // SQLite closes a file through its methods only when they are set.
        f->base.pMethods = f->real->pMethods ? &kMethods : nullptr;
        return rc;
    }

    static int Close(sqlite3_file* f) { return Real(f)->pMethods->xClose(Real(f)); }
    static int Read(sqlite3_file* f, void* p, int n, sqlite3_int64 at) { return Real(f)->pMethods->xRead(Real(f), p, n, at); }
    static int Write(sqlite3_file* f, const void* p, int n, sqlite3_int64 at) {
        return full ? SQLITE_FULL : Real(f)->pMethods->xWrite(Real(f), p, n, at);
    }
    static int Truncate(sqlite3_file* f, sqlite3_int64 size) {
        sqlite3_int64 now = 0;
        if (full && Real(f)->pMethods->xFileSize(Real(f), &now) == SQLITE_OK && size > now) return SQLITE_FULL;
        return Real(f)->pMethods->xTruncate(Real(f), size);
    }
    static int Sync(sqlite3_file* f, int flags) { return Real(f)->pMethods->xSync(Real(f), flags); }
    static int FileSize(sqlite3_file* f, sqlite3_int64* size) { return Real(f)->pMethods->xFileSize(Real(f), size); }
    static int Lock(sqlite3_file* f, int level) { return Real(f)->pMethods->xLock(Real(f), level); }
    static int Unlock(sqlite3_file* f, int level) { return Real(f)->pMethods->xUnlock(Real(f), level); }
    static int CheckReservedLock(sqlite3_file* f, int* out) { return Real(f)->pMethods->xCheckReservedLock(Real(f), out); }
    static int FileControl(sqlite3_file* f, int op, void* arg) {
        // Growing a file ahead of its writes is a write too.
        if (full && op == SQLITE_FCNTL_SIZE_HINT) return SQLITE_FULL;
        return Real(f)->pMethods->xFileControl(Real(f), op, arg);
    }
    static int SectorSize(sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); }
    static int DeviceCharacteristics(sqlite3_file* f) { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); }
    static int ShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
        return Real(f)->pMethods->xShmMap(Real(f), region, size, extend, out);
    }
    static int ShmLock(sqlite3_file* f, int offset, int n, int flags) {
        return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags);
    }
    static void ShmBarrier(sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); }
    static int ShmUnmap(sqlite3_file* f, int deleteFlag) { return Real(f)->pMethods->xShmUnmap(Real(f), deleteFlag); }
    // No memory mapping: every page goes through Read, so nothing bypasses the layer.
    static int Fetch(sqlite3_file*, sqlite3_int64, int, void** out) {
        *out = nullptr;
        return SQLITE_OK;
    }
    static int Unfetch(sqlite3_file*, sqlite3_int64, void*) { return SQLITE_OK; }

    static constexpr sqlite3_io_methods kMethods = {
        3,        &Close,     &Read,         &Write,       &Truncate,   &Sync,   &FileSize,
        &Lock,    &Unlock,    &CheckReservedLock, &FileControl, &SectorSize, &DeviceCharacteristics,
        &ShmMap,  &ShmLock,   &ShmBarrier,   &ShmUnmap,    &Fetch,      &Unfetch,
    };

    sqlite3_vfs* real_ = nullptr;
    sqlite3_vfs layer_{};
};

class KeyValueStoreFaultTest : public ::testing::Test {
protected:
    testing_support::TempFolder temp{"kvstore-fault"};
    const fs::path& dir = temp.path();
};

TEST_F(KeyValueStoreFaultTest, AFullDiskLogsItsFirstFailedWriteOnlyAndKeepsTheLastGoodValue) {
    const FullDiskLayer layer;
    KeyValueStore store(dir);
    // Enough in the store that a new value needs pages of its own, not just room in one.
    ASSERT_TRUE(store.Store("filler", std::string(20000, 'f')));
    ASSERT_TRUE(store.Store("k", "good"));

    LogCapture log;
    FullDiskLayer::full = true;
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(store.Store("k", "lost " + std::string(8000, char('a' + i))));
    }
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.ContainsSubstring(LogLevel::Error, (dir / KeyValueStore::kFileName).string()));
    EXPECT_TRUE(log.ContainsSubstring(LogLevel::Error, "cannot store 'k'"));
    EXPECT_EQ(store.Read("k"), "good");  // reading needs no room

    // Room again: the next save goes through, says so once, and a later failure is news again.
    FullDiskLayer::full = false;
    EXPECT_TRUE(store.Store("k", "better"));
    EXPECT_TRUE(store.Store("k", "better still"));
    EXPECT_EQ(log.Count(LogLevel::Info), 1);
    EXPECT_TRUE(log.ContainsSubstring(LogLevel::Info, "writing works again"));
    FullDiskLayer::full = true;
    EXPECT_FALSE(store.Store("k", std::string(8000, 'z')));
    EXPECT_FALSE(store.Store("k", std::string(8000, 'y')));
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
    FullDiskLayer::full = false;

    store.Close();
    EXPECT_EQ(KeyValueStore(dir).Read("k"), "better still");
}

// A store that fails its check at the start (the game then says it plays on without saving)
// has had its say: the saves after it add nothing to the log.
TEST_F(KeyValueStoreFaultTest, AFailedCheckCountsAsTheFirstFailedWrite) {
    const FullDiskLayer layer;
    FullDiskLayer::full = true;
    KeyValueStore store(dir);
    LogCapture log;
    EXPECT_FALSE(store.Check());
    const int afterCheck = log.Count(LogLevel::Error);
    EXPECT_GE(afterCheck, 1);
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(store.Store("k", "v"));
    EXPECT_EQ(log.Count(LogLevel::Error), afterCheck);

    // Another folder is another store, whose first failure is logged.
    store.SetFolder(dir / "other");
    EXPECT_FALSE(store.Store("k", "v"));
    EXPECT_EQ(log.Count(LogLevel::Error), afterCheck + 1);
    FullDiskLayer::full = false;
}

// A folder made read-only under a running game. Root writes through permissions, so there the
// case cannot be made (scripts/save-faults.sh makes it with a read-only mount instead).
TEST_F(KeyValueStoreFaultTest, AFolderThatBecameReadOnlyLogsOnceAndKeepsTheLastGoodValue) {
    if (geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
    const fs::path folder = dir / "data";
    {
        KeyValueStore first(folder);
        ASSERT_TRUE(first.Store("k", "good"));
    }
    fs::permissions(folder / KeyValueStore::kFileName, fs::perms::owner_read);
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    KeyValueStore store(folder);
    LogCapture log;
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(store.Store("k", "lost"));
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.ContainsSubstring(LogLevel::Error, (folder / KeyValueStore::kFileName).string()));
    store.Close();
    fs::permissions(folder, fs::perms::owner_all);
    fs::permissions(folder / KeyValueStore::kFileName, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(KeyValueStore(folder).Read("k"), "good");
}

}  // namespace store_faults
