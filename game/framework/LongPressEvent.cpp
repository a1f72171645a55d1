#include "game/framework/LongPressEvent.h"

#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"
#include "engine/ui/UISystem.h"
#include "game/framework/ActionHelper.h"

SPLAT_COMPONENT(app_system::LongPressEvent)

namespace app_system {

namespace {

void Call(const engine::Component& from, const std::vector<engine::ClickBinding>& bindings,
          const std::vector<std::function<void()>>& listeners) {
    for (const engine::ClickBinding& b : bindings) b.Invoke(from.sceneObject().name());
    for (const auto& l : std::vector<std::function<void()>>(listeners)) l();
}

}  // namespace

void LongPressEvent::Awake() { selectable_ = sceneObject().GetComponent<engine::Button>(); }

void LongPressEvent::OnPointerDown(engine::PointerEvent& event) {
    timer_.Stop();
    const int pointer = event.pointer();
    timer_ = ActionHelper::TimeToAction(*this, Duration, [this, pointer] { Fire(pointer); });
}

void LongPressEvent::Fire(int pointer) {
    timer_ = {};
    Call(*this, OnLongPress, longPressListeners_);
    // The press is over: the release that follows must not click the widget.
    if (!selectable_.Get()) return;
    if (engine::PointerEvent* live = engine::UISystem::Of(world()).LiveEvent(pointer)) live->ClearPressedObject();
}

void LongPressEvent::OnPointerUp(engine::PointerEvent&) { Release(); }
void LongPressEvent::OnPointerExit(engine::PointerEvent&) { Release(); }

void LongPressEvent::Release() {
    if (timer_.running()) timer_.Stop();
    timer_ = {};
    Call(*this, OnRelease, releaseListeners_);
}

}  // namespace app_system
