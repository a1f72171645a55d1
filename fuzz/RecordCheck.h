#pragma once
// What the record targets check of a record that was read: it writes as JSON (or is refused
// with a FieldError), and what it writes reads back to the same record.
#include <string>

#include "engine/core/FieldList.h"
#include "fuzz/FuzzSupport.h"
#include "game/storage/JsonUtil.h"

namespace fuzz_support {

template <engine::HasFields T>
void CheckRoundTrip(const T& record) {
    std::string text;
    try {
        text = app_system::JsonUtil::GetSerialize(record);
    } catch (const engine::FieldError&) {
        return;  // refused to write what could not be read back
    }
    std::string again;
    try {
        again = app_system::JsonUtil::GetSerialize(app_system::JsonUtil::GetDeserialize<T>(text));
    } catch (const engine::FieldError& e) {
        Fail("a written record does not read back: " + std::string(e.what()) + "\n" + text);
    }
    if (again != text) Fail("a record reads back differently:\n" + text + "\n" + again);
}

}  // namespace fuzz_support
