#pragma once
#include <memory>
#include <string>

#include "engine/physics/Bounds.h"
#include "engine/render/Material.h"
#include "engine/scene/Component.h"

namespace engine {

// Base of everything that draws (meshes, lines, particles). Holds the material, the sorting
// place (set by data or by the SortingLayer component) and the world bounds. `enabled` is the
// component's own flag: a disabled renderer is not drawn.
class Renderer : public Component {
public:
    std::string sortingLayerName = "Default";
    int sortingOrder = 0;

    static void DeclareFields(FieldList<Component>& f) {
        Component::DeclareFields(f);
        f.Add("sharedMaterial", &Renderer::material_)
            .Add("sortingLayerName", &Renderer::sortingLayerName)
            .Add("sortingOrder", &Renderer::sortingOrder);
    }

    // The material as given: shared with every renderer that was given the same one. Changing
    // it changes them all. None when nothing was given.
    const std::shared_ptr<Material>& sharedMaterial() const { return material_; }
    void SetSharedMaterial(std::shared_ptr<Material> material);
    // This renderer's own material: on first access a copy of the shared one (or a plain white
    // one) replaces it, so later changes touch this renderer only. A texture stays shared.
    Material& material();
    // Gives this renderer its own copy of `material`.
    void SetMaterial(const Material& material);
    bool hasOwnMaterial() const { return ownMaterial_; }

    // Where the renderer draws, in world space. The base class has no geometry: a point at the
    // object's position.
    virtual Bounds bounds() const;

private:
    std::shared_ptr<Material> material_;
    bool ownMaterial_ = false;  // not a field: a copy of this renderer makes its own again
};

}  // namespace engine
