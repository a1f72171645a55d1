/*
 * Holds only the component macro; the methods are inline in the header.
 */
#include "game/characters/RagdollCharacterView.h"

SPLAT_COMPONENT(game::RagdollCharacterView)
