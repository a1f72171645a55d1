#pragma once
#include <vector>

#include "engine/nav/NavMeshPath.h"
#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"

namespace game {

class Stage;

// Turns a stage number into a built stage: copies the stage's template under itself and
// loads the stage's navigation data (exactly one copy and one data set at a time). Over every
// goal of the copy it stands a copy of `goalArch` (meshes only: it changes nothing in play).
class StageController : public engine::Component {
public:
    static constexpr int INITIAL_STAGE_ID = 1;

    std::vector<engine::Ref<engine::SceneObject>> stageTemplateList;
    bool isDebugStage = false;
    engine::Ref<engine::SceneObject> debugStage;
    engine::NavMeshHandle navMeshInstance;
    // Made for a goal kGoalArchWidth wide, standing on the floor at its origin; none: no arches.
    engine::Ref<engine::SceneObject> goalArch;
    static constexpr float kGoalArchWidth = 12;

    static void DeclareFields(engine::FieldList<engine::Component>& f) {
        Component::DeclareFields(f);
        f.Add("stageTemplateList", &StageController::stageTemplateList).Add("isDebugStage", &StageController::isDebugStage)
            .Add("debugStage", &StageController::debugStage).Add("goalArch", &StageController::goalArch);
    }

    int StageId() const { return stageId_; }
    game::Stage* Stage() const { return stage_.Get(); }

    void Initialize(int stageId) { stageId_ = stageId; }
    // A stage number without a template (an old save, say) builds stage 1, with a warning.
    void CreateStage();
    void NextStage();
    void LoadNavMesh(int navMeshDataId);
    void ReleaseNavMesh();
    void OnDestroy() override;

    // Removes every data set, then adds the one for `navMeshDataId` (none for 0 or less, or
    // when the file is missing or broken: that is logged naming the file).
    static engine::NavMeshHandle ReplaceNavMesh(engine::World& world, int navMeshDataId);

private:
    void PlaceGoalArches(engine::SceneObject& stage);
    int MaxStageId() const { return static_cast<int>(stageTemplateList.size()); }

    int stageId_ = INITIAL_STAGE_ID;
    engine::Ref<game::Stage> stage_;
};

}  // namespace game
