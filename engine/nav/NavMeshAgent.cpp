#include "engine/nav/NavMeshAgent.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/nav/NavMeshSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/World.h"

namespace engine {

namespace {

constexpr float kSnapRange = 2.0f;       // how far off the mesh an agent may be placed
constexpr float kReplanInterval = 0.5f;  // seconds between re-plans towards an unchanged goal
constexpr float kCornerReached = 0.05f;
constexpr float kSettleRange = 0.05f;  // a vertical drift below this is the simulation's, not a teleport

Vec3 Flat(const Vec3& v) { return {v.x, 0, v.z}; }

}  // namespace

// The agent sets its object's height on the mesh every step, so the height is not the
// simulation's business: a vertical velocity left on a simulated body would build up under
// gravity step after step (each step sinking it further before the agent lifts it back) until
// one step carried it beyond the mesh's reach. Pushes and knocks across still move it.
void NavMeshAgent::HoldBodyLevel() {
    Rigidbody* rb = GetComponent<Rigidbody>();
    if (!rb || rb->isKinematic || !rb->isActiveAndEnabled()) return;
    const Vec3 v = rb->velocity();
    if (v.y != 0) rb->SetVelocity({v.x, 0, v.z});
}

bool NavMeshAgent::Snap(const Vec3& position) {
    auto* nav = world().GetSystem<NavMeshSystem>();
    const auto at = nav ? nav->Locate(position, kSnapRange) : std::nullopt;
    if (!at) {
        polygon_ = 0;
        meshId_ = 0;
        return false;
    }
    meshId_ = at->meshId;
    polygon_ = at->polygon;
    position_ = at->point;
    placed_ = position_ + Vec3(0, baseOffset, 0);
    transform().SetPosition(placed_);
    warnedOffMesh_ = false;
    return true;
}

Vec3 NavMeshAgent::Feet() const { return transform().position() - Vec3(0, baseOffset, 0); }

bool NavMeshAgent::SetDestination(const Vec3& target) {
    if (!isActiveAndEnabled()) return false;
    if (!isOnNavMesh() && !Snap(Feet())) {
        if (!warnedOffMesh_)
            Log::Warning("NavMeshAgent on '" + sceneObject().name() + "': not on a navigation mesh, destination ignored");
        warnedOffMesh_ = true;
        return false;
    }
    const bool moved = !hasDestination_ || glm::distance(target, destination_) > 0.05f;
    destination_ = target;
    hasDestination_ = true;
    if (moved || !hasPath()) Replan();
    return path_.status != NavMeshPathStatus::Invalid;
}

void NavMeshAgent::Replan() {
    replanTimer_ = kReplanInterval;
    auto* nav = world().GetSystem<NavMeshSystem>();
    if (nav) nav->PathFrom({meshId_, polygon_, position_}, destination_, path_);  // into the path's own storage
    else path_ = {};
    corner_ = path_.corners.size() > 1 ? 1 : 0;
}

void NavMeshAgent::ResetPath() {
    path_ = {};
    corner_ = 0;
    hasDestination_ = false;
}

float NavMeshAgent::remainingDistance() const {
    if (!hasPath()) return 0;
    float d = glm::distance(position_, path_.corners[corner_]);
    for (std::size_t i = corner_ + 1; i < path_.corners.size(); ++i) d += glm::distance(path_.corners[i - 1], path_.corners[i]);
    return d;
}

bool NavMeshAgent::Warp(const Vec3& position) {
    velocity_ = Vec3(0);
    ResetPath();
    return Snap(position);
}

Vec3 NavMeshAgent::forward() const {
    const Vec3 f = Flat(transform().forward());
    return glm::length(f) > 1e-5f ? glm::normalize(f) : math::kForward;
}

void NavMeshAgent::LoseMesh(int meshId) {
    if (meshId != 0 && meshId != meshId_) return;
    polygon_ = 0;
    meshId_ = 0;
    path_ = {};
    corner_ = 0;
    velocity_ = Vec3(0);
}

void NavMeshAgent::OnEnable() {
    NavMeshSystem::Of(world()).AddAgent(*this);
    Snap(Feet());
}

void NavMeshAgent::OnDisable() {
    if (auto* nav = world().GetSystem<NavMeshSystem>()) nav->RemoveAgent(*this);
    LoseMesh(0);
    hasDestination_ = false;
}

void NavMeshAgent::Step(float dt) {
    // Someone else moved the object (a teleport): continue from there. A body the simulation
    // only let sink or rise a little (one step of gravity) goes back where the agent put it,
    // which is where a search of the mesh would put it too.
    if (isOnNavMesh()) {
        const Vec3 drift = transform().position() - placed_;
        if (glm::length(drift) > 1e-3f) {
            if (glm::length(Flat(drift)) <= 1e-3f && std::abs(drift.y) < kSettleRange) transform().SetPosition(placed_);
            else Snap(Feet());
        }
    }
    if (!isOnNavMesh() && !Snap(Feet())) return;
    if (hasDestination_) {
        replanTimer_ -= dt;
        if (replanTimer_ <= 0 || !hasPath()) Replan();
    }

    Vec3 desired(0);
    Vec3 target = position_;
    bool finalLeg = false;
    if (!stopped_ && hasPath()) {
        const std::size_t last = path_.corners.size() - 1;
        while (corner_ < last && glm::length(Flat(path_.corners[corner_] - position_)) < kCornerReached) ++corner_;
        target = path_.corners[corner_];
        finalLeg = corner_ == last;
        const float remaining = remainingDistance();
        const Vec3 toTarget = Flat(target - position_);
        if (remaining > std::max(stoppingDistance, kCornerReached) && glm::length(toTarget) > 1e-5f) {
            float s = speed;
            if (autoBraking && finalLeg && acceleration > 0)
                s = std::min(s, std::sqrt(2 * acceleration * std::max(remaining - stoppingDistance, 0.0f)));
            desired = glm::normalize(toTarget) * s;
        }
    }
    velocity_ = math::MoveTowards(velocity_, desired, std::max(acceleration, 0.0f) * dt);
    Vec3 step = velocity_ * dt;
    // Never run past the last corner.
    if (finalLeg && !stopped_) {
        const Vec3 rest = Flat(target - position_);
        if (glm::length(step) > glm::length(rest)) {
            step = rest;
            if (glm::length(desired) == 0) velocity_ = Vec3(0);
        }
    }
    if (glm::length(step) > 0) {
        auto* nav = world().GetSystem<NavMeshSystem>();
        const auto moved = nav ? nav->MoveAlongSurface({meshId_, polygon_, position_}, position_ + step) : std::nullopt;
        if (!moved) {
            LoseMesh(0);
            return;
        }
        position_ = moved->point;
        polygon_ = moved->polygon;
        placed_ = position_ + Vec3(0, baseOffset, 0);
        transform().SetPosition(placed_);
    }
    HoldBodyLevel();
    const Vec3 flat = Flat(velocity_);
    if (updateRotation && glm::length(flat) > 0.05f) {
        const Quat goal = math::LookRotation(glm::normalize(flat), math::kUp);
        transform().SetRotation(math::RotateTowards(transform().rotation(), goal, angularSpeed * dt));
    }
}

}  // namespace engine

SPLAT_COMPONENT(engine::NavMeshAgent)
