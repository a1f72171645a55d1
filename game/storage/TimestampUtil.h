#pragma once
// The millisecond clock behind request nonces, conversions between date texts, Unix time and
// the device's local time, and a field dump of records for debugging.
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/FieldList.h"
#include "engine/core/Log.h"
#include "game/storage/RecordName.h"

namespace app_system {

class TimestampUtil {
public:
    static constexpr std::chrono::sys_seconds unixTime{};

    // Milliseconds since the Unix epoch (UTC), the fraction cut off.
    static std::int64_t Timestamp();
    // A date and time as "YYYY-MM-DD[( |T)HH:MM[:SS[.fff]]][Z|(+|-)HH[:]MM]" (or with "/"
    // between the date's parts); without a zone it is local time. Whole seconds since the
    // epoch. Throws std::invalid_argument naming the text when it is not such a date.
    static std::int64_t FromDateTime(std::string_view dateTimeString);
    // The epoch plus `unixTimeLong` seconds, in the device's local time.
    static std::chrono::local_seconds FromUnixTime(std::int64_t unixTimeLong);

    template <engine::HasFields T>
    static void Dump(const T& obj) {
        engine::Log::Info(Dump(obj, "", ""));
    }

private:
    template <engine::HasFields T>
    static std::string Dump(const T& obj, const std::string& space, std::string text);
    static std::string DumpValue(const engine::Json& value, const std::string& space, std::string text);
    static std::string PlainText(const engine::Json& value);
};

template <engine::HasFields T>
std::string TimestampUtil::Dump(const T& obj, const std::string& space, std::string text) {
    text += space + RecordName<T>() + " {\n";
    const std::string inner = space + "    ";
    for (const auto& field : engine::FieldsOf<T>().fields()) {
        const engine::Json value = field.save(obj);
        using K = engine::FieldKind;
        if (field.kind == K::Bool || field.kind == K::Int || field.kind == K::Float || field.kind == K::String) {
            text += inner + field.name + " => " + PlainText(value) + "\n";
            continue;
        }
        engine::Log::Info(field.name);
        engine::Log::Info("kind " + std::to_string(static_cast<int>(field.kind)));
        engine::Log::Info(value.dump());
        if (value.is_null()) {
            text += inner + field.name + " => null \n";
        } else if (field.kind == K::List) {
            break;
        } else {
            text = DumpValue(value, inner, text + inner + field.name + " => \n");
        }
    }
    return text + space + "}\n";
}

}  // namespace app_system
