/*
 * Each public call wraps its callback in a small coroutine that waits and then calls it, and
 * starts that coroutine on the given component, whose handle goes back to the caller. The
 * coroutines take the callback by value, so it stays in the coroutine's own frame for as long as
 * the wait lasts.
 */
#include "game/framework/ActionHelper.h"

#include <cstdint>

#include "engine/scene/World.h"

namespace app_system {
namespace {

// Calling an empty std::function throws, so an empty callback just ends the wait quietly.
void Call(const std::function<void()>& callback) {
    if (callback) callback();
}

engine::Routine TimeRoutine(float waitTime, std::function<void()> callback) {
    if (waitTime > 0) co_await engine::WaitSeconds{waitTime};
    Call(callback);
}

engine::Routine FrameRoutine(const engine::Time* time, int waitFrame, std::function<void()> callback) {
    if (waitFrame >= 1) {
        // The target frame is fixed once: at frame 100 with waitFrame 3, the loop waits until
        // frameCount reaches 103.
        const std::uint64_t end = time->frameCount() + static_cast<std::uint64_t>(waitFrame);
        while (time->frameCount() < end) co_await engine::WaitFrame{};
    }
    Call(callback);
}

engine::Routine FrameEndRoutine(std::function<void()> callback) {
    co_await engine::WaitEndOfFrame{};
    Call(callback);
}

}  // namespace

engine::RoutineHandle ActionHelper::TimeToAction(engine::Component& instance, float waitTime,
                                                 std::function<void()> callback) {
    return instance.StartRoutine(TimeRoutine(waitTime, std::move(callback)));
}

engine::RoutineHandle ActionHelper::FrameToAction(engine::Component& instance, int waitFrame,
                                                  std::function<void()> callback) {
    return instance.StartRoutine(FrameRoutine(&instance.time(), waitFrame, std::move(callback)));
}

engine::RoutineHandle ActionHelper::FrameEndToAction(engine::Component& instance, std::function<void()> callback) {
    return instance.StartRoutine(FrameEndRoutine(std::move(callback)));
}

}  // namespace app_system
