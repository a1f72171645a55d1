/*
 * Applies one layer to an object and then to its children by plain recursion; a null or no longer
 * alive object ends that branch.
 */
#include "game/framework/SceneObjectHelper.h"

#include "engine/scene/SceneObject.h"

namespace app_system {

void SceneObjectHelper::SetLayerRecursively(engine::SceneObject* gameObj, int layer) {
    if (gameObj == nullptr || !gameObj->alive()) return;
    gameObj->SetLayer(layer);
    for (std::size_t i = 0; i < gameObj->childCount(); ++i) SetLayerRecursively(&gameObj->child(i), layer);
}

}  // namespace app_system
