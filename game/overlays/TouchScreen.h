#pragma once
#include <functional>

#include "game/overlays/OverlayObject.h"

namespace engine {
class PointerEventTrigger;
}

namespace game {

// A full-screen catcher of taps: a press and release on it runs the click action, and nothing
// below it hears the touch.
class TouchScreen : public OverlayObject {
public:
    engine::Ref<engine::PointerEventTrigger> eventTrigger;

    static void DeclareFields(engine::FieldList<engine::Component>& f);

    // On the group's canvas, with clickEvent on its taps; none when no template exists or one
    // is live already.
    static TouchScreen* Show(std::function<void()> clickEvent);
    static void Dismiss();

    void Initialize(std::function<void()> clickEvent);
};

}  // namespace game
