#pragma once
#include "engine/core/Math.h"

namespace engine {

class Collider;
class Rigidbody;

// Where a ray met a collider. The collider pointer is valid until the next physics step or
// the next change of the scene; keep a Ref to hold on to it longer.
struct RaycastHit {
    Collider* collider = nullptr;
    Vec3 point{0};
    Vec3 normal{0};
    float distance = 0;

    Rigidbody* rigidbody() const;  // the body the collider belongs to, if any
};

// Which layers a query looks at: bit N set = layer N.
inline constexpr int kAllLayers = ~0;

// Whether queries report trigger volumes.
enum class TriggerQuery { Collide, Ignore };

}  // namespace engine
