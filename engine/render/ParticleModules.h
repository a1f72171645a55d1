#pragma once
// The settings groups of a particle system and the particle itself. Each group is a record
// that scene data writes as a nested object ({"emission": {"rateOverTime": 20}}).
#include <vector>

#include "engine/core/FieldList.h"
#include "engine/render/Gradient.h"

namespace engine {

struct Particle {
    Vec3 position{0};
    Vec3 velocity{0};
    Color startColor = Color::White();
    Color color = Color::White();  // startColor times colour over lifetime, updated each step
    float startSize = 1;
    float size = 1;
    float startLifetime = 1;
    float remainingLifetime = 1;
    float age() const { return startLifetime - remainingLifetime; }
};

struct ParticleBurst {
    float time = 0;  // seconds into each cycle
    int count = 1;
    static void DeclareFields(FieldList<ParticleBurst>& f) {
        f.Add("time", &ParticleBurst::time).Add("count", &ParticleBurst::count);
    }
};

struct ParticleEmission {
    bool enabled = true;
    float rateOverTime = 10;  // particles per second while emitting
    std::vector<ParticleBurst> bursts;
    static void DeclareFields(FieldList<ParticleEmission>& f) {
        f.Add("enabled", &ParticleEmission::enabled)
            .Add("rateOverTime", &ParticleEmission::rateOverTime)
            .Add("bursts", &ParticleEmission::bursts);
    }
};

// A cone around the object's forward axis: particles start within `radius` of the object and
// fly out within `angle` degrees of forward. Angle 180 is a sphere.
struct ParticleShape {
    float angle = 25;
    float radius = 0;
    static void DeclareFields(FieldList<ParticleShape>& f) {
        f.Add("angle", &ParticleShape::angle).Add("radius", &ParticleShape::radius);
    }
};

struct ParticleColorOverLifetime {
    bool enabled = false;
    Gradient gradient;  // times the start colour, along each particle's life
    static void DeclareFields(FieldList<ParticleColorOverLifetime>& f) {
        f.Add("enabled", &ParticleColorOverLifetime::enabled).Add("gradient", &ParticleColorOverLifetime::gradient);
    }
};

// Whether particles collide and report it. The physics module finds the contacts and calls
// ParticleSystem::ReportCollision; this record only says whether to.
struct ParticleCollision {
    bool enabled = false;
    bool sendCollisionMessages = false;
    static void DeclareFields(FieldList<ParticleCollision>& f) {
        f.Add("enabled", &ParticleCollision::enabled).Add("sendCollisionMessages", &ParticleCollision::sendCollisionMessages);
    }
};

}  // namespace engine
