#include "engine/tween/JumpTween.h"

#include <algorithm>
#include <cmath>

#include "engine/tween/TweenEngine.h"

namespace engine {

JumpTween::JumpTween(SceneObject& target, Vec3 end, float height, int count, float duration, bool snapping)
    : Tween(duration), target_(&target), end_(end), height_(height), count_(std::max(count, 1)), snapping_(snapping) {
    SetLink(target);
}

void JumpTween::Begin() {
    if (SceneObject* o = target_.Get()) start_ = o->transform().localPosition();
}

void JumpTween::Apply(float eased, int loop) {
    SceneObject* o = target_.Get();
    if (!o) return;
    // Blended rather than start + change, so that the last frame lands on `end` to the bit.
    Vec3 p = glm::mix(start_, end_, eased) + (end_ - start_) * static_cast<float>(loop);
    const float hops = timeFraction() * static_cast<float>(count_);
    const float within = hops - std::floor(hops);  // 0 at each hop's take-off and landing
    p.y += 4 * height_ * within * (1 - within);
    if (snapping_) p = glm::round(p);
    o->transform().SetLocalPosition(p);
}

namespace tweens {
std::shared_ptr<JumpTween> LocalJump(World& world, Transform& target, Vec3 end, float height, int count, float duration,
                                     bool snapping) {
    return TweenEngine::Of(world).Add(
        std::make_shared<JumpTween>(target.sceneObject(), end, height, count, duration, snapping));
}
}  // namespace tweens

}  // namespace engine
