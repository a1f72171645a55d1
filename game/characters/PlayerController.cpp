#include "game/characters/PlayerController.h"

#include <cmath>

#include "game/characters/CharacterCameraRig.h"
#include "game/characters/Joystick.h"
#include "game/characters/PlayerView.h"
#include "game/characters/RagdollCharacterView.h"
#include "game/characters/TouchUtil.h"
#include "game/match/GameVariant.h"
#include "game/match/InGameVariant.h"

namespace game {

using engine::Vec3;
using TouchUtility::GodPhase;
using TouchUtility::TouchUtil;

namespace {
constexpr float kDegreesPerRadian = 57.29578f;
// Below this the drag has no direction (the finger is back on its starting point).
constexpr float kNoDirection = 1e-5f;
}  // namespace

void PlayerController::DeclareFields(engine::FieldList<engine::Component>& f) {
    CharacterControllerBase::DeclareFields(f);
    f.Add("resultEffectRoot", &PlayerController::resultEffectRoot)
        .Add("isDebugMoveStop", &PlayerController::isDebugMoveStop)
        .Add("joystickScript", &PlayerController::joystickScript)
        .Add("maxAttackRange", &PlayerController::maxAttackRange)
        .Add("swipeTime", &PlayerController::swipeTime)
        .Add("minSwipeLength", &PlayerController::minSwipeLength);
}

void PlayerController::Awake() { TouchUtil::Prepare(world()); }

void PlayerController::Init(Stage* stageIn, int startIndex, std::shared_ptr<const CharacterList> characterList) {
    CharacterControllerBase::Init(stageIn, startIndex, std::move(characterList));
    isDragging = false;
    prevTouchPosition = Vec3(0);
    if (resultEffectRoot) resultEffectRoot->SetActive(false);
    ShowJoystick(false);
    touchEndTime = 0;
    touchSteps = 0;
    if (playerView)
        if (RagdollCharacterView* ragdoll = playerView->Ragdoll())
            if (cameraController && ragdoll->LoseCameraPoint()) cameraController->SetLoseCameraTarget(*ragdoll->LoseCameraPoint());
    // Without the registry (a player tried out on its own) the joystick shows.
    GameVariant* registry = GameVariant::Instance();
    isShowJoystic = !(registry && registry->Get<InGameVariant>()->isAdMovie);
}

void PlayerController::StartGame() {
    CharacterControllerBase::StartGame();
    if (cameraController) cameraController->ShowRunCamera();
}

float PlayerController::SwipePower(float seconds) const {
    if (seconds < 0.1f) return maxAttackRange;
    if (seconds < 0.2f) return maxAttackRange * 2 / 3;
    return maxAttackRange / 3;
}

void PlayerController::ShowJoystick(bool shown) {
    if (joystickScript) joystickScript->sceneObject().SetActive(shown);
}

void PlayerController::EndTouch(const Vec3& p) {
    isDragging = false;
    isMove = false;
    const Vec3 s = prevTouchPosition;
    if (touchEndTime < swipeTime && glm::distance(s, p) > minSwipeLength) {
        const float angle = std::atan2(p.y - s.y, p.x - s.x) * kDegreesPerRadian;
        Attack(SwipePower(touchEndTime), GetThrowAngle(angle));
        touchEndTime = 0;
        touchSteps = 0;
    }
    ShowJoystick(false);
}

void PlayerController::Move() {
    engine::World& w = world();
    const Vec3 p = TouchUtil::GetPosition(w);
    const GodPhase phase = TouchUtil::GetPhase(w);
    if (!canMove) return;

    const float dt = time().fixedDeltaTime();
    ++touchSteps;
    // Steps over the step rate (50 a second): the nearest float to the true time, so that five
    // steps read as 0.1 s exactly, which a product or a running sum of 0.02f misses.
    touchEndTime = static_cast<float>(touchSteps) / std::round(1 / dt);
    float forward = 0;
    float turn = 0;
    switch (phase) {
        case GodPhase::Began:
            prevTouchPosition = p;
            isDragging = true;
            ShowJoystick(isShowJoystic);
            if (joystickScript) joystickScript->SetTouch({p.x, p.y}, {p.x, p.y});
            touchEndTime = 0;
            touchSteps = 0;
            break;
        case GodPhase::None:
            isDragging = false;
            isMove = false;
            ShowJoystick(false);
            break;
        default: {
            if (phase == GodPhase::Ended && isDragging) {
                EndTouch(p);
                break;
            }
            // Moved, Stationary, Canceled, or an end of a touch that never began for us.
            if (!isDragging) break;
            const Vec3 s = prevTouchPosition;
            const float dx = p.x - s.x;
            if (std::fabs(dx) > kTurnDeadZone) turn = (dx < 0 ? -1.0f : 1.0f) * rotateAngle * dt;
            const Vec3 d = p - s;
            const float length = glm::length(d);
            forward = (length > kNoDirection ? d.y / length : 0.0f) * moveSpeed * dt;
            isMove = true;
            if (joystickScript) joystickScript->SetTouch({s.x, s.y}, {p.x, p.y});
            break;
        }
    }

    if (!playerView || playerView->IsAttacking()) return;
    if (isMove) {
        playerView->Move(forward, turn);
        playerView->PlayRunMotion();
    } else if (playerView->IsPlayRunMotion()) {
        playerView->PlayIdleMotion();
    }
    playerView->ShowAttackRange(maxAttackRange);
}

void PlayerController::Success() {
    CharacterControllerBase::Success();
    // Move no longer runs, so a finger still down would leave the cue on the result screen.
    isDragging = false;
    isMove = false;
    ShowJoystick(false);
    if (resultEffectRoot) resultEffectRoot->SetActive(true);
}

void PlayerController::Death() {
    canMove = false;
    isDragging = false;
    isMove = false;
    ShowJoystick(false);
    if (!playerView || playerView->IsFailed()) return;
    if (RagdollCharacterView* ragdoll = playerView->Ragdoll())
        if (cameraController && ragdoll->LoseCameraPoint())
            cameraController->SetBeforeResultCameraTarget(*ragdoll->LoseCameraPoint(), true);
    // The player's knock-out always gets the strong knock-back: no count of who still stands.
    playerView->Failed(true);
}

}  // namespace game

SPLAT_COMPONENT(game::PlayerController)
