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
    shown_ = false;
    if (resultCamera) resultCamera->priority = kIdlePriority;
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
}

void BeforeResultCamera::LateUpdate() {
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
