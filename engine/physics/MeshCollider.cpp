/*
 * Turns a vertex and index list into one of three Bullet shapes: an empty one for unusable
 * indices, a convex hull when there is a Rigidbody on the object or above it, and a triangle mesh
 * otherwise. SetMesh throws on bad indices, while CreateShape checks again because the fields can
 * also be filled without SetMesh. Scale is baked into the points, so a new scale needs a new
 * shape.
 */
#include "engine/physics/MeshCollider.h"

#include <btBulletDynamicsCommon.h>

#include <BulletCollision/CollisionShapes/btConvexHullShape.h>

#include "engine/core/Log.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/SceneObject.h"

namespace engine {

namespace {

// A triangle-mesh shape that owns its triangles (Bullet's shape only points at them).
struct MeshStorage {
    std::unique_ptr<btTriangleMesh> mesh;
};
// The order of the bases matters: the storage is constructed before the Bullet shape, which reads
// the triangles while building its tree, and is destroyed after it.
class OwningMeshShape : private MeshStorage, public btBvhTriangleMeshShape {
public:
    explicit OwningMeshShape(std::unique_ptr<btTriangleMesh> m)
        : MeshStorage{std::move(m)}, btBvhTriangleMeshShape(MeshStorage::mesh.get(), true) {}
};

void CheckIndices(const std::vector<Vec3>& vertices, const std::vector<int>& indices, const std::string& owner) {
    if (indices.size() % 3 != 0)
        throw std::invalid_argument("MeshCollider on '" + owner + "': index count is not a multiple of 3");
    for (int i : indices)
        if (i < 0 || i >= static_cast<int>(vertices.size()))
            throw std::invalid_argument("MeshCollider on '" + owner + "': index " + std::to_string(i) + " out of range");
}

}  // namespace

void MeshCollider::SetMesh(std::vector<Vec3> newVertices, std::vector<int> newIndices) {
    // Checking before the moves leaves the old mesh in place when this throws.
    CheckIndices(newVertices, newIndices, sceneObject().name());
    vertices = std::move(newVertices);
    indices = std::move(newIndices);
    Refresh();
}

std::unique_ptr<btCollisionShape> MeshCollider::CreateShape(const Vec3& scale) const {
    const bool valid = indices.size() >= 3 && indices.size() % 3 == 0 &&
                       std::all_of(indices.begin(), indices.end(),
                                   [&](int i) { return i >= 0 && i < static_cast<int>(vertices.size()); });
    if (!valid) {
        // Scene data with a broken mesh still loads; the collider then holds no triangles.
        if (!indices.empty() || !vertices.empty())
            Log::Error("MeshCollider on '" + sceneObject().name() + "': bad triangle indices; the collider is empty");
        return std::make_unique<btEmptyShape>();
    }
    if (GetComponentInParent<Rigidbody>()) {
        auto hull = std::make_unique<btConvexHullShape>();
        // Passing false puts off the box update, which recalcLocalAabb then does once for all
        // points. Vertices that no index uses still shape the hull.
        for (const Vec3& v : vertices) hull->addPoint(ToBt(v * scale), false);
        hull->recalcLocalAabb();
        return hull;
    }
    auto mesh = std::make_unique<btTriangleMesh>();
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3)
        mesh->addTriangle(ToBt(vertices[indices[i]] * scale), ToBt(vertices[indices[i + 1]] * scale),
                          ToBt(vertices[indices[i + 2]] * scale));
    return std::make_unique<OwningMeshShape>(std::move(mesh));
}

Bounds MeshCollider::LocalBounds() const {
    // No vertices give a zero-size box at the local origin; otherwise the first vertex seeds the
    // box, so the origin is not drawn in.
    if (vertices.empty()) return {};
    Bounds b{vertices.front(), Vec3(0)};
    for (const Vec3& v : vertices) b.Encapsulate(v);
    return b;
}

}  // namespace engine

SPLAT_COMPONENT(engine::MeshCollider)
