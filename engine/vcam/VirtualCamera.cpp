/*
 * Lists a virtual camera with its world's VirtualCameraSystem while it is enabled, and works out
 * its pose afresh on every call, so a moved object or target needs no notice.
 */
#include "engine/vcam/VirtualCamera.h"

#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"
#include "engine/vcam/VirtualCameraSystem.h"

namespace engine {

void VirtualCamera::DeclareFields(FieldList<Component>& f) {
    Component::DeclareFields(f);
    f.Add("priority", &VirtualCamera::priority)
        .Add("fieldOfView", &VirtualCamera::fieldOfView)
        .Add("lookAt", &VirtualCamera::lookAt);
}

CameraPose VirtualCamera::pose() const {
    const Transform& t = transform();
    CameraPose p{t.position(), t.rotation(), fieldOfView};
    if (const SceneObject* target = lookAt.Get()) {
        const Vec3 toTarget = target->transform().position() - p.position;
        // Compares the squared length, so a target within about 1e-6 units counts as the same
        // place; so short a direction gives no dependable facing.
        if (glm::dot(toTarget, toTarget) > 1e-12f) p.rotation = math::LookRotation(toTarget, math::kUp);
    }
    return p;
}

void VirtualCamera::OnEnable() { VirtualCameraSystem::Of(world()).Enabled(*this); }

void VirtualCamera::OnDisable() {
    // No system made here: the world may be tearing down.
    if (auto* system = world().GetSystem<VirtualCameraSystem>()) system->Disabled(*this);
}

}  // namespace engine

SPLAT_COMPONENT(engine::VirtualCamera)
