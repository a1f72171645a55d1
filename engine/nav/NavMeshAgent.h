#pragma once
#include <cstdint>
#include <vector>

#include "engine/nav/NavMeshPath.h"
#include "engine/scene/Component.h"

namespace engine {

// Walks its object over the navigation mesh towards a destination, once per fixed step:
// accelerates up to `speed`, turns to face where it goes, brakes to stop within
// `stoppingDistance`. Enabling it places it on the mesh under its object; a stopped agent
// (isStopped) keeps its path and destination and slows to a halt. On an object with a
// non-kinematic Rigidbody the agent owns the body's height: it clears the body's vertical
// velocity every step, so gravity never builds up against the mesh.
class NavMeshAgent : public Component {
public:
    float speed = 3.5f;
    float angularSpeed = 360;  // degrees per second
    float acceleration = 8;
    float stoppingDistance = 0;
    float radius = 0.5f;
    float height = 2;
    float baseOffset = 0;  // the object stands this far above the mesh
    bool autoBraking = true;
    bool updateRotation = true;

    static void DeclareFields(FieldList<Component>& f) {
        Component::DeclareFields(f);
        f.Add("speed", &NavMeshAgent::speed).Add("angularSpeed", &NavMeshAgent::angularSpeed)
            .Add("acceleration", &NavMeshAgent::acceleration).Add("stoppingDistance", &NavMeshAgent::stoppingDistance)
            .Add("radius", &NavMeshAgent::radius).Add("height", &NavMeshAgent::height)
            .Add("baseOffset", &NavMeshAgent::baseOffset).Add("autoBraking", &NavMeshAgent::autoBraking)
            .Add("updateRotation", &NavMeshAgent::updateRotation);
    }

    // False when the point is not near any mesh (the agent then keeps what it had).
    bool SetDestination(const Vec3& target);
    const Vec3& destination() const { return destination_; }
    bool hasPath() const { return !path_.corners.empty(); }
    NavMeshPathStatus pathStatus() const { return path_.status; }
    const std::vector<Vec3>& pathCorners() const { return path_.corners; }
    float remainingDistance() const;
    void ResetPath();

    bool isStopped() const { return stopped_; }
    void SetIsStopped(bool stopped) { stopped_ = stopped; }
    void Stop() { stopped_ = true; }
    void Resume() { stopped_ = false; }

    // Places the agent (and its object) at the mesh point nearest to `position` at once.
    bool Warp(const Vec3& position);
    bool isOnNavMesh() const { return polygon_ != 0; }
    const Vec3& velocity() const { return velocity_; }
    Vec3 forward() const;  // the horizontal direction the agent faces

    void OnEnable() override;
    void OnDisable() override;

    // One step of walking (called by the NavMeshSystem).
    void Step(float dt);
    // The data set `meshId` (0: every set) went away.
    void LoseMesh(int meshId);

private:
    bool Snap(const Vec3& position);
    void HoldBodyLevel();
    Vec3 Feet() const;  // the object's position less baseOffset: where it meets the mesh
    void Replan();

    Vec3 destination_{0};
    bool hasDestination_ = false;
    bool stopped_ = false;
    NavMeshPath path_;
    std::size_t corner_ = 0;  // the corner it walks towards
    float replanTimer_ = 0;
    Vec3 velocity_{0};
    Vec3 position_{0};  // on the mesh
    Vec3 placed_{0};    // where it last put its object
    std::uint64_t polygon_ = 0;
    int meshId_ = 0;
    bool warnedOffMesh_ = false;
};

}  // namespace engine
