#pragma once
#include <vector>

#include "engine/render/ParticleModules.h"
#include "engine/render/Renderer.h"

namespace engine {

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
    int maxParticles = 1000;
    ParticleEmission emission;
    ParticleShape shape;
    ParticleColorOverLifetime colorOverLifetime;
    ParticleCollision collision;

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

    // Advances by `dt` seconds; the frame does this in Update.
    void Simulate(float dt);

    // Contact hook for the physics module: a particle of this system touched `other`. With
    // collision messages on, calls OnParticleCollision(this object) on the components of
    // `other` and OnParticleCollision(other) on those of this object.
    void ReportCollision(SceneObject& other);

    void OnEnable() override;
    void Update() override;
    Bounds bounds() const override;

private:
    std::vector<ParticleSystem*> Targets(bool withChildren);
    void EmitOne();
    void UpdateColor(Particle& p) const;
    std::vector<Particle> particles_;
    float time_ = 0;
    float emitDebt_ = 0;
    bool playing_ = false;
    bool emitting_ = false;
};

}  // namespace engine
