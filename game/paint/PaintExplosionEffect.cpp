#include "game/paint/PaintExplosionEffect.h"

#include <vector>

#include "engine/core/Log.h"
#include "engine/render/Gradient.h"
#include "engine/render/ParticleSystem.h"
#include "game/paint/ParticleLauncher.h"
#include "game/paint/SplatOnCollision.h"

namespace game {

void PaintExplosionEffect::DeclareFields(engine::FieldList<engine::Component>& f) {
    Component::DeclareFields(f);
    f.Add("explosionWater", &PaintExplosionEffect::explosionWater)
        .Add("splash", &PaintExplosionEffect::splash)
        .Add("liquidTrail", &PaintExplosionEffect::liquidTrail);
}

namespace {

void Recolor(engine::ParticleSystem& system, const engine::Color& color, const engine::Component& owner) {
    if (system.colorOverLifetime.gradient.colorKeys.size() < 2) {
        // The template is broken; say where instead of reading past its keys.
        engine::Log::Error("PaintExplosionEffect on '" + owner.sceneObject().name() + "': the colour over lifetime of '" +
                           system.sceneObject().name() + "' needs at least two colour keys");
        return;
    }
    // The first key stays, the second takes the paint and any later ones go: changed in place,
    // so recolouring a fresh copy takes no new room.
    engine::Gradient& target = system.colorOverLifetime.gradient;
    target.colorKeys.resize(2);
    target.colorKeys[1].color = color;
}

// The template's splat colours are shades of white: tinted, they become shades of the paint.
void Tint(engine::Gradient& g, const engine::Color& color) {
    // An empty gradient gets a white key, which the loop turns into the plain paint colour. A 0.5
    // grey key with paint (1, 0.4, 0) becomes (0.5, 0.2, 0), its alpha unchanged.
    if (g.colorKeys.empty()) g.colorKeys.push_back({engine::Color::White(), 0});
    for (auto& key : g.colorKeys)
        key.color = {key.color.r * color.r, key.color.g * color.g, key.color.b * color.b, key.color.a};
}

}  // namespace

void PaintExplosionEffect::SetColor(const engine::Color& color) {
    for (auto* ref : {&explosionWater, &splash, &liquidTrail})
        if (*ref) Recolor(**ref, color, *this);
    // The splats its drops leave are the same paint.
    // The lists are kept between calls (the game runs on one thread), so a hit allocates none.
    static std::vector<SplatOnCollision*> splats;
    static std::vector<ParticleLauncher*> launchers;
    splats.clear();
    launchers.clear();
    sceneObject().GetComponentsInChildren(splats, true);
    sceneObject().GetComponentsInChildren(launchers, true);
    for (auto* splat : splats) Tint(splat->particleColorGradient, color);
    for (auto* launcher : launchers) Tint(launcher->particleColorGradient, color);
}

}  // namespace game

SPLAT_COMPONENT(game::PaintExplosionEffect)
