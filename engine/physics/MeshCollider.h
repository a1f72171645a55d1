#pragma once
#include <vector>

#include "engine/physics/Collider.h"

namespace engine {

// A triangle mesh. Static meshes collide triangle by triangle; a mesh on a moving body is
// treated as its convex hull (Bullet cannot simulate concave moving meshes cheaply).
class MeshCollider : public Collider {
public:
    std::vector<Vec3> vertices;
    std::vector<int> indices;  // three per triangle

    static void DeclareFields(FieldList<Component>& f) {
        Collider::DeclareFields(f);
        f.Add("vertices", &MeshCollider::vertices).Add("indices", &MeshCollider::indices);
    }
    // Replaces the mesh and rebuilds the shape; indices out of range are an error (throws).
    void SetMesh(std::vector<Vec3> newVertices, std::vector<int> newIndices);
    std::unique_ptr<btCollisionShape> CreateShape(const Vec3& scale) const override;
    Bounds LocalBounds() const override;
};

}  // namespace engine
