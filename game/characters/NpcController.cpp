#include "game/characters/NpcController.h"

#include "engine/core/Log.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/TreePrinter.h"
#include "engine/tween/TweenEngine.h"
#include "game/characters/CharacterCameraRig.h"
#include "game/characters/PlayerView.h"
#include "game/characters/RagdollCharacterView.h"
#include "game/match/RoutePoint.h"
#include "game/match/Stage.h"

namespace game {

using engine::Vec3;

namespace {
constexpr const char* kCharacterLayer = "Character";

Vec3 Flat(const Vec3& v) { return {v.x, 0, v.z}; }
}  // namespace

void NpcController::DeclareFields(engine::FieldList<engine::Component>& f) {
    CharacterControllerBase::DeclareFields(f);
    f.Add("navigationAgent", &NpcController::navigationAgent).Required()
        .Add("attackRange", &NpcController::attackRange)
        .Add("attackInterval", &NpcController::attackInterval)
        .Add("raycastStartOffset", &NpcController::raycastStartOffset);
}

void NpcController::OnEnable() {
    if (const auto layer = world().project().LayerIndex(kCharacterLayer)) {
        attackLayerMask = 1 << *layer;
        return;
    }
    attackLayerMask = 0;
    if (warnedNoLayer_) return;
    warnedNoLayer_ = true;
    engine::Log::Error(type().name + " on '" + engine::ObjectPath(sceneObject()) + "': the project has no layer named '" +
                       kCharacterLayer + "'; this rival never spots anyone");
}

void NpcController::ReportMissingAgent() {
    if (warnedNoAgent_) return;
    warnedNoAgent_ = true;
    engine::Log::Error(type().name + " on '" + engine::ObjectPath(sceneObject()) +
                       "': the field 'navigationAgent' is not set; this rival stands still");
}

// ---- one attempt ----------------------------------------------------------------------------

void NpcController::Init(Stage* stageIn, int startIndex, std::shared_ptr<const CharacterList> characterList) {
    // A start point that is not there is reported by the base; the rival then has no route.
    const StartPoint* start = nullptr;
    if (stageIn && startIndex >= 0 && startIndex < stageIn->StartPointCount()) start = &stageIn->GetStartPoint(startIndex);
    targetRoute = start ? start->Route : engine::Ref<RoutePoint>();

    if (engine::NavMeshAgent* agent = navigationAgent.Get()) {
        agent->SetEnabled(true);
        agent->Stop();
        if (start && start->Point) agent->Warp(start->Point->transform().position());
        agent->SetEnabled(false);
    } else {
        ReportMissingAgent();
    }
    targetCharacter.Reset();

    // A rival knocked out during its last throw's wait would otherwise begin this attempt
    // still waiting, and never look out again; and a knock-out still a frame away belongs to
    // the attempt that is over.
    isAttack = false;
    ++attackSerial_;
    knockOut_.Stop();
    knockOut_ = {};

    CharacterControllerBase::Init(stageIn, startIndex, std::move(characterList));
}

void NpcController::StartGame() {
    if (engine::NavMeshAgent* agent = navigationAgent.Get()) {
        agent->SetEnabled(true);
        agent->Resume();
    }
    CharacterControllerBase::StartGame();
    if (playerView) playerView->PlayRunMotion();
}

// ---- running and looking out ----------------------------------------------------------------

std::optional<NpcController::Sighting> NpcController::LookOut(const Vec3& origin, const Vec3& direction) const {
    const float length = attackRange - raycastStartOffset;
    if (attackLayerMask == 0 || !(length > 0)) return std::nullopt;
    auto& physics = engine::PhysicsWorld::Of(world());
    const CharacterView* self = playerView.Get();
    // The body the collider belongs to: normally its parent, but a collider set deeper in a
    // body, or on the body's own object, belongs to it as well.
    const auto sighting = [](const engine::RaycastHit& hit) {
        return Sighting{hit.collider->transform().position(), hit.collider->GetComponentInParent<CharacterView>()};
    };

    const auto hit = physics.Raycast(origin, direction, length, attackLayerMask);
    if (!hit) return std::nullopt;
    Sighting seen = sighting(*hit);
    if (!self || seen.character != self) return seen;
    // The ray ran through this rival's own body (it starts behind it when the start offset is
    // negative): look past it rather than throw at itself.
    for (const engine::RaycastHit& next : physics.RaycastAll(origin, direction, length, attackLayerMask)) {
        seen = sighting(next);
        if (seen.character != self) return seen;
    }
    return std::nullopt;
}

void NpcController::Move() {
    engine::NavMeshAgent* agent = navigationAgent.Get();
    if (IsFailed()) {
        // However it went out (a knock-out, or a fall from the stage), it walks no further.
        if (agent) agent->Stop();
        return;
    }
    if (!agent) {
        ReportMissingAgent();
        return;
    }
    CharacterView* body = playerView.Get();
    if (!body) return;

    const Vec3 forward = agent->forward();
    const Vec3 position = body->Position();
    const Vec3 origin = position + forward * raycastStartOffset + engine::math::kUp * kLookOutHeight;

    std::optional<Vec3> chase;
    if (!isAttack) {
        if (const auto seen = LookOut(origin, forward)) {
            LockOnAttack(seen->position);
            targetCharacter = seen->character;
        }
        // A character spotted at an earlier step, with no throw under way: chase it while it
        // stands and stays in range. One destroyed meanwhile reads as none.
        if (CharacterView* target = isAttack ? nullptr : targetCharacter.Get()) {
            const float d = glm::distance(target->Position(), position);
            if (target->IsFailed() || d > attackRange) {
                targetCharacter.Reset();
                return;
            }
            agent->speed = d < kChaseSlowDistance ? moveSpeed * kChaseSlowFactor : moveSpeed;
            chase = target->Position();
        }
    }
    if (chase) {
        agent->SetDestination(*chase);
    } else {
        agent->speed = moveSpeed;
        if (const RoutePoint* route = targetRoute.Get()) agent->SetDestination(route->transform().position());
        else agent->ResetPath();  // the route has run out (in the goal, say): stand, and keep watching
    }
    body->ShowAttackRange(attackRange);
}

void NpcController::LockOnAttack(const Vec3& targetPosition) {
    CharacterView* body = playerView.Get();
    if (!body) return;
    engine::NavMeshAgent* agent = navigationAgent.Get();
    const Vec3 bodyForward = Flat(body->transform().forward());
    const Vec3 forward = agent ? agent->forward() : (glm::length(bodyForward) > 1e-5f ? glm::normalize(bodyForward) : engine::math::kForward);

    const Vec3 v = targetPosition - body->Position();
    const float side = glm::cross(forward, v).y < 0 ? -1.0f : 1.0f;
    // The throw angle is a turn about the vertical: a target higher or lower than the body
    // straight ahead is still straight ahead.
    const float angle = engine::math::Angle(forward, Flat(v));

    isAttack = true;
    Attack(glm::length(v) + raycastStartOffset, side * angle);
    if (agent) agent->Stop();

    const std::uint32_t serial = ++attackSerial_;
    engine::Ref<NpcController> self(this);
    engine::tweens::DelayedCall(world(), attackInterval, [self, serial] {
        if (!self || self->attackSerial_ != serial || self->IsFailed()) return;
        NpcController& npc = *self;
        npc.isAttack = false;
        if (engine::NavMeshAgent* a = npc.navigationAgent.Get()) a->Resume();
        if (CharacterView* b = npc.playerView.Get()) b->PlayRunMotion();
    });
}

float NpcController::GetDirectionAngle(const engine::Transform& target) const {
    const CharacterView* body = playerView.Get();
    if (!body) return 0;
    return engine::math::SignedAngle(Flat(body->transform().forward()), Flat(target.position() - body->Position()),
                                     engine::math::kUp);
}

void NpcController::HitRoutePointEvent(RoutePoint* point) {
    if (!point) return;
    // Only the point it heads for moves it on; any point does while it heads for none.
    if (const RoutePoint* target = targetRoute.Get(); target && target->ID() != point->ID()) return;

    const bool hadRoute = static_cast<bool>(targetRoute);
    const auto& next = point->NextRoutePointList();
    if (next.empty()) {
        targetRoute.Reset();
    } else if (next.size() == 1) {
        targetRoute = next.front().Route;
    } else {
        targetRoute = next[static_cast<std::size_t>(world().random().Range(0, static_cast<int>(next.size())))].Route;
    }
    // Said when the route runs out, not again for every report of the same point: a body
    // reports a point once for each of its colliders.
    if (hadRoute && !targetRoute) engine::Log::Info("Update null");
}

// ---- knock-out ------------------------------------------------------------------------------

void NpcController::Death() {
    if (playerView && playerView->IsFailed()) return;
    if (knockOut_.running()) return;  // already falling
    canMove = false;
    if (engine::NavMeshAgent* agent = navigationAgent.Get()) {
        agent->Stop();
        agent->SetEnabled(false);
    }
    if (playerView)
        if (RagdollCharacterView* ragdoll = playerView->Ragdoll())
            if (cameraController && ragdoll->LoseCameraPoint())
                cameraController->SetBeforeResultCameraTarget(*ragdoll->LoseCameraPoint(), false);
    knockOut_ = StartRoutine(KnockOut());
}

engine::Routine NpcController::KnockOut() {
    co_await engine::WaitFrame{};
    if (CharacterView* body = playerView.Get()) body->Failed(IsLastStanding());
}

bool NpcController::IsLastStanding() const {
    if (!characterControllerList) return false;
    int standing = 0;
    for (const auto& other : *characterControllerList) {
        if (!other || other.Get() == this) continue;
        const CharacterView* body = other->Character();
        if (body && !body->IsFailed()) ++standing;
    }
    return standing < 2;
}

}  // namespace game

SPLAT_COMPONENT(game::NpcController)
