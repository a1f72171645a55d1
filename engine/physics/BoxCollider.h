/*
 * Describes a box by its full edge lengths; a negative length counts by its magnitude, and the
 * local box leaves out scale and center.
 */
#pragma once
#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider : public Collider {
public:
    Vec3 size{1};

    static void DeclareFields(FieldList<Component>& f) {
        Collider::DeclareFields(f);
        f.Add("size", &BoxCollider::size);
    }
    std::unique_ptr<btCollisionShape> CreateShape(const Vec3& scale) const override;
    Bounds LocalBounds() const override { return {Vec3(0), glm::abs(size) * 0.5f}; }
};

}  // namespace engine
