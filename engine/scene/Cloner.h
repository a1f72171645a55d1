#pragma once
#include <memory>
#include <vector>

#include "engine/scene/SceneObject.h"

namespace engine {

class RemapContext;

// Copies a hierarchy: objects, transforms and every component through its field list; then
// references that pointed into the original are pointed into the copy.
class Cloner {
public:
    static std::unique_ptr<SceneObject> Copy(const SceneObject& original);

private:
    static std::unique_ptr<SceneObject> CopyTree(const SceneObject& src, RemapContext& map,
                                                 std::vector<Component*>& needRemap);
};

}  // namespace engine
