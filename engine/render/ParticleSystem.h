#pragma once
#include <span>
#include <vector>

#include "engine/render/ParticleModules.h"
#include "engine/render/Renderer.h"

namespace engine {

class PhysicsWorld;

// Emits and moves particles in world space, once per frame with the scaled frame time. A
// cycle lasts `duration`; a looping system starts the next one, another stops emitting at its
// end and is playing until its last particle dies. With playOnAwake it plays whenever its
// object becomes active. Particles already emitted live on after Stop.
class ParticleSystem : public Renderer {
public:
    float duration = 5;
    bool loop = true;
    bool playOnAwake = true;
    float startLifetime = 5;
    float startSpeed = 5;
    float startSize = 1;
    Color startColor = Color::White();
    float gravityModifier = 0;  // times the world gravity (0, -9.81, 0)
    // Times the frame time the particles live by; 0 holds them still as they are (particles
    // that are set, not emitted, such as splats, then cost nothing per frame).
    float simulationSpeed = 1;
    int maxParticles = 1000;
    ParticleEmission emission;
    ParticleShape shape;
    ParticleColorOverLifetime colorOverLifetime;
    ParticleCollision collision;
    ParticleRenderMode renderMode = ParticleRenderMode::Billboard;

    static void DeclareFields(FieldList<Component>& f);

    // With children: every particle system in the active hierarchy below as well.
    void Play(bool withChildren = true);
    void Stop(bool withChildren = true, bool clear = false);
    void Clear(bool withChildren = true);
    // Emits `count` particles at once, playing or not (up to maxParticles).
    void Emit(int count);

    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return emitting_; }
    bool isStopped() const { return !playing_; }
    float cycleTime() const { return time_; }  // seconds into the current cycle
    int particleCount() const { return static_cast<int>(particles_.size()); }

    const std::vector<Particle>& GetParticles() const { return particles_; }
    // Replaces the live particles (those beyond maxParticles are dropped, dead ones removed).
    void SetParticles(std::vector<Particle> particles);
    // The same from a caller's own array, reusing this system's storage.
    void SetParticles(std::span<const Particle> particles);

    // The collisions of the last step between this system's particles and `other` (the object
    // of the collider's body, or of the collider when it has none), in particle order. Fills
    // `events` (cleared first) and returns how many there are.
    int GetCollisionEvents(const SceneObject& other, std::vector<ParticleCollisionEvent>& events) const;

    // Advances by `dt` seconds; the frame does this in Update, with the frame time times
    // simulationSpeed.
    void Simulate(float dt);

    // A particle of this system touched `other`. With collision messages on, calls
    // OnParticleCollision(this object) on the components of `other` and
    // OnParticleCollision(other) on those of this object. Simulate calls it once per object hit.
    void ReportCollision(SceneObject& other);

    void OnEnable() override;
    void Update() override;
    Bounds bounds() const override;

private:
    struct Contact {
        SceneObject* other;
        ParticleCollisionEvent event;
    };
    std::vector<ParticleSystem*> Targets(bool withChildren);
    void ResolveCollisionMask();
    bool Collide(Particle& p, const Vec3& from, PhysicsWorld& physics);
    void ReportContacts();
    void EmitOne();
    void UpdateColor(Particle& p) const;
    std::vector<Particle> particles_;
    std::vector<Contact> contacts_;  // of the last step; kept to reuse its storage
    int collisionMask_ = 0;
    bool collisionMaskResolved_ = false;
    float time_ = 0;
    float emitDebt_ = 0;
    bool playing_ = false;
    bool emitting_ = false;
};

}  // namespace engine
