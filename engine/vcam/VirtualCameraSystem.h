#pragma once
#include <vector>

#include "engine/scene/World.h"

namespace engine {

class VirtualCamera;
class CameraDirector;
class CameraWatcher;

// The virtual cameras, camera directors and camera watchers of a world. After every frame's
// LateUpdate, so that the frame's moves are in and before anything draws, each director shows
// the live camera; then every watcher places what it shows by the cameras' final poses.
class VirtualCameraSystem final : public WorldSystem {
public:
    explicit VirtualCameraSystem(World& world) : world_(world) {}
    // The world's system, made on first use.
    static VirtualCameraSystem& Of(World& world);

    // The enabled camera of highest priority; of equal ones, the one enabled last; none when
    // no camera is enabled.
    VirtualCamera* Live() const;

    void AfterLateUpdate() override;

private:
    friend class VirtualCamera;
    friend class CameraDirector;
    friend class CameraWatcher;
    void Enabled(VirtualCamera& camera);
    void Disabled(const VirtualCamera& camera);
    void Enabled(CameraDirector& director);
    void Disabled(const CameraDirector& director);
    void Enabled(CameraWatcher& watcher);
    void Disabled(const CameraWatcher& watcher);
    void TellWatchers();

    World& world_;
    // Enabled cameras, in the order they were enabled (the last one most recently). A camera
    // leaves at OnDisable, which also runs before it is destroyed.
    std::vector<VirtualCamera*> cameras_;
    std::vector<CameraDirector*> directors_;
    // Enabled watchers in the order they were enabled. While they are being told, one that
    // leaves is blanked rather than erased, so the pass neither skips nor repeats anyone.
    std::vector<CameraWatcher*> watchers_;
    bool tellingWatchers_ = false;
};

}  // namespace engine
