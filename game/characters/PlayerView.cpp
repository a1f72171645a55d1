/*
 * Holds only the component macro for PlayerView, which inherits its behaviour.
 */
#include "game/characters/PlayerView.h"

SPLAT_COMPONENT(game::PlayerView)
