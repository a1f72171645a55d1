#include "game/paint/ParticleDecalPool.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/TreePrinter.h"

namespace game {

using engine::Color;

namespace {

// The enabled pools of one world, so that a splash copied many times a match finds its pool
// without walking the scene.
class DecalPools : public engine::WorldSystem {
public:
    std::vector<ParticleDecalPool*> pools;
    // After the frame's last changes (the camera's covers are hidden once it is placed), before
    // anything draws the frame.
    void Draw() override {
        for (ParticleDecalPool* pool : pools) pool->FollowSurfaces();
    }
};

DecalPools& PoolsOf(engine::World& world) {
    if (auto* p = world.GetSystem<DecalPools>()) return *p;
    return world.AddSystem<DecalPools>();
}

float DecalColorByte(float c) { return std::round(std::clamp(c, 0.0f, 1.0f) * 255.0f) / 255.0f; }

// A splat stays until its slot is written again.
constexpr float kDecalLifetime = std::numeric_limits<float>::max();

// A slot with no splat, or one whose surface is hidden: nothing at all is drawn.
engine::Particle EmptyDecalParticle() {
    engine::Particle empty;
    empty.startColor = empty.color = Color::Clear();
    empty.startSize = empty.size = 0;
    empty.startLifetime = empty.remainingLifetime = kDecalLifetime;
    return empty;
}

}  // namespace

void ParticleDecalPool::DeclareFields(engine::FieldList<engine::Component>& f) {
    Component::DeclareFields(f);
    f.Add("maxDecals", &ParticleDecalPool::maxDecals)
        .Add("decalSizeMin", &ParticleDecalPool::decalSizeMin)
        .Add("decalSizeMax", &ParticleDecalPool::decalSizeMax);
}

ParticleDecalPool* ParticleDecalPool::InWorld(const engine::World& world) {
    const auto* pools = world.GetSystem<DecalPools>();
    return pools && !pools->pools.empty() ? pools->pools.front() : nullptr;
}

void ParticleDecalPool::Awake() { Init(); }

void ParticleDecalPool::OnEnable() { PoolsOf(world()).pools.push_back(this); }

void ParticleDecalPool::OnDisable() {
    if (auto* pools = world().GetSystem<DecalPools>()) std::erase(pools->pools, this);
    if (sceneObject().alive()) Init();  // a pool on its way out has nothing left to clear
}

void ParticleDecalPool::Init() {
    decalParticleSystem = sceneObject().GetComponent<engine::ParticleSystem>();
    if (!decalParticleSystem)
        engine::Log::Error("ParticleDecalPool on '" + engine::ObjectPath(sceneObject()) +
                           "': its object has no ParticleSystem to draw the splats");
    if (maxDecals < 1)
        engine::Log::Error("ParticleDecalPool on '" + engine::ObjectPath(sceneObject()) + "': maxDecals is " +
                           std::to_string(maxDecals) + ", it keeps no splats");
    ClearSplats();
}

void ParticleDecalPool::ClearSplats() {
    const auto n = static_cast<std::size_t>(std::max(maxDecals, 0));
    particleData.assign(n, ParticleDecalData{});
    // The empty records drawn: nothing at the origin, there until their slot is written.
    particles.assign(n, EmptyDecalParticle());
    surfaces_.assign(n, Surface{});
    // Cleared means gone from the screen as well, and the ring starts at its first slot.
    particleDecalDataIndex = 0;
    if (decalParticleSystem) decalParticleSystem->Clear(false);
}

void ParticleDecalPool::ParticleHit(const engine::ParticleCollisionEvent& event, const engine::Gradient& colorGradient) {
    if (particleData.empty()) return;  // a pool of no splats (reported by Init)
    SetParticleData(event, colorGradient);
    DisplayParticles();
}

void ParticleDecalPool::SetParticleData(const engine::ParticleCollisionEvent& event, const engine::Gradient& colorGradient) {
    if (particleDecalDataIndex >= static_cast<int>(particleData.size())) particleDecalDataIndex = 0;
    ParticleDecalData& d = particleData[static_cast<std::size_t>(particleDecalDataIndex)];
    engine::Random& random = world().random();
    d.position = event.intersection;
    const engine::Vec3 facing = engine::math::ToEuler(engine::math::LookRotation(event.normal));
    d.rotation = {facing.x, facing.y, static_cast<float>(random.Range(0, 360))};
    d.size = random.Range(decalSizeMin, decalSizeMax);
    d.color = colorGradient.Evaluate(random.Range(0.0f, 1.0f));

    Surface& surface = surfaces_[static_cast<std::size_t>(particleDecalDataIndex)];
    surface = Surface{};
    surface.holds = true;
    if (event.collider) {
        engine::SceneObject& struck = event.collider->sceneObject();
        surface.object = &struck;
        surface.onObject = true;
        if (engine::Renderer* renderer = struck.GetComponent<engine::Renderer>()) {
            surface.renderer = renderer;
            surface.withRenderer = true;
        }
        surface.shown = SurfaceShown(surface);
    }
    ++particleDecalDataIndex;
}

bool ParticleDecalPool::SurfaceShown(const Surface& surface) const {
    if (!surface.onObject) return true;
    const engine::SceneObject* object = surface.object.Get();
    if (!object || !object->activeInHierarchy()) return false;
    if (!surface.withRenderer) return true;
    const engine::Renderer* renderer = surface.renderer.Get();
    return renderer && renderer->enabled();
}

void ParticleDecalPool::DrawSlot(std::size_t slot) {
    const ParticleDecalData& d = particleData[slot];
    engine::Particle& p = particles[slot];
    if (!surfaces_[slot].holds || !surfaces_[slot].shown) {
        p = EmptyDecalParticle();
        p.position = d.position;
        return;
    }
    p.position = d.position;
    p.velocity = engine::Vec3(0);
    p.rotation3D = d.rotation;
    p.startSize = p.size = d.size;
    p.startColor = p.color =
        Color{DecalColorByte(d.color.r), DecalColorByte(d.color.g), DecalColorByte(d.color.b), DecalColorByte(d.color.a)};
    p.startLifetime = p.remainingLifetime = kDecalLifetime;
}

void ParticleDecalPool::FollowSurfaces() {
    bool changed = false, dropped = false, anyLeft = false;
    for (std::size_t i = 0; i < surfaces_.size(); ++i) {
        Surface& surface = surfaces_[i];
        if (surface.holds && surface.onObject && !surface.object) {
            // What it lay on is gone: so is the splat.
            particleData[i] = ParticleDecalData{};
            surface = Surface{};
            particles[i] = EmptyDecalParticle();
            changed = dropped = true;
            continue;
        }
        anyLeft = anyLeft || surface.holds;
        if (!surface.holds || !surface.onObject) continue;
        const bool shown = SurfaceShown(surface);
        if (shown == surface.shown) continue;
        surface.shown = shown;
        DrawSlot(i);
        changed = true;
    }
    if (dropped && !anyLeft) {
        ClearSplats();
        return;
    }
    if (changed && decalParticleSystem) decalParticleSystem->SetParticles(std::span<const engine::Particle>(particles));
}

void ParticleDecalPool::DisplayParticles() {
    // Every slot is drawn from its record; only the one just written has changed since the
    // last time, so only it is converted again (a pool of hundreds redraws at the cost of one).
    const std::size_t written = static_cast<std::size_t>(particleDecalDataIndex > 0 ? particleDecalDataIndex - 1 : 0);
    if (written < particleData.size()) DrawSlot(written);
    if (decalParticleSystem) decalParticleSystem->SetParticles(std::span<const engine::Particle>(particles));
}

}  // namespace game

SPLAT_COMPONENT(game::ParticleDecalPool)
