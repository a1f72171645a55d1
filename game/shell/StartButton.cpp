#include "game/shell/StartButton.h"

#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"
#include "game/sound/SEContainer.h"
#include "game/sound/SEName.h"
#include "game/sound/SoundManager.h"

namespace game {

void StartButton::DeclareClickHandlers(engine::ClickHandlers::List& h) {
    h.Add("OnStartButtonClicked", &StartButton::OnStartButtonClicked);
}

void StartButton::OnStartButtonClicked() {
    // Outside a frame the load replaces the scene at once, this object with it: nothing below
    // may touch it.
    world().LoadScene("Game");
    if (SoundManager* sound = SoundManager::Instance())
        sound->Play<templates::SEContainer>(templates::SEName::SE_001, false, 0, {}, 0);
}

}  // namespace game

SPLAT_COMPONENT(game::StartButton)
SPLAT_CLICK_HANDLERS(game::StartButton)
