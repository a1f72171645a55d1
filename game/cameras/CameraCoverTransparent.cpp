#include "game/cameras/CameraCoverTransparent.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeRegistry.h"

namespace game {

namespace {

int CoverGridDivisions(float density) {
    // NaN and anything below 1 give no grid spacing; one division still spans the box.
    return density >= 1 ? static_cast<int>(std::min(density, 64.0f)) : 1;
}

constexpr float kCoverRayMargin = 0.05f;

// How far a ray from `start` (inside or on `box`) runs along `direction` before it leaves the box.
float CoverRayExit(const engine::Bounds& box, const engine::Vec3& start, const engine::Vec3& direction) {
    const engine::Vec3 lo = box.min(), hi = box.max();
    float exit = std::numeric_limits<float>::infinity();
    for (int a = 0; a < 3; ++a) {
        if (direction[a] > 1e-6f) exit = std::min(exit, (hi[a] - start[a]) / direction[a]);
        else if (direction[a] < -1e-6f) exit = std::min(exit, (lo[a] - start[a]) / direction[a]);
    }
    return std::max(exit, 0.0f);
}

bool HoldsRenderer(const std::vector<engine::Ref<engine::Renderer>>& list, const engine::Renderer* r) {
    return std::any_of(list.begin(), list.end(), [r](const engine::Ref<engine::Renderer>& x) { return x.Get() == r; });
}

}  // namespace

void CameraCoverTransparent::DeclareFields(engine::FieldList<engine::Component>& f) {
    Component::DeclareFields(f);
    f.Add("subject_", &CameraCoverTransparent::subject_)
        .Add("rayDensity", &CameraCoverTransparent::rayDensity)
        .Add("coverLayerNameList_", &CameraCoverTransparent::coverLayerNameList_);
}

std::string CameraCoverTransparent::Describe() const {
    return "CameraCoverTransparent on '" + sceneObject().name() + "'";
}

int CameraCoverTransparent::DivisionsX() const { return CoverGridDivisions(rayDensity.x); }
int CameraCoverTransparent::DivisionsY() const { return CoverGridDivisions(rayDensity.y); }

bool CameraCoverTransparent::IsHiding(const engine::Renderer& renderer) const { return HoldsRenderer(hidden_, &renderer); }

// Before the first frame rather than on enabling, so that fields set in code right after the
// component was added count as scene data does.
void CameraCoverTransparent::Start() {
    layerMask_ = 0;
    const auto& project = world().project();
    for (const std::string& name : coverLayerNameList_) {
        const auto layer = project.LayerIndex(name);
        if (!layer || *layer < 0) {
            engine::Log::Error(Describe() + ": coverLayerNameList_ names the layer '" + name +
                               "', which the project does not have; nothing on it is hidden");
            continue;
        }
        layerMask_ |= static_cast<int>(1u << (*layer % 32));
    }
    if (!(rayDensity.x >= 1) || !(rayDensity.y >= 1))
        engine::Log::Warning(Describe() + ": rayDensity below 1 has no grid spacing; 1 division is used there");
}

void CameraCoverTransparent::OnCameraPlaced() {
    std::swap(rendererHitsPrevs_, rendererHitsList_);
    rendererHitsList_.clear();
    // A body that is gone or switched off has nothing in front of it to hide.
    if (subject_ && subject_->sceneObject().activeInHierarchy() && layerMask_ != 0) CastRays();

    for (const auto& prev : rendererHitsPrevs_) {
        engine::Renderer* r = prev.Get();
        if (r && !HoldsRenderer(rendererHitsList_, r)) ShowAgain(*r);
    }
    // A hidden renderer destroyed meanwhile (the stage of the last attempt) has nothing to show.
    std::erase_if(hidden_, [](const engine::Ref<engine::Renderer>& r) { return !r; });
}

void CameraCoverTransparent::CastRays() {
    const engine::Renderer& subject = *subject_;
    const engine::SceneObject& subjectObject = subject.sceneObject();
    const engine::Vec3 cameraPosition = transform().position();
    const float length = glm::length(subject.transform().position() - cameraPosition);
    const engine::Bounds box = subject.bounds();
    const engine::Vec3 min = box.min(), size = box.size();
    const int nx = DivisionsX(), ny = DivisionsY();
    auto& physics = engine::PhysicsWorld::Of(world());

    for (int i = 0; i <= nx; ++i) {
        for (int j = 0; j <= ny; ++j) {
            const engine::Vec3 start(min.x + size.x / static_cast<float>(nx) * static_cast<float>(i),
                                     min.y + size.y / static_cast<float>(ny) * static_cast<float>(j), box.center.z);
            const engine::Vec3 toCamera = cameraPosition - start;
            if (glm::length(toCamera) < 1e-6f) continue;  // no direction to look in
            const engine::Vec3 direction = glm::normalize(toCamera);
            // The stretch inside the body's own box holds the body itself (its colliders would
            // each be tested, whatever their layer), so the rays start just before they leave it:
            // a ray that starts on a wall's face would not see the wall.
            const float inside = std::max(CoverRayExit(box, start, direction) - kCoverRayMargin, 0.0f);
            if (inside >= length) continue;
            physics.RaycastAll(start + direction * inside, direction, length - inside, layerMask_, rayHits_);
            for (const engine::RaycastHit& hit : rayHits_) {
                engine::SceneObject& hitObject = hit.collider->sceneObject();
                if (&hitObject == &subjectObject) continue;
                engine::Renderer* renderer = hitObject.GetComponent<engine::Renderer>();
                if (!renderer) continue;
                rendererHitsList_.emplace_back(renderer);
                if (renderer->enabled()) {
                    renderer->SetEnabled(false);
                    if (!IsHiding(*renderer)) hidden_.emplace_back(renderer);
                }
            }
        }
    }
}

void CameraCoverTransparent::ShowAgain(engine::Renderer& renderer) {
    const auto it = std::find_if(hidden_.begin(), hidden_.end(),
                                 [&renderer](const engine::Ref<engine::Renderer>& x) { return x.Get() == &renderer; });
    if (it == hidden_.end()) return;
    hidden_.erase(it);
    renderer.SetEnabled(true);
}

void CameraCoverTransparent::ShowEverything() {
    for (const auto& r : hidden_)
        if (r) r->SetEnabled(true);
    hidden_.clear();
    rendererHitsList_.clear();
    rendererHitsPrevs_.clear();
}

void CameraCoverTransparent::OnDisable() {
    engine::CameraWatcher::OnDisable();
    ShowEverything();
}

void CameraCoverTransparent::OnDestroy() { ShowEverything(); }

}  // namespace game

SPLAT_COMPONENT(game::CameraCoverTransparent)
