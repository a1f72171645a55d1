/*
 * Runs a particle emitter in world space. Each step ages, moves and collides the live particles,
 * then emits new ones along the cycle, and last tells components what was hit. Play and Stop only
 * switch emission state; Simulate moves whatever is alive either way, which is why particles
 * outlast a Stop. New particles come in through Emit or SetParticles, and both respect
 * maxParticles. The contacts of a step stay readable until the next step clears them.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>

#include <cmath>
#include <numbers>

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/TreePrinter.h"
#include "engine/scene/World.h"

namespace engine {

// Only settings are fields. Run state such as the particles, the cycle time and the playing flags
// is left out.
void ParticleSystem::DeclareFields(FieldList<Component>& f) {
    Renderer::DeclareFields(f);
    f.Add("duration", &ParticleSystem::duration)
        .Add("loop", &ParticleSystem::loop)
        .Add("playOnAwake", &ParticleSystem::playOnAwake)
        .Add("startLifetime", &ParticleSystem::startLifetime)
        .Add("startSpeed", &ParticleSystem::startSpeed)
        .Add("startSize", &ParticleSystem::startSize)
        .Add("startColor", &ParticleSystem::startColor)
        .Add("gravityModifier", &ParticleSystem::gravityModifier)
        .Add("simulationSpeed", &ParticleSystem::simulationSpeed)
        .Add("maxParticles", &ParticleSystem::maxParticles)
        .Add("emission", &ParticleSystem::emission)
        .Add("shape", &ParticleSystem::shape)
        .Add("colorOverLifetime", &ParticleSystem::colorOverLifetime)
        .Add("collision", &ParticleSystem::collision)
        .Add("renderMode", &ParticleSystem::renderMode);
}

std::vector<ParticleSystem*> ParticleSystem::Targets(bool withChildren) {
    if (!withChildren) return {this};
    std::vector<ParticleSystem*> all = sceneObject().GetComponentsInChildren<ParticleSystem>();
    if (all.empty() || all.front() != this) all.insert(all.begin(), this);  // itself even while inactive
    return all;
}

void ParticleSystem::Play(bool withChildren) {
    for (ParticleSystem* p : Targets(withChildren)) {
        // A system in mid-cycle is left alone, so calling Play again does not restart it. One that
        // has stopped emitting but still has live particles does begin a new cycle, and keeps
        // those particles.
        if (p->playing_ && p->emitting_) continue;
        p->playing_ = true;
        p->emitting_ = true;
        p->time_ = 0;
        p->emitDebt_ = 0;
    }
}

void ParticleSystem::Stop(bool withChildren, bool clear) {
    for (ParticleSystem* p : Targets(withChildren)) {
        p->playing_ = false;
        p->emitting_ = false;
        if (clear) p->particles_.clear();
    }
}

void ParticleSystem::Clear(bool withChildren) {
    for (ParticleSystem* p : Targets(withChildren)) p->particles_.clear();
}

// With maxParticles 1000, 990 alive and a count of 50, room is 10 and the loop stops after ten. A
// negative count, or a list already over the limit, gives room 0 and emits nothing.
void ParticleSystem::Emit(int count) {
    // A burst takes its room at once rather than growing the list step by step.
    const std::size_t room = static_cast<std::size_t>(std::clamp(maxParticles - particleCount(), 0, std::max(count, 0)));
    const std::size_t need = particles_.size() + room;
    // At least doubling keeps small bursts cheap: with 100 alive in a capacity of 100, Emit(1)
    // reserves 200, where reserving just 101 could move the whole list again on the next call.
    if (need > particles_.capacity()) particles_.reserve(std::max(need, particles_.capacity() * 2));
    for (int i = 0; i < count && particleCount() < maxParticles; ++i) EmitOne();
}

void ParticleSystem::SetParticles(std::vector<Particle> particles) {
    // Dead particles go first, so they take no places from live ones when the list is cut to
    // maxParticles.
    std::erase_if(particles, [](const Particle& p) { return p.remainingLifetime <= 0; });
    if (static_cast<int>(particles.size()) > maxParticles) particles.resize(static_cast<std::size_t>(std::max(maxParticles, 0)));
    particles_ = std::move(particles);
}

// The old particles are cleared before the span is read, so it must not view this system's own
// list, such as the one from GetParticles.
void ParticleSystem::SetParticles(std::span<const Particle> particles) {
    particles_.clear();
    const std::size_t cap = static_cast<std::size_t>(std::max(maxParticles, 0));
    for (const Particle& p : particles) {
        if (particles_.size() >= cap) break;
        if (p.remainingLifetime > 0) particles_.push_back(p);
    }
}

// Matches by object identity. A step of zero or less leaves the contacts as they were, so a paused
// system still answers with its last real step.
int ParticleSystem::GetCollisionEvents(const SceneObject& other, std::vector<ParticleCollisionEvent>& events) const {
    events.clear();
    for (const Contact& c : contacts_)
        if (c.other == &other) events.push_back(c.event);
    return static_cast<int>(events.size());
}

void ParticleSystem::EmitOne() {
    Random* random = worldOrNull() ? &world().random() : nullptr;
    // Without a world there is no random source and the middle of each range is used: an angle of
    // 90 then gives cosTheta 0.5, a direction 60 degrees off forward, the same for each particle.
    auto uniform = [&](float lo, float hi) { return random ? random->Range(lo, hi) : (lo + hi) * 0.5f; };
    // A direction within the cone around forward: uniform over the cap's area.
    const float maxAngle = glm::radians(std::clamp(shape.angle, 0.0f, 180.0f));
    const float cosTheta = uniform(std::cos(maxAngle), 1.0f);
    const float sinTheta = std::sqrt(std::max(0.0f, 1 - cosTheta * cosTheta));
    const float phi = uniform(0.0f, 2 * std::numbers::pi_v<float>);
    const Vec3 local(sinTheta * std::cos(phi), sinTheta * std::sin(phi), cosTheta);
    const Quat rotation = transform().rotation();
    const Vec3 dir = rotation * local;

    Particle p;
    // The offset uses the same local x and y as the direction, so particles starting further out
    // also fly further outwards. With angle 30 and radius 2 the largest offset is 2 * sin 30 = 1.
    p.position = transform().position() + rotation * (Vec3(local.x, local.y, 0) * shape.radius);
    p.velocity = dir * startSpeed;
    p.startColor = startColor;
    p.startSize = p.size = startSize;
    // The floor keeps a zero or negative startLifetime from making a particle that is dead at
    // birth.
    p.startLifetime = p.remainingLifetime = std::max(startLifetime, 1e-4f);
    UpdateColor(p);
    particles_.push_back(p);
}

// Works from startColor each time, never from the current color, so the tint does not build up
// over steps. At age 2 of 5 the gradient is read at 0.4; a start alpha of 0.5 times a gradient
// alpha of 0.5 gives 0.25.
void ParticleSystem::UpdateColor(Particle& p) const {
    p.color = p.startColor;
    if (!colorOverLifetime.enabled) return;
    const Color g = colorOverLifetime.gradient.Evaluate(p.startLifetime > 0 ? p.age() / p.startLifetime : 1);
    p.color = {p.startColor.r * g.r, p.startColor.g * g.g, p.startColor.b * g.b, p.startColor.a * g.a};
}

void ParticleSystem::Simulate(float dt) {
    if (dt <= 0) return;
    // Age and move what exists first, so new particles start this step at their origin.
    const Vec3 gravity = Vec3(0, -9.81f, 0) * gravityModifier;
    contacts_.clear();
    // Only a colliding system asks the physics anything, and then one ray per moving particle.
    PhysicsWorld* physics = nullptr;
    if (collision.enabled)
        if (World* w = worldOrNull()) physics = w->GetSystem<PhysicsWorld>();
    if (physics) ResolveCollisionMask();
    for (auto& p : particles_) {
        p.remainingLifetime -= dt;
        // Velocity changes before position, so gravity acts within the same step: from rest, with
        // gravityModifier 1 and dt 0.1, y velocity becomes -0.981 and the particle drops 0.0981.
        p.velocity += gravity * dt;
        const Vec3 from = p.position;
        p.position += p.velocity * dt;
        if (physics && p.remainingLifetime > 0) Collide(p, from, *physics);
        UpdateColor(p);
    }
    // Comes after the loop because Collide can also use up a lifetime, and erasing inside the loop
    // would upset the iteration.
    std::erase_if(particles_, [](const Particle& p) { return p.remainingLifetime <= 0; });

    if (emitting_) {
        // The floor lets the loop below advance even when duration is zero.
        const float cycle = std::max(duration, 1e-3f);
        float from = time_;
        float remaining = dt;
        // One step may cross the end of a cycle, so it is cut there. With duration 5, time_ 4.9
        // and dt 0.3, a looping system emits for 0.1, wraps to 0, emits for 0.2 and ends at 0.2.
        while (remaining > 0 && emitting_) {
            const float step = std::min(remaining, cycle - from);
            const float to = from + step;
            if (emission.enabled) {
                for (const auto& b : emission.bursts)
                    if (b.time >= from && b.time < to) Emit(b.count);
                // The fraction of a particle is carried over. At rate 10 and steps of 0.016 each
                // adds 0.16; the seventh reaches 1.12, emits one and keeps 0.12.
                emitDebt_ += emission.rateOverTime * step;
                const int whole = static_cast<int>(emitDebt_);
                emitDebt_ -= static_cast<float>(whole);
                Emit(whole);
            }
            remaining -= step;
            from = to;
            if (from >= cycle) {
                if (loop) from = 0;
                else emitting_ = false;
            }
        }
        time_ = from;
    }
    if (playing_ && !emitting_ && particles_.empty()) playing_ = false;
    // Handlers run last, when no loop over particles_ is open, so one that calls Emit cannot
    // invalidate it.
    if (!contacts_.empty()) ReportContacts();
}

void ParticleSystem::ResolveCollisionMask() {
    if (collisionMaskResolved_) return;
    // Set before the lookup, so an unknown layer name is logged once per enable and not at every
    // step. Changes to collidesWith are picked up at the next OnEnable.
    collisionMaskResolved_ = true;
    if (collision.collidesWith.empty()) {
        collisionMask_ = kAllLayers;
        return;
    }
    // Each known name sets one bit: layers 3 and 5 give 8 + 32 = 40. If no name is known the mask
    // stays 0; it does not fall back to all layers.
    collisionMask_ = 0;
    const ProjectSettings& project = world().project();
    for (const std::string& name : collision.collidesWith) {
        const std::optional<int> layer = project.LayerIndex(name);
        if (layer && *layer >= 0 && *layer < 32) collisionMask_ |= static_cast<int>(1u << *layer);
        else Log::Error("ParticleSystem on '" + ObjectPath(sceneObject()) + "': collision.collidesWith names no layer '" + name + "'");
    }
}

bool ParticleSystem::Collide(Particle& p, const Vec3& from, PhysicsWorld& physics) {
    const Vec3 moved = p.position - from;
    const float length = glm::length(moved);
    if (length < 1e-6f) return false;
    // A ray that ends exactly on a surface, or starts exactly on it, is not sure to meet it: the
    // segment is cast a hair longer at both ends so a particle cannot slip through a face it
    // reaches at a frame boundary.
    constexpr float kBack = 1e-4f, kAhead = 1e-3f;
    const Vec3 dir = moved / length;
    const std::optional<RaycastHit> hit =
        physics.Raycast(from - dir * kBack, dir, length + kBack + kAhead, collisionMask_, TriggerQuery::Ignore);
    if (!hit || !hit->collider) return false;
    SceneObject* other = &hit->collider->sceneObject();
    if (const Rigidbody* body = hit->collider->attachedRigidbody()) other = &body->sceneObject();
    // Recorded before the bounce below, so the event holds the velocity at impact.
    contacts_.push_back({other, {hit->point, hit->normal, p.velocity, hit->collider}});

    // Rest just off the surface so the next step's ray starts outside it.
    p.position = hit->point + hit->normal * 1e-3f;
    const Vec3 normalPart = glm::dot(p.velocity, hit->normal) * hit->normal;
    // Velocity (3, -4, 0) on a floor with normal (0, 1, 0) and bounce 0.5 turns into (3, 2, 0);
    // dampen 0.1 then scales it to (2.7, 1.8, 0).
    p.velocity = (p.velocity - normalPart - normalPart * collision.bounce) * (1 - std::clamp(collision.dampen, 0.0f, 1.0f));
    // The loss is a share of the full lifetime, not of what remains: 0.2 of 5 seconds takes 1
    // second, and a loss of 1 kills at the first hit.
    p.remainingLifetime -= collision.lifetimeLoss * p.startLifetime;
    return true;
}

void ParticleSystem::ReportContacts() {
    // One report per object hit, in the order of their first contacts. A handler may add
    // particles or collide other systems, but this list only changes in this system's step.
    for (std::size_t i = 0; i < contacts_.size(); ++i) {
        SceneObject* other = contacts_[i].other;
        bool seen = false;
        // Looks back through the earlier contacts, so hits on A, B, A report A and then B.
        for (std::size_t j = 0; j < i && !seen; ++j) seen = contacts_[j].other == other;
        if (!seen) ReportCollision(*other);
    }
}

void ParticleSystem::ReportCollision(SceneObject& other) {
    if (!collision.enabled || !collision.sendCollisionMessages) return;
    for (Component* c : ComponentSnapshot(other)) c->OnParticleCollision(sceneObject());
    for (Component* c : ComponentSnapshot(sceneObject())) c->OnParticleCollision(other);
}

void ParticleSystem::OnEnable() {
    collisionMaskResolved_ = false;  // layers are read anew each time the system comes on
    // Leaves children out, as each has its own playOnAwake. A system that was still emitting when
    // disabled continues its cycle, because Play skips it.
    if (playOnAwake) Play(false);
}

void ParticleSystem::Update() {
    if (simulationSpeed > 0) Simulate(time().deltaTime() * simulationSpeed);
}

Bounds ParticleSystem::bounds() const {
    if (particles_.empty()) return Renderer::bounds();
    Bounds b{particles_[0].position, Vec3(0)};
    float size = 0;
    for (const auto& p : particles_) {
        b.Encapsulate(p.position);
        size = std::max(size, p.size);
    }
    // Positions alone would cut off the outer particles, so each side grows by half the largest
    // size. Particles at x 0 and 4 with sizes 1 and 2 give a box from -1 to 5.
    b.extents += Vec3(size * 0.5f);
    return b;
}

}  // namespace engine

SPLAT_COMPONENT(engine::ParticleSystem)
