/*
 * Walks a navigation agent through a choice of stages, which shows that navigation data, start
 * points, route points and goal fit together. Each run builds its stage through a StageController,
 * then hands the agent one route point after another while the world steps. The run succeeds when
 * the route has no next point and the walker stands inside the goal's bounds.
 */
#include <gtest/gtest.h>

#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/scene/SceneLoader.h"
#include "game/match/RoutePoint.h"
#include "game/match/Stage.h"
#include "game/match/StageController.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

// An agent set down on a start point of a built stage follows the route network (always the
// first edge) and arrives in the goal.
class StageRunTest : public ::testing::TestWithParam<int> {};

TEST_P(StageRunTest, AgentWalksFromAStartPointToTheGoal) {
    World world(testing_support::TestOptions());
    auto& controller = world.CreateObject("StageController").AddComponent<game::StageController>();
    // All twenty are loaded in order, since the stage number picks its template by position in
    // this list.
    for (int i = 1; i <= 20; ++i)
        controller.stageTemplateList.emplace_back(&world.resources().Load<Prefab>("stages/Stage" + std::to_string(i))->root());
    controller.Initialize(GetParam());
    controller.CreateStage();
    game::Stage& stage = *controller.Stage();
    SceneObject* goal = nullptr;
    for (auto* c : stage.sceneObject().GetComponentsInChildren<Collider>())
        if (c->sceneObject().CompareTag("Goal")) goal = &c->sceneObject();
    ASSERT_NE(goal, nullptr);

    const game::StartPoint& start = stage.GetStartPoint(stage.StartPointCount() - 1);
    SceneObject& walker = world.CreateObject("Walker");
    walker.transform().SetPosition(start.Point->transform().position());
    auto& agent = walker.AddComponent<NavMeshAgent>();
    agent.speed = 6;
    ASSERT_TRUE(agent.isOnNavMesh());

    game::RoutePoint* target = start.Route.Get();
    int visited = 0;
    // Ends after 5400 frames at the latest, so an agent that gets stuck fails the check below and
    // does not loop for ever.
    for (int frame = 0; frame < 60 * 90 && target; ++frame) {
        agent.SetDestination(target->transform().position());
        testing_support::Step(world);
        const Vec3 d = walker.transform().position() - target->transform().position();
        // Measured on the ground plane: a route point may lie higher or lower than the walker's
        // own position, which would keep a full distance from ever getting small.
        if (glm::length(Vec2(d.x, d.z)) < 0.5f) {
            ++visited;
            // A point without successors sets the target to null, which ends the loop and is what
            // the check after it takes as arrival.
            target = target->NextRoutePointList().empty() ? nullptr : target->NextRoutePointList().front().Route.Get();
        }
        ASSERT_GT(walker.transform().position().y, -1.0f) << "fell off at frame " << frame;
    }
    EXPECT_EQ(target, nullptr) << "did not finish the route";
    EXPECT_GE(visited, 4);
    const Bounds goalBounds = goal->GetComponent<Collider>()->bounds();
    // The position is raised by half a unit, so a walker on the floor is tested inside the box and
    // not at its bottom face.
    EXPECT_TRUE(goalBounds.Contains(walker.transform().position() + Vec3(0, 0.5f, 0)));
}

// Values have to stay within 1 to 20, the templates loaded above.
INSTANTIATE_TEST_SUITE_P(RealStages, StageRunTest, ::testing::Values(1, 3, 5, 8, 12, 16, 20));

}  // namespace
