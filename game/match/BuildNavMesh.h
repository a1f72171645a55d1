#pragma once
#include <string>
#include <vector>

#include "engine/nav/NavMeshBaker.h"
#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"

namespace game {

// The navigation-bake settings of a stage: which number its data has and which objects stay
// out of the bake. The baking itself is done by the tools (tools/navbake), through Bake().
class BuildNavMesh : public engine::Component {
public:
    int stageId = 0;
    std::vector<engine::Ref<engine::SceneObject>> hideObjectList;

    static constexpr const char* EXPORT_FILE_PATH = "Assets/Resources/NavMeshData/Stage{0}.asset";
    static constexpr const char* LOAD_FILE_PATH = "NavMeshData/stage{0}";

    static void DeclareFields(engine::FieldList<engine::Component>& f) {
        Component::DeclareFields(f);
        f.Add("stageId", &BuildNavMesh::stageId).Add("hideObjectList", &BuildNavMesh::hideObjectList);
    }

    // LOAD_FILE_PATH with {0} replaced by the number.
    static std::string LoadFilePath(int navMeshId);

    // The solid colliders of a stage (active, not triggers, not below a hidden object), as
    // triangles in the stage's own space.
    static engine::NavMeshGeometry CollectGeometry(const engine::SceneObject& stageRoot,
                                                   const std::vector<const engine::SceneObject*>& hidden = {});
    // The navigation data of a stage template; uses the template's BuildNavMesh (if any) for
    // the hidden objects. Throws NavMeshBakeError naming the stage when nothing is walkable.
    static engine::NavMeshData Bake(const engine::SceneObject& stageRoot);
    static engine::NavMeshBakeSettings Settings();
};

}  // namespace game
