/*
 * Puts one stage's navigation data into the world through StageController::ReplaceNavMesh, which
 * first clears whatever was loaded, and keeps the handle for a later release.
 */
#include "game/match/NavMeshTest.h"

#include "engine/nav/NavMeshSystem.h"
#include "engine/scene/World.h"
#include "game/match/Stage.h"
#include "game/match/StageController.h"

namespace game {

void NavMeshTest::DeclareFields(engine::FieldList<engine::Component>& f) {
    Component::DeclareFields(f);
    f.Add("navMeshId", &NavMeshTest::navMeshId).Add("stage", &NavMeshTest::stage);
}

void NavMeshTest::Awake() {
    navMeshInstance = StageController::ReplaceNavMesh(world(), navMeshId);
    if (Stage* s = stage.Get()) s->Initialize();
}

// Takes out just the set added in Awake, while OnDestroy clears every set in the world.
void NavMeshTest::ReleaseNavMesh() {
    if (auto* nav = world().GetSystem<engine::NavMeshSystem>()) nav->Remove(navMeshInstance);
    navMeshInstance = {};
}

void NavMeshTest::OnDestroy() {
    if (auto* nav = world().GetSystem<engine::NavMeshSystem>()) nav->RemoveAll();
    navMeshInstance = {};
}

}  // namespace game

SPLAT_COMPONENT(game::NavMeshTest)
