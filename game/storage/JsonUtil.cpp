#include "game/storage/JsonUtil.h"

namespace app_system {

engine::Json JsonUtil::Parse(std::string_view text) {
    try {
        return engine::Json::parse(text.begin(), text.end());
    } catch (const engine::Json::parse_error& e) {
        throw engine::FieldError(std::string("not valid JSON: ") + e.what());
    }
}

}  // namespace app_system
