#pragma once
// The Bullet side of one simulated thing: a Rigidbody with its colliders, a static collider, or
// a trigger volume. Internal to the physics module.
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Collider;
class Rigidbody;
class SceneObject;

class PhysicsBody {
public:
    enum class Kind { Static, Trigger, Body };

    PhysicsBody(Kind kind, Rigidbody* rb, Collider* single) : kind_(kind), rigidbody_(rb), collider_(single) {}
    PhysicsBody(const PhysicsBody&) = delete;
    PhysicsBody& operator=(const PhysicsBody&) = delete;

    Kind kind() const { return kind_; }
    Rigidbody* rigidbody() const { return rigidbody_; }
    Collider* collider() const { return collider_; }  // Static and Trigger only
    SceneObject& owner() const;
    // The collider at a child index of a body's compound (the single collider otherwise).
    Collider* ColliderAt(int childIndex) const;
    // Whether the body's shape is a compound of its colliders (a body of one collider lying on
    // its own pose uses that collider's shape as it is, with its own inertia).
    bool compound() const { return compound_; }
    // The rigidbody a trigger or a body belongs to (for filtering a body against its own parts).
    Rigidbody* family() const { return family_; }
    void SetFamily(Rigidbody* rb) { family_ = rb; }
    bool IsDynamic() const;  // a non-kinematic body

    btCollisionObject& object() const { return *object_; }
    btRigidBody* rigid() const { return kind_ == Kind::Body ? static_cast<btRigidBody*>(object_.get()) : nullptr; }

    // Makes the Bullet object and shape from the current colliders and pose.
    void Build(const std::vector<Collider*>& bodyColliders);
    // Moves the Bullet object to the transform. A changed scale needs Build (out of the world).
    void PushTransform();
    // Moves the transform to the Bullet object (dynamic bodies after a step).
    void PullTransform();
    bool TransformChanged() const;
    bool ScaleChanged() const;
    void RecordTransform();
    // Where the shape stands by the transform now (the simulation may still hold an older pose).
    btTransform CurrentPose() const;

    int layer = 0;
    int group = 0;  // the broadphase group it was added with
    std::uint64_t serial = 0;  // order of making, which sides of a contact follow
    // A static collider or lone trigger sleeps once it has had a step since it was made or
    // moved (PhysicsWorld's Rouse).
    bool sleepPending = false;
    std::uint64_t firstStep = 0;
    // Moved by game code since the step: queries test its shape directly, at this pose and
    // within this box (taken when the query frame began).
    bool queryMoved = false;
    btTransform queryPose;
    btVector3 queryMin, queryMax;
    bool hasMovePosition = false, hasMoveRotation = false;
    Vec3 movePosition{0};
    Quat moveRotation{1, 0, 0, 0};

    const std::vector<Collider*>& children() const { return children_; }

private:
    void BuildShape();
    btTransform PoseOf(const Collider* c) const;  // world pose of a single collider's shape

    Kind kind_;
    Rigidbody* rigidbody_;
    Collider* collider_;
    Rigidbody* family_ = nullptr;
    bool compound_ = false;
    std::vector<Collider*> children_;
    std::vector<std::unique_ptr<btCollisionShape>> childShapes_;
    std::unique_ptr<btCollisionShape> shape_;
    std::unique_ptr<btCollisionObject> object_;
    std::uint64_t syncedVersion_ = 0;
    Vec3 syncedScale_{1};
};

inline btVector3 ToBt(const Vec3& v) { return {v.x, v.y, v.z}; }
inline Vec3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
inline Quat FromBt(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }

}  // namespace engine
