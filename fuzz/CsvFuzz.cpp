// Tables into records: a table that does not fit is logged, or a CsvError for a line too
// short; every record read writes as JSON and reads back the same.
#include <cstddef>
#include <cstdint>

#include "fuzz/FuzzRecord.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/RecordCheck.h"
#include "game/storage/CsvParser.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz_support::SetUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        const auto rows = app_system::CsvParser::Parse<fuzz_record::Row>(fuzz_support::Text(data, size));
        if (rows)
            for (const auto& row : *rows) fuzz_support::CheckRoundTrip(row);
    } catch (const app_system::CsvError&) {
    }
    return 0;
}
