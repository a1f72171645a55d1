#pragma once
#include <vector>

#include "engine/render/ParticleModules.h"
#include "engine/scene/World.h"
#include "game/paint/ParticleDecalData.h"

namespace engine {
class ParticleSystem;
}

namespace game {

// The splats left by paint particles, drawn by the particle system on the pool's own object
// (flat particles). A ring of maxDecals splats: once full, each new splat replaces the oldest.
// The pool is ready as soon as it exists, and starts again empty whenever it is disabled.
class ParticleDecalPool : public engine::Component {
public:
    int maxDecals = 100;
    float decalSizeMin = 0.5f;
    float decalSizeMax = 1.5f;

    static void DeclareFields(engine::FieldList<engine::Component>& f);
    // The first enabled pool of a world, for effects copied from templates that cannot name
    // one; none when the scene has no pool.
    static ParticleDecalPool* InWorld(const engine::World& world);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    void Init();
    // One splat at the collision, coloured from `colorGradient`, then every splat redrawn.
    void ParticleHit(const engine::ParticleCollisionEvent& event, const engine::Gradient& colorGradient);

    int ParticleDecalDataIndex() const { return particleDecalDataIndex; }
    const std::vector<ParticleDecalData>& ParticleData() const { return particleData; }
    engine::ParticleSystem* DecalParticleSystem() const { return decalParticleSystem.Get(); }

private:
    void SetParticleData(const engine::ParticleCollisionEvent& event, const engine::Gradient& colorGradient);
    void DisplayParticles();
    engine::Ref<engine::ParticleSystem> decalParticleSystem;
    int particleDecalDataIndex = 0;
    std::vector<ParticleDecalData> particleData;
    std::vector<engine::Particle> particles;
};

}  // namespace game
