#pragma once
#include <memory>

#include "engine/scene/SceneObject.h"
#include "engine/tween/Tween.h"

namespace engine {

class World;

// Moves an object's local position from where it is when the tween starts to `end` in hops.
// The straight line from start to end is travelled at the tween's eased pace; above it the
// object rises `height` units on y and comes back `count` times. The hops share the duration
// equally and each is a parabola in plain time, so the ease never bends an arc: the object is
// `height` above the line halfway through each hop, touches the line between hops and ends
// exactly on `end`. With snapping every coordinate is rounded to whole units. Linked to the
// object: killed when it is destroyed.
class JumpTween final : public Tween {
public:
    JumpTween(SceneObject& target, Vec3 end, float height, int count, float duration, bool snapping = false);

    const Vec3& end() const { return end_; }
    float height() const { return height_; }
    int count() const { return count_; }
    bool snapping() const { return snapping_; }

protected:
    void Begin() override;
    void Apply(float eased, int loop) override;

private:
    Ref<SceneObject> target_;
    Vec3 start_{0};
    Vec3 end_;
    float height_;
    int count_;  // at least one hop
    bool snapping_;
};

namespace tweens {
// A local jump of `target` to `end` over `duration` seconds, started in the next tween pass,
// with the default ease until another is set.
std::shared_ptr<JumpTween> LocalJump(World& world, Transform& target, Vec3 end, float height, int count, float duration,
                                     bool snapping = false);
}  // namespace tweens

}  // namespace engine
