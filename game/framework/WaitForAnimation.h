#pragma once
#include <cstdint>

#include "engine/routine/Routine.h"
#include "engine/scene/Object.h"

namespace engine {
class Animator;
}

namespace app_system {

// Waits while an animator layer stays in the state it was in when the wait was made, until
// that state has played to its end once. A destroyed animator ends the wait at once.
class WaitForAnimation : public engine::WaitCondition {
public:
    WaitForAnimation(engine::Animator& animator, int layerNo);

    bool keepWaiting() const override;

    // A routine that waits on layer 0 of `animator`.
    static engine::Routine Wait(engine::Animator& animator);

private:
    engine::Ref<engine::Animator> _animator;
    std::int32_t _lastStateHash = 0;
    std::int32_t _layerNo = 0;
};

}  // namespace app_system
