#pragma once
#include <memory>
#include <vector>

#include "engine/scene/SceneObject.h"
#include "engine/tween/Tween.h"

namespace engine {

class World;

// Moves an object's world position along a Catmull-Rom curve from where it is when the tween
// starts through every waypoint, in full 3D (no axis is held). The curve is measured with
// `resolution` samples per segment and travelled at an even speed along its length, so the
// eased fraction is the share of the distance covered; it passes exactly through each
// waypoint and ends exactly on the last. Linked to the object: killed when it is destroyed.
class PathTween final : public Tween {
public:
    PathTween(SceneObject& target, std::vector<Vec3> waypoints, float duration, int resolution = 10);

    const std::vector<Vec3>& waypoints() const { return waypoints_; }
    int resolution() const { return resolution_; }
    // The curve as built when the tween started (start point first); empty before that.
    const std::vector<Vec3>& pathPoints() const { return points_; }
    float pathLength() const { return lengths_.empty() ? 0 : lengths_.back(); }
    // The point at a share 0..1 of the path's length (clamped); the start before it began.
    Vec3 PointAt(float fraction) const;

protected:
    void Begin() override;
    void Apply(float eased, int loop) override;

private:
    Vec3 CurvePoint(std::size_t segment, float t) const;
    Ref<SceneObject> target_;
    std::vector<Vec3> waypoints_;
    int resolution_;
    std::vector<Vec3> points_;     // start, then the waypoints
    std::vector<float> lengths_;   // cumulative length at every sample (segments x resolution + 1)
};

namespace tweens {
// A path tween of `target` through `waypoints` over `duration` seconds, started in the next
// tween pass. The ease is the tween default until set (the throw uses Ease::OutCubic).
std::shared_ptr<PathTween> Path(World& world, Transform& target, std::vector<Vec3> waypoints, float duration,
                                int resolution = 10);
}  // namespace tweens

}  // namespace engine
