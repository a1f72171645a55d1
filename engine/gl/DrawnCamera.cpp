#include "engine/gl/DrawnCamera.h"

#include "engine/render/Camera.h"
#include "engine/render/CameraShake.h"
#include "engine/render/DrawnPoses.h"
#include "engine/vcam/CameraDirector.h"

namespace engine::gl {

namespace {

// A shake moves the drawn camera across its own view, and nothing else.
DrawnCamera ShakenDrawnCamera(const Camera& camera, DrawnCamera placed) {
    if (const CameraShake* shake = camera.GetComponent<CameraShake>(); shake && shake->shaking() && shake->enabled())
        placed.position += placed.rotation * shake->offset();
    return placed;
}

DrawnCamera PlacedDrawnCamera(const Camera& camera, DrawnPoses& poses) {
    const Transform& t = camera.transform();
    const CameraDirector* director = camera.GetComponent<CameraDirector>();
    const VirtualCamera* shot = director ? director->shownCamera() : nullptr;
    if (!shot) return {poses.Position(t), poses.Rotation(t)};

    const CameraPose now = shot->pose();
    const Vec3 drawnPosition = poses.Position(shot->transform());
    Quat drawnRotation = poses.Rotation(shot->transform());
    if (const SceneObject* target = shot->lookAt.Get()) {
        const Vec3 toTarget = poses.Position(target->transform()) - drawnPosition;
        // Aimed as the shot aims, the target at the shot's height in the picture.
        if (glm::dot(toTarget, toTarget) > 1e-12f)
            drawnRotation = VirtualCamera::AimAt(drawnPosition, drawnPosition + toTarget, now.fieldOfView, shot->lookAtScreenY);
    }
    // The director put the camera at the shot's pose (or on its way there in a blend): the
    // camera takes the shot's difference between drawn and simulated.
    return {t.position() + (drawnPosition - now.position),
            glm::normalize(drawnRotation * glm::inverse(now.rotation) * t.rotation())};
}

}  // namespace

DrawnCamera DrawnCamera::Of(const Camera& camera, DrawnPoses& poses) { return ShakenDrawnCamera(camera, PlacedDrawnCamera(camera, poses)); }

}  // namespace engine::gl
