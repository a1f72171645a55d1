/*
 * Checks when the trail behind a body gains a point and when it starts over. The feeder reads the
 * match model shared through the registry: it lays points only while the status is Play, and a
 * different model object means a new trail. A test sets up an attempt, moves the body one frame at
 * a time with FrameAt and reads line.index, the number of points laid.
 */
#include "game/hud/PlayerLineFeeder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/render/MeshRenderer.h"
#include "game/match/GameVariant.h"
#include "game/match/InGameVariant.h"
#include "support/TestWorld.h"

using namespace engine;
using game::InGameModel;
using game::PlayerLineFeeder;
using game::PlayerLineRenderer;
using Status = game::InGameConstant::InGameStatus;

namespace {

class PlayerLineFeederTest : public ::testing::Test {
protected:
    // The members below are initialised in the order they are declared, and each uses earlier
    // ones: the line needs lineObject, the feeder needs line and body. Reordering them would bind
    // references that are not set yet.
    World world{testing_support::TestOptions()};
    game::GameVariant& registry = world.CreateObject("GameVariant").AddComponent<game::GameVariant>();
    SceneObject& body = world.CreateObject("Body");
    SceneObject& lineObject = world.CreateObject("PlayerLine");
    PlayerLineRenderer& line = MakeLine();
    PlayerLineFeeder& feeder = MakeFeeder();

    PlayerLineRenderer& MakeLine() {
        lineObject.AddComponent<MeshFilter>();
        lineObject.AddComponent<MeshRenderer>();
        return lineObject.AddComponent<PlayerLineRenderer>();
    }
    PlayerLineFeeder& MakeFeeder() {
        auto& f = lineObject.AddComponent<PlayerLineFeeder>();
        f.line = &line;
        f.target = &body;
        f.pointSpacing = 0.5f;
        return f;
    }
    // A new attempt, as the match controller sets one up.
    InGameModel& NewAttempt(Status status) {
        auto model = std::make_shared<InGameModel>();
        model->inGameStatus = status;
        // The new object, not just its status, is what marks a new attempt. The variant keeps the
        // model alive for the returned reference; replacing it may free the previous one, so a
        // reference from an earlier attempt must not be used afterwards.
        registry.Get<game::InGameVariant>()->inGameModel = model;
        return *model;
    }
    void FrameAt(float z, float x = 0) {
        body.transform().SetPosition({x, 0, z});
        testing_support::Step(world);
    }
};

TEST_F(PlayerLineFeederTest, APointAtTheStartThenOneEachTimeTheBodyHasGoneTheSpacing) {
    NewAttempt(Status::Play);
    struct Step {
        float z;
        int points;
    };
    // 0.5 apart: 0.3 and 0.45 are too near the first point, 0.55 is far enough; then 0.9 is too
    // near 0.55, 1.1 is not.
    const Step steps[] = {{0, 1}, {0.3f, 1}, {0.45f, 1}, {0.55f, 2}, {0.9f, 2}, {1.1f, 3}, {1.1f, 3}};
    int frame = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE("frame " + std::to_string(++frame) + " at z " + std::to_string(s.z));
        FrameAt(s.z);
        EXPECT_EQ(line.index, s.points);
        // A point lies where the body stood in that frame, not at a multiple of the spacing. The
        // second is at 0.55, so the third needs at least 1.05: 0.9 is only 0.35 further, 1.1 is
        // 0.55 further. The repeated 1.1 shows that a body at rest adds nothing.
        EXPECT_NEAR(line.points.back().z, s.z <= 0.45f ? 0 : (s.z < 1.1f ? 0.55f : 1.1f), 1e-6f);
        EXPECT_NEAR(line.points.back().y, feeder.height, 1e-6f);
    }
}

TEST_F(PlayerLineFeederTest, OnlyWhileTheMatchIsPlayedAndANewAttemptStartsANewTrail) {
    InGameModel& first = NewAttempt(Status::Prepare);
    FrameAt(0);
    EXPECT_EQ(line.index, 0);
    first.StartGame();
    FrameAt(1);
    FrameAt(2);
    FrameAt(3);
    // The steps are one unit each, well over the spacing, so each of the three played frames adds
    // a point; the frame before StartGame left none.
    EXPECT_EQ(line.index, 3);
    first.inGameStatus = Status::Success;
    FrameAt(4);
    // The end of play stops the trail from growing but does not clear it.
    EXPECT_EQ(line.index, 3);

    // The next attempt: the body is back at a start point before play; the old trail is gone
    // at once, the new one starts there when play starts.
    InGameModel& second = NewAttempt(Status::Init);
    FrameAt(0, 2);
    EXPECT_EQ(line.index, 0);
    EXPECT_EQ(lineObject.GetComponent<MeshFilter>()->mesh, nullptr);
    second.StartGame();
    // The body has not moved since the last frame, yet the first point of a trail is laid without
    // waiting for any distance.
    FrameAt(0, 2);
    ASSERT_EQ(line.index, 1);
    EXPECT_EQ(line.points.front(), Vec3(2, feeder.height, 0));
}

TEST_F(PlayerLineFeederTest, ABodySwitchedOffOrGoneLaysNothing) {
    NewAttempt(Status::Play);
    FrameAt(0);
    body.SetActive(false);
    // A jump of 5 is ten times the spacing, so a body that was switched on would have added a
    // point here.
    FrameAt(5);
    EXPECT_EQ(line.index, 1);
    world.Destroy(body);
    testing_support::Step(world, 2);
    EXPECT_EQ(line.index, 1);
}

TEST(PlayerLineFeederAlone, WithoutTheSharedMatchStateNothingIsLaid) {
    World world{testing_support::TestOptions()};
    SceneObject& body = world.CreateObject("Body");
    SceneObject& o = world.CreateObject("PlayerLine");
    o.AddComponent<MeshFilter>();
    auto& line = o.AddComponent<PlayerLineRenderer>();
    auto& feeder = o.AddComponent<PlayerLineFeeder>();
    feeder.line = &line;
    feeder.target = &body;
    // This world has no GameVariant, so the feeder finds no match model to read and must get
    // through its frames without one.
    testing_support::Step(world, 3);
    EXPECT_EQ(line.index, 0);
    EXPECT_TRUE(line.Enabled());  // made ready all the same
}

}  // namespace
