#pragma once
#include <memory>

#include "engine/scene/World.h"
#include "game/match/InGameModel.h"

namespace game {

class LifeUiView;

// Keeps the HUD's life row over the player: at each new attempt it builds the row for the
// player's lives over the player's body, and it darkens an icon for each life the player
// loses. The player is the first character of the match.
class PlayerLifeUiFeeder : public engine::Component {
public:
    engine::Ref<LifeUiView> lifeUiView;

    static void DeclareFields(engine::FieldList<engine::Component>& f);

    void Update() override;

private:
    std::shared_ptr<const InGameModel> model_;  // the attempt the row was built for
    bool built_ = false;
    int shown_ = 0;  // the lives the row shows
};

}  // namespace game
