/*
 * Makes the Bullet sphere from the radius and the largest scale axis.
 */
#include "engine/physics/SphereCollider.h"

#include <btBulletDynamicsCommon.h>

#include "engine/scene/SceneObject.h"

namespace engine {

std::unique_ptr<btCollisionShape> SphereCollider::CreateShape(const Vec3& scale) const {
    const float s = std::max(std::max(scale.x, scale.y), scale.z);
    // Radius 0.5 under scale (1, 3, 2) gives 1.5; the floor prevents a zero-sized sphere.
    return std::make_unique<btSphereShape>(std::max(radius * s, 1e-3f));
}

}  // namespace engine

SPLAT_COMPONENT(engine::SphereCollider)
