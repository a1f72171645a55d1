/*
 * Parses JSON text and rethrows path errors as FieldError.
 */
#include "game/storage/JsonUtil.h"

#include "engine/core/JsonReader.h"

namespace app_system {

engine::Json JsonUtil::Parse(std::string_view text) {
    try {
        return engine::JsonReader::Parse(text);
    } catch (const engine::FieldPathError& e) {
        if (e.path().empty()) throw engine::FieldError(e.what());
        // The path is not empty here, so substr(1) can drop its first character.
        throw engine::FieldError("field '" + e.path().substr(1) + "': " + e.what());
    }
}

}  // namespace app_system
