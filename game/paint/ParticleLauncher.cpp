/*
 * Emits paint particles and handles their landings. GenerateParticle fires one; when particles hit
 * an object, OnParticleCollision collects the contacts, passes each to the decal pool and the
 * splatter system, damages a character that was hit, and schedules the launcher's own removal.
 * Since removal is delayed, more landings can arrive in between, and damaged_ and
 * destroyScheduled_ keep those from repeating the damage or the scheduling.
 */
#include "game/paint/ParticleLauncher.h"

#include <algorithm>

#include "engine/render/ParticleSystem.h"
#include "game/characters/CharacterView.h"
#include "game/paint/ParticleDecalPool.h"

namespace game {

namespace {
constexpr float kLauncherDestroyDelay = 0.1f;
// A starting capacity, not a limit: the vector grows if one landing brings more events.
constexpr std::size_t kLauncherEventsReserved = 16;
}  // namespace

void ParticleLauncher::DeclareFields(engine::FieldList<engine::Component>& f) {
    Component::DeclareFields(f);
    f.Add("particleLauncher", &ParticleLauncher::particleLauncher)
        .Add("splatterParticles", &ParticleLauncher::splatterParticles)
        .Add("particleColorGradient", &ParticleLauncher::particleColorGradient)
        .Add("splatDecalPool", &ParticleLauncher::splatDecalPool);
}

void ParticleLauncher::OnEnable() {
    // Storage for the events of a landing, kept across re-enabling (a second reserve is free).
    collisionEvents.reserve(kLauncherEventsReserved);
}

void ParticleLauncher::OnParticleCollision(engine::SceneObject& other) {
    // The same callback hears other systems' drops landing on this object: only its own count.
    if (!particleLauncher || particleLauncher->GetCollisionEvents(other, collisionEvents) == 0) return;
    for (const engine::ParticleCollisionEvent& event : collisionEvents) {
        // The pool is optional; without one the landing still throws its splatter drop.
        if (splatDecalPool) splatDecalPool->ParticleHit(event, particleColorGradient);
        EmitAtLocation(event);
    }
    if (other.CompareTag("Character")) {
        auto* view = other.GetComponent<CharacterView>();
        if (!view) return;
        // Compared by character rather than by launcher, so two characters hit within the delay
        // lose a life each, while a second drop on the first costs nothing.
        const bool again = std::any_of(damaged_.begin(), damaged_.end(), [view](const auto& d) { return d.Get() == view; });
        if (!again) {
            damaged_.emplace_back(view);
            view->Damage();
        }
    }
    // The first landing fixes the moment of removal; later ones do not ask for another.
    if (destroyScheduled_) return;
    destroyScheduled_ = true;
    world().Destroy(sceneObject(), kLauncherDestroyDelay);
}

void ParticleLauncher::EmitAtLocation(const engine::ParticleCollisionEvent& event) {
    if (!splatterParticles) return;
    // The splatter system itself is moved to the contact and turned along the surface normal
    // before emitting, so one system serves every contact in turn, one drop for each.
    engine::Transform& t = splatterParticles->transform();
    t.SetPosition(event.intersection);
    t.SetRotation(engine::math::LookRotation(event.normal));
    splatterParticles->startColor = particleColorGradient.Evaluate(world().random().Range(0.0f, 1.0f));
    splatterParticles->Emit(1);
}

void ParticleLauncher::GenerateParticle() {
    if (!particleLauncher) return;
    // The colour is picked anew for each shot and has to be set before Emit, which creates the
    // particle.
    particleLauncher->startColor = particleColorGradient.Evaluate(world().random().Range(0.0f, 1.0f));
    particleLauncher->Emit(1);
}

}  // namespace game

SPLAT_COMPONENT(game::ParticleLauncher)
