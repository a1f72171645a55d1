/*
 * Checks when, and whether, the delayed calls of ActionHelper happen. Each test hands it a
 * component and a callback, then steps the world by hand and looks at the call count, the frame
 * number or a log. The wait depends on the component: once that is destroyed or its object
 * inactive, the callback is dropped.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/framework/ActionHelper.h"
#include "support/TestWorld.h"

namespace action_helper_test {

using app_system::ActionHelper;

// Marks the late stage of a frame in a log, but only for a test that has set one.
class LateMarker : public engine::Component {
public:
    std::vector<std::string>* log = nullptr;
    void LateUpdate() override {
        if (log) log->push_back("LateUpdate");
    }
};

class ActionHelperTest : public ::testing::Test {
protected:
    // Must stay first: the object and the host below are made from it, and members are initialised
    // in the order they are declared.
    engine::World world{testing_support::TestOptions()};
    engine::SceneObject& object = world.CreateObject("Host");
    LateMarker& host = object.AddComponent<LateMarker>();
    int calls = 0;
    std::function<void()> count = [this] { ++calls; };
};

TEST_F(ActionHelperTest, NoWaitCallsInsideTheCall) {
    for (float t : {0.0f, -1.0f}) ActionHelper::TimeToAction(host, t, count);
    for (int f : {0, -3}) ActionHelper::FrameToAction(host, f, count);
    // Two waits by time and two by frames, each zero or negative, make four calls before any frame
    // has run.
    EXPECT_EQ(calls, 4);
    world.StepFrames(3);
    EXPECT_EQ(calls, 4) << "each callback runs exactly once";
}

TEST_F(ActionHelperTest, TimeToActionWaitsScaledTime) {
    ActionHelper::TimeToAction(host, 0.5f, count);
    world.StepFrame(0.3f);
    EXPECT_EQ(calls, 0);
    world.time().SetTimeScale(0);
    world.StepFrame(1.0f);
    EXPECT_EQ(calls, 0) << "frozen time does not advance the wait";
    world.time().SetTimeScale(1);
    // Only 0.3 and 0.25 count, since the second between them passed at scale 0: 0.55 is past the
    // 0.5 asked for.
    world.StepFrame(0.25f);
    EXPECT_EQ(calls, 1);
}

TEST_F(ActionHelperTest, FrameToActionThreeFromFrame100CallsInFrame103) {
    world.StepFrames(100);
    ASSERT_EQ(world.time().frameCount(), 100u);
    std::uint64_t calledIn = 0;
    ActionHelper::FrameToAction(host, 3, [&] { calledIn = world.time().frameCount(); });
    world.StepFrames(5);
    EXPECT_EQ(calledIn, 103u);
}

TEST_F(ActionHelperTest, FrameNextToActionCallsInTheNextFrame) {
    world.StepFrame(0.01f);
    std::uint64_t calledIn = 0;
    ActionHelper::FrameNextToAction(host, [&] { calledIn = world.time().frameCount(); });
    EXPECT_EQ(calledIn, 0u);
    world.StepFrames(2);
    // The request was made in frame 1. A repeated call would have overwritten this with 3.
    EXPECT_EQ(calledIn, 2u);
}

TEST_F(ActionHelperTest, FrameEndToActionCallsAfterTheFrameIsDrawn) {
    std::vector<std::string> log;
    host.log = &log;
    world.StepFrame(0.01f);
    // The step before has already written a "LateUpdate" of its own.
    log.clear();
    ActionHelper::FrameEndToAction(host, [&] { log.push_back("end"); });
    world.StepFrame(0.01f);
    EXPECT_EQ(log, (std::vector<std::string>{"LateUpdate", "end"}));
}

TEST_F(ActionHelperTest, StoppedHandleNeverCalls) {
    engine::RoutineHandle h = ActionHelper::TimeToAction(host, 0.1f, count);
    ASSERT_TRUE(h.running());
    h.Stop();
    world.StepFrames(20);
    EXPECT_EQ(calls, 0);
}

TEST_F(ActionHelperTest, DestroyedOrDeactivatedComponentNeverCalls) {
    ActionHelper::FrameToAction(host, 2, count);
    // Only the component goes here, while the second half keeps the component and switches its
    // object off.
    world.Destroy(host);
    auto& other = world.CreateObject("Other").AddComponent<LateMarker>();
    ActionHelper::FrameNextToAction(other, count);
    other.sceneObject().SetActive(false);
    world.StepFrames(5);
    EXPECT_EQ(calls, 0);
}

TEST_F(ActionHelperTest, ComponentOfADestroyedObjectCallsNothingEvenAtOnce) {
    world.Destroy(object);
    // A zero wait normally calls back inside the call, so the helper has to look at the host
    // before it does even that.
    ActionHelper::TimeToAction(host, 0, count);
    ActionHelper::FrameToAction(host, 0, count);
    world.StepFrames(2);
    EXPECT_EQ(calls, 0);
}

}  // namespace action_helper_test
