/*
 * A pointer-down starts a routine that adds up frame times until the limit is reached. The release
 * reads IsLongTap to choose between the end and the short-press handlers, and Drop then resets the
 * state for the next press.
 */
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
    float elapsed = 0;
    // The press frame's own time step belongs to the time before the press.
    co_await engine::WaitFrame{};
    for (;;) {
        // With a duration of 1 and steps of 0.4, the limit is passed on the third step, at 1.2.
        elapsed += time().deltaTime();
        if (elapsed >= LongPressDuration) break;
        co_await engine::WaitFrame{};
    }
    // Set before the handlers run, so isLongTap() is already true inside them.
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
