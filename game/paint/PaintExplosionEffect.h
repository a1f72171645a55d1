#pragma once
#include "engine/scene/World.h"

namespace engine {
class ParticleSystem;
}

namespace game {

// Gives a paint splash its thrower's colour: the end colour of each particle system's
// colour-over-lifetime gradient becomes the paint colour, keeping the start colour, the timing
// and the fade-out of the template. The splats its drops leave take the same colour.
class PaintExplosionEffect : public engine::Component {
public:
    engine::Ref<engine::ParticleSystem> explosionWater;  // optional
    engine::Ref<engine::ParticleSystem> splash;          // optional
    engine::Ref<engine::ParticleSystem> liquidTrail;     // optional

    static void DeclareFields(engine::FieldList<engine::Component>& f);
    void SetColor(const engine::Color& color);
};

}  // namespace game
