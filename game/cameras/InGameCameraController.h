#pragma once
#include "engine/render/Camera.h"
#include "engine/vcam/VirtualCamera.h"
#include "game/cameras/BeforeResultCamera.h"
#include "game/cameras/LoseCamera.h"
#include "game/cameras/ResultCamera.h"
#include "game/characters/CharacterCameraRig.h"

namespace game {

// The match's cameras: a third-person and a first-person camera that follow the player up
// the stage, and the shots that end a match. The real camera shows whichever virtual camera
// has the highest priority; the follow cameras hold 200 (in use) or 100, the end shots go
// above them when shown.
//
// Its first-enabled step reads the follow cameras' authored positions, so it must run before
// the match controller's, which already calls Init (the project's execution order does it).
class InGameCameraController : public CharacterCameraRig {
public:
    static constexpr int kActivePriority = 200;
    static constexpr int kInactivePriority = 100;
    static constexpr const char* kPlayerLayer = "Player";

    engine::Ref<engine::Camera> mainCamera;
    engine::Ref<engine::VirtualCamera> tpsCamera;
    engine::Ref<engine::VirtualCamera> fpsCamera;
    engine::Ref<BeforeResultCamera> beforeResultCamera;
    engine::Ref<ResultCamera> resultCamera;
    engine::Ref<LoseCamera> loseCamera;
    bool isTpsCamera = true;  // otherwise first person, with the player's own body not drawn

    // The follow cameras' authored world positions, taken when first enabled and used as
    // their offsets from the player.
    engine::Vec3 offset{0};
    engine::Vec3 fpsOffset{0};

    static void DeclareFields(engine::FieldList<engine::Component>& f);

    void OnEnable() override;

    void Init();
    void UpdatePosition(const engine::Vec3& playerPositon);
    void ShowRunCamera() override;
    void ShowBeforeResultCamera(bool isSuccess);
    void ShowResultCamera();
    void ShowLoseCamera();
    void SetBeforeResultCameraTarget(engine::SceneObject& target, bool isPlayer) override;
    void SetLoseCameraTarget(engine::SceneObject& target) override;

    // A vertical field of view (degrees) opened up for screens taller than 1080 x 1350 in
    // proportion, so that a tall phone sees as much of the stage's width; wider screens keep it.
    static float WidenedFieldOfView(float fieldOfView, float screenWidth, float screenHeight);

private:
    void SetPlayerLayerSeen(bool seen) const;
    bool enabledOnce_ = false;
};

}  // namespace game
