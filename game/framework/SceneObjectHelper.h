#pragma once
#include "engine/scene/Object.h"

namespace engine {
class SceneObject;
}

namespace app_system {

class SceneObjectHelper {
public:
    SceneObjectHelper() = delete;

    // Sets the layer of the object and, depth first, of every descendant. Nothing when the
    // object is missing.
    static void SetLayerRecursively(engine::SceneObject* gameObj, int layer);
    static void SetLayerRecursively(const engine::Ref<engine::SceneObject>& gameObj, int layer) {
        SetLayerRecursively(gameObj.Get(), layer);
    }
};

}  // namespace app_system
