#pragma once
#include <vector>

#include "engine/render/Gradient.h"
#include "engine/render/ParticleModules.h"
#include "engine/scene/World.h"

namespace engine {
class ParticleSystem;
}

namespace game {

class CharacterView;
class ParticleDecalPool;

// Fires paint particles. Where one lands it leaves a splat, bursts a few splatter drops and,
// on a character, costs it a life; the launcher then goes 0.1 s later. Put it on the object of
// the particle system it fires, whose collisions report to it.
class ParticleLauncher : public engine::Component {
public:
    engine::Ref<engine::ParticleSystem> particleLauncher;
    engine::Ref<engine::ParticleSystem> splatterParticles;
    engine::Gradient particleColorGradient;
    engine::Ref<ParticleDecalPool> splatDecalPool;

    static void DeclareFields(engine::FieldList<engine::Component>& f);

    void OnEnable() override;
    void OnParticleCollision(engine::SceneObject& other) override;
    // One paint particle in a colour from the gradient.
    void GenerateParticle();

private:
    void EmitAtLocation(const engine::ParticleCollisionEvent& event);
    std::vector<engine::ParticleCollisionEvent> collisionEvents;
    // Each character loses one life to a launcher at most, however often its drops touch it.
    std::vector<engine::Ref<CharacterView>> damaged_;
    bool destroyScheduled_ = false;
};

}  // namespace game
