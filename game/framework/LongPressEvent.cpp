/*
 * A press starts a timer through ActionHelper, and its expiry calls the long-press handlers and
 * then clears the pressed object of the live pointer event. Release and slide-off share one path
 * that cancels the timer and calls the release handlers, whether or not the long press has fired.
 */
#include "game/framework/LongPressEvent.h"

#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"
#include "engine/ui/UISystem.h"
#include "game/framework/ActionHelper.h"

SPLAT_COMPONENT(app_system::LongPressEvent)

namespace app_system {

void LongPressEvent::Awake() { selectable_ = sceneObject().GetComponent<engine::Button>(); }

void LongPressEvent::OnPointerDown(engine::PointerEvent& event) {
    timer_.Stop();
    // Only the pointer's number is captured, because the event reference belongs to this call;
    // Fire looks up the live event by that number.
    const int pointer = event.pointer();
    timer_ = ActionHelper::TimeToAction(*this, Duration, [this, pointer] { Fire(pointer); });
}

void LongPressEvent::Fire(int pointer) {
    timer_ = {};
    engine::CallHandlers(sceneObject().name(), OnLongPress, longPressListeners_);
    // The press is over: the release that follows must not click the widget.
    if (!selectable_.Get()) return;
    if (engine::PointerEvent* live = engine::UISystem::Of(world()).LiveEvent(pointer)) live->ClearPressedObject();
}

void LongPressEvent::OnPointerUp(engine::PointerEvent&) { Release(); }
void LongPressEvent::OnPointerExit(engine::PointerEvent&) { Release(); }

void LongPressEvent::Release() {
    if (timer_.running()) timer_.Stop();
    timer_ = {};
    engine::CallHandlers(sceneObject().name(), OnRelease, releaseListeners_);
}

}  // namespace app_system
