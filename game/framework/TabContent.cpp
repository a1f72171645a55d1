/*
 * Switches one tab between pressable and selected, skipping whichever references are unset.
 */
#include "game/framework/TabContent.h"

#include "engine/scene/SceneObject.h"

namespace app_system {

void TabContent::SetTabInteractable(bool isEnabled) const {
    engine::Button* const button = tabButton.Get();
    if (button) button->interactable = isEnabled;
    // Without this graphic the button is never hidden, as nothing would replace it.
    if (engine::UIRect* const selected = selectedTab.Get()) {
        selected->sceneObject().SetActive(!isEnabled);
        if (button) button->sceneObject().SetActive(isEnabled);
    }
}

}  // namespace app_system
