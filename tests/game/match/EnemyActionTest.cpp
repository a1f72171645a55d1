/*
 * Checks the default values of an enemy action and the route lines that EnemyAction derives from
 * its list. The fixture appends actions with AddAction and reads the result back through Lines,
 * which asks Gizmos afresh on each call, so a change to the list or to isLoop shows up at once.
 */
#include <gtest/gtest.h>

#include "game/match/EnemyAction.h"
#include "support/TestWorld.h"

using namespace engine;
using game::EnemyAction;
using game::EnemyActionType;

namespace {

class EnemyActionTest : public ::testing::Test {
protected:
    World world{testing_support::TestOptions()};
    EnemyAction& action = world.CreateObject("Enemy").AddComponent<EnemyAction>();

    // A negative x leaves the action without a target; otherwise a new object at (x, 0, 0) becomes
    // its target.
    void AddAction(EnemyActionType type, float x) {
        game::EnemyActionInfo info;
        info.Type = type;
        if (x >= 0) {
            SceneObject& t = world.CreateObject("T");
            t.transform().SetPosition({x, 0, 0});
            info.Target = &t;
        }
        action.actionList.push_back(info);
    }
    std::vector<std::pair<float, float>> Lines() const {
        std::vector<std::pair<float, float>> out;
        for (const auto& g : action.Gizmos())
            if (g.shape == EnemyAction::Gizmo::Shape::Line) out.emplace_back(g.a.x, g.b.x);
        return out;
    }
};

TEST_F(EnemyActionTest, DefaultsAndAccessors) {
    const game::EnemyActionInfo info;
    EXPECT_EQ(info.MoveSpeed, 10);
    EXPECT_EQ(info.WaitTime, 1);
    EXPECT_EQ(info.SearchAngle, 0);
    EXPECT_EQ(info.SearchSpeed, 30);
    EXPECT_EQ(action.routeColor, (Color{1, 0, 0, 1}));
    AddAction(EnemyActionType::Wait, 1);
    EXPECT_EQ(action.ActionNum(), 1);
    EXPECT_EQ(action.GetAction(0).Type, EnemyActionType::Wait);
}

TEST_F(EnemyActionTest, MoveLinesJoinTheNearestEarlierTargetOrLoopToTheLast) {
    // -1: an action without a target.
    AddAction(EnemyActionType::Move, 1);   // first: nothing earlier, no loop
    AddAction(EnemyActionType::Wait, -1);
    AddAction(EnemyActionType::Move, 3);   // skips the untargeted wait: from 1
    AddAction(EnemyActionType::Search, 4);
    // The move at 3 passes over the wait and joins the target at 1. The search at 4 yields no line
    // of its own, yet with isLoop on it is where the first move's line ends: 1 to 4.
    EXPECT_EQ(Lines(), (std::vector<std::pair<float, float>>{{3, 1}}));
    action.isLoop = true;
    EXPECT_EQ(Lines(), (std::vector<std::pair<float, float>>{{1, 4}, {3, 1}}));
    SceneObject& start = world.CreateObject("Start");
    action.startPosition = &start;
    const auto g = action.Gizmos();
    ASSERT_FALSE(g.empty());
    EXPECT_EQ(g[0].shape, EnemyAction::Gizmo::Shape::Box);
    EXPECT_EQ(g[0].b, Vec3(0.1f, 1, 0.1f));
}

}  // namespace
