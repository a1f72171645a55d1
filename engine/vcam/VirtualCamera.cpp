#include "engine/vcam/VirtualCamera.h"

#include <cmath>

#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"
#include "engine/vcam/VirtualCameraSystem.h"

namespace engine {

void VirtualCamera::DeclareFields(FieldList<Component>& f) {
    Component::DeclareFields(f);
    f.Add("priority", &VirtualCamera::priority)
        .Add("fieldOfView", &VirtualCamera::fieldOfView)
        .Add("lookAt", &VirtualCamera::lookAt)
        .Add("lookAtScreenY", &VirtualCamera::lookAtScreenY);
}

CameraPose VirtualCamera::pose() const {
    const Transform& t = transform();
    CameraPose p{t.position(), t.rotation(), fieldOfView};
    if (const SceneObject* target = lookAt.Get()) {
        const Vec3 toTarget = target->transform().position() - p.position;
        if (glm::dot(toTarget, toTarget) > 1e-12f) p.rotation = AimAt(p.position, target->transform().position(), fieldOfView, lookAtScreenY);
    }
    return p;
}

Quat VirtualCamera::AimAt(const Vec3& from, const Vec3& target, float fov, float screenY) {
    const Quat straight = math::LookRotation(target - from, math::kUp);
    const float below = 0.5f - screenY;  // share of the picture's height
    if (below == 0) return straight;
    // Tilted up about its own right axis, the lens puts the target that far below the middle.
    const float tilt = glm::degrees(std::atan(2 * below * std::tan(glm::radians(fov) / 2)));
    return straight * math::AngleAxis(-tilt, math::kRight);
}

void VirtualCamera::OnEnable() { VirtualCameraSystem::Of(world()).Enabled(*this); }

void VirtualCamera::OnDisable() {
    // No system made here: the world may be tearing down.
    if (auto* system = world().GetSystem<VirtualCameraSystem>()) system->Disabled(*this);
}

}  // namespace engine

SPLAT_COMPONENT(engine::VirtualCamera)
