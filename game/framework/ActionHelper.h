#pragma once
#include <functional>

#include "engine/routine/Routine.h"

namespace engine {
class Component;
}

namespace app_system {

// Calls a callback later, on a routine of the given component: the callback runs exactly once,
// or never when the handle is stopped first or the component goes away. Keep the handle to
// cancel the wait.
class ActionHelper {
public:
    ActionHelper() = delete;

    // After waitTime seconds of scaled time; inside this call when waitTime <= 0.
    static engine::RoutineHandle TimeToAction(engine::Component& instance, float waitTime,
                                              std::function<void()> callback);
    // In the first frame numbered at least now + waitFrame; inside this call when waitFrame < 1.
    static engine::RoutineHandle FrameToAction(engine::Component& instance, int waitFrame,
                                               std::function<void()> callback);
    static engine::RoutineHandle FrameNextToAction(engine::Component& instance, std::function<void()> callback) {
        return FrameToAction(instance, 1, std::move(callback));
    }
    // At the end of the current frame, after it has been drawn.
    static engine::RoutineHandle FrameEndToAction(engine::Component& instance, std::function<void()> callback);
};

}  // namespace app_system
