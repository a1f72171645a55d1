#pragma once
#include "engine/scene/Component.h"
#include "engine/ui/ClickHandlers.h"

namespace game {

// The button that leaves the scene "Game" for the title: scene data binds a button's onClick
// to OnClearButtonClicked.
class GameButton : public engine::Component {
public:
    static void DeclareClickHandlers(engine::ClickHandlers::List& h);

    void OnClearButtonClicked();  // loads "Title"
};

}  // namespace game
