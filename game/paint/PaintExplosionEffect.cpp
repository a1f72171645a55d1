/*
 * Recolours a paint splash and the splats it will leave. SetColor handles two kinds of gradient
 * differently: in the particle systems Recolor replaces the second colour key, while in the splat
 * and launcher components below the object Tint multiplies every key by the paint. Because tinting
 * builds on the colours already there, SetColor is meant for a fresh copy of the template, once.
 */
#include "game/paint/PaintExplosionEffect.h"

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
    const engine::Gradient& g = system.colorOverLifetime.gradient;
    if (g.colorKeys.size() < 2) {
        // The template is broken; say where instead of reading past its keys.
        engine::Log::Error("PaintExplosionEffect on '" + owner.sceneObject().name() + "': the colour over lifetime of '" +
                           system.sceneObject().name() + "' needs at least two colour keys");
        return;
    }
    engine::Gradient n;
    // Exactly two colour keys remain: the first untouched, the second in the paint colour at its
    // old time. Any further keys are dropped, or the colour would drift away from the paint again.
    n.colorKeys = {g.colorKeys[0], {color, g.colorKeys[1].time}};
    n.alphaKeys = g.alphaKeys;
    // g refers to this same gradient, so the new one has to be complete before it is assigned.
    system.colorOverLifetime.gradient = n;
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
    for (auto* splat : sceneObject().GetComponentsInChildren<SplatOnCollision>(true)) Tint(splat->particleColorGradient, color);
    for (auto* launcher : sceneObject().GetComponentsInChildren<ParticleLauncher>(true))
        Tint(launcher->particleColorGradient, color);
}

}  // namespace game

SPLAT_COMPONENT(game::PaintExplosionEffect)
