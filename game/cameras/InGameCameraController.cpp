#include "game/cameras/InGameCameraController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/render/Screen.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/vcam/CameraDirector.h"

namespace game {
namespace {
// The screen the follow cameras' lenses are authored for, and tall enough to keep them.
constexpr float kReferenceWidth = 1080;
constexpr float kReferenceHeight = 1350;
}  // namespace

void InGameCameraController::DeclareFields(engine::FieldList<engine::Component>& f) {
    Component::DeclareFields(f);
    // offset and fpsOffset are not declared as fields: OnEnable measures them from the cameras'
    // places in the scene.
    f.Add("mainCamera", &InGameCameraController::mainCamera)
        .Required()
        .Add("tpsCamera", &InGameCameraController::tpsCamera)
        .Required()
        .Add("fpsCamera", &InGameCameraController::fpsCamera)
        .Required()
        .Add("beforeResultCamera", &InGameCameraController::beforeResultCamera)
        .Required()
        .Add("resultCamera", &InGameCameraController::resultCamera)
        .Required()
        .Add("loseCamera", &InGameCameraController::loseCamera)
        .Required()
        .Add("isTpsCamera", &InGameCameraController::isTpsCamera);
}

float InGameCameraController::WidenedFieldOfView(float fieldOfView, float screenWidth, float screenHeight) {
    // Written as !(x > 0) so that NaN is turned away along with zero and negative sizes, before
    // the division by the width.
    if (!(screenWidth > 0) || !(screenHeight > 0)) return fieldOfView;
    const float k = std::max(1.0f, screenHeight / kReferenceHeight * (kReferenceWidth / screenWidth));
    // The tangent of the half angle, not the angle itself, grows in proportion to the visible
    // height. At 1080 x 2700, k is 2 and a 60 degree lens opens to about 98.2 degrees, not 120.
    return glm::degrees(2 * std::atan(k * std::tan(glm::radians(fieldOfView) / 2)));
}

void InGameCameraController::OnEnable() {
    // Once only: a rig switched off and on again must neither take moved cameras as their
    // authored places nor widen the lenses twice.
    if (enabledOnce_) return;
    enabledOnce_ = true;
    const engine::Vec2 screen = engine::Screen::SizeOf(worldOrNull());
    if (tpsCamera) {
        // UpdatePosition adds this world position to the player's, so the camera's authored place
        // counts as its place for a player at the world origin.
        offset = tpsCamera->transform().position();
        tpsCamera->fieldOfView = WidenedFieldOfView(tpsCamera->fieldOfView, screen.x, screen.y);
    }
    if (fpsCamera) {
        fpsOffset = fpsCamera->transform().position();
        fpsCamera->fieldOfView = WidenedFieldOfView(fpsCamera->fieldOfView, screen.x, screen.y);
    }
    if (!tpsCamera || !fpsCamera)
        engine::Log::Error("InGameCameraController on '" + sceneObject().name() +
                           "': tpsCamera and fpsCamera must both be set; the follow cameras cannot be placed");
}

void InGameCameraController::Init() {
    if (beforeResultCamera) beforeResultCamera->Init();
    if (resultCamera) resultCamera->Init();
    if (loseCamera) loseCamera->Init();
    if (tpsCamera) tpsCamera->transform().SetPosition(offset);
    if (fpsCamera) fpsCamera->transform().SetPosition(fpsOffset);
    if (tpsCamera) tpsCamera->priority = isTpsCamera ? kActivePriority : kInactivePriority;
    if (fpsCamera) fpsCamera->priority = isTpsCamera ? kInactivePriority : kActivePriority;
    SetPlayerLayerSeen(isTpsCamera);
    if (tpsCamera) {
        // Off and on: the camera starts its attempt afresh, the latest enabled of its priority.
        engine::SceneObject& object = tpsCamera->sceneObject();
        object.SetActive(false);
        object.SetActive(true);
    }
    // A new attempt opens on its own shot: a blend from the last attempt's end shot (a ragdoll
    // far below the stage, say) would keep the characters out of the picture while they wait.
    if (engine::Camera* camera = mainCamera.Get())
        if (auto* director = camera->GetComponent<engine::CameraDirector>()) director->CutToNextShot();
}

void InGameCameraController::UpdatePosition(const engine::Vec3& playerPositon) {
    // Height and progress along the stage, not the sideways position.
    const engine::Vec3 along(0, playerPositon.y, playerPositon.z);
    // With the player at (3, 1, 20) and an offset of (0, 5, -8), the camera goes to (0, 6, 12): x
    // stays at the offset's own.
    if (tpsCamera) tpsCamera->transform().SetPosition(along + offset);
    if (fpsCamera) fpsCamera->transform().SetPosition(along + fpsOffset);
}

void InGameCameraController::ShowRunCamera() {
    // After a first-person start tpsCamera still holds kInactivePriority as well, so the two are
    // level here, and Init's off-and-on of tpsCamera is what decides for it.
    if (fpsCamera) fpsCamera->priority = kInactivePriority;
    // The third-person camera films the run from here on, so the player's body is drawn again
    // (a first-person start hid it).
    SetPlayerLayerSeen(true);
}

void InGameCameraController::ShowBeforeResultCamera(bool isSuccess) {
    if (!beforeResultCamera) return;
    // The shot frames the player: the body the result shot circles, unless the scene gave it one.
    if (!beforeResultCamera->player && resultCamera) beforeResultCamera->player = resultCamera->Player;
    // A knocked-out body is thrown fast: a blend from the run's shot would lose it on the way,
    // so the fall's shot cuts in.
    if (!isSuccess)
        if (engine::Camera* camera = mainCamera.Get())
            if (auto* director = camera->GetComponent<engine::CameraDirector>()) director->CutToNextShot();
    beforeResultCamera->Show(isSuccess);
}

void InGameCameraController::ShowResultCamera() {
    if (resultCamera) resultCamera->Show();
}

void InGameCameraController::ShowLoseCamera() {
    if (loseCamera) loseCamera->Show();
}

void InGameCameraController::SetBeforeResultCameraTarget(engine::SceneObject& target, bool isPlayer) {
    if (beforeResultCamera) beforeResultCamera->SetTarget(target, isPlayer);
}

// Has to be called before the lose shot's delay runs out, since LoseCamera looks up its target
// only then.
void InGameCameraController::SetLoseCameraTarget(engine::SceneObject& target) {
    if (loseCamera) loseCamera->SetTarget(target);
}

void InGameCameraController::SetPlayerLayerSeen(bool seen) const {
    engine::Camera* const camera = mainCamera.Get();
    if (!camera) return;
    // Without a world there is no layer either, so that case ends in the same error and leaves the
    // camera's layers as they were.
    const auto layer = worldOrNull() ? world().project().LayerIndex(kPlayerLayer) : std::nullopt;
    if (!layer) {
        engine::Log::Error("InGameCameraController on '" + sceneObject().name() + "': the project has no layer \"" +
                           kPlayerLayer + "\" to show or hide");
        return;
    }
    camera->SetSeesLayer(*layer, seen);
}

}  // namespace game

SPLAT_COMPONENT(game::InGameCameraController)
