/*
 * Moves an object along a smooth curve at an even pace by measuring the curve first. Begin fixes
 * the points and fills a table of running lengths; after that, Apply hands each eased fraction to
 * PointAt, which looks the distance up in that table and has CurvePoint compute the position. The
 * table and the points must come from the same Begin, since table indices are turned back into
 * segments through resolution_.
 */
#include "engine/tween/PathTween.h"

#include <algorithm>

#include "engine/tween/TweenEngine.h"

namespace engine {

// At least one sample per segment, because resolution_ is a divisor in Begin and PointAt.
PathTween::PathTween(SceneObject& target, std::vector<Vec3> waypoints, float duration, int resolution)
    : Tween(duration), target_(&target), waypoints_(std::move(waypoints)), resolution_(std::max(resolution, 1)) {
    SetLink(target);
}

// Needs segment + 1 < points_.size(). It gives p1 at t = 0 and p2 at t = 1, so neighbouring
// segments join.
Vec3 PathTween::CurvePoint(std::size_t segment, float t) const {
    // Uniform Catmull-Rom; beyond the ends the path is mirrored so that it leaves the start
    // and reaches the end heading along its first and last legs.
    const std::size_t n = points_.size();
    const Vec3& p1 = points_[segment];
    const Vec3& p2 = points_[segment + 1];
    const Vec3 p0 = segment > 0 ? points_[segment - 1] : p1 + (p1 - p2);
    const Vec3 p3 = segment + 2 < n ? points_[segment + 2] : p2 + (p2 - p1);
    const float t2 = t * t, t3 = t2 * t;
    return 0.5f * ((2.0f * p1) + (-p0 + p2) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                   (-p0 + 3.0f * p1 - 3.0f * p2 + p3) * t3);
}

void PathTween::Begin() {
    points_.clear();
    lengths_.clear();
    // Sized once: the start, the waypoints, and a length at every sample of every segment.
    points_.reserve(waypoints_.size() + 1);
    lengths_.reserve(waypoints_.size() * static_cast<std::size_t>(resolution_) + 1);
    // With the target gone, the first waypoint stands in as start, giving a first leg of no
    // length.
    if (SceneObject* o = target_.Get()) points_.push_back(o->transform().position());
    else points_.push_back(waypoints_.empty() ? Vec3(0) : waypoints_.front());
    points_.insert(points_.end(), waypoints_.begin(), waypoints_.end());
    lengths_.push_back(0);
    for (std::size_t s = 0; s + 1 < points_.size(); ++s) {
        Vec3 prev = points_[s];
        for (int i = 1; i <= resolution_; ++i) {
            // Straight chords between samples approximate the arc, so a higher resolution evens
            // out the speed.
            const Vec3 p = CurvePoint(s, static_cast<float>(i) / static_cast<float>(resolution_));
            lengths_.push_back(lengths_.back() + glm::length(p - prev));
            prev = p;
        }
    }
}

Vec3 PathTween::PointAt(float fraction) const {
    if (points_.empty()) return target_ ? target_->transform().position() : Vec3(0);
    if (points_.size() == 1) return points_[0];
    fraction = math::Clamp01(fraction);
    // Returns the stored point, so rounding in the lookup cannot shift the end.
    if (fraction >= 1) return points_.back();
    const float total = lengths_.back();
    if (total <= 0) return points_.back();
    const float goal = fraction * total;
    // The sample interval holding `goal`, then the curve parameter inside it.
    const auto it = std::upper_bound(lengths_.begin(), lengths_.end(), goal);
    // lengths_[0] is 0 and goal is not negative, so hi is at least 1 and lo stays valid.
    const std::size_t hi = std::min(static_cast<std::size_t>(it - lengths_.begin()), lengths_.size() - 1);
    const std::size_t lo = hi - 1;
    const float span = lengths_[hi] - lengths_[lo];
    const float within = span > 0 ? (goal - lengths_[lo]) / span : 0;
    const float sample = static_cast<float>(lo) + within;
    // With resolution 10, sample 23.5 is segment 2 at t = 0.35. The cap keeps a sample at the very
    // end in the last segment.
    const std::size_t segment = std::min(static_cast<std::size_t>(sample) / static_cast<std::size_t>(resolution_),
                                         points_.size() - 2);
    const float t = sample / static_cast<float>(resolution_) - static_cast<float>(segment);
    return CurvePoint(segment, std::clamp(t, 0.0f, 1.0f));
}

void PathTween::Apply(float eased, int) {
    if (SceneObject* o = target_.Get()) o->transform().SetPosition(PointAt(eased));
}

namespace tweens {
std::shared_ptr<PathTween> Path(World& world, Transform& target, std::vector<Vec3> waypoints, float duration, int resolution) {
    return TweenEngine::Of(world).Add(
        std::make_shared<PathTween>(target.sceneObject(), std::move(waypoints), duration, resolution));
}
}  // namespace tweens

}  // namespace engine
