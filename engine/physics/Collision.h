#pragma once
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Collider;
class Rigidbody;
class SceneObject;

// One point of a contact. `thisCollider` is the receiver's collider touched there (for a body
// made of several colliders, the one at this point), `otherCollider` the other side's.
struct ContactPoint {
    Vec3 point{0};
    Vec3 normal{0};  // points from the other object towards the receiver
    float separation = 0;
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

// What OnCollisionEnter receives: the other object and every contact point of the first step
// in which the two touched. Pointers are valid during the callback only.
struct Collision {
    SceneObject* gameObject = nullptr;  // the other object (its body's object, if it has one)
    Collider* collider = nullptr;       // the other collider at the first contact point
    Rigidbody* rigidbody = nullptr;     // the other body, if any
    Vec3 relativeVelocity{0};
    std::vector<ContactPoint> contacts;
};

}  // namespace engine
