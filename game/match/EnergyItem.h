#pragma once
#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"

namespace game {

// A pick-up on a trigger volume: a "Player" collider switches it off, and `respawnTime` seconds
// later (real time) it comes back with its respawn effect switched on. It hands no energy to
// anyone itself.
class EnergyItem : public engine::Component {
public:
    float energy = 1;
    float respawnTime = 2;
    engine::Ref<engine::SceneObject> respawnEffect;

    static void DeclareFields(engine::FieldList<engine::Component>& f) {
        Component::DeclareFields(f);
        f.Add("energy", &EnergyItem::energy).Add("respawnTime", &EnergyItem::respawnTime).Add("respawnEffect", &EnergyItem::respawnEffect);
    }

    float Energy() const { return energy; }
    void Awake() override;
    void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace game
