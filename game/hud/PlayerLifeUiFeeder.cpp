/*
 * Polls the shared match state each frame and passes the player's life count on to the life row. A
 * new match model clears built_, the first frame with lives to show builds the row through Init,
 * and later frames report losses.
 */
#include "game/hud/PlayerLifeUiFeeder.h"

#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeRegistry.h"
#include "game/characters/CharacterControllerBase.h"
#include "game/characters/PlayerView.h"
#include "game/hud/LifeUiView.h"
#include "game/match/GameVariant.h"
#include "game/match/InGameVariant.h"

namespace game {

void PlayerLifeUiFeeder::DeclareFields(engine::FieldList<engine::Component>& f) {
    Component::DeclareFields(f);
    f.Add("lifeUiView", &PlayerLifeUiFeeder::lifeUiView).Required();
}

void PlayerLifeUiFeeder::Update() {
    if (!lifeUiView) return;
    GameVariant* registry = GameVariant::Instance();
    if (!registry) return;
    const auto variant = registry->Get<InGameVariant>();
    // Comparing pointers is enough to tell attempts apart: model_ shares ownership of the old
    // model, so a new one cannot turn up at the same address.
    if (variant->inGameModel != model_) {
        model_ = variant->inGameModel;
        built_ = false;
    }
    if (!model_ || !model_->characterInfoList || model_->characterInfoList->empty()) return;
    const CharacterControllerBase* player = model_->characterInfoList->front().Get();
    if (!player || !player->playerView) return;
    const int life = static_cast<int>(player->CurrentLife());
    if (!built_) {
        // The player's set-up gives it its lives; until then there is nothing to show.
        if (life <= 0) return;
        lifeUiView->Init(life, static_cast<int>(player->startLife), &player->playerView->sceneObject());
        built_ = true;
        shown_ = life;
        return;
    }
    // Only a drop is passed on: going from 3 to 1 within a frame makes one call with 1.
    if (life < shown_) {
        lifeUiView->SetDamage(life);
        shown_ = life;
    }
}

}  // namespace game

SPLAT_COMPONENT(game::PlayerLifeUiFeeder)
