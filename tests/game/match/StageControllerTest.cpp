/*
 * Drives the controller that turns stage templates into a playable copy with its navigation data.
 * Initialize picks the number, CreateStage builds the copy and loads the data, and NextStage
 * advances the number and removes the data, so a new CreateStage must follow. Through all of this
 * the navigation system should hold at most one data set, which the tests count after each step.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/nav/NavMeshSystem.h"
#include "engine/scene/SceneLoader.h"
#include "game/match/Stage.h"
#include "game/match/StageController.h"
#include "support/TestWorld.h"

using namespace engine;
using game::StageController;

namespace {

class StageControllerTest : public ::testing::Test {
protected:
    World world{testing_support::TestOptions()};
    StageController* controller = nullptr;

    // Templates are added in order, so stage number n sits at index n - 1 and the valid numbers
    // here are 1 to 3.
    void SetUp() override {
        controller = &world.CreateObject("StageController").AddComponent<StageController>();
        for (int i = 1; i <= 3; ++i)
            controller->stageTemplateList.emplace_back(&world.resources().Load<Prefab>("stages/Stage" + std::to_string(i))->root());
    }
    // Counts stages in the world; the loaded templates do not add to it, so one build gives 1.
    int StageCopies() const { return static_cast<int>(world.FindObjectsOfType<game::Stage>().size()); }
    NavMeshSystem& nav() { return NavMeshSystem::Of(world); }
};

TEST_F(StageControllerTest, BuildingTwiceLeavesOneStageAndOneNavigationDataSet) {
    controller->Initialize(2);
    controller->CreateStage();
    controller->CreateStage();
    EXPECT_EQ(StageCopies(), 1);
    EXPECT_EQ(nav().dataCount(), 1);
    EXPECT_TRUE(nav().Contains(controller->navMeshInstance));
    ASSERT_NE(controller->Stage(), nullptr);
    EXPECT_EQ(controller->Stage()->NavMeshId(), 2);
    EXPECT_EQ(&controller->Stage()->transform().parent()->sceneObject(), &controller->sceneObject());
    // The child count is read after a step, when the first copy has been removed from its parent
    // as well as from the search.
    testing_support::Step(world);
    EXPECT_EQ(controller->sceneObject().childCount(), 1u);
    // The copy's start points point into the copy, not into the template.
    const auto& start = controller->Stage()->GetStartPoint(0);
    EXPECT_TRUE(start.Point->transform().IsChildOf(controller->Stage()->transform()));
}

TEST_F(StageControllerTest, NextStageRunsThroughTheStagesAndWraps) {
    // Three templates are loaded, so 3 wraps to 1, not to 0.
    const std::pair<int, int> cases[] = {{1, 2}, {2, 3}, {3, 1}};
    for (auto [from, to] : cases) {
        controller->Initialize(from);
        controller->CreateStage();
        controller->NextStage();
        EXPECT_EQ(controller->StageId(), to) << "from " << from;
        EXPECT_FALSE(nav().Contains(controller->navMeshInstance));
        EXPECT_EQ(nav().dataCount(), 0);
    }
}

// Covers numbers below and above the range 1 to 3. The fallback also corrects StageId itself, so a
// following NextStage would count from 1.
TEST_F(StageControllerTest, StageNumberWithoutTemplateBuildsStageOneWithAWarning) {
    for (int bad : {0, 4, 99, -3}) {
        // A new capture per round ties each warning to its own number.
        LogCapture log;
        controller->Initialize(bad);
        controller->CreateStage();
        EXPECT_EQ(controller->StageId(), 1);
        ASSERT_NE(controller->Stage(), nullptr);
        EXPECT_EQ(controller->Stage()->NavMeshId(), 1);
        EXPECT_TRUE(log.ContainsSubstring(LogLevel::Warning, "Stage " + std::to_string(bad) + " does not exist"));
    }
}

// The debug stage replaces the template but not the numbering: two rounds of NextStage take
// StageId from 1 through 2 to 3 while the same stage is built.
TEST_F(StageControllerTest, DebugStageIsCopiedEveryTimeAndSwitchedOff) {
    SceneObject& debug = world.CreateObject("DebugStage");
    debug.AddComponent<game::Stage>().navMeshId = 3;
    debug.SetActive(false);
    controller->isDebugStage = true;
    controller->debugStage = &debug;
    controller->Initialize(1);
    for (int i = 0; i < 2; ++i) {
        controller->CreateStage();
        ASSERT_NE(controller->Stage(), nullptr);
        EXPECT_EQ(controller->Stage()->sceneObject().name(), "DebugStage");
        // The copy carries the original's name, so only the address tells them apart.
        EXPECT_NE(&controller->Stage()->sceneObject(), &debug);
        EXPECT_FALSE(debug.activeSelf());
        EXPECT_EQ(nav().dataCount(), 1);
        controller->NextStage();
    }
    EXPECT_EQ(controller->StageId(), 3);
}

TEST_F(StageControllerTest, NavigationDataIdZeroOrMissingFileLeavesNone) {
    controller->LoadNavMesh(1);
    ASSERT_EQ(nav().dataCount(), 1);
    // Id 0 means no navigation data, so it removes what id 1 loaded and leaves an empty handle.
    controller->LoadNavMesh(0);
    EXPECT_EQ(nav().dataCount(), 0);
    EXPECT_FALSE(controller->navMeshInstance);

    LogCapture log;
    // A missing file ends in a logged error naming the path, and no exception leaves the call.
    controller->LoadNavMesh(42);
    EXPECT_EQ(nav().dataCount(), 0);
    EXPECT_TRUE(log.ContainsSubstring(LogLevel::Error, "NavMeshData/stage42"));
}

// NextStage is not called first, so the removal has to come from the controller's own destruction.
TEST_F(StageControllerTest, DestroyingTheControllerRemovesAllNavigationData) {
    controller->Initialize(1);
    controller->CreateStage();
    world.Destroy(controller->sceneObject());
    testing_support::Step(world);
    EXPECT_EQ(nav().dataCount(), 0);
}

}  // namespace
