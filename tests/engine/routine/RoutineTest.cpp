/*
 * Checks when routines, coroutines started on a component, run and what ends them. StartRoutine
 * runs a routine at once up to its first wait, and stepping the world resumes it afterwards. Most
 * tests therefore start one, step a known number of frames and compare a log or a flag, always
 * allowing for that first step taken before any frame.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

class Host : public Component {
public:
    // Stays null unless a test wants LateUpdate in its log, so the other tests see routine entries
    // only.
    std::vector<std::string>* log = nullptr;
    void LateUpdate() override {
        if (log) log->push_back("LateUpdate");
    }
};

class RoutineTest : public ::testing::Test {
protected:
    World world{testing_support::TestOptions()};
    // Lives in the world, so it has to be declared after it.
    Host& host = world.CreateObject("Host").AddComponent<Host>();
    std::vector<std::string> log;
};

// Never ends by itself and adds one entry per resumption, so the log's size tells how often it
// ran. It keeps a reference to the log, which must outlive its last step.
Routine Ticker(std::vector<std::string>& log) {
    for (int i = 0;; ++i) {
        log.push_back("tick" + std::to_string(i));
        co_await WaitFrame{};
    }
}

TEST_F(RoutineTest, EndOfFrameWaitResumesAfterLateUpdate) {
    host.log = &log;
    // Takes the log as a parameter and not as a capture: parameters are kept in the coroutine's
    // own frame, while captures stay in the lambda object.
    auto r = [](std::vector<std::string>& l) -> Routine {
        co_await WaitEndOfFrame{};
        l.push_back("end of frame");
    };
    world.StepFrame(0.01f);  // Start
    // Drops the LateUpdate of the warm-up frame, so that the log holds exactly one frame's events.
    log.clear();
    host.StartRoutine(r(log));
    world.StepFrame(0.01f);
    EXPECT_EQ(log, (std::vector<std::string>{"LateUpdate", "end of frame"}));
}

TEST_F(RoutineTest, TimedWaitEndsInTheFrameThatReachesItsTime) {
    int frames = 0;
    bool done = false;
    auto r = [](bool& d) -> Routine {
        co_await WaitSeconds{0.5f};
        d = true;
    };
    host.StartRoutine(r(done));
    // The limit of 100 keeps a wait that never ends from hanging the test; it then fails on the
    // count.
    while (!done && frames < 100) {
        world.StepFrame(0.02f);
        ++frames;
    }
    EXPECT_EQ(frames, 25);  // 25 frames of 0.02 s, whatever the rounding of their sum
}

TEST_F(RoutineTest, WaitWhileChecksOncePerFrame) {
    bool hold = true;
    bool done = false;
    auto r = [](bool& h, bool& d) -> Routine {
        // The condition refers to the test's own variable, so clearing it there is seen at the
        // next check.
        co_await WaitWhile{[&h] { return h; }};
        d = true;
    };
    host.StartRoutine(r(hold, done));
    world.StepFrames(3);
    EXPECT_FALSE(done);
    hold = false;
    world.StepFrame(0.01f);
    EXPECT_TRUE(done);
}

TEST_F(RoutineTest, StoppedByItsHandleOrByDeactivation) {
    auto handle = host.StartRoutine(Ticker(log));
    EXPECT_TRUE(handle.running());
    handle.Stop();
    world.StepFrames(2);
    // tick0 was written by StartRoutine itself, before the handle stopped it; the two frames add
    // nothing.
    EXPECT_EQ(log, (std::vector<std::string>{"tick0"}));
    EXPECT_FALSE(handle.running());

    log.clear();
    host.StartRoutine(Ticker(log));
    host.sceneObject().SetActive(false);
    host.sceneObject().SetActive(true);  // routines do not come back with the object
    world.StepFrames(2);
    EXPECT_EQ(log, (std::vector<std::string>{"tick0"}));
}

// Each way of ending a component's routines ends all of them, at once, and only theirs: a
// sibling component on the same object and a component elsewhere keep ticking.
TEST(RoutineOwnerTest, EndingOneComponentsRoutinesLeavesEveryoneElses) {
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas below can capture nothing and get the world and
        // the host as arguments.
        void (*end)(World&, Host&);
        bool wholeObject;  // the sibling's routines end too
    };
    const Case cases[] = {
        {"StopAllRoutines", [](World&, Host& h) { h.StopAllRoutines(); }, false},
        {"object switched off", [](World&, Host& h) { h.sceneObject().SetActive(false); }, true},
        {"component destroyed", [](World& w, Host& h) { w.Destroy(h); }, false},
        {"object destroyed", [](World& w, Host& h) { w.Destroy(h.sceneObject()); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh world for each case, since some of them destroy the object.
        World world{testing_support::TestOptions()};
        SceneObject& object = world.CreateObject("Ending");
        Host& ending = object.AddComponent<Host>();
        Host& sibling = object.AddComponent<Host>();
        Host& elsewhere = world.CreateObject("Elsewhere").AddComponent<Host>();
        std::vector<std::string> endingLog, siblingLog, elsewhereLog;
        ending.StartRoutine(Ticker(endingLog)).Stop();  // one already over
        const RoutineHandle first = ending.StartRoutine(Ticker(endingLog));
        const RoutineHandle second = ending.StartRoutine(Ticker(endingLog));
        const RoutineHandle siblings = sibling.StartRoutine(Ticker(siblingLog));
        elsewhere.StartRoutine(Ticker(elsewhereLog));
        world.StepFrame(0.01f);
        c.end(world, ending);
        // Asked before another frame is stepped, so the routines must have ended during the call
        // itself.
        EXPECT_FALSE(first.running());
        EXPECT_FALSE(second.running());
        EXPECT_EQ(siblings.running(), !c.wholeObject);
        world.StepFrames(2);
        EXPECT_EQ(endingLog.size(), 5u) << "three first steps, then one frame of the two left running";
        // A sibling has its first step and one frame behind it when the end comes, which makes 2;
        // if it survives, the two later frames make 4.
        EXPECT_EQ(siblingLog.size(), c.wholeObject ? 2u : 4u);
        EXPECT_EQ(elsewhereLog.size(), 4u);
    }
}

TEST_F(RoutineTest, DisabledComponentKeepsItsRoutines) {
    host.StartRoutine(Ticker(log));
    host.SetEnabled(false);
    world.StepFrame(0.01f);
    // One entry from the start and one from the frame: disabling the component, unlike
    // deactivating its object, stops nothing.
    EXPECT_EQ(log.size(), 2u);
}

TEST_F(RoutineTest, ExceptionInARoutineIsLoggedAndEndsIt) {
    LogCapture capture;
    auto r = []() -> Routine {
        // Waits first, so that the exception is thrown while the world steps and not inside
        // StartRoutine.
        co_await WaitFrame{};
        throw std::runtime_error("boom");
    };
    host.StartRoutine(r());
    // The first frame throws and must not let the exception out; the second runs on without the
    // routine.
    world.StepFrames(2);
    EXPECT_TRUE(capture.ContainsSubstring(LogLevel::Exception, "boom"));
    EXPECT_EQ(world.routines().count(), 0u);
}

TEST_F(RoutineTest, StartingOnAnInactiveObjectStartsNothing) {
    LogCapture capture;
    host.sceneObject().SetActive(false);
    auto handle = host.StartRoutine(Ticker(log));
    EXPECT_FALSE(handle);
    // Not even the first step, which normally runs inside StartRoutine, has been taken.
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(capture.Count(LogLevel::Warning), 1);
}

}  // namespace
