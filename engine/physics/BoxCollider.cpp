#include "engine/physics/BoxCollider.h"

#include <btBulletDynamicsCommon.h>

#include "engine/scene/SceneObject.h"

#include "engine/physics/PhysicsBody.h"

namespace engine {

std::unique_ptr<btCollisionShape> BoxCollider::CreateShape(const Vec3& scale) const {
    const Vec3 half = glm::max(glm::abs(size) * scale * 0.5f, Vec3(1e-3f));
    auto shape = std::make_unique<btBoxShape>(ToBt(half));
    // Thin boxes (floors, walls) keep a margin smaller than themselves.
    shape->setMargin(std::min(0.04f, glm::min(glm::min(half.x, half.y), half.z) * 0.5f));
    return shape;
}

}  // namespace engine

SPLAT_COMPONENT(engine::BoxCollider)
