/*
 * Works out the matrix that drawing uses for a transform, once per frame. Begin must run before a
 * frame's lookups, since it empties the cache and takes the step and fraction they blend with.
 * LocalToWorld and Rotation both go through Find, which recurses up the parents and caches each
 * result.
 */
#include "engine/render/DrawnPoses.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

namespace engine {

void DrawnPoses::Begin(const World& world) {
    entries_.clear();
    step_ = world.time().fixedStepCount();
    fraction_ = world.time().fixedStepFraction();
}

const DrawnPoses::Entry& DrawnPoses::Find(const Transform& t) {
    if (auto it = entries_.find(&t); it != entries_.end()) return it->second;
    // An unordered_map keeps its elements' addresses as it grows, so this pointer stays valid
    // while entries are added.
    const Entry* parent = t.parent() ? &Find(*t.parent()) : nullptr;
    const Transform::LocalPose* before = t.PoseBeforeStep(step_);
    Entry e;
    if (!before && !(parent && parent->between)) {
        e.localToWorld = t.localToWorld();
    } else {
        // With a fraction of 0.25, a move from x 0 to 4 is drawn at 1.
        const Vec3 position = before ? glm::mix(before->position, t.localPosition(), fraction_) : t.localPosition();
        const Quat rotation = before ? glm::slerp(before->rotation, t.localRotation(), fraction_) : t.localRotation();
        const Mat4 local =
            glm::translate(Mat4(1), position) * glm::mat4_cast(rotation) * glm::scale(Mat4(1), t.localScale());
        e.localToWorld = parent ? parent->localToWorld * local : local;
        e.between = true;
    }
    return entries_.emplace(&t, e).first->second;
}

const Mat4& DrawnPoses::LocalToWorld(const Transform& t) { return Find(t).localToWorld; }

Quat DrawnPoses::Rotation(const Transform& t) {
    const Entry& e = Find(t);
    if (!e.between) return t.rotation();
    // Normalising the columns takes out the scale, which quat_cast does not expect.
    const glm::mat3 basis(e.localToWorld);
    return glm::normalize(glm::quat_cast(glm::mat3(glm::normalize(basis[0]), glm::normalize(basis[1]), glm::normalize(basis[2]))));
}

}  // namespace engine
