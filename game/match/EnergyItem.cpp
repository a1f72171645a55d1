#include "game/match/EnergyItem.h"

#include "engine/physics/Collider.h"
#include "engine/scene/World.h"
#include "engine/tween/TweenEngine.h"
#include "game/framework/Tags.h"

namespace game {

// The tween engine is made now rather than inside a contact report, which arrives while the
// world is stepping its systems.
void EnergyItem::Awake() { engine::TweenEngine::Of(world()); }

void EnergyItem::OnTriggerEnter(engine::Collider& other) {
    if (!other.sceneObject().CompareTag(app_system::Tags::Player())) return;
    sceneObject().SetActive(false);
    engine::Ref<EnergyItem> self(this);
    engine::tweens::DelayedCall(world(), respawnTime, [self] {
        EnergyItem* item = self.Get();
        if (!item) return;  // the stage was rebuilt meanwhile
        if (engine::SceneObject* effect = item->respawnEffect.Get()) effect->SetActive(true);
        item->sceneObject().SetActive(true);
    });
}

}  // namespace game

SPLAT_COMPONENT(game::EnergyItem)
