/*
 * Turns a camera's settings and its object's transform into matrices and point conversions, and
 * picks a world's main camera. OnEnable and OnDisable keep the camera in the world's
 * enabledCameras list, which Main reads first. The point conversions work from the vertical field
 * of view and the screen size directly, without projectionMatrix, so the clip planes do not affect
 * them.
 */
#include "engine/render/Camera.h"

#include <cmath>

#include "engine/render/Screen.h"
#include "engine/scene/World.h"

namespace engine {

void Camera::DeclareFields(FieldList<Component>& f) {
    Component::DeclareFields(f);
    f.Add("fieldOfView", &Camera::fieldOfView)
        .Add("nearClipPlane", &Camera::nearClipPlane)
        .Add("farClipPlane", &Camera::farClipPlane)
        .Add("cullingMask", &Camera::cullingMask)
        .Add("depth", &Camera::depth)
        .Add("backgroundColor", &Camera::backgroundColor)
        .Add("clearFlags", &Camera::clearFlags)
        .Add("skyTopColor", &Camera::skyTopColor)
        .Add("skyHorizonColor", &Camera::skyHorizonColor)
        .Add("skyBottomColor", &Camera::skyBottomColor)
        .Add("backdropColor", &Camera::backdropColor);
}

Camera* Camera::Main(World& world) {
    // Nearly always one camera qualifies among the enabled ones; when none or several do, the
    // first in tree order is the answer.
    Camera* only = nullptr;
    for (Component* c : world.enabledCameras()) {
        auto* camera = static_cast<Camera*>(c);
        if (!camera->isActiveAndEnabled() || !camera->sceneObject().CompareTag("MainCamera")) continue;
        // OnEnable appends, so this list follows enabling order, not tree order; a second match
        // drops the pick and leaves it to the search below.
        if (only) {
            only = nullptr;
            break;
        }
        only = camera;
    }
    if (only) return only;
    for (Camera* c : world.FindObjectsOfType<Camera>())
        if (c->isActiveAndEnabled() && c->sceneObject().CompareTag("MainCamera")) return c;
    return nullptr;
}

void Camera::OnEnable() { world().enabledCameras().push_back(this); }

void Camera::OnDisable() { std::erase(world().enabledCameras(), this); }

void Camera::SetSeesLayer(int layer, bool sees) {
    if (layer < 0 || layer >= 32) return;
    // In unsigned arithmetic: the top layer is the sign bit.
    const std::uint32_t bit = std::uint32_t{1} << layer;
    const auto mask = static_cast<std::uint32_t>(cullingMask);
    // From -1, taking out layer 31 leaves 0x7FFFFFFF.
    cullingMask = static_cast<std::int32_t>(sees ? mask | bit : mask & ~bit);
}

float Camera::aspect() const {
    const Vec2 size = Screen::SizeOf(worldOrNull());
    return size.x / size.y;
}

Mat4 Camera::viewMatrix() const {
    const Transform& t = transform();
    // Scale is left out of the pose, so a scaled object does not stretch its camera's view.
    const Mat4 pose = glm::translate(Mat4(1), t.position()) * glm::mat4_cast(t.rotation());
    return glm::inverse(pose);
}

Mat4 Camera::projectionMatrix() const {
    return glm::perspectiveLH_NO(glm::radians(fieldOfView), aspect(), nearClipPlane, farClipPlane);
}

Vec3 Camera::WorldToViewportPoint(const Vec3& world) const {
    const Vec3 p = Vec3(viewMatrix() * Vec4(world, 1));
    const float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
    // On the camera plane there is no projection; keep the point off to the side, not NaN.
    const float z = std::abs(p.z) < 1e-6f ? (p.z < 0 ? -1e-6f : 1e-6f) : p.z;
    // At 90 degrees (tanHalf 1) and aspect 2, the camera-space point (2, 1, 2) gives x = 2 / 4 and
    // y = 1 / 2, so the result is (0.75, 0.75, 2).
    const float x = p.x / (z * tanHalf * aspect());
    const float y = p.y / (z * tanHalf);
    return {(x + 1) * 0.5f, (y + 1) * 0.5f, p.z};
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
    const Vec3 v = WorldToViewportPoint(world);
    const Vec2 size = Screen::SizeOf(worldOrNull());
    return {v.x * size.x, v.y * size.y, v.z};
}

// Undoes WorldToScreenPoint by multiplying with the distance. On an 800x600 screen at 90 degrees,
// (600, 300, 3) gives x = 0.5 * 3 * 4/3 = 2 and y = 0, the camera-space point (2, 0, 3). A z of 0
// gives the camera's own position.
Vec3 Camera::ScreenToWorldPoint(const Vec3& screen) const {
    const Vec2 size = Screen::SizeOf(worldOrNull());
    const float w = size.x, h = size.y;
    const float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
    const float x = (screen.x / w * 2 - 1) * screen.z * tanHalf * aspect();
    const float y = (screen.y / h * 2 - 1) * screen.z * tanHalf;
    return transform().position() + transform().rotation() * Vec3(x, y, screen.z);
}

}  // namespace engine

SPLAT_COMPONENT(engine::Camera)
