/*
 * Loads the character's animator controller through the world's resources and checks its single
 * layer, the states it names and the events keyed in two of its clips.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/anim/Animator.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

// Stops at the first event with exactly this function name; a clip without events gives false.
bool HasEvent(const AnimationClip& clip, const std::string& name) {
    return std::any_of(clip.events.begin(), clip.events.end(), [&](const auto& e) { return e.functionName == name; });
}

// The character's controller as shipped: the states the body plays and the events its
// components answer.
TEST(CharacterClipsTest, ControllerHasTheBodyStatesAndEvents) {
    World world{testing_support::TestOptions()};
    const auto controller = world.resources().Load<AnimatorController>("animations/character/CharacterController");
    ASSERT_EQ(controller->layers.size(), 1u);
    const AnimatorLayer& layer = controller->layers[0];
    for (const char* state : {"Idle", "Run", "Throw", "Fly", "Swim", "Clear"})
        EXPECT_GE(layer.Find(std::string_view(state)), 0) << state;
    // Find gives a signed index, at least 0 when the state exists, so it is cast before it can
    // index the states.
    const AnimationClip& run = *layer.states[static_cast<std::size_t>(layer.Find(std::string_view("Run")))].clip;
    EXPECT_EQ(run.name, "run_Dynamic02");
    EXPECT_TRUE(run.loop);
    EXPECT_TRUE(HasEvent(run, "OnMakeLeftFootprint"));
    EXPECT_TRUE(HasEvent(run, "OnMakeRightFootprint"));
    const AnimationClip& thr = *layer.states[static_cast<std::size_t>(layer.Find(std::string_view("Throw")))].clip;
    EXPECT_FALSE(thr.loop);
    EXPECT_TRUE(HasEvent(thr, "OnReleaseBall"));
    // Loaded by its own path, since the controller checks above do not reach it.
    EXPECT_NO_THROW(world.resources().Load<AnimationClip>("animations/effects/GetItemText"));
}

}  // namespace
