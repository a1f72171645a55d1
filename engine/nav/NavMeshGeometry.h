#pragma once
#include <vector>

#include "engine/core/Math.h"

namespace engine {

// Triangles to bake navigation from, in world space.
struct NavMeshGeometry {
    std::vector<Vec3> vertices;
    std::vector<int> indices;  // three per triangle

    void AddTriangles(const Mat4& toWorld, const std::vector<Vec3>& localVertices, const std::vector<int>& localIndices);
    // A box of `size` around `center`, in the space of `toWorld`.
    void AddBox(const Mat4& toWorld, const Vec3& center, const Vec3& size);
    bool empty() const { return indices.empty(); }
};

}  // namespace engine
