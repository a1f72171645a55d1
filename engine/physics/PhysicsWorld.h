#pragma once
#include <chrono>
#include <initializer_list>
#include <limits>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/physics/RaycastHit.h"
#include "engine/scene/World.h"

class btDiscreteDynamicsWorld;

namespace engine {

class Collider;
class Joint;
class Rigidbody;

// The Bullet simulation of one world: stepped once per fixed step (after FixedUpdate), then
// reports new contacts (OnCollisionEnter, OnTriggerEnter) to the components of both objects.
// An object destroyed by a callback of the report still hears the rest of that step's contacts
// (it leaves at the end of the frame); one switched off (deactivated, or its body or collider
// disabled) hears no more of them, except the other side of the contact being reported.
// Layers and the collision matrix come from the project settings. Colliders and bodies find
// it through Of(), which creates it when a world has none, so scenes need no set-up.
class PhysicsWorld : public WorldSystem {
public:
    explicit PhysicsWorld(World& world);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    static PhysicsWorld& Of(World& world);

    Vec3 gravity() const;
    void SetGravity(const Vec3& g);

    // The closest hit along the ray within maxDistance on the layers in layerMask.
    std::optional<RaycastHit> Raycast(const Vec3& origin, const Vec3& direction,
                                      float maxDistance = std::numeric_limits<float>::infinity(),
                                      int layerMask = kAllLayers, TriggerQuery triggers = TriggerQuery::Collide);
    // Every collider the ray meets (each once, at its nearest point), nearest first.
    std::vector<RaycastHit> RaycastAll(const Vec3& origin, const Vec3& direction,
                                       float maxDistance = std::numeric_limits<float>::infinity(),
                                       int layerMask = kAllLayers, TriggerQuery triggers = TriggerQuery::Collide);
    // The same into `out`, which is emptied first and keeps its storage from call to call.
    void RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance, int layerMask,
                    std::vector<RaycastHit>& out, TriggerQuery triggers = TriggerQuery::Collide);

    // Layer numbers and masks by the project's layer names; an unknown name is -1 / no bit.
    int NameToLayer(std::string_view name) const;
    int GetMask(std::initializer_list<std::string_view> names) const;
    bool LayersCollide(int layerA, int layerB) const;
    void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);

    // Pushes every transform changed by game code into the simulation now (each step does it
    // first). Queries need no call: they look at what game code moved where its transform is,
    // as of the frame's first query (or the last SyncTransforms), and never change what the
    // next step does.
    void SyncTransforms();

    void FixedStep(float dt) override;

    // The Bullet world itself, for tools and benchmarks that compare against it.
    btDiscreteDynamicsWorld& bulletWorld();
    // Wall time spent inside Bullet's own step (stepSimulation) since this world was made, for
    // benchmarks that weigh a whole frame against its physics. Never read by play.
    std::chrono::steady_clock::duration bulletStepTime() const;

    // ---- for the physics components
    // Makes the Bullet objects of components that came to life since the last step.
    void Flush();
    void AddCollider(Collider& c);
    void RemoveCollider(Collider& c);
    void RefreshCollider(Collider& c);
    void AddBody(Rigidbody& rb);
    void RemoveBody(Rigidbody& rb);
    // A body or collider is about to be freed (OnDestroy): a contact report under way must not
    // touch it again.
    void Forget(const Component& c);
    void AddJoint(Joint& j);
    void RemoveJoint(Joint& j);
    bool HasJoint(const Joint& j) const;  // flushes first

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
