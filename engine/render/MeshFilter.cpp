/*
 * Swaps in a checked mesh as a new shared object; other holders of the old one keep it.
 */
#include "engine/render/MeshFilter.h"

#include "engine/scene/SceneObject.h"

namespace engine {

void MeshFilter::SetMesh(Mesh m) {
    m.Validate();
    mesh = std::make_shared<const Mesh>(std::move(m));
}

}  // namespace engine

SPLAT_COMPONENT(engine::MeshFilter)
