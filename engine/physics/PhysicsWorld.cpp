#include "engine/physics/PhysicsWorld.h"

#include <chrono>

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/Log.h"
#include "engine/physics/BulletMemory.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Joint.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

btVector3 LinearFactorOf(const Rigidbody& rb);
btVector3 AngularFactorOf(const Rigidbody& rb);

namespace {

// Before main: no block of Bullet's may come from another allocator than the one freeing it.
const bool gBulletMemoryInstalled = (InstallBulletMemory(), true);

constexpr float kTouchDistance = 0.01f;     // contact points closer than this count as touching
constexpr float kInfiniteRay = 5000.0f;     // "no limit" for rays: far beyond any stage
constexpr float kDegToRad = 0.017453292f;

PhysicsBody* EntryOf(const btCollisionObject* o) { return o ? static_cast<PhysicsBody*>(o->getUserPointer()) : nullptr; }

int Depth(const Transform& t) {
    int d = 0;
    for (const Transform* p = t.parent(); p; p = p->parent()) ++d;
    return d;
}

// Bullet's damping is a fraction lost per second; the game's drag divides the velocity by
// (1 + dt * drag) every step. This turns one into the other for the fixed step.
float DampingOf(float drag) {
    if (drag <= 0) return 0;
    const float dt = Time::kFixedStep;
    return std::clamp(1.0f - std::pow(1.0f + dt * drag, -1.0f / dt), 0.0f, 1.0f);
}

// A frame of three axes for a joint: x along `axis`, y towards `secondary`.
btMatrix3x3 FrameBasis(Vec3 x, Vec3 secondary) {
    x = glm::length(x) > 1e-6f ? glm::normalize(x) : Vec3(1, 0, 0);
    Vec3 y = secondary - x * glm::dot(secondary, x);
    if (glm::length(y) < 1e-6f) y = std::abs(x.y) < 0.9f ? Vec3(0, 1, 0) - x * x.y : Vec3(1, 0, 0) - x * x.x;
    y = glm::normalize(y);
    const Vec3 z = glm::cross(x, y);
    return btMatrix3x3(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z);
}

// Calls `call` on the components of `receiver` while `reachable()` holds: it is checked before
// every call, because a callback may free what the report points at (an early flush of the
// destroyed objects). Destruction itself waits for the end of the frame, so a receiver
// destroyed earlier in the step still hears the rest of it with all its components; one
// switched off hears nothing more.
// `scratch` lends its storage, so that a report allocates nothing once it has grown.
template <class Reachable, class Call>
void Deliver(std::vector<Component*>& scratch, SceneObject& receiver, Reachable&& reachable, Call&& call) {
    std::vector<Component*> targets = std::move(scratch);
    targets.clear();
    for (const auto& c : receiver.components()) targets.push_back(c.get());
    struct GiveBack {
        std::vector<Component*>& to;
        std::vector<Component*>& from;
        ~GiveBack() { to = std::move(from); }
    } giveBack{scratch, targets};
    for (Component* c : targets) {
        if (!reachable() || !receiver.activeInHierarchy()) return;
        const auto& now = receiver.components();
        if (std::none_of(now.begin(), now.end(), [c](const auto& p) { return p.get() == c; })) continue;
        if (!c->alive() && receiver.alive()) continue;  // destroyed on its own
        try {
            call(*c);
        } catch (const std::exception& e) {
            Log::Exception((reachable() ? receiver.name() : std::string("an object")) + ": contact callback threw: " + e.what());
        }
    }
}

}  // namespace

