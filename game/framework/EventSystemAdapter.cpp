/*
 * On waking, takes its world's UI system unless one was already set, turns multi-touch off and
 * scales the drag threshold to the screen density. The threshold is computed from the fields, not
 * from its previous value, so it can be set again for another density.
 */
#include "game/framework/EventSystemAdapter.h"

#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/render/Screen.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"
#include "engine/ui/UISystem.h"

SPLAT_COMPONENT(app_system::EventSystemAdapter)

namespace app_system {

void EventSystemAdapter::Awake() {
    if (!eventSystem) eventSystem = &engine::UISystem::Of(world());
    eventSystem->SetMultiTouchEnabled(false);
    SetPixelDragThreshold(engine::Screen::Of(world()).dpi());
}

void EventSystemAdapter::SetPixelDragThreshold(float screenDpi) {
    if (!eventSystem) return;
    // baseDpi is a divisor below, so a value of 0 or less leaves the threshold alone.
    if (baseDpi <= 0) {
        engine::Log::Error("EventSystemAdapter on '" + sceneObject().name() + "': baseDpi must be above 0, not " +
                           std::to_string(baseDpi) + "; the drag threshold stays at " +
                           std::to_string(eventSystem->pixelDragThreshold()));
        return;
    }
    const float d = screenDpi == 0 ? static_cast<float>(baseDpi) : screenDpi;
    // With the default 7 and 240, 480 dpi gives 14 pixels; 360 dpi gives 10.5, which is rounded to
    // 10.
    const float pixels = dpiDragScaleFactor * (d / static_cast<float>(baseDpi));
    // nearbyint rounds a half to the even neighbour in the default rounding mode.
    eventSystem->SetPixelDragThreshold(static_cast<int>(std::nearbyint(pixels)));
}

}  // namespace app_system
