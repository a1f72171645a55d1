/*
 * Builds a Bullet capsule along the chosen axis from a total height, and gives the matching
 * unscaled local box.
 */
#include "engine/physics/CapsuleCollider.h"

#include <btBulletDynamicsCommon.h>

#include "engine/scene/SceneObject.h"

namespace engine {

namespace {
// Any direction outside 0..2 falls back to y.
int Axis(int direction) { return direction < 0 || direction > 2 ? 1 : direction; }
}  // namespace

std::unique_ptr<btCollisionShape> CapsuleCollider::CreateShape(const Vec3& scale) const {
    const int axis = Axis(direction);
    const float along = scale[axis];
    const float across = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
    const float r = std::max(radius * across, 1e-3f);
    // Bullet wants the length between the cap centres. Radius 0.5, height 2 along y at scale (1,
    // 2, 3) gives r = 1.5 and 4 - 3 = 1; a short capsule becomes a sphere.
    const float cylinder = std::max(height * along - 2 * r, 0.0f);
    switch (axis) {
        case 0: return std::make_unique<btCapsuleShapeX>(r, cylinder);
        case 2: return std::make_unique<btCapsuleShapeZ>(r, cylinder);
        default: return std::make_unique<btCapsuleShape>(r, cylinder);
    }
}

Bounds CapsuleCollider::LocalBounds() const {
    Vec3 e(radius);
    e[Axis(direction)] = std::max(height * 0.5f, radius);
    return {Vec3(0), e};
}

}  // namespace engine

SPLAT_COMPONENT(engine::CapsuleCollider)
