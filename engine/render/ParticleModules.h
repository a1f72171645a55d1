#pragma once
// The settings groups of a particle system and the particle itself. Each group is a record
// that scene data writes as a nested object ({"emission": {"rateOverTime": 20}}).
#include <string>
#include <vector>

#include "engine/core/Enum.h"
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
    Vec3 rotation3D{0};  // Euler angles in degrees; only flat particles are drawn turned by it
    float age() const { return startLifetime - remainingLifetime; }
};

// How a system's particles face: towards the camera, or flat in the plane of their own
// rotation (its x and y axes; its forward is the quad's normal), as splats lying on a surface.
enum class ParticleRenderMode { Billboard, Flat };

class Collider;
class SceneObject;

// One particle meeting a collider in the last simulation step. The collider pointer is valid
// during the collision callback only (the object it belongs to may be destroyed after it).
struct ParticleCollisionEvent {
    Vec3 intersection{0};  // world point where the particle met the surface
    Vec3 normal{0};        // the surface's normal there, towards the side the particle came from
    Vec3 velocity{0};      // the particle's velocity just before it hit
    Collider* collider = nullptr;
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

// Particles that collide meet the world's colliders (not triggers) on the named layers, each
// along the segment it moved in the step (a ray from its last to its new position). On a hit it
// stops at the surface, bounces back with `bounce` of its speed towards the surface, loses
// `dampen` of its whole speed and `lifetimeLoss` of its start lifetime (1: it dies there).
// With collision messages on, the components of both objects hear OnParticleCollision.
struct ParticleCollision {
    bool enabled = false;
    bool sendCollisionMessages = false;
    std::vector<std::string> collidesWith;  // layer names; empty: every layer
    float bounce = 0;
    float dampen = 0;
    float lifetimeLoss = 0;
    static void DeclareFields(FieldList<ParticleCollision>& f) {
        f.Add("enabled", &ParticleCollision::enabled)
            .Add("sendCollisionMessages", &ParticleCollision::sendCollisionMessages)
            .Add("collidesWith", &ParticleCollision::collidesWith)
            .Add("bounce", &ParticleCollision::bounce)
            .Add("dampen", &ParticleCollision::dampen)
            .Add("lifetimeLoss", &ParticleCollision::lifetimeLoss);
    }
};

}  // namespace engine

template <>
struct engine::EnumTable<engine::ParticleRenderMode> {
    static constexpr EnumEntry<ParticleRenderMode> entries[] = {{"Billboard", ParticleRenderMode::Billboard},
                                                                {"Flat", ParticleRenderMode::Flat}};
};
