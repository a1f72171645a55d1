#pragma once
#include "engine/scene/World.h"
#include "engine/vcam/VirtualCamera.h"

namespace game {

// The shot taken the moment a match ends: from just above where the camera stood, looking at
// the player. Until then it keeps the last knocked-out body as its target; once shown it looks
// at the player's body (the player's ragdoll once that is set), and a rival knocked out later
// no longer takes it over. After a success it starts halfway to the player and pulls back to
// its start within one second. After a failure it follows the body (a ragdoll thrown far
// included) from the side the camera stood on, at a distance held between kFallNearest and
// kFallFarthest, with the body low in the picture (kFallScreenY), below the result card.
class BeforeResultCamera : public engine::Component {
public:
    static constexpr int kIdlePriority = 10;
    static constexpr int kShownPriority = 290;
    static constexpr float kRaise = 0.5f;         // above the camera's position at the end
    static constexpr float kPullBackTime = 1.0f;  // seconds
    // The failure shot: its distance from the body, along the direction it started on, and
    // where the body sits on the picture's height (0 the bottom edge, 1 the top).
    static constexpr float kFallNearest = 10.0f;
    static constexpr float kFallFarthest = 11.0f;
    static constexpr float kFallScreenY = 0.17f;

    engine::Ref<engine::SceneObject> target;          // looked at
    engine::Ref<engine::VirtualCamera> resultCamera;  // the shot's own virtual camera
    // The player's standing body, looked at when the shot is shown unless the player's ragdoll
    // is already the target; the rig hands it over from the result shot. None: the target stays.
    engine::Ref<engine::SceneObject> player;
    // Kept with the other end shots' settings; this shot does not orbit.
    float rotateSpeed = 3;
    engine::Vec3 offset{0};
    float resultStartAngle = -30;
    float resultStopAngle = 35;

    // State of the current attempt.
    bool isResult = false;      // pulling back
    bool isShowPlayer = false;  // the player's body is the target, for good
    bool isFollow = false;      // following the body after a failure
    engine::Vec3 startCameraPosition{0};
    float time = 0;  // seconds since Show
    float totalRotateAngle = 0;

    static void DeclareFields(engine::FieldList<engine::Component>& f);

    void Init();
    // Ignored once the player's body is the target, until the next Init; once the shot is
    // shown only the player's body is taken.
    void SetTarget(engine::SceneObject& newTarget, bool isPlayer);
    void Show(bool isSuccess);
    void LateUpdate() override;

private:
    void LookAt(engine::SceneObject& newTarget);
    void Follow(const engine::SceneObject& looked);
    bool shown_ = false;
    engine::Vec3 followDirection_{0};  // from the body towards the camera, unit length
    float authoredScreenY_ = -1;        // the lens's own lookAtScreenY, kept while following
};

}  // namespace game
