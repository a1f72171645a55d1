#pragma once
#include "game/characters/CharacterView.h"

namespace game {

// The body placed on every character, the player's and the rivals' alike.
class PlayerView : public CharacterView {};

}  // namespace game
