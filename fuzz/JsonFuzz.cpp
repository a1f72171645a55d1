// JSON text into a record (what the game stores and receives): text that is not JSON, too
// deep, or holds a bad value is a FieldError; a record read writes and reads back the same.
#include <cstddef>
#include <cstdint>

#include "fuzz/FuzzRecord.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/RecordCheck.h"
#include "game/storage/JsonUtil.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz_support::SetUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz_record::Record record;
    try {
        record = app_system::JsonUtil::GetDeserialize<fuzz_record::Record>(fuzz_support::Text(data, size));
    } catch (const engine::FieldError&) {
        return 0;
    }
    fuzz_support::CheckRoundTrip(record);
    return 0;
}
