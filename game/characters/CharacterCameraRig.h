#pragma once
#include "engine/scene/World.h"

namespace game {

// What a character controller tells the in-game camera rig: which knocked-out body to look at,
// and when the player starts to run. The rig (InGameCameraController) derives from this, so the
// characters do not depend on the cameras folder; a controller without a rig skips these calls.
class CharacterCameraRig : public engine::Component {
public:
    // The point the before-result shot looks at when a character is knocked out.
    virtual void SetBeforeResultCameraTarget(engine::SceneObject& target, bool isPlayer) = 0;
    // The point the lose shot looks at for the player's ragdoll.
    virtual void SetLoseCameraTarget(engine::SceneObject& target) = 0;
    // The player starts to run: the follow camera takes over.
    virtual void ShowRunCamera() = 0;
};

}  // namespace game
