#include "engine/vcam/VirtualCameraSystem.h"

#include <algorithm>

#include "engine/vcam/CameraDirector.h"
#include "engine/vcam/VirtualCamera.h"

namespace engine {

VirtualCameraSystem& VirtualCameraSystem::Of(World& world) {
    if (auto* s = world.GetSystem<VirtualCameraSystem>()) return *s;
    return world.AddSystem<VirtualCameraSystem>(world);
}

VirtualCamera* VirtualCameraSystem::Live() const {
    VirtualCamera* best = nullptr;
    // Later entries were enabled later, so >= lets them win ties.
    for (VirtualCamera* c : cameras_)
        if (c->live() && (!best || c->priority >= best->priority)) best = c;
    return best;
}

void VirtualCameraSystem::AfterLateUpdate() {
    if (directors_.empty()) return;
    VirtualCamera* const live = Live();
    const float dt = world_.time().deltaTime();
    for (CameraDirector* d : directors_)
        if (d->alive()) d->Show(live, dt);
}

void VirtualCameraSystem::Enabled(VirtualCamera& camera) {
    std::erase(cameras_, &camera);
    cameras_.push_back(&camera);
}

void VirtualCameraSystem::Disabled(const VirtualCamera& camera) { std::erase(cameras_, &camera); }

void VirtualCameraSystem::Enabled(CameraDirector& director) {
    std::erase(directors_, &director);
    directors_.push_back(&director);
}

void VirtualCameraSystem::Disabled(const CameraDirector& director) { std::erase(directors_, &director); }

}  // namespace engine
