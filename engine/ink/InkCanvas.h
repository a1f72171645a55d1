#pragma once
#include <memory>
#include <optional>
#include <vector>

#include "engine/ink/Brush.h"
#include "engine/render/Texture.h"
#include "engine/scene/Component.h"

namespace engine {

class Mesh;

// Paint on a mesh: a texture in the mesh's uv space that the object's renderer draws over its
// material. The mesh is that of the object's MeshFilter (or SkinnedMeshRenderer). Painting at a
// world point finds the closest triangle of the mesh in world space, takes the uv there and
// fills a disc of radius brush.scale() x maxBrushScale (in uv units: 1 spans the texture)
// with the brush colour.
class InkCanvas : public Component {
public:
    float maxBrushScale = 0.1f;
    int textureWidth = 256;
    int textureHeight = 256;
    Color clearColor = Color::Clear();  // the unpainted texels

    static void DeclareFields(FieldList<Component>& f);

    // False (nothing painted) when the object has no mesh with uv.
    bool Paint(const Brush& brush, const Vec3& worldPoint);
    void ResetPaint();

    // The texture, made (and handed to the object's renderer) on first use.
    const Texture& texture();
    std::shared_ptr<Texture> textureHandle();
    // The uv of the mesh surface closest to a world point; none without a usable mesh.
    std::optional<Vec2> UVAt(const Vec3& worldPoint) const;
    // The paint at the surface closest to a world point (clear where nothing was painted).
    Color ColorAt(const Vec3& worldPoint);

    void Awake() override;

private:
    const Mesh* FindMesh() const;
    void EnsureTexture();
    std::shared_ptr<Texture> texture_;
    // World-space triangles, rebuilt when the mesh or the transform changes.
    mutable std::vector<Vec3> worldVertices_;
    mutable const Mesh* cachedMesh_ = nullptr;
    mutable std::uint64_t cachedVersion_ = ~0ull;
};

}  // namespace engine
