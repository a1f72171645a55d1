/*
 * Ties a collider's component life cycle to the world's PhysicsWorld, which holds the simulated
 * side: enabling adds it, disabling removes it, destruction makes physics forget it, and a changed
 * field reaches the simulation through Refresh.
 */
#include "engine/physics/Collider.h"

#include <btBulletDynamicsCommon.h>

#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/World.h"

namespace engine {

Bounds Collider::bounds() const {
    const Bounds local = LocalBounds();
    const Mat4& m = transform().localToWorld();
    Bounds out;
    bool first = true;
    for (int i = 0; i < 8; ++i) {
        // The bits of i pick the signs, so i = 5 is the (+, -, +) corner; under rotation the
        // result can be larger than the shape.
        const Vec3 corner = center + local.center +
                            local.extents * Vec3(i & 1 ? 1.f : -1.f, i & 2 ? 1.f : -1.f, i & 4 ? 1.f : -1.f);
        const Vec3 w = Vec3(m * Vec4(corner, 1));
        if (first) out = {w, Vec3(0)};
        else out.Encapsulate(w);
        first = false;
    }
    return out;
}

Rigidbody* Collider::attachedRigidbody() const {
    Rigidbody* rb = GetComponentInParent<Rigidbody>();
    // A Rigidbody that has no simulated body yet counts as none.
    return rb && rb->body() ? rb : nullptr;
}

void Collider::Refresh() {
    if (World* w = worldOrNull())
        if (auto* physics = w->GetSystem<PhysicsWorld>()) physics->RefreshCollider(*this);
}

void Collider::SetTrigger(bool trigger) {
    // An unchanged value returns early and so avoids a rebuild.
    if (trigger == isTrigger) return;
    isTrigger = trigger;
    Refresh();
}

void Collider::OnEnable() { PhysicsWorld::Of(world()).AddCollider(*this); }

void Collider::OnDisable() {
    if (auto* physics = world().GetSystem<PhysicsWorld>()) physics->RemoveCollider(*this);
}

void Collider::OnDestroy() {
    if (auto* physics = world().GetSystem<PhysicsWorld>()) physics->Forget(*this);
}

}  // namespace engine
