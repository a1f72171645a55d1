#include "engine/nav/NavMeshGeometry.h"

namespace engine {

void NavMeshGeometry::AddTriangles(const Mat4& toWorld, const std::vector<Vec3>& localVertices,
                                   const std::vector<int>& localIndices) {
    const int base = static_cast<int>(vertices.size());
    for (const Vec3& v : localVertices) vertices.push_back(Vec3(toWorld * Vec4(v, 1)));
    for (int i : localIndices) indices.push_back(base + i);
}

void NavMeshGeometry::AddBox(const Mat4& toWorld, const Vec3& center, const Vec3& size) {
    const Vec3 h = size * 0.5f;
    std::vector<Vec3> v;
    for (int i = 0; i < 8; ++i) v.push_back(center + h * Vec3(i & 1 ? 1.f : -1.f, i & 2 ? 1.f : -1.f, i & 4 ? 1.f : -1.f));
    // Counter-clockwise seen from outside (Recast takes the winding for the up side).
    static const std::vector<int> faces = {
        2, 6, 7, 2, 7, 3,  // top (+y)
        0, 1, 5, 0, 5, 4,  // bottom
        0, 2, 3, 0, 3, 1,  // -z
        4, 5, 7, 4, 7, 6,  // +z
        0, 4, 6, 0, 6, 2,  // -x
        1, 3, 7, 1, 7, 5,  // +x
    };
    AddTriangles(toWorld, v, faces);
}

}  // namespace engine
