/*
 * Finds a button kind's label in its enum table, or an empty string.
 */
#include "game/dialogs/ButtonType.h"

namespace game {

const char* ButtonTypeLabel(ButtonType type) {
    for (const auto& e : engine::EnumEntries<ButtonType>())
        if (e.value == type) return e.label;
    return "";
}

}  // namespace game
