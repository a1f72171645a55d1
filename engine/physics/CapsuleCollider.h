#pragma once
#include "engine/physics/Collider.h"

namespace engine {

// A capsule along one local axis (`direction`: 0 = x, 1 = y, 2 = z); `height` includes both
// caps and is never less than the diameter.
class CapsuleCollider : public Collider {
public:
    float radius = 0.5f;
    float height = 2;
    int direction = 1;

    static void DeclareFields(FieldList<Component>& f) {
        Collider::DeclareFields(f);
        f.Add("radius", &CapsuleCollider::radius).Add("height", &CapsuleCollider::height).Add("direction", &CapsuleCollider::direction);
    }
    std::unique_ptr<btCollisionShape> CreateShape(const Vec3& scale) const override;
    Bounds LocalBounds() const override;
};

}  // namespace engine
