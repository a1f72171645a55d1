/*
 * Passes each landing of a particle system's drops to a decal pool, which draws the splats. The
 * pool is looked up in the world at the first real landing if none was set, then kept for later
 * ones.
 */
#include "game/paint/SplatOnCollision.h"

#include "engine/render/ParticleSystem.h"
#include "game/paint/ParticleDecalPool.h"

namespace game {

namespace {
constexpr std::size_t kSplatEventsReserved = 16;
}

void SplatOnCollision::DeclareFields(engine::FieldList<engine::Component>& f) {
    Component::DeclareFields(f);
    f.Add("particleLauncher", &SplatOnCollision::particleLauncher)
        .Add("particleColorGradient", &SplatOnCollision::particleColorGradient)
        .Add("dropletDecalPool", &SplatOnCollision::dropletDecalPool);
}

void SplatOnCollision::OnEnable() {
    // Storage for the events of a landing, kept across re-enabling (a second reserve is free).
    collisionEvents.reserve(kSplatEventsReserved);
}

void SplatOnCollision::OnParticleCollision(engine::SceneObject& other) {
    // Checked before the pool lookup, so collisions that bring no events from this system cost no
    // search.
    if (!particleLauncher || particleLauncher->GetCollisionEvents(other, collisionEvents) == 0) return;
    if (!dropletDecalPool) dropletDecalPool = ParticleDecalPool::InWorld(world());
    // Nothing is remembered about a failed lookup, so a pool enabled later is found at the next
    // landing.
    if (!dropletDecalPool) return;
    for (const engine::ParticleCollisionEvent& event : collisionEvents) dropletDecalPool->ParticleHit(event, particleColorGradient);
}

}  // namespace game

SPLAT_COMPONENT(game::SplatOnCollision)
