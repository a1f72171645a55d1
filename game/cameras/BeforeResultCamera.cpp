#include "game/cameras/BeforeResultCamera.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/scene/TypeRegistry.h"

namespace game {

void BeforeResultCamera::DeclareFields(engine::FieldList<engine::Component>& f) {
    Component::DeclareFields(f);
    f.Add("target", &BeforeResultCamera::target)
        .Add("resultCamera", &BeforeResultCamera::resultCamera)
        .Required()
        .Add("player", &BeforeResultCamera::player)
        .Add("rotateSpeed", &BeforeResultCamera::rotateSpeed)
        .Add("offset", &BeforeResultCamera::offset)
        .Add("resultStartAngle", &BeforeResultCamera::resultStartAngle)
        .Add("resultStopAngle", &BeforeResultCamera::resultStopAngle);
}

void BeforeResultCamera::Init() {
    isResult = false;
    isShowPlayer = false;
    isFollow = false;
    shown_ = false;
    if (resultCamera) {
        resultCamera->priority = kIdlePriority;
        if (authoredScreenY_ >= 0) resultCamera->lookAtScreenY = authoredScreenY_;
    }
    authoredScreenY_ = -1;
    totalRotateAngle = 0;
}

void BeforeResultCamera::SetTarget(engine::SceneObject& newTarget, bool isPlayer) {
    if (isShowPlayer || (shown_ && !isPlayer)) return;
    isShowPlayer = isPlayer;
    LookAt(newTarget);
}

void BeforeResultCamera::LookAt(engine::SceneObject& newTarget) {
    target = &newTarget;
    if (resultCamera) resultCamera->lookAt = &newTarget;
}

void BeforeResultCamera::Show(bool isSuccess) {
    if (const engine::Camera* main = engine::Camera::Main(world())) {
        startCameraPosition = main->transform().position() + engine::Vec3(0, kRaise, 0);
    } else {
        engine::Log::Error("BeforeResultCamera on '" + sceneObject().name() +
                           "': the scene has no main camera; the shot starts where it stands");
        startCameraPosition = transform().position();
    }
    transform().SetPosition(startCameraPosition);
    // The end of a match is the player's: a rival knocked out just before must not take the shot.
    if (!isShowPlayer && player) target = player;
    if (engine::SceneObject* looked = target.Get()) LookAt(*looked);
    shown_ = true;
    if (resultCamera) resultCamera->priority = kShownPriority;
    time = 0;
    isResult = isSuccess;
    isFollow = !isSuccess;
    if (!isFollow) return;
    // The body is followed from the side the camera stood on, looking down on it as the run did.
    const engine::SceneObject* looked = target.Get();
    const engine::Vec3 away = looked ? startCameraPosition - looked->transform().position() : engine::Vec3(0);
    followDirection_ = glm::dot(away, away) > 1e-6f ? glm::normalize(away) : glm::normalize(engine::Vec3(0, 1, -1));
    if (resultCamera) {
        if (authoredScreenY_ < 0) authoredScreenY_ = resultCamera->lookAtScreenY;
        resultCamera->lookAtScreenY = kFallScreenY;
    }
    if (looked) Follow(*looked);
}

void BeforeResultCamera::Follow(const engine::SceneObject& looked) {
    // Only the distance along the shot's direction is held, and only at its limits: the body
    // keeps its place in the picture however far it is thrown, and no frame's tumble shakes it.
    const engine::Vec3 at = looked.transform().position();
    const float distance = std::clamp(glm::dot(transform().position() - at, followDirection_), kFallNearest, kFallFarthest);
    transform().SetPosition(at + followDirection_ * distance);
}

void BeforeResultCamera::LateUpdate() {
    if (isFollow) {
        if (const engine::SceneObject* looked = target.Get()) Follow(*looked);
        return;
    }
    if (!isResult || time > kPullBackTime) return;
    time += engine::Component::time().deltaTime();
    const engine::SceneObject* looked = target.Get();
    if (!looked) return;
    const engine::Vec3 at = looked->transform().position();
    // Capped so that the last step lands on the start position rather than a hair beyond it.
    const float reach = std::min(0.5f * time / kPullBackTime + 0.5f, 1.0f);
    transform().SetPosition(at + (startCameraPosition - at) * reach);
}

}  // namespace game

SPLAT_COMPONENT(game::BeforeResultCamera)
