#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/World.h"

namespace engine {
class Button;
}
namespace game {
class CharacterControllerBase;
class GameVariant;
class InGameModel;
class Stage;
class StageController;
}  // namespace game

namespace bot {

// What a bot or a match report reads of the running match: the current attempt's model, its
// characters (the player first), the built stage and the HUD's buttons. Everything is found
// through the shared match state and kept as references, so asking every frame is cheap.
class MatchProbe {
public:
    explicit MatchProbe(engine::World& world) : world_(world) {}

    engine::World& world() const { return world_; }
    // The attempt being played, or none before the match controller made one.
    std::shared_ptr<game::InGameModel> Model() const;
    // The model's first character, which the match controller requires to be the player's.
    game::CharacterControllerBase* Player() const;
    // The built stage of the current attempt, or none.
    game::Stage* Stage();
    // The first button that is shown and can be pressed now and whose scene data binds a click
    // to `handler` (an operation of the HUD such as "OnClickResultButton"); none otherwise.
    // The buttons are looked up once per scene and then only checked.
    engine::Button* ShownButton(std::string_view handler);

private:
    // The registry of shared state, looked for again at most once a second while there is none
    // (a scene without a match has none, and the search walks the whole scene).
    game::GameVariant* Registry() const;

    engine::World& world_;
    mutable engine::Ref<game::GameVariant> registry_;
    mutable std::uint64_t registrySearchedAt_ = 0;
    mutable bool registrySearched_ = false;
    engine::Ref<game::StageController> stageController_;
    std::vector<engine::Ref<engine::Button>> buttons_;
    bool buttonsFound_ = false;
    std::string sceneOfButtons_;
};

}  // namespace bot
