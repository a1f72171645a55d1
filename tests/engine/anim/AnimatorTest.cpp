/*
 * Runs animators and a legacy animation in a real world, stepped by hand, against clips and
 * controllers written to a temporary folder. The suite writes that folder once, and each test then
 * gets a new world whose asset root points there. Tests start states, step frames and compare the
 * normalized time, the joint pose and the events that a recorder on the same object collected.
 * Expected numbers follow from the clip lengths, event times and speeds in the JSON, so a change
 * there has to be carried into the tests.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

// Records the animation events that reach its object.
class EventRecorder : public Component {
public:
    std::vector<std::pair<std::string, float>> events;  // name, world time
    // Called after the event is stored, so a callback that switches state still leaves the event
    // that triggered it in the list.
    std::function<void(const std::string&)> onEvent;
    void OnAnimationEvent(const std::string& name) override {
        events.emplace_back(name, world().time().time());
        if (onEvent) onEvent(name);
    }
};

// A private assets folder with a controller of two layers and a few clips.
class AnimatorTest : public ::testing::Test {
protected:
    static std::filesystem::path Dir() {
        // The process id keeps test processes that run at the same time out of each other's files.
        return std::filesystem::temp_directory_path() / ("splat_anim_" + std::to_string(::getpid()));
    }
    static void Write(const std::string& rel, const std::string& text) {
        const auto p = Dir() / rel;
        std::filesystem::create_directories(p.parent_path());
        // The temporary stream closes at the end of the statement, so the file is complete before
        // anything loads it.
        std::ofstream(p) << text;
    }
    static void SetUpTestSuite() {
        // The clip's own name differs from both its file and the state that plays it, so a test
        // can tell which of the three it gets back. Its one second length makes normalized time
        // equal to seconds.
        Write("animations/Loop.json", R"({"name": "run_Dynamic02", "length": 1.0, "loop": true,
            "events": [{"time": 0.0, "function": "Start"}, {"time": 0.5, "function": "Half"}],
            "joints": {"Arm": {"rotation": [[0, 0, 0, 0], [1.0, 0, 0, 90]]}}})");
        Write("animations/Once.json", R"({"length": 0.5, "events": [{"time": 0.25, "function": "Release"}]})");
        Write("animations/Wave.json", R"({"length": 2.0, "loop": true})");
        // The first layer names its default state and the second leaves it out. The second also
        // plays its clip at speed 2, so one pass of the 2 s clip takes 1 s.
        Write("animations/Test.json", R"({"layers": [
            {"name": "Base Layer", "defaultState": "Idle", "states": [
                {"name": "Idle", "clip": "animations/Wave"},
                {"name": "Run", "clip": "animations/Loop"},
                {"name": "Throw", "clip": "animations/Once"}]},
            {"name": "Upper", "states": [{"name": "Wave", "clip": "animations/Wave", "speed": 2}]}]})");
        // Four ways to fail: a zero length, JSON cut off in the middle, an event at 2 s in a 1 s
        // clip, and a controller whose state names a clip that does not exist.
        Write("animations/BadClip.json", R"({"length": 0})");
        Write("animations/Broken.json", R"({"length": 1, )");
        Write("animations/BadEvent.json", R"({"length": 1, "events": [{"time": 2, "function": "X"}]})");
        Write("animations/MissingClip.json", R"({"layers": [{"name": "L", "states": [{"name": "S", "clip": "animations/Nope"}]}]})");
    }
    static void TearDownTestSuite() { std::filesystem::remove_all(Dir()); }

    static WorldOptions Options() {
        WorldOptions o = testing_support::TestOptions();
        o.assetsRoot = Dir();
        return o;
    }

    // Members are initialized in this order, and it matters: the object needs the world, and
    // Make() uses both. Moving animator above either would use them before they exist.
    World world{Options()};
    SceneObject& object = world.CreateObject("Model");
    Animator& animator = Make();
    EventRecorder& recorder = object.AddComponent<EventRecorder>();

    Animator& Make() {
        // The child's name has to match the joint key in Loop.json, or the rotation keys have
        // nothing to turn.
        world.CreateObject("Arm", &object);
        Animator& a = object.AddComponent<Animator>();
        a.SetController(world.resources().Load<AnimatorController>("animations/Test"));
        return a;
    }
    // Frames of exactly 0.1 s (the step is a power-of-two fraction away from exact, so times
    // are compared with a tolerance).
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.StepFrame(0.1f);
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> out;
        for (const auto& e : recorder.events) out.push_back(e.first);
        return out;
    }
};

TEST_F(AnimatorTest, StartsInTheDefaultStateAndReportsItsFullPathHash) {
    const AnimatorStateInfo info = animator.GetCurrentStateInfo(0);
    EXPECT_EQ(info.fullPathHash, Animator::StringToHash("Base Layer.Idle"));
    EXPECT_EQ(info.shortNameHash, Animator::StringToHash("Idle"));
    EXPECT_TRUE(info.IsName("Idle"));
    EXPECT_FLOAT_EQ(info.length, 2.0f);
    EXPECT_TRUE(info.loop);
    // A layer without a default state starts in its first one.
    EXPECT_EQ(animator.GetCurrentStateInfo(1).fullPathHash, Animator::StringToHash("Upper.Wave"));
    // No such layer: an empty state.
    EXPECT_EQ(animator.GetCurrentStateInfo(5).fullPathHash, 0);
}

TEST_F(AnimatorTest, HashIsStableFnv1a) {
    EXPECT_EQ(Animator::StringToHash(""), static_cast<std::int32_t>(2166136261u));
    // One byte takes one xor and one multiply, so this value fixes the order of the two. Both
    // expected values have the top bit set, and the cast keeps the bits while making them
    // negative.
    EXPECT_EQ(Animator::StringToHash("a"), static_cast<std::int32_t>(0xe40c292cu));
    EXPECT_NE(Animator::StringToHash("Base Layer.Run"), Animator::StringToHash("Base Layer.Idle"));
}

TEST_F(AnimatorTest, PlayByNameFullPathOrHashSwitchesState) {
    struct Case {
        std::function<void()> play;
    };
    const std::vector<Case> cases = {
        {[&] { animator.Play("Run"); }},
        {[&] { animator.Play("Base Layer.Run"); }},
        {[&] { animator.Play(Animator::StringToHash("Base Layer.Run")); }},
        {[&] { animator.Play(Animator::StringToHash("Run"), 0); }},
    };
    for (const auto& c : cases) {
        // Going back to Idle makes each case switch state by itself; otherwise Run would still be
        // playing from the case before and a broken overload would pass.
        animator.Play("Idle", 0, 0.0f);
        c.play();
        EXPECT_EQ(animator.GetCurrentStateInfo(0).fullPathHash, Animator::StringToHash("Base Layer.Run"));
        EXPECT_EQ(animator.CurrentClipNames(0), std::vector<std::string>{"run_Dynamic02"});
    }
}

TEST_F(AnimatorTest, PlayingTheCurrentStateWithoutATimeDoesNotRestartIt) {
    animator.Play("Run");
    Frames(3);
    // Three frames of 0.1 s put the 1 s clip at 0.3, and a restart here would drop it to 0.
    animator.Play("Run");
    EXPECT_NEAR(animator.GetCurrentStateInfo(0).normalizedTime, 0.3f, 1e-4f);
    animator.Play("Run", 0, 0.0f);  // with a time it restarts
    EXPECT_FLOAT_EQ(animator.GetCurrentStateInfo(0).normalizedTime, 0.0f);
    animator.Play("Run", 0, 0.75f);
    EXPECT_FLOAT_EQ(animator.GetCurrentStateInfo(0).normalizedTime, 0.75f);
}

TEST_F(AnimatorTest, NormalizedTimeCountsPlaysAndFollowsSpeeds) {
    // Normalized time keeps counting past the end even without looping: 1 s / 0.5 s = 2. The upper
    // layer advances in the same frames, giving 1 s * 2 / 2 s = 1.
    animator.Play("Throw");
    Frames(10);  // 1 s of a 0.5 s clip that does not loop
    EXPECT_NEAR(animator.GetCurrentStateInfo(0).normalizedTime, 2.0f, 1e-4f);
    EXPECT_FALSE(animator.GetCurrentStateInfo(0).loop);
    // The upper layer's state runs at speed 2 on a 2 s clip.
    EXPECT_NEAR(animator.GetCurrentStateInfo(1).normalizedTime, 1.0f, 1e-4f);
    // The animator's speed scales the elapsed time: 4 * 0.1 s * 0.5 = 0.2 s of the 1 s clip.
    animator.speed = 0.5f;
    animator.Play("Run", 0, 0.0f);
    Frames(4);
    EXPECT_NEAR(animator.GetCurrentStateInfo(0).normalizedTime, 0.2f, 1e-4f);
}

TEST_F(AnimatorTest, FrozenTimeOrADisabledAnimatorStandsStill) {
    animator.Play("Run");
    world.time().SetTimeScale(0);
    Frames(5);
    EXPECT_FLOAT_EQ(animator.GetCurrentStateInfo(0).normalizedTime, 0.0f);
    // Time has to run again before the animator is disabled, or the second half would pass because
    // of the frozen clock. No event may fire in either half, not even the one at time 0.
    world.time().SetTimeScale(1);
    animator.SetEnabled(false);
    Frames(5);
    EXPECT_FLOAT_EQ(animator.GetCurrentStateInfo(0).normalizedTime, 0.0f);
    EXPECT_TRUE(recorder.events.empty());
}

TEST_F(AnimatorTest, EventsFireOncePerPassIncludingTheLoopWrap) {
    animator.Play("Run", 0, 0.0f);
    // The events fall at 0, 0.5, 1, 1.5 and 2 s. Stopping at 2.3 s stays well clear of both 2 and
    // 2.5, so rounding in the summed steps cannot change the count.
    Frames(23);  // 2.3 s of a 1 s loop with events at 0 and 0.5
    EXPECT_EQ(Names(), (std::vector<std::string>{"Start", "Half", "Start", "Half", "Start"}));
}

TEST_F(AnimatorTest, LongFramesStillFireEveryPassedEventInOrder) {
    animator.Play("Run", 0, 0.0f);
    // The list equals the one from 23 short frames, so what fires does not depend on the frame
    // rate.
    world.StepFrame(2.2f);  // one frame over two whole loops
    EXPECT_EQ(Names(), (std::vector<std::string>{"Start", "Half", "Start", "Half", "Start"}));
}

TEST_F(AnimatorTest, AClipThatDoesNotLoopFiresItsEventOnlyOnce) {
    animator.Play("Throw", 0, 0.0f);
    // 2 s is four lengths of the clip; its normalized time runs on, but Release at 0.25 s must not
    // come round again.
    Frames(20);
    EXPECT_EQ(Names(), std::vector<std::string>{"Release"});
    animator.Play("Throw", 0, 0.0f);  // a restart is a new pass
    Frames(5);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Release", "Release"}));
}

TEST_F(AnimatorTest, PlayingFromAnEventStopsTheOldPassEvents) {
    // The switch happens while the frame's events are being sent, so Half must be dropped. Release
    // of Throw is not expected either, although 0.8 s is beyond its 0.25 s: the new state does not
    // take over the rest of the frame.
    recorder.onEvent = [&](const std::string& name) {
        if (name == "Start") animator.Play("Throw", 0, 0.0f);
    };
    animator.Play("Run", 0, 0.0f);
    world.StepFrame(0.8f);  // would pass Start and Half of Run
    EXPECT_EQ(Names(), std::vector<std::string>{"Start"});
    EXPECT_TRUE(animator.GetCurrentStateInfo(0).IsName("Throw"));
}

TEST_F(AnimatorTest, JointKeysPoseTheModel) {
    animator.Play("Run", 0, 0.0f);
    // Half of the 1 s turn from 0 to 90 degrees about z gives 45.
    Frames(5);
    const Transform* arm = object.transform().Find("Arm");
    ASSERT_NE(arm, nullptr);
    EXPECT_NEAR(math::Angle(arm->localRotation(), math::Euler({0, 0, 45})), 0.0f, 0.1f);
}

TEST_F(AnimatorTest, UnknownStateWarnsAndKeepsTheCurrentOne) {
    // The capture has to exist before Play, and the exact count below also rules out repeated
    // warnings.
    LogCapture log;
    animator.Play("Dance");
    EXPECT_TRUE(animator.GetCurrentStateInfo(0).IsName("Idle"));
    ASSERT_EQ(log.entries().size(), 1u);
    EXPECT_NE(log.entries()[0].text.find("Dance"), std::string::npos);
}

TEST_F(AnimatorTest, ACopyStartsFreshWithTheSameController) {
    animator.Play("Run");
    // The source is at 0.3 of Run when copied, so Idle at 0 shows that the playing state stays
    // behind, while having a state at all shows that the controller came along.
    Frames(3);
    SceneObject& copy = world.Instantiate(object);
    Animator* a = copy.GetComponent<Animator>();
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->GetCurrentStateInfo(0).IsName("Idle"));
    EXPECT_FLOAT_EQ(a->GetCurrentStateInfo(0).normalizedTime, 0.0f);
}

TEST_F(AnimatorTest, BrokenClipsAndControllersAreLoadErrorsNamingTheFile) {
    struct Case {
        std::string path;
        bool controller;
        std::string file;  // the file the message names
    };
    // The last row expects the controller's file in the message, not just the clip it failed to
    // find, so the reader learns where the bad reference stands.
    const std::vector<Case> cases = {
        {"animations/Nope", false, "Nope.json"},
        {"animations/BadClip", false, "BadClip.json"},
        {"animations/Broken", false, "Broken.json"},
        {"animations/BadEvent", false, "BadEvent.json"},
        {"animations/MissingClip", true, "MissingClip.json"},
    };
    for (const auto& c : cases) {
        try {
            if (c.controller) world.resources().Load<AnimatorController>(c.path);
            else world.resources().Load<AnimationClip>(c.path);
            // Reached only when the load returned normally; an exception of another type is not
            // caught here and fails the test as well.
            ADD_FAILURE() << c.path << " loaded";
        } catch (const LoadError& e) {
            EXPECT_NE(std::string(e.what()).find(c.file), std::string::npos) << e.what();
        }
    }
}

TEST_F(AnimatorTest, ControllerFieldInDataLoadsTheAssetOrFailsNamingIt) {
    const Json good = {{"controller", "animations/Test"}};
    Animator& a = world.CreateObject("A").AddComponent<Animator>();
    FieldsOf<Animator>().Load(a, good, nullptr);
    EXPECT_EQ(a.layerCount(), 2);
    const Json bad = {{"controller", "animations/MissingClip"}};
    // A failed asset load surfaces as a field error: the path points at the field in the data
    // being read, and the text still names the asset file.
    try {
        FieldsOf<Animator>().Load(a, bad, nullptr);
        ADD_FAILURE() << "loaded";
    } catch (const FieldPathError& e) {
        EXPECT_EQ(e.path(), "/controller");
        EXPECT_NE(std::string(e.what()).find("MissingClip.json"), std::string::npos) << e.what();
    }
}

TEST_F(AnimatorTest, LegacyAnimationPlaysItsClipOnceAndReportsPlaying) {
    SceneObject& fx = world.CreateObject("Fx");
    auto& rec = fx.AddComponent<EventRecorder>();
    Animation& anim = fx.AddComponent<Animation>();
    anim.SetClip(world.resources().Load<AnimationClip>("animations/Once"));
    EXPECT_FALSE(anim.isPlaying());  // it came to life before it had a clip
    anim.Play();
    EXPECT_TRUE(anim.isPlaying());
    // 0.4 s is inside the 0.5 s clip and two more frames make 0.6 s. The end itself, where
    // rounding would decide, is never checked.
    Frames(4);
    EXPECT_TRUE(anim.isPlaying());
    Frames(2);
    EXPECT_FALSE(anim.isPlaying());
    ASSERT_EQ(rec.events.size(), 1u);
    EXPECT_EQ(rec.events[0].first, "Release");
    ASSERT_NE(anim.clip(), nullptr);
    EXPECT_FLOAT_EQ(anim.clip()->length, 0.5f);
}

}  // namespace

