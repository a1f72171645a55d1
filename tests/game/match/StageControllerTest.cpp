/*
 * Checks how a StageController turns a stage number into a built copy of a stage template, with
 * one set of navigation data beside it. The usual order of calls is Initialize to choose the
 * number, CreateStage to build the copy and load its navigation data, then NextStage to move the
 * number on and drop that data. The fixture tests give the controller three templates, which makes
 * the wrap and numbers out of range easy to reach. The shipped-stage tests load the InGame scene
 * instead and go through the template list it brings along.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>

#include "engine/core/Log.h"
#include "engine/nav/NavMeshSystem.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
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

    void SetUp() override {
        controller = &world.CreateObject("StageController").AddComponent<StageController>();
        // Stage numbers start at 1 and list positions at 0, so the order of loading matters:
        // Stage1 has to land at position 0 for number 1 to build it.
        for (int i = 1; i <= 3; ++i)
            controller->stageTemplateList.emplace_back(&world.resources().Load<Prefab>("stages/Stage" + std::to_string(i))->root());
    }
    // Counts over the whole world, not just under the controller, so a copy left behind anywhere
    // would show. The loaded templates do not count: the tests expect 1 with three of them in the
    // list.
    int StageCopies() const { return static_cast<int>(world.FindObjectsOfType<game::Stage>().size()); }
    NavMeshSystem& nav() { return NavMeshSystem::Of(world); }
};

TEST_F(StageControllerTest, BuildingTwiceLeavesOneStageAndOneNavigationDataSet) {
    controller->Initialize(2);
    controller->CreateStage();
    // Built again with no NextStage and no frame in between, so the second call itself has to
    // replace the first copy and its navigation data.
    controller->CreateStage();
    EXPECT_EQ(StageCopies(), 1);
    EXPECT_EQ(nav().dataCount(), 1);
    EXPECT_TRUE(nav().Contains(controller->navMeshInstance));
    ASSERT_NE(controller->Stage(), nullptr);
    EXPECT_EQ(controller->Stage()->NavMeshId(), 2);
    EXPECT_EQ(&controller->Stage()->transform().parent()->sceneObject(), &controller->sceneObject());
    // A destroyed object leaves the lookups at once but is freed at the end of the frame, so the
    // controller's children are counted after a step.
    testing_support::Step(world);
    EXPECT_EQ(controller->sceneObject().childCount(), 1u);
    // The copy's start points point into the copy, not into the template.
    const auto& start = controller->Stage()->GetStartPoint(0);
    EXPECT_TRUE(start.Point->transform().IsChildOf(controller->Stage()->transform()));
}

TEST_F(StageControllerTest, NextStageRunsThroughTheStagesAndWraps) {
    // With three templates, 3 is the last number and leads back to 1.
    const std::pair<int, int> cases[] = {{1, 2}, {2, 3}, {3, 1}};
    for (auto [from, to] : cases) {
        controller->Initialize(from);
        controller->CreateStage();
        controller->NextStage();
        EXPECT_EQ(controller->StageId(), to) << "from " << from;
        // NextStage takes the navigation data away without waiting for the next CreateStage;
        // between the two calls the world has none.
        EXPECT_FALSE(nav().Contains(controller->navMeshInstance));
        EXPECT_EQ(nav().dataCount(), 0);
    }
}

// The InGame scene plays every stage that ships in assets/stages, in order, and after the last
// of them the next stage is the first again, however many there are.
TEST(ShippedStagesTest, TheInGameSceneListsEveryStageFileInOrderAndWrapsAfterTheLast) {
    // A set keeps the numbers sorted as integers, so 10 comes after 9, and its last element is the
    // highest stage.
    std::set<int> files;
    const std::regex name("Stage([0-9]+)\\.json");
    for (const auto& entry : std::filesystem::directory_iterator(testing_support::AssetsDir() / "stages")) {
        std::smatch m;
        const std::string file = entry.path().filename().string();
        // The whole file name has to match, so other files in the folder are passed over;
        // "Stage12.json" gives 12.
        if (std::regex_match(file, m, name)) files.insert(std::stoi(m[1]));
    }
    const int count = static_cast<int>(files.size());
    // Also keeps the next check from reading the last element of an empty set.
    ASSERT_GE(count, 20);
    // Different numbers counted from 1 have a highest equal to their count when none is missing:
    // 1, 2, 4 would give 4 against a count of 3.
    ASSERT_EQ(*files.rbegin(), count) << "the stage files are numbered 1 to " << count << " without a gap";

    World world(testing_support::TestOptions());
    world.LoadScene("InGame");
    auto* controller = world.FindObjectOfType<StageController>();
    ASSERT_NE(controller, nullptr);
    ASSERT_EQ(static_cast<int>(controller->stageTemplateList.size()), count);
    for (int stage = 1; stage <= count; ++stage) {
        SCOPED_TRACE(stage);
        controller->Initialize(stage);
        controller->CreateStage();
        ASSERT_NE(controller->Stage(), nullptr);
        // The copy bears its template's name with nothing added, so this shows that the list holds
        // the right file at each position.
        EXPECT_EQ(controller->Stage()->sceneObject().name(), "Stage" + std::to_string(stage));
        EXPECT_EQ(controller->Stage()->NavMeshId(), stage);
        EXPECT_GE(controller->Stage()->StartPointCount(), 5);
        controller->NextStage();
        EXPECT_EQ(controller->StageId(), stage == count ? 1 : stage + 1);
    }
}

// Every stage's goal has an arch over it, where the stage data puts the goal line: a post beside
// each end of the line, a banner across the whole line high over the characters' heads, and
// nothing the characters or the balls could touch.
TEST(ShippedStagesTest, AnArchStandsOverTheGoalLineOfEveryStage) {
    World world(testing_support::TestOptions());
    world.LoadScene("InGame");
    auto* controller = world.FindObjectOfType<StageController>();
    ASSERT_NE(controller, nullptr);
    ASSERT_NE(controller->goalArch.Get(), nullptr);
    const int count = static_cast<int>(controller->stageTemplateList.size());
    for (int stage = 1; stage <= count; ++stage) {
        SCOPED_TRACE(stage);
        controller->Initialize(stage);
        controller->CreateStage();
        ASSERT_NE(controller->Stage(), nullptr);
        Transform* goal = controller->Stage()->transform().Find("Goal");
        ASSERT_NE(goal, nullptr);
        Transform* line = goal->Find("GoalLine");
        ASSERT_NE(line, nullptr);
        const Bounds l = line->sceneObject().GetComponent<MeshRenderer>()->bounds();
        Transform* arch = nullptr;
        // Matches the start of the name, so whatever follows "GoalArch" in the copy's name does
        // not matter.
        for (std::size_t i = 0; i < goal->sceneObject().childCount(); ++i)
            if (goal->sceneObject().child(i).name().starts_with("GoalArch")) arch = &goal->sceneObject().child(i).transform();
        ASSERT_NE(arch, nullptr) << "no arch under the goal";
        EXPECT_TRUE(arch->sceneObject().GetComponentsInChildren<Collider>(true).empty());
        // An ASSERT cannot be used in a lambda that returns a value. A missing part is recorded as
        // a failure and stands in as empty bounds, so the checks below still run without a null
        // pointer.
        const auto part = [&](const char* name) {
            Transform* t = arch->Find(name);
            EXPECT_NE(t, nullptr) << name;
            return t ? t->sceneObject().GetComponent<MeshRenderer>()->bounds() : Bounds{};
        };
        const Bounds left = part("LeftPost"), right = part("RightPost"), banner = part("Banner");
        // The underside of the goal line serves as floor height, so the checks hold for a goal at
        // any height.
        const float floor = l.min().y;
        for (const Bounds& post : {left, right}) {
            EXPECT_NEAR(post.min().y, floor, 0.05f) << "a post stands on the floor";
            // Together with the next check this means that post and line overlap in depth: the
            // post ends behind the line's front edge and begins before its back edge.
            EXPECT_GT(post.max().z, l.min().z);
            EXPECT_LT(post.min().z, l.max().z);
        }
        // The post's middle is at or beyond the line's end, and its inner face at most 0.5 away
        // from it. For a line that begins at x = -5, the centre is at -5 or less and the inner
        // face at -5.5 or more.
        EXPECT_LE(left.center.x, l.min().x);
        EXPECT_GE(left.max().x, l.min().x - 0.5f) << "the left post beside the line's end";
        EXPECT_GE(right.center.x, l.max().x);
        EXPECT_LE(right.min().x, l.max().x + 0.5f) << "the right post beside the line's end";
        EXPECT_LE(banner.min().x, l.min().x);
        EXPECT_GE(banner.max().x, l.max().x);
        EXPECT_GT(banner.min().y, floor + 3.0f) << "over the characters' heads";
        EXPECT_GT(banner.max().z, l.min().z);
        EXPECT_LT(banner.min().z, l.max().z);
    }
}

TEST_F(StageControllerTest, StageNumberWithoutTemplateBuildsStageOneWithAWarning) {
    // 0 and -3 lie below the first stage, 4 is one past the three templates and 99 far past them.
    for (int bad : {0, 4, 99, -3}) {
        // A new capture in each round, so the warning found below belongs to this number and not
        // to an earlier one.
        LogCapture log;
        controller->Initialize(bad);
        controller->CreateStage();
        // The controller's own number changes to 1 as well, so a NextStage after this would count
        // on from stage 1.
        EXPECT_EQ(controller->StageId(), 1);
        ASSERT_NE(controller->Stage(), nullptr);
        EXPECT_EQ(controller->Stage()->NavMeshId(), 1);
        EXPECT_TRUE(log.ContainsSubstring(LogLevel::Warning, "Stage " + std::to_string(bad) + " does not exist"));
    }
}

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
        // The copy has the same name as the original, so the addresses have to tell them apart.
        EXPECT_NE(&controller->Stage()->sceneObject(), &debug);
        EXPECT_FALSE(debug.activeSelf());
        EXPECT_EQ(nav().dataCount(), 1);
        controller->NextStage();
    }
    // The number counts on although the debug stage is built each time: two NextStage calls take
    // it from 1 to 3.
    EXPECT_EQ(controller->StageId(), 3);
}

TEST_F(StageControllerTest, NavigationDataIdZeroOrMissingFileLeavesNone) {
    controller->LoadNavMesh(1);
    ASSERT_EQ(nav().dataCount(), 1);
    // Id 0 stands for no navigation data: what was loaded before is removed and the handle becomes
    // empty.
    controller->LoadNavMesh(0);
    EXPECT_EQ(nav().dataCount(), 0);
    EXPECT_FALSE(controller->navMeshInstance);

    LogCapture log;
    controller->LoadNavMesh(42);
    EXPECT_EQ(nav().dataCount(), 0);
    EXPECT_TRUE(log.ContainsSubstring(LogLevel::Error, "NavMeshData/stage42"));
}

TEST_F(StageControllerTest, DestroyingTheControllerRemovesAllNavigationData) {
    controller->Initialize(1);
    controller->CreateStage();
    world.Destroy(controller->sceneObject());
    // The step lets the destruction run its course before the navigation data is counted.
    testing_support::Step(world);
    EXPECT_EQ(nav().dataCount(), 0);
}

}  // namespace
