#pragma once
#include <functional>
#include <vector>

#include "engine/scene/World.h"
#include "game/match/InGameConstant.h"

namespace engine {
class Animator;
class LineRenderer;
class Renderer;
class Rigidbody;
}  // namespace engine

namespace game {

class CharacterAnimationEventController;
class CharacterBelt;
class PaintBall;
class PlayerEffectView;
class RagdollCharacterView;
class RoutePoint;

// Where a throw goes, worked out at the moment of release.
struct ThrowPath {
    engine::Vec3 apex{0};     // first waypoint: above the middle, at height upPower
    engine::Vec3 landing{0};  // second waypoint: on the ground (height 0)
    float duration = 0;
};

// The visible, physical body of one character: the rigid body that moves it, the animated model
// and its ragdoll twin, the ball in the hand, the aiming aids and the trigger contacts with the
// stage. It holds no match rules; it reports what it touches to its controller.
class CharacterView : public engine::Component {
public:
    using HitEventCallback = std::function<void(InGameConstant::HitEvent, float)>;
    using HitRoutePointCallback = std::function<void(RoutePoint*)>;

    engine::Ref<engine::SceneObject> root;
    engine::Ref<engine::Rigidbody> rb;
    engine::Ref<engine::SceneObject> animationRoot;
    engine::Ref<engine::SceneObject> ragdollRoot;
    engine::Ref<engine::Animator> animator;
    engine::Ref<engine::Animator> ragdollAnimator;
    engine::Ref<engine::Renderer> animatorRenderer;
    engine::Ref<engine::SceneObject> attackItemGeneratePosition;
    engine::Ref<PaintBall> attackItem;
    engine::Ref<engine::SceneObject> ballPoint;
    bool isShowAttackLine = false;
    engine::Ref<engine::LineRenderer> attackLine;  // optional
    engine::Ref<engine::SceneObject> attackRange;
    engine::Ref<engine::SceneObject> throwPointer;  // optional
    float forwardPower = 7;
    float upPower = 1.5f;
    float impactTime = 1;
    engine::Ref<PlayerEffectView> playerEffectView;
    engine::Ref<CharacterAnimationEventController> animEventController;
    engine::Ref<CharacterBelt> belt;
    engine::Ref<engine::Renderer> holdBall;
    float failedForceMin = 1;
    float failedForceMax = 2;
    bool isShowAttackRange = true;
    bool isShowThrowPointer = true;
    // This body may show the match's aiming aids (the range marker and the throw pointer) at
    // all: the player's body does, the rivals' bodies keep them to themselves.
    bool showAimingAids = true;

    static void DeclareFields(engine::FieldList<engine::Component>& f);

    // ---- properties
    engine::Vec3 Position() const { return transform().position(); }
    engine::Vec3 Angles() const;
    bool IsAttacking() const { return isAttacking; }
    bool IsGoaled() const { return isGoaled; }
    bool IsFailed() const { return isFailed; }
    bool IsFalling() const { return isFalling; }
    RagdollCharacterView* Ragdoll() const;
    engine::SceneObject* RagdollModel() const { return ragdollModel.Get(); }
    const std::vector<engine::Ref<engine::Rigidbody>>& RagdollBodies() const { return ragdollBodies; }
    engine::Vec3 HitBallForceVector() const { return hitBallForceVector; }
    engine::Color BallColor() const { return ballColor; }
    PaintBall* CurrentAttackItem() const { return currentAttackItem.Get(); }
    // False when the scene data lacks a required part; such a body logs once and does nothing.
    bool IsComplete() const { return missingField_.empty(); }

    // ---- life cycle and operations
    void Awake() override;
    virtual void Init(engine::SceneObject* startPosition, HitEventCallback hitEvent, HitRoutePointCallback hitRoutePointEvent);
    virtual void SetColor(const engine::Color& color) { ballColor = color; }
    virtual void Move(float moveSpeed, float rotateAngle);
    virtual void Attack(float forwardRate, float throwAngle);
    virtual void Damage();
    virtual void PlayIdleMotion();
    virtual void PlayRunMotion();
    virtual void PlayThrowMotion();
    virtual void PlayFlyMotion();
    virtual void PlaySwimMotion();
    virtual void PlayClearMotion();
    virtual void Goal();
    virtual void Failed(bool isLast);
    void OnTriggerEnter(engine::Collider& other) override;
    virtual void OnContactStay() {}

    void ReleaseBall();
    void ShowAttackRange(float attackRangeValue);
    bool IsPlayRunMotion() const;
    // `thrower`, when known, is named in the logged hit, so a run can tell who hit whom.
    void HitAttackItem(const engine::Vec3& startThrowPosition, const CharacterView* thrower = nullptr);

    // The flight of the current throw (forwardRate, throwAngle) from the body's present pose.
    ThrowPath GetThrowPath() const;
    // Knock-back of a ball thrown from `startThrowPosition` at a body at `position`.
    static engine::Vec3 KnockBack(const engine::Vec3& position, const engine::Vec3& startThrowPosition);
    static engine::Vec3 GetCurve(const engine::Vec3& start, const engine::Vec3& end, const engine::Vec3& control, float t);
    static constexpr int kAttackLinePoints = 12;
    // Kinds of the events a body logs (engine::Log::Event): a ball leaving the hand, a ball
    // hitting this body, this body knocked out.
    static constexpr const char* kEventBallThrown = "ball thrown";
    static constexpr const char* kEventHit = "hit";
    static constexpr const char* kEventKnockOut = "knock-out";

protected:
    bool isAttacking = false;
    bool isGoaled = false;
    bool isFailed = false;
    bool isFalling = false;
    engine::Ref<engine::SceneObject> ragdollModel;
    std::vector<engine::Ref<engine::Rigidbody>> ragdollBodies;
    HitEventCallback hitEvent;
    HitRoutePointCallback hitRoutePointEvent;
    engine::Vec3 hitBallForceVector{0};
    engine::Ref<PaintBall> currentAttackItem;
    engine::Color ballColor = engine::Color::White();
    float forwardRate = 0;
    float throwAngle = 0;

private:
    void RenderAttackLine();
    void CollectRagdollBodies();
    void ConnectRagdollJoints();
    // Checks the thrown ragdoll again after `seconds` of real time (see SettleRagdoll).
    void SettleRagdollAfter(float seconds);
    void SettleRagdoll();
    void PlayState(const char* state);
    bool CheckRequired();
    std::string missingField_;
    bool warnedNoLayer_ = false;
    bool ragdollSlow_ = false;         // the ragdoll was slow at the last check
    double ragdollCheckedAt_ = 0;      // game time of that check
};

}  // namespace game
