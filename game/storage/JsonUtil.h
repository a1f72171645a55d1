#pragma once
// Records to JSON text and back through their field lists. Reading fills the fields that the
// text names, keeps the defaults of the others and ignores members the record has no field
// for; a bad value, text that is not JSON or nesting beyond engine::JsonReader's limit throws,
// naming the field or the position. Writing refuses what could not be read back.
#include <string>
#include <string_view>

#include "engine/core/FieldList.h"

namespace app_system {

class JsonUtil {
public:
    template <engine::HasFields T>
    static std::string GetSerialize(const T& objectValue) {
        return engine::ToJson(objectValue).dump();
    }

    template <engine::HasFields T>
    static T GetDeserialize(std::string_view jsonString) {
        T value;
        Populate(value, Parse(jsonString));
        return value;
    }

    static engine::Json Parse(std::string_view text);  // throws engine::FieldError

    template <engine::HasFields T>
    static void Populate(T& record, const engine::Json& j) {
        if (!j.is_object()) throw engine::FieldError("expected a JSON object, found " + engine::detail::ExcerptOf(j));
        for (const auto& field : engine::FieldsOf<T>().fields()) {
            const auto it = j.find(field.name);
            if (it == j.end()) continue;
            try {
                field.load(record, *it, nullptr);
            } catch (const engine::FieldPathError& e) {
                throw engine::FieldError("field '" + field.name + e.path() + "': " + e.what());
            } catch (const engine::FieldError& e) {
                throw engine::FieldError("field '" + field.name + "': " + e.what());
            }
        }
    }
};

}  // namespace app_system
