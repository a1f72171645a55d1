// Test runs never touch the developer's own save data: for the whole test program the default
// store lives in a temporary folder of this process, removed at exit.
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "engine/store/KeyValueStore.h"

namespace {

class TestStoreFolder {
public:
    TestStoreFolder()
        : folder_(std::filesystem::temp_directory_path() / ("splatdash-tests-" + std::to_string(getpid()))) {
        engine::KeyValueStore::Default().SetFolder(folder_);
    }
    ~TestStoreFolder() {
        engine::KeyValueStore::Default().Close();
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }
    TestStoreFolder(const TestStoreFolder&) = delete;
    TestStoreFolder& operator=(const TestStoreFolder&) = delete;

private:
    std::filesystem::path folder_;
};

const TestStoreFolder kTestStoreFolder;

}  // namespace
