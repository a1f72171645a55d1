#pragma once
#include "engine/core/Enum.h"

namespace game {

// The fixed kinds of dialog button; each has a label used when the settings give none.
enum class ButtonType { YES = 0, NO = 1, NA = 2 };

// "Yes", "No" or "N/A".
const char* ButtonTypeLabel(ButtonType type);

}  // namespace game

template <>
struct engine::EnumTable<game::ButtonType> {
    static constexpr EnumEntry<game::ButtonType> entries[] = {
        {"YES", game::ButtonType::YES, "Yes"},
        {"NO", game::ButtonType::NO, "No"},
        {"NA", game::ButtonType::NA, "N/A"},
    };
};
