/*
 * Samples the target's position every frame and passes on only those far enough from the last
 * point. Start fetches the shared match state and prepares the line, which Update then resets
 * whenever the match model changes.
 */
#include "game/hud/PlayerLineFeeder.h"

#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeRegistry.h"
#include "game/match/GameVariant.h"
#include "game/match/InGameVariant.h"

namespace game {

void PlayerLineFeeder::DeclareFields(engine::FieldList<engine::Component>& f) {
    Component::DeclareFields(f);
    f.Add("line", &PlayerLineFeeder::line).Required()
        .Add("target", &PlayerLineFeeder::target).Required()
        .Add("pointSpacing", &PlayerLineFeeder::pointSpacing)
        .Add("height", &PlayerLineFeeder::height);
}

void PlayerLineFeeder::Start() {
    if (GameVariant* registry = GameVariant::Instance()) variant_ = registry->Get<InGameVariant>();
    if (line) line->Init();
}

void PlayerLineFeeder::Update() {
    // Without the shared match state there is no match to trail (a scene tried out on its own).
    if (!variant_ || !line) return;
    // Checked before the status, so an old trail disappears even before play begins. Holding the
    // old model keeps its address from being reused, so comparing pointers is enough.
    if (variant_->inGameModel != model_) {
        model_ = variant_->inGameModel;
        line->Reset();
    }
    if (variant_->GetGameStatus() != InGameConstant::InGameStatus::Play) return;
    if (!target || !target->activeInHierarchy()) return;
    const engine::Vec3 at = target->transform().position() + engine::Vec3(0, height, 0);
    PlayerLineRenderer& l = *line;
    // The index test comes first because points is empty after a reset and back() would be
    // undefined.
    if (l.index > 0 && glm::length(at - l.points.back()) < pointSpacing) return;
    l.PutPoint(at);
}

}  // namespace game

SPLAT_COMPONENT(game::PlayerLineFeeder)
