/*
 * Measures when a WaitForAnimation wait ends: at the state's first end, on a change of state, or
 * once the animator is destroyed. The fixture gives an Animator a controller with two half-second
 * states, one of them looping, and a separate host object runs the coroutines. Some tests count
 * the frames until a waiting routine resumes; others ask keepWaiting directly, without a
 * coroutine. Play has to come before the wait is made, because the wait is tied to the state
 * playing at that moment.
 */
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "game/framework/WaitForAnimation.h"
#include "support/TestWorld.h"

using namespace engine;
using app_system::WaitForAnimation;

namespace {

class WaitHost : public Component {};

// The clip loader reads no file: it builds a 0.5 s clip on the spot, and the path alone decides
// whether that clip loops.
std::shared_ptr<const AnimatorController> MakeController() {
    auto clip = [](const std::string& path) {
        const bool loop = path == "Loop";
        return std::make_shared<const AnimationClip>(AnimationClip::Parse(
            Json{{"length", 0.5}, {"loop", loop}}, path + ".json", path));
    };
    const Json j = {{"layers", Json::array({{{"name", "Base Layer"},
                                             {"defaultState", "Once"},
                                             {"states", Json::array({{{"name", "Once"}, {"clip", "Once"}},
                                                                     {{"name", "Loop"}, {"clip", "Loop"}}})}}})}};
    return std::make_shared<const AnimatorController>(AnimatorController::Parse(j, "test.json", clip));
}

class WaitForAnimationTest : public ::testing::Test {
protected:
    void SetUp() override {
        SceneObject& o = world.CreateObject("Model");
        animator = &o.AddComponent<Animator>();
        animator->SetController(MakeController());
        host = &world.CreateObject("WaitHost").AddComponent<WaitHost>();
    }
    // Frames until a routine waiting on `wait` resumes.
    int FramesUntilDone(Routine routine) {
        bool done = false;
        // Routine and flag are passed as parameters, not captured: parameters live in the
        // coroutine's frame, whereas captures would die with the temporary lambda while the
        // routine is still suspended.
        host->StartRoutine([](Routine r, bool& flag) -> Routine {
            co_await std::move(r);
            flag = true;
        }(std::move(routine), done));
        int frames = 0;
        // The cap of 600 frames, 10 s at 1/60 s each, turns a wait that does not end into a failed
        // upper bound instead of a hang.
        while (!done && frames < 600) {
            world.StepFrames(1);
            ++frames;
        }
        return frames;
    }
    // Takes the wait by value, so that it lives in the coroutine's frame for as long as the
    // routine does.
    static Routine WaitOn(WaitForAnimation w) { co_await std::move(w); }
    World world{testing_support::TestOptions()};
    Animator* animator = nullptr;
    WaitHost* host = nullptr;
};

// 0.5 s of 1/60 s frames.
constexpr int kClipFrames = 30;

TEST_F(WaitForAnimationTest, WaitsUntilTheStateHasPlayedOnce) {
    animator->Play("Once", 0, 0.0f);
    const int frames = FramesUntilDone(WaitForAnimation::Wait(*animator));
    EXPECT_GE(frames, kClipFrames);
    EXPECT_LE(frames, kClipFrames + 2);
}

TEST_F(WaitForAnimationTest, LoopingStateEndsTheWaitAtItsFirstEnd) {
    animator->Play("Loop", 0, 0.0f);
    const int frames = FramesUntilDone(WaitOn(WaitForAnimation(*animator, 0)));
    EXPECT_GE(frames, kClipFrames);
    EXPECT_LE(frames, kClipFrames + 2);
    // The animator is still in Loop, so the wait ended with the first pass and not through a
    // change of state.
    EXPECT_TRUE(animator->GetCurrentStateInfo(0).IsName("Loop"));
}

TEST_F(WaitForAnimationTest, ChangeOfStateEndsTheWait) {
    animator->Play("Once", 0, 0.0f);
    const WaitForAnimation wait(*animator, 0);
    world.StepFrames(5);
    EXPECT_TRUE(wait.keepWaiting());
    animator->Play("Loop", 0, 0.0f);
    // No frame runs between Play and this check, so keepWaiting itself has to notice the new
    // state.
    EXPECT_FALSE(wait.keepWaiting());
}

TEST_F(WaitForAnimationTest, StateAlreadyPastItsEndEndsAtTheFirstCheck) {
    // Start times are fractions of the clip: 1.0 is the end of Once, and 1.5 is halfway through
    // Loop's second pass. Both are at or past 1, so nothing is left to wait for.
    animator->Play("Once", 0, 1.0f);
    EXPECT_FALSE(WaitForAnimation(*animator, 0).keepWaiting());
    animator->Play("Loop", 0, 1.5f);
    EXPECT_FALSE(WaitForAnimation(*animator, 0).keepWaiting());
}

TEST_F(WaitForAnimationTest, DestroyedAnimatorEndsTheWait) {
    animator->Play("Once", 0, 0.0f);
    const WaitForAnimation wait(*animator, 0);
    EXPECT_TRUE(wait.keepWaiting());
    // The wait outlives its animator here, so keepWaiting has to cope with a target that is gone.
    world.Destroy(animator->sceneObject());
    EXPECT_FALSE(wait.keepWaiting());
}

}  // namespace
