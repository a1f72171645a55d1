#pragma once
#include "game/shell/SceneBase.h"

namespace game {

// The match scene's object: it only hands the match scene's settings to the registry; the match
// controller runs the match.
class InGameScene : public SceneBase {};

}  // namespace game
