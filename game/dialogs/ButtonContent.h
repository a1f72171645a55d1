#pragma once
#include "engine/core/FieldList.h"
#include "engine/scene/RefField.h"
#include "engine/ui/Button.h"
#include "game/dialogs/ButtonType.h"

namespace game {

// One of a dialog template's buttons with its kind.
struct ButtonContent {
    ButtonType type = ButtonType::YES;
    engine::Ref<engine::Button> button;

    static void DeclareFields(engine::FieldList<ButtonContent>& f) {
        f.Add("type", &ButtonContent::type).Add("button", &ButtonContent::button);
    }
};

}  // namespace game
