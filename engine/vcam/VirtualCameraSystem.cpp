/*
 * Holds a world's enabled cameras, directors and watchers as plain pointers and runs them once per
 * AfterLateUpdate. One live camera is picked and handed to the directors, then the watchers are
 * told, so they come after the cameras are placed. The lists own nothing: members must leave
 * through Disabled before they are destroyed.
 */
#include "engine/vcam/VirtualCameraSystem.h"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/core/Log.h"
#include "engine/vcam/CameraDirector.h"
#include "engine/vcam/CameraWatcher.h"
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
    if (!directors_.empty()) {
        // Picked once, so the directors all get the same camera; null when none is live, and Show
        // still runs.
        VirtualCamera* const live = Live();
        const float dt = world_.time().deltaTime();
        for (CameraDirector* d : directors_)
            if (d->alive()) d->Show(live, dt);
    }
    if (!watchers_.empty()) TellWatchers();
}

void VirtualCameraSystem::TellWatchers() {
    tellingWatchers_ = true;
    // Watchers enabled during the pass wait for the next frame.
    const std::size_t count = watchers_.size();
    // Goes by index because a callback that enables a watcher can grow the vector and invalidate
    // iterators.
    for (std::size_t i = 0; i < count; ++i) {
        CameraWatcher* w = watchers_[i];
        if (!w || !w->alive()) continue;
        // A std::exception from one watcher is logged and the rest still get their turn.
        try {
            w->OnCameraPlaced();
        } catch (const std::exception& e) {
            Log::Exception(w->type().name + ".OnCameraPlaced on '" + w->sceneObject().name() + "': " + e.what());
        }
    }
    tellingWatchers_ = false;
    std::erase(watchers_, nullptr);
}

void VirtualCameraSystem::Enabled(VirtualCamera& camera) {
    // Erasing first moves a camera enabled again to the end, so it is listed once and wins ties.
    std::erase(cameras_, &camera);
    cameras_.push_back(&camera);
}

void VirtualCameraSystem::Disabled(const VirtualCamera& camera) { std::erase(cameras_, &camera); }

void VirtualCameraSystem::Enabled(CameraDirector& director) {
    std::erase(directors_, &director);
    directors_.push_back(&director);
}

void VirtualCameraSystem::Disabled(const CameraDirector& director) { std::erase(directors_, &director); }

void VirtualCameraSystem::Enabled(CameraWatcher& watcher) {
    // During a pass this blanks the old slot, and the new one lies past the pass's count.
    Disabled(watcher);
    watchers_.push_back(&watcher);
}

void VirtualCameraSystem::Disabled(const CameraWatcher& watcher) {
    if (!tellingWatchers_) {
        std::erase(watchers_, &watcher);
        return;
    }
    for (CameraWatcher*& w : watchers_)
        if (w == &watcher) w = nullptr;
}

}  // namespace engine
