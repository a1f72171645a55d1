#pragma once
#include "engine/scene/Component.h"
#include "engine/ui/ClickHandlers.h"

namespace game {

// The title's start button: scene data binds a button's onClick to OnStartButtonClicked.
class StartButton : public engine::Component {
public:
    static void DeclareClickHandlers(engine::ClickHandlers::List& h);

    // Loads "Game"; with a sound manager, plays "SE_001" as well.
    void OnStartButtonClicked();
};

}  // namespace game
