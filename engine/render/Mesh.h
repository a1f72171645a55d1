#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/FieldList.h"
#include "engine/physics/Bounds.h"

namespace engine {

// Triangles in an object's local space. vertices, normals and uv run in parallel; indices
// hold three per triangle. The built-in shapes are centred on the origin, y up, and put their
// uv in [0, 1] so an ink canvas can paint them.
class Mesh {
public:
    std::string name;
    std::vector<Vec3> vertices;
    std::vector<Vec3> normals;
    std::vector<Vec2> uv;
    std::vector<std::uint32_t> indices;
    std::string assetPath;  // "builtin/Box", "meshes/Floor", or empty for meshes made in code
    // Raised by code that changes a mesh while it is shown (a growing trail), so that the
    // renderer uploads it again; a mesh that never changes stays at 0.
    std::uint64_t revision = 0;

    std::size_t triangleCount() const { return indices.size() / 3; }
    Bounds bounds() const;  // local
    // Throws std::invalid_argument naming the fault (lengths differ, an index out of range).
    void Validate() const;

    static Mesh Box(const Vec3& size = Vec3(1));
    static Mesh Sphere(float radius = 0.5f, int segments = 24, int rings = 16);
    // Along y; `height` includes both caps.
    static Mesh Capsule(float radius = 0.5f, float height = 2.0f, int segments = 24, int rings = 8);
    static Mesh Cylinder(float radius = 0.5f, float height = 2.0f, int segments = 24);
    // In the xz plane facing +y, `cells` squares along each side.
    static Mesh Plane(const Vec2& size = Vec2(10), int cells = 10);
    // A built-in shape by name: "Box", "Sphere", "Capsule", "Cylinder", "Plane", "Quad"
    // (a 1 x 1 plane of one cell); none for other names.
    static std::shared_ptr<Mesh> Builtin(std::string_view shape);
};

// Mesh fields: "builtin/<Shape>" or a mesh file "meshes/X" (JSON: vertices, normals, uv,
// indices), loaded once per world; or null.
template <>
struct FieldCodec<std::shared_ptr<const Mesh>> {
    static constexpr FieldKind kKind = FieldKind::Asset;
    static constexpr bool kRemaps = false;
    static Json Save(const std::shared_ptr<const Mesh>& m);
    static void Load(std::shared_ptr<const Mesh>& m, const Json& j, LoadContext*);
    static void Parse(std::shared_ptr<const Mesh>& m, std::string_view text);
    template <class R>
    static void Remap(std::shared_ptr<const Mesh>&, const R&) {}
};

}  // namespace engine
