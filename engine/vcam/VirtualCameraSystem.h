#pragma once
#include <vector>

#include "engine/scene/World.h"

namespace engine {

class VirtualCamera;
class CameraDirector;

// The virtual cameras and camera directors of a world. After every frame's LateUpdate, so that
// the frame's moves are in and before anything draws, each director shows the live camera.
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
    void Enabled(VirtualCamera& camera);
    void Disabled(const VirtualCamera& camera);
    void Enabled(CameraDirector& director);
    void Disabled(const CameraDirector& director);

    World& world_;
    // Enabled cameras, in the order they were enabled (the last one most recently). A camera
    // leaves at OnDisable, which also runs before it is destroyed.
    std::vector<VirtualCamera*> cameras_;
    std::vector<CameraDirector*> directors_;
};

}  // namespace engine
