#pragma once
#include "engine/nav/NavMeshPath.h"
#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"

namespace game {

class Stage;

// A test-scene helper: loads one stage's navigation data on creation and removes all of it
// when destroyed.
class NavMeshTest : public engine::Component {
public:
    int navMeshId = 0;
    engine::Ref<Stage> stage;
    engine::NavMeshHandle navMeshInstance;

    static void DeclareFields(engine::FieldList<engine::Component>& f);  // NavMeshTest.cpp

    void Awake() override;
    void ReleaseNavMesh();
    void OnDestroy() override;
};

}  // namespace game
