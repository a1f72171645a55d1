/*
 * Copies the current match's stage id into a text at each Refresh. With no match model the text
 * stays as it is, while an id of 0 or below empties it.
 */
#include "game/hud/StageNumberText.h"

#include <string>

#include "engine/scene/TypeRegistry.h"
#include "engine/ui/Text.h"
#include "game/match/GameVariant.h"
#include "game/match/InGameVariant.h"

namespace game {

void StageNumberText::DeclareFields(engine::FieldList<engine::Component>& f) {
    Component::DeclareFields(f);
    f.Add("text", &StageNumberText::text).Required();
}

std::string StageNumberText::Caption(int stageId) {
    return stageId > 0 ? "Stage " + std::to_string(stageId) : std::string();
}

void StageNumberText::Refresh() {
    if (!text) return;
    GameVariant* registry = GameVariant::Instance();
    if (!registry) return;  // no match state: a HUD tried out on its own keeps its text
    const auto variant = registry->Get<InGameVariant>();
    if (!variant->inGameModel) return;
    // The id is read anew each time, so nothing has to tell this component that the stage changed.
    text->SetText(Caption(variant->inGameModel->selectStageId));
}

}  // namespace game

SPLAT_COMPONENT(game::StageNumberText)
