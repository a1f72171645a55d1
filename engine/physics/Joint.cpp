#include "engine/physics/Joint.h"

#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/World.h"

namespace engine {

bool Joint::IsConnected() const {
    World* w = worldOrNull();
    auto* physics = w ? w->GetSystem<PhysicsWorld>() : nullptr;
    return physics && physics->HasJoint(*this);
}

void Joint::Reconnect() {
    if (!isActiveAndEnabled()) return;
    auto& physics = PhysicsWorld::Of(world());
    physics.RemoveJoint(*this);
    physics.AddJoint(*this);
}

// The connected body may come to life after this component (a sibling further down the
// hierarchy); Start tries again once everything of the copy is awake.
void Joint::Start() {
    if (!IsConnected()) PhysicsWorld::Of(world()).AddJoint(*this);
}

void Joint::OnEnable() { PhysicsWorld::Of(world()).AddJoint(*this); }

void Joint::OnDisable() {
    if (auto* physics = world().GetSystem<PhysicsWorld>()) physics->RemoveJoint(*this);
}

}  // namespace engine

SPLAT_COMPONENT(engine::Joint)
