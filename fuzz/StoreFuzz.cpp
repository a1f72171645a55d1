// The save store's database file (savestore.sqlite3) as the game finds it at start: whatever
// the file holds, opening the store and reading the save record must not crash; a damaged
// file is put aside and a fresh store starts, which takes the record afterwards.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <system_error>

#include "engine/store/KeyValueStore.h"
#include "fuzz/FuzzSupport.h"
#include "game/storage/SaveData.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz_support::SetUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace fs = std::filesystem;
    const fs::path folder = fuzz_support::Scratch().path() / "store-file";
    std::error_code ec;
    fs::remove_all(folder, ec);
    fs::create_directories(folder);
    fuzz_support::WriteFile(folder / engine::KeyValueStore::kFileName, fuzz_support::Text(data, size));
    {
        engine::KeyValueStore store(folder);
        templates::SaveData record;
        store.Exists(record.FileName);
        store.Read(record.FileName);
        if (store.Check() && !store.Store(record.FileName, R"({"stageGroupId": 2})"))
            fuzz_support::Fail("a store that checked out refused a value");
        store.Close();
    }
    fs::remove_all(folder, ec);
    return 0;
}
