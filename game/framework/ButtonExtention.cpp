/*
 * Tells whether a button can be used now, checking that it and its scene object are alive before
 * reading its state.
 */
#include "game/framework/ButtonExtention.h"

#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"

namespace app_system {

bool ButtonExtention::Enabled(const engine::Button* button) {
    if (button == nullptr || !button->alive() || !button->sceneObject().alive()) return false;
    if (!button->interactable) return false;
    return button->isActiveAndEnabled();
}

}  // namespace app_system
