#include "game/characters/CharacterView.h"

#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/ink/InkCanvas.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/scene/TreePrinter.h"
#include "engine/tween/PathTween.h"
#include "engine/tween/TweenEngine.h"
#include "game/characters/CharacterAnimationEventController.h"
#include "game/characters/CharacterBelt.h"
#include "game/characters/PlayerEffectView.h"
#include "game/characters/RagdollCharacterView.h"
#include "game/match/GameVariant.h"
#include "game/match/InGameVariant.h"
#include "game/match/RoutePoint.h"
#include "game/paint/PaintBall.h"

namespace game {

using engine::Vec3;

namespace {
constexpr const char* kRunClip = "run_Dynamic02";
constexpr float kKnockBackHorizontal = 15;
constexpr float kKnockBackUp = 6;
constexpr float kRagdollFreezeDelay = 3;
// After the freeze delay the ragdoll is looked at this often (real time) until it lies still or
// has fallen away.
constexpr float kRagdollCheckInterval = 0.25f;
// Slower than this (m/s, rad/s) a ragdoll body counts as lying still; two checks in a row must
// find it so, which a body in flight (whose speed changes by 2.45 m/s between them) never is.
constexpr float kRagdollRestSpeed = 0.1f;
constexpr float kRagdollRestSpin = 0.2f;
// A ragdoll all of whose bodies are below this height has fallen off the stage for good: nothing
// is there to land on, and it is taken out of the world.
constexpr float kRagdollFallAwayHeight = -50;
constexpr float kThrowPointerTime = 0.5f;
constexpr int kPathResolution = 10;
constexpr const char* kCharacterLayer = "Character";
}  // namespace

void CharacterView::DeclareFields(engine::FieldList<engine::Component>& f) {
    Component::DeclareFields(f);
    f.Add("root", &CharacterView::root).Required()
        .Add("rb", &CharacterView::rb).Required()
        .Add("animationRoot", &CharacterView::animationRoot).Required()
        .Add("ragdollRoot", &CharacterView::ragdollRoot).Required()
        .Add("animator", &CharacterView::animator).Required()
        .Add("ragdollAnimator", &CharacterView::ragdollAnimator).Required()
        .Add("animatorRenderer", &CharacterView::animatorRenderer).Required()
        .Add("attackItemGeneratePosition", &CharacterView::attackItemGeneratePosition).Required()
        .Add("attackItem", &CharacterView::attackItem).Required()
        .Add("ballPoint", &CharacterView::ballPoint).Required()
        .Add("isShowAttackLine", &CharacterView::isShowAttackLine)
        .Add("attackLine", &CharacterView::attackLine)
        .Add("attackRange", &CharacterView::attackRange).Required()
        .Add("throwPointer", &CharacterView::throwPointer)
        .Add("forwardPower", &CharacterView::forwardPower)
        .Add("upPower", &CharacterView::upPower)
        .Add("impactTime", &CharacterView::impactTime)
        .Add("playerEffectView", &CharacterView::playerEffectView).Required()
        .Add("animEventController", &CharacterView::animEventController).Required()
        .Add("belt", &CharacterView::belt).Required()
        .Add("holdBall", &CharacterView::holdBall).Required()
        .Add("failedForceMin", &CharacterView::failedForceMin)
        .Add("failedForceMax", &CharacterView::failedForceMax)
        .Add("showAimingAids", &CharacterView::showAimingAids);
}

// ---- set-up ---------------------------------------------------------------------------------

bool CharacterView::CheckRequired() {
    // Without its required parts a body cannot stand, move or throw. Scene files that leave
    // one out do not load; a body built in code reports the first one missing here, once,
    // instead of failing somewhere in the middle of a match.
    const auto* missing = type().fields->FirstMissing(*this);
    if (!missing) return true;
    // IsComplete reads this name: empty means complete. Awake makes the only check and nothing
    // clears the name, so a part set after Awake does not bring the body back into play.
    missingField_ = missing->name;
    engine::Log::Error(type().name + " on '" + engine::ObjectPath(sceneObject()) + "': the required field '" + missing->name +
                       "' is not set; this character cannot play");
    return false;
}

void CharacterView::Awake() {
    CheckRequired();
    // Even a body that cannot play puts its ragdoll template away, so that no loose ragdoll
    // stands inside it.
    if (ragdollRoot) {
        ragdollRoot->SetActive(false);
        CollectRagdollBodies();
        for (auto& body : ragdollBodies)
            if (body) body->SetKinematic(false);
    }
    if (ragdollAnimator) {
        ragdollAnimator->Play("Idle");
        ragdollAnimator->SetEnabled(false);
        // This object is the template that Init clones; it stays hidden itself, and the clone is
        // what gets shown and thrown about.
        ragdollAnimator->sceneObject().SetActive(false);
    }
}

void CharacterView::CollectRagdollBodies() {
    // Starting from an empty list lets Failed collect again after Awake has done so. ragdollRoot
    // must be set: Awake tests it, and Failed relies on IsComplete.
    ragdollBodies.clear();
    for (engine::Rigidbody* body : ragdollRoot->GetComponentsInChildren<engine::Rigidbody>()) ragdollBodies.emplace_back(body);
}

void CharacterView::ConnectRagdollJoints() {
    if (!ragdollModel) return;
    // The ragdoll's joints come disabled in the data and are switched on only once its bodies
    // are in the simulation: a joint enabled while its bodies are still pending gets connected
    // twice by the physics (once from inside its own connection), which frees a constraint that
    // the simulation still uses.
    engine::PhysicsWorld::Of(world()).SyncTransforms();
    for (engine::Joint* joint : ragdollModel->GetComponentsInChildren<engine::Joint>(true)) joint->SetEnabled(true);
}

void CharacterView::Init(engine::SceneObject* startPosition, HitEventCallback hitEventCallback,
                         HitRoutePointCallback hitRoutePointCallback) {
    if (!IsComplete()) return;
    // Without the registry (a body tried out on its own) the aids keep their defaults.
    if (GameVariant* registry = GameVariant::Instance()) {
        const auto variant = registry->Get<InGameVariant>();
        isShowAttackRange = variant->isShowAttackRange && showAimingAids;
        isShowThrowPointer = variant->isShowThrowPointer && showAimingAids;
    }
    sceneObject().SetActive(true);

    const Vec3 startPos = startPosition ? startPosition->transform().position() : Vec3(0);
    const engine::Quat startRot = startPosition ? startPosition->transform().rotation() : engine::Quat(1, 0, 0, 0);
    // A teleport: the physics picks the new pose up from the transform before its next step.
    transform().SetPositionAndRotation(startPos, startRot);

    root->transform().SetLocalRotation(engine::Quat(1, 0, 0, 0));
    animator->transform().SetLocalEulerAngles({0, 0, 0});
    animationRoot->SetActive(true);

    animEventController->Init([self = engine::Ref<CharacterView>(this)] {
        if (self) self->ReleaseBall();
    });

    ragdollRoot->SetActive(false);
    if (ragdollModel) world().Destroy(*ragdollModel);
    engine::SceneObject& clone = world().Instantiate(ragdollAnimator->sceneObject(), ragdollRoot.Get());
    ragdollModel = &clone;
    clone.SetActive(true);
    clone.transform().SetLocalPosition(Vec3(0));
    clone.transform().SetLocalRotation(engine::Quat(1, 0, 0, 0));
    clone.transform().SetLocalScale(Vec3(1));

    if (auto* canvas = animatorRenderer->GetComponent<engine::InkCanvas>()) canvas->ResetPaint();

    if (auto layer = world().project().LayerIndex(kCharacterLayer)) {
        root->SetLayer(*layer);
    } else if (!warnedNoLayer_) {
        // Off that layer nothing keeps the body's collider from meeting its own ragdoll (the
        // project parts them by layer); worth saying, but once, not at every match.
        warnedNoLayer_ = true;
        engine::Log::Warning(type().name + " on '" + engine::ObjectPath(sceneObject()) + "': the project has no layer named '" +
                             kCharacterLayer + "'; the body keeps the layer it has");
    }

    hitEvent = std::move(hitEventCallback);
    hitRoutePointEvent = std::move(hitRoutePointCallback);

    rb->SetVelocity(Vec3(0));
    rb->SetAngularVelocity(Vec3(0));
    rb->SetKinematic(false);
    rb->SetUseGravity(true);

    isFalling = false;
    isGoaled = false;
    isFailed = false;

    if (attackLine) attackLine->sceneObject().SetActive(false);

    if (currentAttackItem) world().Destroy(currentAttackItem->sceneObject());
    currentAttackItem.Reset();
    isAttacking = false;

    belt->Init();
    holdBall->SetEnabled(true);

    attackRange->SetActive(false);
    if (throwPointer) throwPointer->SetActive(false);

    PlayIdleMotion();
    playerEffectView->Init();
}

// ---- movement and motions -------------------------------------------------------------------

engine::Vec3 CharacterView::Angles() const {
    // The heading of the model, which can differ from the body's own when the animator is turned
    // locally.
    return animator ? animator->transform().eulerAngles() : transform().eulerAngles();
}

void CharacterView::Move(float moveSpeed, float rotateAngle) {
    if (isGoaled || isFailed || !IsComplete()) return;
    // Both arguments are amounts for one call, with no time step applied here. The forward
    // direction is read before the turn, so this step follows the old heading: at yaw 0 with
    // rotateAngle 5, the body advances along yaw 0 while turning to yaw 5.
    const Vec3 forward = transform().forward();
    Vec3 euler = transform().eulerAngles();
    euler.y += rotateAngle;
    rb->MoveRotation(engine::math::Euler(euler));
    rb->MovePosition(transform().position() + forward * moveSpeed);
    RenderAttackLine();
}

void CharacterView::PlayState(const char* state) {
    if (animator) animator->Play(state);
}

void CharacterView::PlayIdleMotion() {
    PlayState("Idle");
    if (belt) belt->Stop();
}

void CharacterView::PlayRunMotion() {
    PlayState("Run");
    if (belt) belt->Move();
    // Attack hides the ball in the hand; starting to run is what shows it again within a match.
    if (holdBall) holdBall->SetEnabled(true);
}

void CharacterView::PlayThrowMotion() {
    // The explicit start time of 0 plays the motion from its beginning, so a throw that closely
    // follows another still reaches its release event.
    if (animator) animator->Play("Throw", -1, 0.0f);
}

void CharacterView::PlayFlyMotion() { PlayState("Fly"); }
void CharacterView::PlaySwimMotion() { PlayState("Swim"); }

void CharacterView::PlayClearMotion() {
    PlayState("Clear");
    if (holdBall) holdBall->SetEnabled(false);
}

bool CharacterView::IsPlayRunMotion() const {
    if (!animator) return false;
    const auto clips = animator->CurrentClipNames(0);
    // Only the first clip of layer 0 counts; with no clip playing the answer is false.
    return !clips.empty() && clips.front() == kRunClip;
}

// ---- hits, goal and knock-out ---------------------------------------------------------------

void CharacterView::Damage() {
    // Reports a hit without recording a knock-back, unlike HitAttackItem. Lives are counted by the
    // controller, not here.
    if (isFailed || isGoaled) return;
    if (hitEvent) hitEvent(InGameConstant::HitEvent::AttackItem, 0);
}

engine::Vec3 CharacterView::KnockBack(const Vec3& position, const Vec3& startThrowPosition) {
    // Height is dropped before normalising, so the sideways push is 15 whatever the distance. A
    // throw from (0, 0, 0) at a body at (3, 1, 4) gives d = (3, 0, 4), length 5, and a result of
    // (9, 6, 12).
    Vec3 d = position - startThrowPosition;
    d.y = 0;
    // A throw from the very spot of the body has no horizontal direction: only the lift stays.
    const float length = glm::length(d);
    const Vec3 away = length > 1e-6f ? d / length : Vec3(0);
    return away * kKnockBackHorizontal + engine::math::kUp * kKnockBackUp;
}

void CharacterView::HitAttackItem(const Vec3& startThrowPosition, const CharacterView* thrower) {
    // Must be stored before hitEvent is called: the controller may answer within that very call
    // with Damage, Death and Failed, and Failed pushes the ragdoll with this vector.
    hitBallForceVector = KnockBack(Position(), startThrowPosition);
    const std::string by = thrower ? "by '" + engine::ObjectPath(thrower->sceneObject()) + "' " : std::string();
    engine::Log::Event(kEventHit, "'" + engine::ObjectPath(sceneObject()) + "' is hit by a ball thrown " + by + "from " +
                                      engine::PositionText(startThrowPosition));
    if (hitEvent) hitEvent(InGameConstant::HitEvent::AttackItem, 0);
}

RagdollCharacterView* CharacterView::Ragdoll() const {
    return ragdollModel ? ragdollModel->GetComponent<RagdollCharacterView>() : nullptr;
}

void CharacterView::Failed(bool isLast) {
    if (isFailed || !IsComplete()) return;
    isFailed = true;
    engine::Log::Event(kEventKnockOut, "'" + engine::ObjectPath(sceneObject()) + "' is out");

    if (ragdollModel)
        if (auto* skinned = ragdollModel->GetComponentInChildren<engine::SkinnedMeshRenderer>(true)) {
            // Share rather than copy, so the body's tint and its paint texture carry over.
            if (animatorRenderer->hasOwnMaterial()) skinned->SetMaterial(animatorRenderer->material());
            else skinned->SetSharedMaterial(animatorRenderer->sharedMaterial());
        }

    root->SetLayer(0);
    animationRoot->SetActive(false);
    ragdollRoot->SetActive(true);
    attackRange->SetActive(false);
    if (attackLine) attackLine->sceneObject().SetActive(false);

    CollectRagdollBodies();
    ConnectRagdollJoints();
    rb->SetVelocity(Vec3(0));
    rb->SetAngularVelocity(Vec3(0));

    const float k = isLast ? 2.0f : 1.0f;
    for (auto& body : ragdollBodies) {
        if (!body) continue;
        const float f = world().random().Range(k * failedForceMin, k * failedForceMax);
        body->AddForce(hitBallForceVector * body->mass * f, engine::ForceMode::Impulse);
    }

    // Real time: a slowed or frozen game still settles the ragdoll on time.
    ragdollSlow_ = false;
    ragdollCheckedAt_ = time().timeAsDouble();
    SettleRagdollAfter(kRagdollFreezeDelay);
}

void CharacterView::SettleRagdollAfter(float seconds) {
    engine::Ref<CharacterView> self(this);
    engine::tweens::DelayedCall(world(), seconds, [self] {
        if (self) self->SettleRagdoll();
    });
}

void CharacterView::SettleRagdoll() {
    // A new attempt (Init) stood the body up again; its ragdoll is a new clone.
    if (!isFailed || !ragdollRoot || !ragdollRoot->activeSelf()) return;
    // A stopped game has moved nothing since the last look: there is nothing to judge yet.
    const double now = time().timeAsDouble();
    if (now - ragdollCheckedAt_ < 0.5 * kRagdollCheckInterval) {
        SettleRagdollAfter(kRagdollCheckInterval);
        return;
    }
    ragdollCheckedAt_ = now;
    // Made kinematic only where it lies still: a ragdoll still tumbling or falling goes on under
    // the physics (one frozen in mid-flight would hang in the sky for the rest of the match).
    bool anyBody = false;
    bool fallenAway = true;
    bool still = true;
    for (const auto& body : ragdollBodies) {
        if (!body) continue;
        anyBody = true;
        if (body->transform().position().y > kRagdollFallAwayHeight) fallenAway = false;
        if (body->isKinematic || body->IsSleeping()) continue;
        if (glm::length(body->velocity()) > kRagdollRestSpeed || glm::length(body->angularVelocity()) > kRagdollRestSpin)
            still = false;
    }
    if (anyBody && fallenAway) {
        ragdollRoot->SetActive(false);
        return;
    }
    if (still && ragdollSlow_) {
        for (auto& body : ragdollBodies)
            if (body) body->SetKinematic(true);
        return;
    }
    ragdollSlow_ = still;
    SettleRagdollAfter(kRagdollCheckInterval);
}

void CharacterView::Goal() {
    // From here on Move and Damage do nothing. The parts below are tested for null because this
    // method does not ask IsComplete first.
    isGoaled = true;
    if (attackRange) attackRange->SetActive(false);
    if (attackLine) attackLine->sceneObject().SetActive(false);
    PlayClearMotion();
}

void CharacterView::OnTriggerEnter(engine::Collider& other) {
    const engine::SceneObject& o = other.sceneObject();
    // Balls report their hits through HitAttackItem, and neither they nor coins raise an event
    // from this contact.
    if (o.CompareTag("AttackItem")) return;
    if (o.CompareTag("Goal")) {
        if (hitEvent) hitEvent(InGameConstant::HitEvent::Goal, 0);
        return;
    }
    if (o.CompareTag("Coin")) return;
    if (o.CompareTag("Route")) {
        // A tagged object without a RoutePoint passes a null pointer, so the callback has to
        // accept one.
        if (hitRoutePointEvent) hitRoutePointEvent(o.GetComponent<RoutePoint>());
    }
}

// ---- throwing -------------------------------------------------------------------------------

void CharacterView::Attack(float rate, float angle) {
    // One throw at a time: the flag stays up until ReleaseBall's sequence starts, and requests
    // made meanwhile are dropped.
    if (isAttacking || !IsComplete()) return;
    // Kept for ReleaseBall, which runs later from the clip's event and takes no arguments of its
    // own.
    forwardRate = rate;
    throwAngle = angle;
    isAttacking = true;

    PaintBall& ball = world().Instantiate(*attackItem);
    currentAttackItem = &ball;
    ball.Init(*this);
    ball.SetColor(ballColor);

    // The world pose is not kept, so that the zero offset and rotation set next place the ball
    // exactly on the hand, where it follows the motion until release.
    ball.transform().SetParent(&ballPoint->transform(), false);
    ball.transform().SetLocalPosition(Vec3(0));
    ball.transform().SetLocalRotation(engine::Quat(1, 0, 0, 0));

    // Taken from the body, not the hand, and at the start of the motion rather than at the
    // release.
    ball.SetStartThrowPosition(Position());

    // Shown only once its owner, colour, place and start position are set.
    ball.sceneObject().SetActive(true);
    holdBall->SetEnabled(false);

    PlayThrowMotion();
    belt->Attack();
}

ThrowPath CharacterView::GetThrowPath() const {
    ThrowPath path;
    // A weaker throw is both shorter and quicker. With the defaults and forwardRate 0.5, the
    // flight lasts 0.5 and lands 3.5 ahead of the body; with the hand straight above the body, the
    // apex lies 1.75 ahead at height 1.5.
    path.duration = forwardRate * impactTime;
    Vec3 euler = transform().eulerAngles();
    euler.y += throwAngle;
    const Vec3 u = engine::math::Euler(euler) * engine::math::kForward;
    const Vec3 target = Position() + u * (forwardPower * forwardRate);
    const Vec3 hand = ballPoint ? ballPoint->transform().position() : Position();
    const Vec3 middle = (hand + target) * 0.5f;
    // Both heights are absolute: the apex is at upPower and the landing at 0, however high the
    // body or hand stands.
    path.apex = {middle.x, upPower, middle.z};
    path.landing = {target.x, 0, target.z};
    return path;
}

void CharacterView::ReleaseBall() {
    if (!IsComplete()) return;
    // Worked out now and copied into the callback, so turning or moving before the sequence starts
    // no longer changes where the ball goes.
    const ThrowPath path = GetThrowPath();
    engine::Ref<CharacterView> self(this);
    auto sequence = engine::tweens::NewSequence(world());
    sequence->OnStart([self, path] {
        if (!self) return;
        CharacterView& view = *self;
        if (PaintBall* ball = view.currentAttackItem.Get()) {
            // Detached with its world pose kept, so the ball leaves from where the hand is and the
            // arm no longer drags it during the flight.
            ball->transform().SetParent(nullptr, true);
            ball->Throw();
            engine::Log::Event(kEventBallThrown, "'" + engine::ObjectPath(view.sceneObject()) + "' throws a ball towards " +
                                                     engine::PositionText(path.landing));
            // Linked to the ball: the tween ends when the ball is destroyed on impact.
            engine::tweens::Path(view.world(), ball->transform(), {path.apex, path.landing}, path.duration, kPathResolution)
                ->SetEase(engine::Ease::OutCubic);
        }
        // Done even when the ball was destroyed in the hand; otherwise Attack would stay blocked.
        view.currentAttackItem.Reset();
        view.isAttacking = false;
        if (view.isShowThrowPointer && view.throwPointer) {
            // The pointer's length follows the strength of the throw and its yaw the throw angle,
            // relative to its parent.
            view.throwPointer->transform().SetLocalScale({1, 1, view.forwardRate});
            view.throwPointer->transform().SetLocalEulerAngles({0, view.throwAngle, 0});
            view.throwPointer->SetActive(true);
        }
    });
    // Hides the pointer half a second into the sequence, unconditionally, as hiding a hidden one
    // does no harm.
    sequence->InsertCallback(kThrowPointerTime, [self] {
        if (self && self->throwPointer) self->throwPointer->SetActive(false);
    });
    sequence->OnComplete([] {});
    // NewSequence has already handed it to the tween engine.
}

void CharacterView::ShowAttackRange(float attackRangeValue) {
    if (!attackRange) return;
    attackRange->SetActive(isShowAttackRange);
    // The scale is set even while the range is hidden; height stays at 1, so only the footprint
    // grows.
    attackRange->transform().SetLocalScale({attackRangeValue, 1, attackRangeValue});
}

engine::Vec3 CharacterView::GetCurve(const Vec3& start, const Vec3& end, const Vec3& control, float t) {
    // A quadratic Bezier curve by repeated interpolation: t = 0 gives start, t = 1 gives end, and
    // control only attracts the curve. With both ends at height 0 and control at 1.5, the middle
    // reaches 0.75.
    const Vec3 a = engine::math::Lerp(start, control, t);
    const Vec3 b = engine::math::Lerp(control, end, t);
    return engine::math::Lerp(a, b, t);
}

void CharacterView::RenderAttackLine() {
    if (!isShowAttackLine || !attackLine) return;
    attackLine->sceneObject().SetActive(true);
    const Vec3 s = attackItemGeneratePosition->transform().position();
    const Vec3 e = Position() + transform().forward() * forwardPower;
    const Vec3 c = (s + e) * 0.5f + Vec3(0, upPower, 0);
    // Written in place: the line keeps its storage from frame to frame.
    std::vector<Vec3>& points = attackLine->positions;
    points.resize(kAttackLinePoints);
    points.front() = s;
    for (int i = 1; i < kAttackLinePoints - 1; ++i)
        points[i] = GetCurve(s, e, c, static_cast<float>(i) / (kAttackLinePoints - 1));
    points.back() = e;
}

}  // namespace game

SPLAT_COMPONENT(game::CharacterView)
