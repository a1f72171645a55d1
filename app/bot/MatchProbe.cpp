/*
 * Finds the match's shared objects in the world and remembers them between calls. Model goes
 * through Registry, and Player through Model, so both give null while no registry is found; Stage
 * and ShownButton search the world on their own.
 */
#include "app/bot/MatchProbe.h"

#include "engine/ui/Button.h"
#include "game/match/GameVariant.h"
#include "game/match/InGameModel.h"
#include "game/match/InGameVariant.h"
#include "game/match/StageController.h"

namespace bot {

game::GameVariant* MatchProbe::Registry() const {
    if (registry_) return registry_.Get();
    const std::uint64_t frame = world_.time().frameCount();
    // After a failed search at frame 100 the next one runs at frame 160. The flag lets the very
    // first search through, since registrySearchedAt_ starts at 0 and would otherwise hold it back
    // until frame 60.
    if (registrySearched_ && frame - registrySearchedAt_ < 60) return nullptr;
    registrySearched_ = true;
    registrySearchedAt_ = frame;
    registry_ = world_.FindObjectOfType<game::GameVariant>();
    return registry_.Get();
}

std::shared_ptr<game::InGameModel> MatchProbe::Model() const {
    game::GameVariant* registry = Registry();
    if (!registry) return nullptr;
    return registry->Get<game::InGameVariant>()->inGameModel;
}

game::CharacterControllerBase* MatchProbe::Player() const {
    const auto model = Model();
    if (!model || !model->characterInfoList || model->characterInfoList->empty()) return nullptr;
    return model->characterInfoList->front().Get();
}

game::Stage* MatchProbe::Stage() {
    if (!stageController_) stageController_ = world_.FindObjectOfType<game::StageController>(true);
    return stageController_ ? stageController_->Stage() : nullptr;
}

engine::Button* MatchProbe::ShownButton(std::string_view handler) {
    if (!buttonsFound_ || sceneOfButtons_ != world_.sceneName()) {
        buttons_.clear();
        for (engine::Button* b : world_.FindObjectsOfType<engine::Button>(true)) buttons_.emplace_back(b);
        buttonsFound_ = true;
        sceneOfButtons_ = world_.sceneName();
    }
    // Only the list is cached; whether a button is active and interactable is tested on each call,
    // so one hidden during the lookup can still be returned later.
    for (const auto& ref : buttons_) {
        engine::Button* b = ref.Get();
        if (!b || !b->isActiveAndEnabled() || !b->IsInteractable()) continue;
        for (const engine::ClickBinding& binding : b->onClick)
            if (binding.call == handler) return b;
    }
    return nullptr;
}

}  // namespace bot
