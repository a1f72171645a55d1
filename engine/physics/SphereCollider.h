#pragma once
#include "engine/physics/Collider.h"

namespace engine {

// A sphere; under a non-uniform scale it takes the largest axis, so it never shrinks.
class SphereCollider : public Collider {
public:
    float radius = 0.5f;

    static void DeclareFields(FieldList<Component>& f) {
        Collider::DeclareFields(f);
        f.Add("radius", &SphereCollider::radius);
    }
    std::unique_ptr<btCollisionShape> CreateShape(const Vec3& scale) const override;
    Bounds LocalBounds() const override { return {Vec3(0), Vec3(radius)}; }
};

}  // namespace engine
