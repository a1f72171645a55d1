#include "game/framework/LongPressButton.h"

#include "engine/scene/SceneObject.h"
#include "engine/scene/Time.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"

SPLAT_COMPONENT(LongPressButton)

namespace {

void Call(const engine::Component& from, const std::vector<engine::ClickBinding>& bindings,
          const std::vector<std::function<void()>>& listeners) {
    for (const engine::ClickBinding& b : bindings) b.Invoke(from.sceneObject().name());
    for (const auto& l : std::vector<std::function<void()>>(listeners)) l();
}

}  // namespace

void LongPressButton::OnPointerDown(engine::PointerEvent&) {
    Drop();
    MonitorTimeRoutine = StartRoutine(MonitorTime());
}

engine::Routine LongPressButton::MonitorTime() {
    float elapsed = 0;
    // The press frame's own time step belongs to the time before the press.
    co_await engine::WaitFrame{};
    for (;;) {
        elapsed += time().deltaTime();
        if (elapsed >= LongPressDuration) break;
        co_await engine::WaitFrame{};
    }
    IsLongTap = true;
    Call(*this, BeginLongPressEvent, beginListeners_);
}

void LongPressButton::OnPointerUp(engine::PointerEvent&) {
    if (IsLongTap) Call(*this, EndLongPressEvent, endListeners_);
    else Call(*this, PressEvent, pressListeners_);
    Drop();
}

void LongPressButton::OnPointerExit(engine::PointerEvent&) { Drop(); }

void LongPressButton::Drop() {
    MonitorTimeRoutine.Stop();
    MonitorTimeRoutine = {};
    IsLongTap = false;
}
