#pragma once
#include "game/shell/SceneBase.h"

namespace game {

// The boot scene's object: once the registry has its settings, it moves on to the match.
class MainScene : public SceneBase {
public:
    void Start() override;  // loads "InGame"
};

}  // namespace game
