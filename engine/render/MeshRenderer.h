#pragma once
#include "engine/render/Renderer.h"

namespace engine {

// Draws the mesh of the object's MeshFilter.
class MeshRenderer : public Renderer {
public:
    static void DeclareFields(FieldList<Component>& f) { Renderer::DeclareFields(f); }
    // The mesh's bounds carried into world space; a point without a mesh.
    Bounds bounds() const override;
};

}  // namespace engine
