/*
 * Forwards velocity, force and pose calls to a Bullet body that PhysicsWorld owns. They reach it
 * through Live(), which flushes pending additions, so a body enabled a moment ago can already be
 * used. Setting velocity or adding force does nothing without a body or while isKinematic is set,
 * whereas pose calls fall back to the transform when there is no body. MovePosition and
 * MoveRotation only leave a target on the PhysicsBody for the step to carry out.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/World.h"

namespace engine {

namespace {
// Bullet scales motion on each axis by these factors, so a frozen axis gets 0: freezing only y
// gives (1, 0, 1).
btVector3 Factor(bool x, bool y, bool z) { return {x ? 0.f : 1.f, y ? 0.f : 1.f, z ? 0.f : 1.f}; }
}  // namespace

Vec3 Rigidbody::velocity() const { return Live() ? FromBt(Live()->rigid()->getLinearVelocity()) : Vec3(0); }

void Rigidbody::SetVelocity(const Vec3& v) {
    if (!Live() || isKinematic) return;
    Live()->rigid()->setLinearVelocity(ToBt(v));
    // Bullet does not wake a sleeping body when its velocity is set. A zero velocity leaves it
    // asleep, since there is nothing to simulate.
    if (glm::dot(v, v) > 0) Live()->rigid()->activate(true);
}

Vec3 Rigidbody::angularVelocity() const { return Live() ? FromBt(Live()->rigid()->getAngularVelocity()) : Vec3(0); }

void Rigidbody::SetAngularVelocity(const Vec3& w) {
    if (!Live() || isKinematic) return;
    Live()->rigid()->setAngularVelocity(ToBt(w));
    if (glm::dot(w, w) > 0) Live()->rigid()->activate(true);
}

void Rigidbody::SetKinematic(bool kinematic) {
    isKinematic = kinematic;
    ApplySettings();
}

void Rigidbody::SetUseGravity(bool gravity) {
    useGravity = gravity;
    ApplySettings();
}

void Rigidbody::SetMass(float newMass) {
    mass = newMass;
    ApplySettings();
}

void Rigidbody::SetFreezeRotation(bool freeze) {
    freezeRotationX = freezeRotationY = freezeRotationZ = freeze;
    ApplySettings();
}

void Rigidbody::ApplySettings() {
    // Live() flushes first, so a body still waiting to be made exists before its settings are
    // applied again.
    if (!Live()) return;
    if (auto* physics = world().GetSystem<PhysicsWorld>()) {
        physics->AddBody(*this);  // re-applies in place
        physics->Flush();
    }
}

PhysicsBody* Rigidbody::Live() const {
    // Looks the system up with GetSystem, not Of(), so a mere query never creates a physics world.
    // The result can still be null, so callers must check it.
    if (!body_ && enabled())
        if (World* w = worldOrNull())
            if (auto* physics = w->GetSystem<PhysicsWorld>()) physics->Flush();
    return body_;
}

void Rigidbody::AddForce(const Vec3& force, ForceMode mode) {
    if (!Live() || isKinematic) return;
    btRigidBody* rb = Live()->rigid();
    // The modes that ignore mass multiply by it here because Bullet divides it out again: at mass
    // 2, an acceleration of 3 is passed as a force of 6. A mass of zero or less counts as 1.
    const float m = mass > 0 ? mass : 1.0f;
    switch (mode) {
        case ForceMode::Force: rb->applyCentralForce(ToBt(force)); break;
        case ForceMode::Acceleration: rb->applyCentralForce(ToBt(force * m)); break;
        case ForceMode::Impulse: rb->applyCentralImpulse(ToBt(force)); break;
        case ForceMode::VelocityChange: rb->applyCentralImpulse(ToBt(force * m)); break;
    }
    rb->activate(true);
}

void Rigidbody::AddForceAtPosition(const Vec3& force, const Vec3& worldPoint, ForceMode mode) {
    if (!Live() || isKinematic) return;
    btRigidBody* rb = Live()->rigid();
    // Bullet wants the offset from the centre of mass in world axes, not a world point; the offset
    // is what produces the spin.
    const btVector3 rel = ToBt(worldPoint) - rb->getCenterOfMassPosition();
    const float m = mass > 0 ? mass : 1.0f;
    const bool scaled = mode == ForceMode::Acceleration || mode == ForceMode::VelocityChange;
    const btVector3 f = ToBt(scaled ? force * m : force);
    if (mode == ForceMode::Force || mode == ForceMode::Acceleration) rb->applyForce(f, rel);
    else rb->applyImpulse(f, rel);
    rb->activate(true);
}

void Rigidbody::AddTorque(const Vec3& torque, ForceMode mode) {
    if (!Live() || isKinematic) return;
    btRigidBody* rb = Live()->rigid();
    if (mode == ForceMode::Force || mode == ForceMode::Acceleration) rb->applyTorque(ToBt(torque));
    else rb->applyTorqueImpulse(ToBt(torque));
    rb->activate(true);
}

Vec3 Rigidbody::position() const {
    if (!Live()) return transform().position();
    // A move still waiting for the step wins over the simulated pose, so reading back after
    // MovePosition gives the new target.
    if (Live()->hasMovePosition) return Live()->movePosition;
    return FromBt(Live()->object().getWorldTransform().getOrigin());
}

Quat Rigidbody::rotation() const {
    if (!Live()) return transform().rotation();
    if (Live()->hasMoveRotation) return Live()->moveRotation;
    return FromBt(Live()->object().getWorldTransform().getRotation());
}

void Rigidbody::MovePosition(const Vec3& p) {
    if (!Live()) {
        transform().SetPosition(p);
        return;
    }
    Live()->hasMovePosition = true;
    // A second call before the step replaces the first target; the moves do not add up.
    Live()->movePosition = p;
}

void Rigidbody::MoveRotation(const Quat& q) {
    if (!Live()) {
        transform().SetRotation(q);
        return;
    }
    Live()->hasMoveRotation = true;
    Live()->moveRotation = glm::normalize(q);
}

bool Rigidbody::IsSleeping() const { return Live() && !Live()->object().isActive(); }

void Rigidbody::WakeUp() {
    if (Live()) Live()->rigid()->activate(true);
}

void Rigidbody::Sleep() {
    if (!Live() || isKinematic) return;
    // Clears the motion first, so that waking the body later does not resume its old velocity.
    Live()->rigid()->setLinearVelocity(btVector3(0, 0, 0));
    Live()->rigid()->setAngularVelocity(btVector3(0, 0, 0));
    Live()->rigid()->setActivationState(ISLAND_SLEEPING);
}

void Rigidbody::OnEnable() { PhysicsWorld::Of(world()).AddBody(*this); }

void Rigidbody::OnDisable() {
    // Unlike OnEnable, this must not create a physics world just to leave it.
    if (auto* physics = world().GetSystem<PhysicsWorld>()) physics->RemoveBody(*this);
}

void Rigidbody::OnDestroy() {
    if (auto* physics = world().GetSystem<PhysicsWorld>()) physics->Forget(*this);
}

// Used by PhysicsWorld when (re)configuring the Bullet body.
btVector3 LinearFactorOf(const Rigidbody& rb) { return Factor(rb.freezePositionX, rb.freezePositionY, rb.freezePositionZ); }
btVector3 AngularFactorOf(const Rigidbody& rb) { return Factor(rb.freezeRotationX, rb.freezeRotationY, rb.freezeRotationZ); }

}  // namespace engine

SPLAT_COMPONENT(engine::Rigidbody)
