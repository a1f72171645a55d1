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
    // A rounded body part for a joint whose scale is `jointSize`: it fills the joint's unit box
    // (bounds -0.5..0.5, like Box) and, once the joint's scale stretches it, is the box of that
    // size with every edge rounded by half its smallest side, so a long joint draws as a
    // capsule, an even one as a sphere and a flat one as a soft slab. The normals are those of
    // the stretched shape (unit length here, right after the renderer's normal matrix); uv runs
    // around (u) and from the bottom up (v) by distance on the surface, so paint keeps its shape.
    // Wound like Box. `around` and `up`: steps per quarter turn of the rounding around y and
    // from side to top (0: as few as keep the part round on a phone's screen, more for the big
    // parts than for the thin ones).
    static Mesh Rounded(const Vec3& jointSize, int around = 0, int up = 0);
    // In the xz plane facing +y, `cells` squares along each side.
    static Mesh Plane(const Vec2& size = Vec2(10), int cells = 10);
    // A built-in shape by name: "Box", "Sphere", "Capsule", "Cylinder", "Plane", "Quad"
    // (a 1 x 1 plane of one cell), "Rounded/<x>x<y>x<z>" (Rounded for a joint of that scale,
    // e.g. "Rounded/0.2x0.7x0.2"); none for other names or a size that is not three positive
    // numbers.
    static std::shared_ptr<Mesh> Builtin(std::string_view shape);
};

// Mesh fields: "builtin/<Shape>" (see Builtin) or a mesh file "meshes/X" (JSON: vertices, normals, uv,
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
