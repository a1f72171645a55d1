#pragma once
#include "game/shell/SceneBase.h"

namespace game {

// The title's scene object: the title has its own music.
class TitleScene : public SceneBase {
public:
    // Cuts the music that plays (no fade) and starts "BGM_001".
    void Start() override;
};

}  // namespace game
