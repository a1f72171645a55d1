#pragma once
#include "engine/scene/Object.h"

namespace engine {
class Button;
}

namespace app_system {

class ButtonExtention {
public:
    ButtonExtention() = delete;

    // False when the button is missing or not interactable; otherwise whether it is enabled
    // and active in the scene.
    static bool Enabled(const engine::Button* button);
    static bool Enabled(const engine::Ref<engine::Button>& button) { return Enabled(button.Get()); }
};

}  // namespace app_system
