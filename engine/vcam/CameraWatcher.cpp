/*
 * Keeps a watcher listed in its world's VirtualCameraSystem while enabled; leaving looks the
 * system up without creating one.
 */
#include "engine/vcam/CameraWatcher.h"

#include "engine/scene/World.h"
#include "engine/vcam/VirtualCameraSystem.h"

namespace engine {

void CameraWatcher::OnEnable() { VirtualCameraSystem::Of(world()).Enabled(*this); }

void CameraWatcher::OnDisable() {
    if (auto* system = world().GetSystem<VirtualCameraSystem>()) system->Disabled(*this);
}

}  // namespace engine
