// The stored save record (the text under its key in the save store), as the game reads it at
// start: text it cannot read is a logged error that leaves the record as it was; text it reads
// is saved again and reads back to the same record.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/store/KeyValueStore.h"
#include "fuzz/FuzzSupport.h"
#include "game/storage/SaveData.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz_support::SetUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::KeyValueStore& store = engine::KeyValueStore::Default();
    templates::SaveData record;
    if (!store.Store(record.FileName, fuzz_support::Text(data, size))) fuzz_support::Fail("the store refused a value");
    constexpr std::int32_t kBefore = 7;
    record.stageGroupId = kBefore;
    if (!record.Load()) {
        if (record.stageGroupId != kBefore) fuzz_support::Fail("a record that did not load was changed");
        return 0;
    }
    if (!record.Save()) fuzz_support::Fail("a record that loaded cannot be saved");
    templates::SaveData again;
    if (!again.Load() || again.stageGroupId != record.stageGroupId)
        fuzz_support::Fail("a saved record reads back as " + std::to_string(again.stageGroupId) + ", not " +
                           std::to_string(record.stageGroupId));
    return 0;
}
