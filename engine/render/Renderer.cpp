/*
 * Holds one material pointer and a flag telling whether this renderer alone owns it; material()
 * copies only while the flag is off.
 */
#include "engine/render/Renderer.h"

#include "engine/scene/SceneObject.h"

namespace engine {

void Renderer::SetSharedMaterial(std::shared_ptr<Material> material) {
    material_ = std::move(material);
    // The next material() call copies again, so the material given here keeps its values.
    ownMaterial_ = false;
}

Material& Renderer::material() {
    if (!ownMaterial_) {
        material_ = material_ ? std::make_shared<Material>(*material_) : std::make_shared<Material>();
        material_->assetPath.clear();  // a copy is no longer the asset
        ownMaterial_ = true;
    }
    return *material_;
}

void Renderer::SetMaterial(const Material& material) {
    material_ = std::make_shared<Material>(material);
    material_->assetPath.clear();
    ownMaterial_ = true;
}

Bounds Renderer::bounds() const { return {transform().position(), Vec3(0)}; }

}  // namespace engine

SPLAT_COMPONENT(engine::Renderer)
