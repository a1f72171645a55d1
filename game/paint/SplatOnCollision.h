#pragma once
#include <vector>

#include "engine/render/Gradient.h"
#include "engine/render/ParticleModules.h"
#include "engine/scene/World.h"

namespace engine {
class ParticleSystem;
}

namespace game {

class ParticleDecalPool;

// Turns the landings of a splatter system's drops into splats. A template copied into scenes
// cannot name the scene's pool: with no pool set it uses the scene's own, found at its first
// landing (and leaves no splats where the scene has none).
class SplatOnCollision : public engine::Component {
public:
    engine::Ref<engine::ParticleSystem> particleLauncher;
    engine::Gradient particleColorGradient;
    engine::Ref<ParticleDecalPool> dropletDecalPool;

    static void DeclareFields(engine::FieldList<engine::Component>& f);

    void OnEnable() override;
    void OnParticleCollision(engine::SceneObject& other) override;

private:
    std::vector<engine::ParticleCollisionEvent> collisionEvents;
};

}  // namespace game
