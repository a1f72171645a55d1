/*
 * Computes world bounds afresh on each call from the MeshFilter's mesh and the current transform,
 * falling back to the base bounds without a mesh.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/render/MeshFilter.h"
#include "engine/render/WorldBounds.h"
#include "engine/scene/SceneObject.h"

namespace engine {

Bounds MeshRenderer::bounds() const {
    const auto* filter = GetComponent<MeshFilter>();
    if (!filter || !filter->mesh) return Renderer::bounds();
    return WorldBounds(filter->mesh->bounds(), transform().localToWorld());
}

}  // namespace engine

SPLAT_COMPONENT(engine::MeshRenderer)
