#include "game/characters/AutoEffectDestroy.h"

#include "engine/render/ParticleSystem.h"

namespace game {

void AutoEffectDestroy::DeclareFields(engine::FieldList<engine::Component>& f) {
    Component::DeclareFields(f);
    f.Add("parentRoot", &AutoEffectDestroy::parentRoot).Add("particle", &AutoEffectDestroy::particle);
}

void AutoEffectDestroy::OnEnable() {
    if (scheduled_) return;
    scheduled_ = true;
    // Without a particle system there is no length to wait for: the effect stays.
    if (particle) world().Destroy(sceneObject(), particle->duration);
}

void AutoEffectDestroy::OnDestroy() {
    if (parentRoot && parentRoot->alive()) world().Destroy(*parentRoot);
}

}  // namespace game

SPLAT_COMPONENT(game::AutoEffectDestroy)
