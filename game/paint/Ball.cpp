/*
 * Holds only the SPLAT_COMPONENT line for the empty marker class.
 */
#include "game/paint/Ball.h"

SPLAT_COMPONENT(game::Ball)
