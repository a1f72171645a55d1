/*
 * Leaves the boot scene from Start for the one named by InGame; SceneBase's Awake begins the
 * settings hand-over.
 */
#include "game/shell/MainScene.h"

#include "engine/core/Enum.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"
#include "game/match/InGameConstant.h"

namespace game {

void MainScene::Start() { world().LoadScene(engine::EnumName(InGameConstant::Scene::InGame)); }

}  // namespace game

SPLAT_COMPONENT(game::MainScene)
