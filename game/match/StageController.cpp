/*
 * Keeps one built stage under this object, with its navigation data in the world's navigation
 * system. CreateStage drops the previous stage, picks a source (the debug stage or the template
 * for the current number), loads that source's navigation data, copies it and adds the goal
 * arches. NextStage only releases the navigation data and moves the number on, so CreateStage has
 * to follow it before the new stage exists.
 */
#include "game/match/StageController.h"

#include "engine/core/Log.h"
#include "engine/nav/NavMeshData.h"
#include "engine/nav/NavMeshSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/World.h"
#include "game/match/BuildNavMesh.h"
#include "game/match/Stage.h"

namespace game {

// Clears the navigation data of the whole world, not just what this controller's handle refers to.
// The old data goes first, so a failed load leaves the world without any. The exception stops
// here, and a stage can still be built with an empty handle.
engine::NavMeshHandle StageController::ReplaceNavMesh(engine::World& world, int navMeshDataId) {
    auto& nav = engine::NavMeshSystem::Of(world);
    nav.RemoveAll();
    if (navMeshDataId <= 0) return {};
    const std::string path = BuildNavMesh::LoadFilePath(navMeshDataId);
    try {
        return nav.Add(world.resources().Load<engine::NavMeshData>(path));
    } catch (const std::exception& e) {
        engine::Log::Error("Navigation data '" + path + "' could not be loaded: " + e.what());
        return {};
    }
}

void StageController::LoadNavMesh(int navMeshDataId) { navMeshInstance = ReplaceNavMesh(world(), navMeshDataId); }

void StageController::ReleaseNavMesh() {
    if (auto* nav = world().GetSystem<engine::NavMeshSystem>()) nav->Remove(navMeshInstance);
    navMeshInstance = {};
}

void StageController::OnDestroy() {
    if (auto* nav = world().GetSystem<engine::NavMeshSystem>()) nav->RemoveAll();
    navMeshInstance = {};
}

void StageController::NextStage() {
    ReleaseNavMesh();
    // Numbers wrap round: with three templates, 3 becomes 4, exceeds the maximum and returns to 1.
    stageId_ += 1;
    if (stageId_ > MaxStageId()) stageId_ = INITIAL_STAGE_ID;
}

void StageController::PlaceGoalArches(engine::SceneObject& stage) {
    const engine::SceneObject* arch = goalArch.Get();
    if (!arch) return;
    // The goals are gathered before any arch is made, because each arch becomes a child of its
    // goal and would otherwise join the tree being walked.
    std::vector<engine::SceneObject*> goals;
    const auto collect = [&goals](auto& self, engine::SceneObject& o) -> void {
        if (o.CompareTag("Goal")) goals.push_back(&o);
        for (std::size_t i = 0; i < o.childCount(); ++i) self(self, o.child(i));
    };
    collect(collect, stage);
    for (engine::SceneObject* goal : goals) {
        // The goal's trigger box spans the stage's width and stands on the floor.
        const auto* box = goal->GetComponent<engine::BoxCollider>();
        if (!box) {
            engine::Log::Warning("goal '" + goal->name() + "' of stage '" + stage.name() +
                                 "' has no box collider; it gets no arch");
            continue;
        }
        engine::SceneObject& copy = world().Instantiate(*arch, goal);
        engine::Transform& t = copy.transform();
        // A box 4 high puts the arch 2 below the goal's origin; a box 6 wide scales it to 6 / 12 =
        // 0.5 across, leaving height and depth alone. The absolute values keep a negative box size
        // from raising or mirroring the arch.
        t.SetLocalPosition(engine::Vec3(0, -std::abs(box->size.y) * 0.5f, 0));
        t.SetLocalRotation(engine::Quat(1, 0, 0, 0));
        t.SetLocalScale(engine::Vec3(std::abs(box->size.x) / kGoalArchWidth, 1, 1));
    }
}

void StageController::CreateStage() {
    if (game::Stage* old = stage_.Get()) world().Destroy(old->sceneObject());
    stage_.Reset();

    engine::SceneObject* source = nullptr;
    if (isDebugStage) {
        source = debugStage.Get();
        if (!source) {
            engine::Log::Error("StageController on '" + sceneObject().name() + "': isDebugStage is set but debugStage is missing");
            return;
        }
        source->SetActive(true);
        if (auto* s = source->GetComponent<game::Stage>()) LoadNavMesh(s->NavMeshId());
    } else {
        if (MaxStageId() == 0) {
            engine::Log::Error("StageController on '" + sceneObject().name() + "': stageTemplateList is empty");
            return;
        }
        // Also guards the list access below, where stage 1 is entry 0.
        if (stageId_ < INITIAL_STAGE_ID || stageId_ > MaxStageId()) {
            engine::Log::Warning("Stage " + std::to_string(stageId_) + " does not exist (stages 1 to " +
                                 std::to_string(MaxStageId()) + "); building stage 1");
            stageId_ = INITIAL_STAGE_ID;
        }
        source = stageTemplateList[static_cast<std::size_t>(stageId_ - 1)].Get();
        if (!source) {
            engine::Log::Error("StageController on '" + sceneObject().name() + "': stage template " +
                               std::to_string(stageId_) + " is missing");
            return;
        }
        if (auto* s = source->GetComponent<game::Stage>()) LoadNavMesh(s->NavMeshId());
    }

    engine::SceneObject& copy = world().Instantiate(*source, engine::Vec3(0), engine::Quat(1, 0, 0, 0), &sceneObject());
    stage_ = copy.GetComponent<game::Stage>();
    if (!stage_) engine::Log::Error("stage '" + copy.name() + "' has no Stage component");
    PlaceGoalArches(copy);
    // Runs for template builds too, so a debug stage left in the scene does not stay active beside
    // the copy.
    if (engine::SceneObject* debug = debugStage.Get()) debug->SetActive(false);
}

}  // namespace game

SPLAT_COMPONENT(game::StageController)