struct PhysicsWorld::Impl {
    explicit Impl(World& w) : world(w) {
        dispatcher = std::make_unique<btCollisionDispatcher>(&config);
        dynamics = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), &broadphase, &solver, &config);
        dynamics->setGravity(btVector3(0, -9.81f, 0));
        // Only moving things need their boxes renewed each step: a stage's many static
        // colliders are sleeping, and one that game code moves gets its box in SyncOne.
        dynamics->setForceUpdateAllAabbs(false);
        filter.impl = this;
        dynamics->getPairCache()->setOverlapFilterCallback(&filter);
        const ProjectSettings& p = w.project();
        for (const auto& [a, b] : p.ignoredCollisions) {
            const auto la = p.LayerIndex(a), lb = p.LayerIndex(b);
            if (!la || !lb) {
                Log::Error("project settings: ignored collision names an unknown layer ('" + a + "', '" + b + "')");
                continue;
            }
            SetIgnored(*la, *lb, true);
        }
    }
    ~Impl() {
        for (auto& [j, c] : constraints) dynamics->removeConstraint(c.get());
        constraints.clear();
        for (PhysicsBody* b : bodyOrder) dynamics->removeRigidBody(b->rigid());
        for (PhysicsBody* s : standaloneOrder) dynamics->removeCollisionObject(&s->object());
    }

    struct Filter : btOverlapFilterCallback {
        Impl* impl = nullptr;
        bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
            PhysicsBody* a = EntryOf(static_cast<btCollisionObject*>(p0->m_clientObject));
            PhysicsBody* b = EntryOf(static_cast<btCollisionObject*>(p1->m_clientObject));
            if (!a || !b) return true;
            return impl->ShouldPair(*a, *b);
        }
    };

    bool Collide(int a, int b) const {
        if (a < 0 || a > 31 || b < 0 || b > 31) return true;
        return !(ignored[a] & (1u << b));
    }
    void SetIgnored(int a, int b, bool ignore) {
        if (a < 0 || a > 31 || b < 0 || b > 31) return;
        if (ignore) {
            ignored[a] |= 1u << b;
            ignored[b] |= 1u << a;
        } else {
            ignored[a] &= ~(1u << b);
            ignored[b] &= ~(1u << a);
        }
    }

    // Which pairs the simulation looks at: layers that collide, never a body with its own
    // parts, triggers only against something attached to a body, solid pairs only when one of
    // them is dynamic (static and kinematic things do not meet each other).
    bool ShouldPair(const PhysicsBody& a, const PhysicsBody& b) const {
        if (!Collide(a.layer, b.layer)) return false;
        if (a.family() && a.family() == b.family()) return false;
        if (a.kind() == PhysicsBody::Kind::Trigger || b.kind() == PhysicsBody::Kind::Trigger)
            return a.family() || b.family();
        return a.IsDynamic() || b.IsDynamic();
    }

    // ---- membership

    void AddObject(PhysicsBody& b) {
        b.layer = b.owner().layer();
        if (b.kind() == PhysicsBody::Kind::Body) {
            dynamics->addRigidBody(b.rigid(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
        } else {
            dynamics->addCollisionObject(&b.object(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
            if (b.kind() == PhysicsBody::Kind::Trigger && b.family()) b.object().forceActivationState(DISABLE_DEACTIVATION);
            else Rouse(b);
        }
    }

    static bool Lone(const PhysicsBody& b) {
        return b.kind() == PhysicsBody::Kind::Static || (b.kind() == PhysicsBody::Kind::Trigger && !b.family());
    }
    // Static colliders and triggers of their own (not part of a body) sleep, as Bullet's own
    // static bodies do, so that bodies resting on or in them are left alone once they sleep
    // too. One that is made or moved is awake for its next step, to find what it now meets,
    // sleeping bodies included; then it sleeps again (SettleLoneObjects).
    void Rouse(PhysicsBody& b) {
        if (!Lone(b)) return;
        b.object().forceActivationState(b.kind() == PhysicsBody::Kind::Trigger ? DISABLE_DEACTIVATION : ACTIVE_TAG);
        b.firstStep = stepCount;
        if (!b.sleepPending) {
            b.sleepPending = true;
            toSettle.push_back(&b);
        }
    }
    void SettleLoneObjects() {
        std::erase_if(toSettle, [this](PhysicsBody* b) {
            if (b->firstStep >= stepCount) return false;  // roused during this step's report
            b->sleepPending = false;
            if (Lone(*b) && !b->TransformChanged()) b->object().forceActivationState(ISLAND_SLEEPING);
            return true;
        });
    }
    void RemoveObject(PhysicsBody& b) {
        if (b.kind() == PhysicsBody::Kind::Body) dynamics->removeRigidBody(b.rigid());
        else dynamics->removeCollisionObject(&b.object());
        ForgetPairs(&b);
    }
    void Readd(PhysicsBody& b) {
        RemoveObject(b);
        AddObject(b);
    }

    void ForgetPairs(const PhysicsBody* b) {
        std::erase_if(touching, [b](const auto& p) { return p.first == b || p.second == b; });
        if (b->kind() == PhysicsBody::Kind::Body) {
            for (const Collider* c : b->children()) ForgetTriggerPairs(c);
        } else {
            ForgetTriggerPairs(b->collider());
        }
    }
    void ForgetTriggerPairs(const Collider* c) {
        std::erase_if(triggerPairs, [c](const auto& p) { return p.first == c || p.second == c; });
    }

    Rigidbody* BodyOwnerOf(const Collider& c) const {
        Rigidbody* rb = c.GetComponentInParent<Rigidbody>();
        return rb && bodies.count(rb) ? rb : nullptr;
    }

    // The solid colliders a body is made of, in the order they came to life. They all lie in
    // the body's own subtree, so that is what is searched, not every collider of the world.
    std::vector<Collider*> CollidersOf(const Rigidbody& rb) const {
        std::vector<std::pair<std::uint64_t, Collider*>> found;
        const auto visit = [&](const auto& self, const SceneObject& o) -> void {
            for (const auto& component : o.components()) {
                auto* c = dynamic_cast<Collider*>(component.get());
                if (!c || c->isTrigger) continue;
                const auto it = registered.find(c);
                if (it != registered.end() && c->GetComponentInParent<Rigidbody>() == &rb) found.emplace_back(it->second, c);
            }
            for (std::size_t i = 0; i < o.childCount(); ++i) self(self, o.child(i));
        };
        visit(visit, rb.sceneObject());
        std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<Collider*> out;
        out.reserve(found.size());
        for (const auto& f : found) out.push_back(f.second);
        return out;
    }

    void AddStandalone(Collider& c) {
        const auto kind = c.isTrigger ? PhysicsBody::Kind::Trigger : PhysicsBody::Kind::Static;
        auto entry = std::make_unique<PhysicsBody>(kind, nullptr, &c);
        entry->SetFamily(kind == PhysicsBody::Kind::Trigger ? BodyOwnerOf(c) : nullptr);
        entry->Build({});
        entry->serial = ++serials;
        AddObject(*entry);
        standaloneOrder.push_back(entry.get());
        standalone[&c] = std::move(entry);
    }
    void RemoveStandalone(const Collider& c) {
        auto it = standalone.find(&c);
        if (it == standalone.end()) return;
        RemoveObject(*it->second);
        Unlist(*it->second);
        std::erase(standaloneOrder, it->second.get());
        standalone.erase(it);
    }
    // A body about to be freed leaves the lists that point at it.
    void Unlist(const PhysicsBody& b) {
        if (b.queryMoved) {
            std::erase(queryMoved, &b);
            queryIndexStale = true;
        }
        if (b.sleepPending) std::erase(toSettle, &b);
        pullOrderStale = true;
    }

    void RebuildBody(PhysicsBody& b) {
        dynamics->removeRigidBody(b.rigid());
        ForgetPairs(&b);
        b.Build(CollidersOf(*b.rigidbody()));
        Configure(b);
        AddObject(b);
    }

    void Configure(PhysicsBody& b) {
        Rigidbody& rb = *b.rigidbody();
        btRigidBody* body = b.rigid();
        int flags = body->getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
        if (rb.isKinematic) {
            body->setMassProps(0, btVector3(0, 0, 0));
            body->setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
            body->setLinearVelocity(btVector3(0, 0, 0));
            body->setAngularVelocity(btVector3(0, 0, 0));
            body->setActivationState(DISABLE_DEACTIVATION);
        } else {
            const float mass = std::max(rb.mass, 1e-4f);
            btVector3 inertia(mass, mass, mass);
            if (!b.children().empty()) body->getCollisionShape()->calculateLocalInertia(mass, inertia);
            body->setMassProps(mass, inertia);
            body->setCollisionFlags(flags);
            if (body->getActivationState() == DISABLE_DEACTIVATION) body->forceActivationState(ACTIVE_TAG);
            body->activate(true);
        }
        body->updateInertiaTensor();
        body->setLinearFactor(LinearFactorOf(rb));
        body->setAngularFactor(AngularFactorOf(rb));
        body->setDamping(DampingOf(rb.drag), DampingOf(rb.angularDrag));
        if (rb.useGravity) {
            body->setFlags(body->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
            body->setGravity(dynamics->getGravity());
        } else {
            body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
            body->setGravity(btVector3(0, 0, 0));
        }
    }

    // Triggers below a body belong to its family; that changes when bodies come and go.
    void RefreshTriggerFamilies() {
        for (PhysicsBody* s : standaloneOrder) {
            if (s->kind() != PhysicsBody::Kind::Trigger) continue;
            Rigidbody* fam = BodyOwnerOf(*s->collider());
            if (fam != s->family()) {
                s->SetFamily(fam);
                Readd(*s);
            }
        }
    }

    bool HasPending() const { return !pendingColliders.empty() || !pendingBodies.empty() || !pendingSettings.empty(); }

    void Flush() {
        if (!HasPending()) return;
        const auto newBodies = std::move(pendingBodies);
        const auto newColliders = std::move(pendingColliders);
        const auto changed = std::move(pendingSettings);
        pendingBodies.clear();
        pendingColliders.clear();
        pendingSettings.clear();
        for (Rigidbody* rb : newBodies) CreateBody(*rb);
        std::vector<PhysicsBody*> rebuild;
        for (Collider* c : newColliders) {
            if (!registered.count(c) || standalone.count(c)) continue;
            if (!c->isTrigger)
                if (Rigidbody* rb = BodyOwnerOf(*c)) {
                    PhysicsBody* b = bodies[rb].get();
                    const auto& kids = b->children();
                    if (std::find(kids.begin(), kids.end(), c) == kids.end() &&
                        std::find(rebuild.begin(), rebuild.end(), b) == rebuild.end())
                        rebuild.push_back(b);
                    continue;
                }
            AddStandalone(*c);
        }
        for (PhysicsBody* b : rebuild) RebuildBody(*b);
        for (Rigidbody* rb : changed) {
            auto it = bodies.find(rb);
            if (it == bodies.end()) continue;
            PhysicsBody& b = *it->second;
            dynamics->removeRigidBody(b.rigid());
            ForgetPairs(&b);
            Configure(b);
            AddObject(b);
        }
        if (!newBodies.empty()) {
            RefreshTriggerFamilies();
            for (Joint* j : joints) TryConnect(*j);
        }
    }

    void CreateBody(Rigidbody& rb) {
        if (bodies.count(&rb)) return;
        auto entry = std::make_unique<PhysicsBody>(PhysicsBody::Kind::Body, &rb, nullptr);
        PhysicsBody& b = *entry;
        b.SetFamily(&rb);
        b.serial = ++serials;
        bodies[&rb] = std::move(entry);
        bodyOrder.push_back(&b);
        pullOrderStale = true;
        rb.body_ = &b;
        // Solid colliders that were static until now become parts of the body.
        const std::vector<Collider*> parts = CollidersOf(rb);
        for (Collider* c : parts) RemoveStandalone(*c);
        b.Build(parts);
        Configure(b);
        AddObject(b);
    }

    // ---- joints

    void TryConnect(Joint& j) {
        if (constraints.count(&j)) return;
        Rigidbody* own = j.GetComponent<Rigidbody>();
        Rigidbody* other = j.connectedBody.Get();
        if (!own || !other || own == other || !own->body() || !other->body()) return;
        // Reading the bodies may flush pending work, which can connect this joint already.
        if (constraints.count(&j)) return;
        btRigidBody& a = *own->body()->rigid();
        btRigidBody& b = *other->body()->rigid();
        const Transform& t = j.transform();
        const Vec3 anchorWorld = t.TransformPoint(j.anchor);
        const Vec3 axisWorld = t.TransformDirection(j.axis);
        const Vec3 swingWorld = t.TransformDirection(j.swingAxis);
        btTransform frame;
        frame.setOrigin(ToBt(anchorWorld));
        if (j.jointType == JointType::Hinge) {
            // Bullet's hinge turns about the frame's z axis.
            const btMatrix3x3 m = FrameBasis(swingWorld, axisWorld);
            btMatrix3x3 hinge(m[0][2], m[0][0], m[0][1], m[1][2], m[1][0], m[1][1], m[2][2], m[2][0], m[2][1]);
            frame.setBasis(hinge);
        } else {
            frame.setBasis(FrameBasis(axisWorld, swingWorld));
        }
        const btTransform frameA = a.getWorldTransform().inverse() * frame;
        const btTransform frameB = b.getWorldTransform().inverse() * frame;
        std::unique_ptr<btTypedConstraint> c;
        switch (j.jointType) {
            case JointType::Fixed: c = std::make_unique<btFixedConstraint>(a, b, frameA, frameB); break;
            case JointType::Hinge: {
                auto h = std::make_unique<btHingeConstraint>(a, b, frameA, frameB);
                h->setLimit(j.lowLimit * kDegToRad, j.highLimit * kDegToRad);
                c = std::move(h);
                break;
            }
            case JointType::ConeTwist: {
                auto ct = std::make_unique<btConeTwistConstraint>(a, b, frameA, frameB);
                const float twist = std::max(std::abs(j.lowLimit), std::abs(j.highLimit));
                ct->setLimit(j.swing1Limit * kDegToRad, j.swing2Limit * kDegToRad, twist * kDegToRad);
                c = std::move(ct);
                break;
            }
        }
        dynamics->addConstraint(c.get(), !j.enableCollision);
        a.activate(true);
        b.activate(true);
        constraints[&j] = std::move(c);
    }

    void Disconnect(const Joint& j) {
        auto it = constraints.find(&j);
        if (it == constraints.end()) return;
        dynamics->removeConstraint(it->second.get());
        constraints.erase(it);
    }

    // In the order the joints came to life, not the map's (which follows addresses): removing
    // a constraint reorders Bullet's list of those left, and with it the solver's next steps.
    void DisconnectBody(const PhysicsBody& b) {
        btRigidBody* rb = b.rigid();
        std::vector<const Joint*> gone;
        for (const Joint* j : joints) {
            const auto it = constraints.find(j);
            if (it == constraints.end()) continue;
            const btTypedConstraint& c = *it->second;
            if (&c.getRigidBodyA() == rb || &c.getRigidBodyB() == rb) gone.push_back(j);
        }
        for (const Joint* j : gone) Disconnect(*j);
    }

    // ---- transforms

    void Sync() {
        Flush();
        for (PhysicsBody* b : bodyOrder) SyncOne(*b);
        for (PhysicsBody* s : standaloneOrder) SyncOne(*s);
        ++syncCount;
    }
    void SyncOne(PhysicsBody& b) {
        if (b.owner().layer() != b.layer) Readd(b);
        if (!b.TransformChanged()) return;
        if (b.ScaleChanged()) {
            if (b.kind() == PhysicsBody::Kind::Body) {
                RebuildBody(b);
            } else {
                RemoveObject(b);
                b.Build({});
                AddObject(b);
            }
        }
        b.PushTransform();
        b.RecordTransform();
        Rouse(b);
        dynamics->updateSingleAabb(&b.object());
    }
    // What a query needs: everything made, and the objects game code moved since they were
    // last pushed into the simulation. Those stay where they are in Bullet (pushing them now
    // would change the broadphase's history, and with it the next step); queries test their
    // shapes at the transform's pose instead. Looked at once per frame and step, and again
    // after SyncTransforms.
    void PrepareQuery() {
        Flush();
        const std::uint64_t frame = world.time().frameCount();
        if (queryFrame == frame && queryStep == stepCount && querySync == syncCount) return;
        queryFrame = frame;
        queryStep = stepCount;
        querySync = syncCount;
        for (PhysicsBody* b : queryMoved) b->queryMoved = false;
        queryMoved.clear();
        const auto look = [this](PhysicsBody* b) {
            if (!b->TransformChanged()) return;
            b->queryMoved = true;
            b->queryPose = b->CurrentPose();
            b->object().getCollisionShape()->getAabb(b->queryPose, b->queryMin, b->queryMax);
            queryMoved.push_back(b);
        };
        for (PhysicsBody* b : bodyOrder) look(b);
        for (PhysicsBody* b : standaloneOrder) look(b);
        queryIndexStale = true;
    }

    // The moved objects a ray from `from` to `to` may meet, in the order of queryMoved (the
    // order they are tested in decides which of two equally near hits a ray reports). Only
    // those whose extent along z overlaps the ray's are looked at: the objects are kept
    // sorted by where their box begins along z, so a ray meets its neighbours, not every
    // moved character of the stage.
    const std::vector<PhysicsBody*>& MovedNear(const btVector3& from, const btVector3& to) {
        queryNear.clear();
        if (queryMoved.empty()) return queryNear;
        if (queryIndexStale) IndexMoved();
        // A margin keeps the cut wider than the exact test that follows it.
        constexpr btScalar kMargin = btScalar(0.01);
        const btScalar lo = std::min(from.z(), to.z()) - queryMovedSpanZ - kMargin;
        const btScalar hi = std::max(from.z(), to.z()) + kMargin;
        if (!(lo <= hi)) return queryMoved;  // not a number: the exact test decides for all
        // Across x a box the ray's extent does not reach cannot be met either (the exact test
        // would turn it down): only those that pass both cuts are picked.
        const btScalar loX = std::min(from.x(), to.x()) - kMargin, hiX = std::max(from.x(), to.x()) + kMargin;
        auto it = std::lower_bound(queryByZ.begin(), queryByZ.end(), lo, [](const MovedEntry& e, btScalar z) { return e.minZ < z; });
        queryPicked.clear();
        for (; it != queryByZ.end() && it->minZ <= hi; ++it)
            if (!(it->maxX < loX) && !(it->minX > hiX)) queryPicked.push_back(it->index);
        std::sort(queryPicked.begin(), queryPicked.end());
        for (const std::uint32_t i : queryPicked) queryNear.push_back(queryMoved[i]);
        return queryNear;
    }

    void IndexMoved() {
        queryByZ.clear();
        queryMovedSpanZ = 0;
        for (std::size_t i = 0; i < queryMoved.size(); ++i) {
            const PhysicsBody& b = *queryMoved[i];
            const btScalar span = b.queryMax.z() - b.queryMin.z();
            // A box that is not a number along z is kept apart from the sorted ones' reach by
            // making every ray look at everything.
            if (!(span >= 0) || !std::isfinite(b.queryMin.z())) {
                queryMovedSpanZ = std::numeric_limits<btScalar>::infinity();
                queryByZ.push_back({-std::numeric_limits<btScalar>::infinity(), -kUnbounded, kUnbounded, static_cast<std::uint32_t>(i)});
                continue;
            }
            queryMovedSpanZ = std::max(queryMovedSpanZ, span);
            // Likewise a box not a number across x is never cut away there.
            const bool xKnown = b.queryMin.x() <= b.queryMax.x();
            queryByZ.push_back({b.queryMin.z(), xKnown ? b.queryMin.x() : -kUnbounded, xKnown ? b.queryMax.x() : kUnbounded,
                                static_cast<std::uint32_t>(i)});
        }
        std::sort(queryByZ.begin(), queryByZ.end(),
                  [](const MovedEntry& a, const MovedEntry& b) { return a.minZ < b.minZ || (a.minZ == b.minZ && a.index < b.index); });
        queryIndexStale = false;
    }

    void ApplyMoves() {
        for (PhysicsBody* b : bodyOrder) {
            if (!b->hasMovePosition && !b->hasMoveRotation) continue;
            btRigidBody* rb = b->rigid();
            btTransform pose = rb->getWorldTransform();
            if (b->hasMovePosition) pose.setOrigin(ToBt(b->movePosition));
            if (b->hasMoveRotation) pose.setRotation(ToBt(b->moveRotation));
            rb->setWorldTransform(pose);
            if (!b->rigidbody()->isKinematic) rb->setInterpolationWorldTransform(pose);
            rb->activate(true);
            dynamics->updateSingleAabb(rb);
        }
    }

    // The bodies, parents first (placing a parent moves its children's transforms), otherwise
    // in the order they were made. Objects seldom change parents, so the order is kept and
    // sorted again (in place, allocating nothing) only when it is out of order.
    const std::vector<std::pair<int, PhysicsBody*>>& PullOrder() {
        if (pullOrderStale || pullOrder.size() != bodyOrder.size()) {
            pullOrder.clear();
            for (PhysicsBody* b : bodyOrder) pullOrder.push_back({0, b});
            pullOrderStale = false;
        }
        for (auto& [depth, b] : pullOrder) depth = Depth(b->owner().transform());
        const auto before = [](const std::pair<int, PhysicsBody*>& x, const std::pair<int, PhysicsBody*>& y) {
            return x.first != y.first ? x.first < y.first : x.second->serial < y.second->serial;
        };
        if (!std::is_sorted(pullOrder.begin(), pullOrder.end(), before)) std::sort(pullOrder.begin(), pullOrder.end(), before);
        return pullOrder;
    }

    void PullBodies() {
        const auto& order = PullOrder();
        for (const auto& [depth, b] : order) {
            const bool moved = b->hasMovePosition || b->hasMoveRotation;
            b->hasMovePosition = b->hasMoveRotation = false;
            if (b->IsDynamic() ? b->object().isActive() : moved) b->PullTransform();
        }
        for (const auto& [depth, b] : order) b->RecordTransform();
    }

    // ---- contacts

    // One side of a contact, as it stood when the report began. The component that put it in
    // the simulation (the body, or a lone collider) tells the world when it leaves.
    struct Side {
        SceneObject* object = nullptr;
        const Component* anchor = nullptr;
    };
    static Side SideOf(const PhysicsBody& b) {
        return {&b.owner(), b.rigidbody() ? static_cast<const Component*>(b.rigidbody()) : b.collider()};
    }

    // What left the simulation while a step's contacts are being reported: switched off (its
    // remaining contacts of the step are dropped), or about to be freed by an early flush of
    // destroyed objects (nothing of it may be touched again). Destroying alone removes nothing
    // before the end of the frame.
    enum class Departure { SwitchedOff, Freed };
    void Depart(const Component& c, Departure how) {
        if (!reporting) return;
        auto [it, fresh] = departed.try_emplace(&c, how);
        if (!fresh && how == Departure::Freed) it->second = how;
    }
    bool Departed(const Component* c) const { return c && departed.count(c); }
    bool Freed(const Component* c) const {
        auto it = c ? departed.find(c) : departed.end();
        return it != departed.end() && it->second == Departure::Freed;
    }
    bool Present(const Side& s) const { return !Departed(s.anchor) && s.object->activeInHierarchy(); }
    bool Safe(const Side& s) const { return !Freed(s.anchor); }
    bool SafePoints(const Collision& c) const {
        return std::none_of(c.contacts.begin(), c.contacts.end(),
                            [this](const ContactPoint& p) { return Freed(p.thisCollider) || Freed(p.otherCollider); });
    }
    // Drops the points whose colliders left as `gone` says; false when none is left.
    template <class Gone>
    bool KeepPoints(Collision& c, Gone&& gone) const {
        std::erase_if(c.contacts, [&](const ContactPoint& p) { return gone(p.thisCollider) || gone(p.otherCollider); });
        if (c.contacts.empty()) return false;
        c.collider = c.contacts.front().otherCollider;
        return true;
    }

    struct CollisionEntry {
        Side self, other;
        Collision collision;
    };
    struct TriggerEntry {
        Collider* trigger;
        Collider* other;
        Side triggerBody, otherBody;  // the bodies they belong to, if any
    };
    static Side BodySideOf(const Collider& c) {
        Rigidbody* rb = c.GetComponentInParent<Rigidbody>();
        return rb ? Side{&rb->sceneObject(), rb} : Side{};
    }
    static bool Alive(const Side& s) { return s.object->alive() && s.anchor->alive(); }

    using BodyPair = std::pair<const PhysicsBody*, const PhysicsBody*>;
    using ColliderPair = std::pair<const Collider*, const Collider*>;
    // A manifold with a touching point this step, under the pair of bodies it belongs to (the
    // one made first is `first`, so that who hears first does not hang on addresses).
    struct Touch {
        BodyPair key;
        const btPersistentManifold* manifold;
        bool swapped;  // the manifold's body0 is key.second
    };

    template <class T>
    static bool SortedHas(const std::vector<T>& v, const T& x) { return std::binary_search(v.begin(), v.end(), x); }
    template <class T>
    static void SortUnique(std::vector<T>& v) {
        std::sort(v.begin(), v.end());
        v.erase(std::unique(v.begin(), v.end()), v.end());
    }

    // Where the next two entries of this step's report begin (a contact's two sides), their
    // storage reused from earlier steps.
    std::size_t NextPair() {
        if (collisions.size() < collisionCount + 2) collisions.resize(collisionCount + 2);
        collisions[collisionCount].collision.contacts.clear();
        collisions[collisionCount + 1].collision.contacts.clear();
        collisionCount += 2;
        return collisionCount - 2;
    }

    // Every touching point of the pair at `from` in this step's list, as seen from its first
    // body, out of the manifolds at and after `from`.
    void GatherPoints(std::size_t from, std::vector<ContactPoint>& out) const {
        const BodyPair key = touches[from].key;
        for (std::size_t i = from; i < touches.size(); ++i) {
            const Touch& t = touches[i];
            if (t.key != key) continue;
            const PhysicsBody* e0 = EntryOf(t.manifold->getBody0());
            const PhysicsBody* e1 = EntryOf(t.manifold->getBody1());
            for (int k = 0; k < t.manifold->getNumContacts(); ++k) {
                const btManifoldPoint& pt = t.manifold->getContactPoint(k);
                if (pt.getDistance() > kTouchDistance) continue;
                Collider* c0 = e0->ColliderAt(pt.m_index0);
                Collider* c1 = e1->ColliderAt(pt.m_index1);
                if (!c0 || !c1) continue;
                const Vec3 mid = (FromBt(pt.getPositionWorldOnA()) + FromBt(pt.getPositionWorldOnB())) * 0.5f;
                Vec3 normal = FromBt(pt.m_normalWorldOnB);  // from body1 towards body0
                if (t.swapped) normal = -normal;
                out.push_back({mid, normal, pt.getDistance(), t.swapped ? c1 : c0, t.swapped ? c0 : c1});
            }
        }
    }

    // Reports the pairs that began touching in this step. Only those cost more than a glance:
    // the pairs already touching are kept in sorted lists reused from step to step, so a
    // settled world reports without allocating.
    void ReportContacts() {
        touches.clear();
        nowTouching.clear();
        nowTriggers.clear();
        newTriggers.clear();
        collisionCount = 0;

        const int n = dispatcher->getNumManifolds();
        for (int i = 0; i < n; ++i) {
            const btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
            PhysicsBody* ea = EntryOf(m->getBody0());
            PhysicsBody* eb = EntryOf(m->getBody1());
            if (!ea || !eb) continue;
            const bool trigger = ea->kind() == PhysicsBody::Kind::Trigger || eb->kind() == PhysicsBody::Kind::Trigger;
            for (int k = 0; k < m->getNumContacts(); ++k) {
                const btManifoldPoint& pt = m->getContactPoint(k);
                if (pt.getDistance() > kTouchDistance) continue;
                Collider* ca = ea->ColliderAt(pt.m_index0);
                Collider* cb = eb->ColliderAt(pt.m_index1);
                if (!ca || !cb) continue;
                if (!trigger) {
                    // One touching point marks the manifold; its points are read only if the
                    // pair is new.
                    const bool swap = eb->serial < ea->serial;
                    touches.push_back({swap ? BodyPair(eb, ea) : BodyPair(ea, eb), m, swap});
                    nowTouching.push_back(touches.back().key);
                    break;
                }
                // The trigger side first; two triggers are one pair, in a fixed order.
                bool aIsTrigger = ea->kind() == PhysicsBody::Kind::Trigger;
                if (aIsTrigger && eb->kind() == PhysicsBody::Kind::Trigger) aIsTrigger = ea->serial < eb->serial;
                Collider* t = aIsTrigger ? ca : cb;
                Collider* o = aIsTrigger ? cb : ca;
                const ColliderPair pair(t, o);
                nowTriggers.push_back(pair);
                // Something destroyed before this report hears nothing of it.
                if (SortedHas(triggerPairs, pair) || !t->alive() || !o->alive()) continue;
                if (std::none_of(newTriggers.begin(), newTriggers.end(),
                                 [&](const TriggerEntry& e) { return e.trigger == t && e.other == o; }))
                    newTriggers.push_back({t, o, BodySideOf(*t), BodySideOf(*o)});
            }
        }

        newPairs.clear();
        for (std::size_t i = 0; i < touches.size(); ++i) {
            const BodyPair key = touches[i].key;
            if (SortedHas(touching, key)) continue;
            // The pair's first manifold of the step speaks for it. An earlier manifold of the
            // same pair was new as well, so only the new pairs met so far are looked through.
            if (std::find(newPairs.begin(), newPairs.end(), key) != newPairs.end()) continue;
            newPairs.push_back(key);
            PhysicsBody* a = const_cast<PhysicsBody*>(key.first);
            PhysicsBody* b = const_cast<PhysicsBody*>(key.second);
            const Side sa = SideOf(*a), sb = SideOf(*b);
            if (!Alive(sa) || !Alive(sb)) continue;  // destroyed before this report
            const std::size_t at = NextPair();
            CollisionEntry& first = collisions[at];
            CollisionEntry& second = collisions[at + 1];
            std::vector<ContactPoint>& points = first.collision.contacts;
            GatherPoints(i, points);
            std::erase_if(points, [](const ContactPoint& p) { return !p.thisCollider->alive() || !p.otherCollider->alive(); });
            if (points.empty()) {
                collisionCount -= 2;
                continue;
            }
            const Vec3 va = a->rigid() ? FromBt(a->rigid()->getLinearVelocity()) : Vec3(0);
            const Vec3 vb = b->rigid() ? FromBt(b->rigid()->getLinearVelocity()) : Vec3(0);
            first.self = sa;
            first.other = sb;
            Collision& c0 = first.collision;
            c0.gameObject = &b->owner();
            c0.rigidbody = b->rigidbody();
            c0.relativeVelocity = va - vb;
            c0.collider = c0.contacts.front().otherCollider;
            second.self = sb;
            second.other = sa;
            Collision& c1 = second.collision;
            for (const ContactPoint& p : c0.contacts)
                c1.contacts.push_back({p.point, -p.normal, p.separation, p.otherCollider, p.thisCollider});
            c1.gameObject = &a->owner();
            c1.rigidbody = a->rigidbody();
            c1.relativeVelocity = vb - va;
            c1.collider = c1.contacts.front().otherCollider;
        }
        SortUnique(nowTouching);
        SortUnique(nowTriggers);
        touching.swap(nowTouching);
        triggerPairs.swap(nowTriggers);

        // Callbacks may destroy, disable or create anything; the entries above hold what they
        // need, and what they point at is checked against what left since (see Depart). A
        // contact whose side was switched off by an earlier callback of this step is not
        // reported; the second side of one contact hears it even when the first switched
        // itself off (the entries come in pairs, one per side).
        reporting = true;
        departed.clear();
        const auto anyDeparture = [this](const Collider* c) { return Departed(c); };
        const auto freed = [this](const Collider* c) { return Freed(c); };
        for (std::size_t i = 0; i + 1 < collisionCount; i += 2) {
            CollisionEntry& first = collisions[i];
            CollisionEntry& second = collisions[i + 1];
            if (!Present(first.self) || !Present(first.other)) continue;
            if (!KeepPoints(first.collision, anyDeparture) || !KeepPoints(second.collision, anyDeparture)) continue;
            DeliverCollision(first);
            if (Safe(second.self) && Safe(second.other) && KeepPoints(second.collision, freed)) DeliverCollision(second);
        }
        const auto live = [this](const Collider* c) {
            return !Departed(c) && c->enabled() && c->sceneObject().activeInHierarchy();
        };
        for (const TriggerEntry& e : newTriggers) {
            if (!live(e.trigger) || !live(e.other)) continue;
            DeliverTrigger(*e.trigger, e.triggerBody, *e.other, e.otherBody);
            // The other side of the same entry hears it even when the first switched itself off.
            DeliverTrigger(*e.other, e.otherBody, *e.trigger, e.triggerBody);
        }
        reporting = false;
        departed.clear();
    }

    void DeliverCollision(const CollisionEntry& e) {
        Deliver(deliverScratch, *e.self.object, [&] { return Safe(e.self) && Safe(e.other) && SafePoints(e.collision); },
                [&](Component& c) { c.OnCollisionEnter(e.collision); });
    }

    // `receiver` learns that `other` entered (or was entered by) it: its object hears it, and
    // its body's object when that is another one.
    void DeliverTrigger(Collider& receiver, const Side& receiverBody, Collider& other, const Side& otherBody) {
        const auto reachable = [&] { return !Freed(&receiver) && !Freed(&other) && Safe(receiverBody) && Safe(otherBody); };
        if (!reachable()) return;
        SceneObject& own = receiver.sceneObject();
        Deliver(deliverScratch, own, reachable, [&](Component& c) { c.OnTriggerEnter(other); });
        if (receiverBody.object && receiverBody.object != &own && reachable())
            Deliver(deliverScratch, *receiverBody.object, reachable, [&](Component& c) { c.OnTriggerEnter(other); });
    }

    World& world;
    btDefaultCollisionConfiguration config;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    std::unique_ptr<btDiscreteDynamicsWorld> dynamics;
    Filter filter;
    std::uint32_t ignored[32] = {};

    // Colliders and bodies come to life as components are added, usually before their fields
    // are set; their Bullet objects are made at the next flush (a step, a query or a call that
    // needs the body).
    std::vector<Collider*> pendingColliders;
    std::vector<Rigidbody*> pendingBodies;
    std::vector<Rigidbody*> pendingSettings;

    // The colliders that came to life, each with a number that gives the order they came in.
    std::unordered_map<const Collider*, std::uint64_t> registered;
    std::uint64_t registrations = 0;
    std::unordered_map<const Collider*, std::unique_ptr<PhysicsBody>> standalone;
    std::unordered_map<const Rigidbody*, std::unique_ptr<PhysicsBody>> bodies;
    std::vector<PhysicsBody*> bodyOrder;
    std::vector<Joint*> joints;
    std::unordered_map<const Joint*, std::unique_ptr<btTypedConstraint>> constraints;

    // The pairs touching after the last step, sorted (trigger pairs as (trigger, other)), and
    // the lists a step's report works in, kept for their storage.
    std::vector<BodyPair> touching, nowTouching;
    std::vector<ColliderPair> triggerPairs, nowTriggers;
    std::vector<Touch> touches;
    std::vector<BodyPair> newPairs;  // the pairs not touching before, met so far in a report
    std::vector<TriggerEntry> newTriggers;
    std::vector<CollisionEntry> collisions;  // the first collisionCount are this step's
    std::size_t collisionCount = 0;
    std::vector<Component*> deliverScratch;

    std::uint64_t serials = 0;
    std::vector<PhysicsBody*> standaloneOrder;  // lone colliders in the order they were made
    std::vector<std::pair<int, PhysicsBody*>> pullOrder;  // (depth, body), see PullOrder
    bool pullOrderStale = true;
    std::vector<PhysicsBody*> queryMoved;  // see PrepareQuery
    // queryMoved by the start of their boxes along z (index into queryMoved), the longest box
    // along z, and scratch lists for one ray: see MovedNear.
    struct MovedEntry {
        btScalar minZ, minX, maxX;
        std::uint32_t index;
    };
    static constexpr btScalar kUnbounded = std::numeric_limits<btScalar>::infinity();
    std::vector<MovedEntry> queryByZ;
    btScalar queryMovedSpanZ = 0;
    bool queryIndexStale = true;
    std::vector<std::uint32_t> queryPicked;
    std::vector<PhysicsBody*> queryNear;
    std::vector<PhysicsBody*> toSettle;  // see Rouse
    std::uint64_t queryFrame = ~0ull, queryStep = ~0ull, querySync = ~0ull;
    std::uint64_t syncCount = 0;

    bool reporting = false;  // contact callbacks are running
    std::unordered_map<const Component*, Departure> departed;

    std::uint64_t stepCount = 0;
    std::chrono::steady_clock::duration bulletStepTime{};
};

// ---- PhysicsWorld ---------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(World& world) : impl_(std::make_unique<Impl>(world)) {}
PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld& PhysicsWorld::Of(World& world) {
    if (auto* p = world.GetSystem<PhysicsWorld>()) return *p;
    return world.AddSystem<PhysicsWorld>(world);
}

Vec3 PhysicsWorld::gravity() const { return FromBt(impl_->dynamics->getGravity()); }

void PhysicsWorld::SetGravity(const Vec3& g) {
    impl_->dynamics->setGravity(ToBt(g));
    for (PhysicsBody* b : impl_->bodyOrder) impl_->Configure(*b);
}

btDiscreteDynamicsWorld& PhysicsWorld::bulletWorld() { return *impl_->dynamics; }

std::chrono::steady_clock::duration PhysicsWorld::bulletStepTime() const { return impl_->bulletStepTime; }

int PhysicsWorld::NameToLayer(std::string_view name) const {
    const auto i = impl_->world.project().LayerIndex(name);
    return i ? *i : -1;
}

int PhysicsWorld::GetMask(std::initializer_list<std::string_view> names) const {
    int mask = 0;
    for (auto n : names)
        if (const int l = NameToLayer(n); l >= 0 && l < 32) mask |= static_cast<int>(1u << l);
    return mask;
}

bool PhysicsWorld::LayersCollide(int a, int b) const { return impl_->Collide(a, b); }

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
    impl_->SetIgnored(a, b, ignore);
    // Pairs are filtered when they form; re-adding everything makes the change take effect.
    for (PhysicsBody* body : impl_->bodyOrder) impl_->Readd(*body);
}

void PhysicsWorld::SyncTransforms() { impl_->Sync(); }

void PhysicsWorld::FixedStep(float dt) {
    impl_->Sync();
    impl_->ApplyMoves();
    const auto bulletStart = std::chrono::steady_clock::now();
    impl_->dynamics->stepSimulation(dt, 0, dt);
    impl_->bulletStepTime += std::chrono::steady_clock::now() - bulletStart;
    impl_->PullBodies();
    ++impl_->stepCount;
    impl_->ReportContacts();
    impl_->SettleLoneObjects();
}

// ---- ray casts

namespace {

bool InMask(int layerMask, int layer) { return layer >= 0 && layer < 32 && (static_cast<std::uint32_t>(layerMask) >> layer) & 1u; }

// Looks at objects on the mask's layers (per collider for bodies made of several).
template <class Base>
struct FilteredRay : Base {
    FilteredRay(const btVector3& from, const btVector3& to, int mask, TriggerQuery triggers)
        : Base(from, to), mask_(mask), triggers_(triggers) {}
    // Objects moved since the step are left to TestMoved: Bullet still holds their old pose.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const PhysicsBody* e = EntryOf(static_cast<btCollisionObject*>(proxy->m_clientObject));
        return e && !e->queryMoved && Wants(*e);
    }
    bool Wants(const PhysicsBody& e) const {
        if (e.kind() == PhysicsBody::Kind::Body) {
            // A body's hits are kept by the layer of the collider hit (Accepts): one with no
            // collider on the mask's layers has nothing to report, and its shapes go untested.
            for (const Collider* c : e.children())
                if (InMask(mask_, c->sceneObject().layer())) return true;
            return false;
        }
        if (triggers_ == TriggerQuery::Ignore && e.kind() == PhysicsBody::Kind::Trigger) return false;
        return InMask(mask_, e.owner().layer());
    }
    void TestMoved(const std::vector<PhysicsBody*>& moved, const btVector3& from, const btVector3& to) {
        if (moved.empty()) return;
        const btTransform fromPose(btQuaternion::getIdentity(), from), toPose(btQuaternion::getIdentity(), to);
        for (PhysicsBody* e : moved) {
            btScalar reach = 1;
            btVector3 normal;
            if (!btRayAabb(from, to, e->queryMin, e->queryMax, reach, normal) || !Wants(*e)) continue;
            btCollisionWorld::rayTestSingle(fromPose, toPose, &e->object(), e->object().getCollisionShape(),
                                            e->queryPose, *this);
        }
    }
    static Collider* ColliderOf(const btCollisionWorld::LocalRayResult& r) {
        const PhysicsBody* e = EntryOf(r.m_collisionObject);
        const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        return e ? e->ColliderAt(child) : nullptr;
    }
    bool Accepts(const btCollisionWorld::LocalRayResult& r) const {
        const PhysicsBody* e = EntryOf(r.m_collisionObject);
        if (!e || e->kind() != PhysicsBody::Kind::Body) return true;
        const Collider* c = ColliderOf(r);
        return c && InMask(mask_, c->sceneObject().layer());
    }
    int mask_;
    TriggerQuery triggers_;
};

struct ClosestRay : FilteredRay<btCollisionWorld::ClosestRayResultCallback> {
    using FilteredRay::FilteredRay;
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        if (!Accepts(r)) return m_closestHitFraction;
        collider = ColliderOf(r);
        return ClosestRayResultCallback::addSingleResult(r, normalInWorld);
    }
    Collider* collider = nullptr;
};

struct AllRays : FilteredRay<btCollisionWorld::AllHitsRayResultCallback> {
    using FilteredRay::FilteredRay;
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        if (!Accepts(r)) return m_closestHitFraction;
        colliders.push_back(ColliderOf(r));
        return AllHitsRayResultCallback::addSingleResult(r, normalInWorld);
    }
    // What the constructor sets, with the lists emptied but not freed.
    void Reset(const btVector3& from, const btVector3& to, int mask, TriggerQuery triggers) {
        m_closestHitFraction = btScalar(1.);
        m_collisionObject = nullptr;
        m_rayFromWorld = from;
        m_rayToWorld = to;
        m_collisionObjects.resize(0);
        m_hitNormalWorld.resize(0);
        m_hitPointWorld.resize(0);
        m_hitFractions.resize(0);
        colliders.clear();
        mask_ = mask;
        triggers_ = triggers;
    }
    std::vector<Collider*> colliders;
};

}  // namespace

