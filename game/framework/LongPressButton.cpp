#include "game/framework/LongPressButton.h"

#include "engine/scene/SceneObject.h"
#include "engine/scene/Time.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"

SPLAT_COMPONENT(LongPressButton)

void LongPressButton::OnPointerDown(engine::PointerEvent&) {
    Drop();
    MonitorTimeRoutine = StartRoutine(MonitorTime());
}

engine::Routine LongPressButton::MonitorTime() {
    // Summed in double with a margin far below any frame's step, so that a press of exactly n
    // steps (60 steps of 1/60 s for one second) is long on its n-th step, not one later because
    // of the steps' rounding.
    constexpr double kRoundingMargin = 1e-5;
    double elapsed = 0;
    // The press frame's own time step belongs to the time before the press.
    co_await engine::WaitFrame{};
    for (;;) {
        elapsed += time().deltaTime();
        if (elapsed + kRoundingMargin >= LongPressDuration) break;
        co_await engine::WaitFrame{};
    }
    IsLongTap = true;
    engine::CallHandlers(sceneObject().name(), BeginLongPressEvent, beginListeners_);
}

void LongPressButton::OnPointerUp(engine::PointerEvent&) {
    if (IsLongTap) engine::CallHandlers(sceneObject().name(), EndLongPressEvent, endListeners_);
    else engine::CallHandlers(sceneObject().name(), PressEvent, pressListeners_);
    Drop();
}

void LongPressButton::OnPointerExit(engine::PointerEvent&) { Drop(); }

void LongPressButton::Drop() {
    MonitorTimeRoutine.Stop();
    MonitorTimeRoutine = {};
    IsLongTap = false;
}
