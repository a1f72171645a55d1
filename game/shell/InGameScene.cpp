/*
 * Registers the component so scene data can name it; its behaviour comes from SceneBase.
 */
#include "game/shell/InGameScene.h"

#include "engine/scene/TypeRegistry.h"

SPLAT_COMPONENT(game::InGameScene)