std::optional<RaycastHit> PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                                                int layerMask, TriggerQuery triggers) {
    const float len = glm::length(direction);
    if (len < 1e-8f || !(maxDistance > 0)) return std::nullopt;
    impl_->PrepareQuery();
    const float dist = std::min(maxDistance, kInfiniteRay);
    const Vec3 dir = direction / len;
    const btVector3 from = ToBt(origin), to = ToBt(origin + dir * dist);
    ClosestRay cb(from, to, layerMask, triggers);
    impl_->dynamics->rayTest(from, to, cb);
    cb.TestMoved(impl_->MovedNear(from, to), from, to);
    if (!cb.hasHit() || !cb.collider) return std::nullopt;
    return RaycastHit{cb.collider, FromBt(cb.m_hitPointWorld), glm::normalize(FromBt(cb.m_hitNormalWorld)),
                      cb.m_closestHitFraction * dist};
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance,
                                                 int layerMask, TriggerQuery triggers) {
    std::vector<RaycastHit> out;
    RaycastAll(origin, direction, maxDistance, layerMask, out, triggers);
    return out;
}

void PhysicsWorld::RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance, int layerMask,
                              std::vector<RaycastHit>& out, TriggerQuery triggers) {
    out.clear();
    const float len = glm::length(direction);
    if (len < 1e-8f || !(maxDistance > 0)) return;
    impl_->PrepareQuery();
    const float dist = std::min(maxDistance, kInfiniteRay);
    const Vec3 dir = direction / len;
    const btVector3 from = ToBt(origin), to = ToBt(origin + dir * dist);
    // One callback whose lists keep their storage: set up as a new one would be.
    static thread_local AllRays cb(from, to, layerMask, triggers);
    cb.Reset(from, to, layerMask, triggers);
    impl_->dynamics->rayTest(from, to, cb);
    cb.TestMoved(impl_->MovedNear(from, to), from, to);
    for (int i = 0; i < cb.m_hitFractions.size(); ++i) {
        Collider* c = cb.colliders[static_cast<std::size_t>(i)];
        if (!c) continue;
        const RaycastHit hit{c, FromBt(cb.m_hitPointWorld[i]), glm::normalize(FromBt(cb.m_hitNormalWorld[i])),
                             cb.m_hitFractions[i] * dist};
        auto same = std::find_if(out.begin(), out.end(), [c](const RaycastHit& h) { return h.collider == c; });
        if (same == out.end()) out.push_back(hit);
        else if (hit.distance < same->distance) *same = hit;
    }
    std::sort(out.begin(), out.end(), [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
}

// ---- membership

void PhysicsWorld::AddCollider(Collider& c) {
    if (!impl_->registered.emplace(&c, ++impl_->registrations).second) return;
    impl_->pendingColliders.push_back(&c);
}

void PhysicsWorld::RemoveCollider(Collider& c) {
    if (!impl_->registered.erase(&c)) return;
    impl_->Depart(c, Impl::Departure::SwitchedOff);
    std::erase(impl_->pendingColliders, &c);
    impl_->ForgetTriggerPairs(&c);
    if (impl_->standalone.count(&c)) {
        impl_->RemoveStandalone(c);
        return;
    }
    for (PhysicsBody* b : impl_->bodyOrder)
        if (std::find(b->children().begin(), b->children().end(), &c) != b->children().end()) {
            impl_->RebuildBody(*b);
            return;
        }
}

void PhysicsWorld::RefreshCollider(Collider& c) {
    if (!impl_->registered.count(&c)) return;
    RemoveCollider(c);
    AddCollider(c);
    impl_->Flush();
}

void PhysicsWorld::AddBody(Rigidbody& rb) {
    if (impl_->bodies.count(&rb)) {
        if (std::find(impl_->pendingSettings.begin(), impl_->pendingSettings.end(), &rb) == impl_->pendingSettings.end())
            impl_->pendingSettings.push_back(&rb);
    } else if (std::find(impl_->pendingBodies.begin(), impl_->pendingBodies.end(), &rb) == impl_->pendingBodies.end()) {
        impl_->pendingBodies.push_back(&rb);
    }
}

void PhysicsWorld::RemoveBody(Rigidbody& rb) {
    std::erase(impl_->pendingBodies, &rb);
    std::erase(impl_->pendingSettings, &rb);
    auto it = impl_->bodies.find(&rb);
    if (it == impl_->bodies.end()) return;
    impl_->Depart(rb, Impl::Departure::SwitchedOff);
    PhysicsBody& b = *it->second;
    impl_->DisconnectBody(b);
    impl_->RemoveObject(b);
    const std::vector<Collider*> parts = b.children();
    impl_->Unlist(b);
    std::erase(impl_->bodyOrder, &b);
    rb.body_ = nullptr;
    impl_->bodies.erase(it);
    // Its colliders stay in the world as static ones (or join a body further up).
    for (Collider* c : parts) {
        if (!impl_->registered.count(c)) continue;
        if (Rigidbody* up = impl_->BodyOwnerOf(*c)) impl_->RebuildBody(*impl_->bodies[up]);
        else impl_->AddStandalone(*c);
    }
    impl_->RefreshTriggerFamilies();
}

void PhysicsWorld::Flush() { impl_->Flush(); }

void PhysicsWorld::Forget(const Component& c) { impl_->Depart(c, Impl::Departure::Freed); }

void PhysicsWorld::AddJoint(Joint& j) {
    if (std::find(impl_->joints.begin(), impl_->joints.end(), &j) == impl_->joints.end()) impl_->joints.push_back(&j);
    impl_->TryConnect(j);
}

void PhysicsWorld::RemoveJoint(Joint& j) {
    impl_->Disconnect(j);
    std::erase(impl_->joints, &j);
}

bool PhysicsWorld::HasJoint(const Joint& j) const {
    impl_->Flush();
    return impl_->constraints.count(&j) > 0;
}

}  // namespace engine
