#pragma once
#include <string>
#include <vector>

#include "engine/physics/RaycastHit.h"
#include "engine/render/Renderer.h"
#include "engine/scene/World.h"
#include "engine/vcam/CameraWatcher.h"

namespace game {

// Keeps a body in view of the camera it sits on: every frame a grid of rays runs from the
// front of the body's bounds to the camera, and every renderer of a cover layer that one of
// them passes through is switched off; it is switched on again in the first frame no ray
// meets it. The rays start from where the camera is placed for this frame, so the walls
// follow a moving camera without a frame's lag. Switching the component off (or destroying it) shows everything it had hidden.
class CameraCoverTransparent : public engine::CameraWatcher {
public:
    engine::Ref<engine::Renderer> subject_;          // the body kept visible
    engine::Vec2 rayDensity{2, 2};                   // grid divisions across the body's bounds (x, y)
    std::vector<std::string> coverLayerNameList_;    // the layers whose objects may be hidden
    int layerMask_ = 0;                              // built from the names before the first frame

    std::vector<engine::Ref<engine::Renderer>> rendererHitsList_;   // hit this frame, once per ray
    std::vector<engine::Ref<engine::Renderer>> rendererHitsPrevs_;  // hit in the frame before

    static void DeclareFields(engine::FieldList<engine::Component>& f);

    void Start() override;
    void OnCameraPlaced() override;
    void OnDisable() override;
    void OnDestroy() override;

    // The whole parts of rayDensity, at least 1 each (a grid needs one division to span the box)
    // and at most 64 (a slip of the pen must not cast millions of rays a frame).
    int DivisionsX() const;
    int DivisionsY() const;
    // Whether this component is what keeps `renderer` switched off.
    bool IsHiding(const engine::Renderer& renderer) const;

private:
    void CastRays();
    void ShowAgain(engine::Renderer& renderer);
    void ShowEverything();
    std::string Describe() const;

    // The renderers this component switched off and has not switched on again: one that was
    // already off when it came into the way belongs to someone else and stays as it was.
    std::vector<engine::Ref<engine::Renderer>> hidden_;
    std::vector<engine::RaycastHit> rayHits_;  // one ray's hits, kept to keep the storage
};

}  // namespace game
