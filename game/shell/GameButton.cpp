/*
 * Turns a button click into a scene load. The scene's name comes from the enum value Title, so
 * renaming that value changes which scene is asked for.
 */
#include "game/shell/GameButton.h"

#include "engine/core/Enum.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"
#include "game/match/InGameConstant.h"

namespace game {

void GameButton::DeclareClickHandlers(engine::ClickHandlers::List& h) {
    h.Add("OnClearButtonClicked", &GameButton::OnClearButtonClicked);
}

void GameButton::OnClearButtonClicked() { world().LoadScene(engine::EnumName(InGameConstant::Scene::Title)); }

}  // namespace game

SPLAT_COMPONENT(game::GameButton)
SPLAT_CLICK_HANDLERS(game::GameButton)
