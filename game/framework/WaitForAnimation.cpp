/*
 * Lets a routine wait for an animation by comparing the layer's current state with the one
 * recorded at construction.
 */
#include "game/framework/WaitForAnimation.h"

#include "engine/anim/Animator.h"

namespace app_system {

WaitForAnimation::WaitForAnimation(engine::Animator& animator, int layerNo)
    : _animator(&animator), _lastStateHash(animator.GetCurrentStateInfo(layerNo).fullPathHash), _layerNo(layerNo) {}

bool WaitForAnimation::keepWaiting() const {
    const engine::Animator* animator = _animator.Get();
    if (!animator) return false;
    const auto state = animator->GetCurrentStateInfo(_layerNo);
    // Either a change of state or one full pass ends the wait, so a looping state does not hold it
    // for ever.
    return state.fullPathHash == _lastStateHash && state.normalizedTime < 1.0f;
}

engine::Routine WaitForAnimation::Wait(engine::Animator& animator) {
    co_await WaitForAnimation(animator, 0);
}

}  // namespace app_system
