/*
 * Checks what a scene object does when it starts: it hands its settings to the registry's
 * managers, holds the single slot behind SceneBase::Instance, and starts up the social SDK. A
 * probe manager under the registry records the hand-overs and their frames. If no registry exists
 * yet, the scene object keeps looking from frame to frame; otherwise the hand-over is done before
 * creation returns. The SDK's state belongs to the world and outlives the scene object, so several
 * tests destroy one scene object and make another.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/platform/SocialService.h"
#include "game/shell/InGameScene.h"
#include "game/shell/SceneBase.h"
#include "game/shell/ShellFixture.h"

namespace scene_base_test {

using game::GameRegistry;
using game::InGameScene;
using game::SceneBase;
using shell_testing::ProbeManager;
using Strings = std::vector<std::string>;

class SceneBaseTest : public shell_testing::ShellFixture {
protected:
    engine::SocialService& social() { return engine::SocialService::Of(world); }
    // The probe goes below the registry's own object, where the hand-over reaches it. A test that
    // wants the scene object to wait calls this after making it.
    ProbeManager& RegistryWithProbe() {
        GameRegistry& registry = MakeRegistry();
        return MakeProbe("Manager", registry.sceneObject());
    }
};

TEST_F(SceneBaseTest, WithARegistryTheSettingsAreAppliedBeforeCreationReturns) {
    ProbeManager& manager = RegistryWithProbe();
    // 45 differs from the default frame rate of 60, so finding it in the world proves that these
    // settings were applied.
    const auto setting = Setting(45);
    MakeSceneObject<InGameScene>("Scene", setting);

    EXPECT_EQ(*manager.calls, Strings{"Manager.Setup"});
    EXPECT_EQ(manager.lastSetting, setting.get());
    EXPECT_EQ(world.targetFrameRate(), 45);
    EXPECT_EQ(world.time().frameCount(), 0u) << "no frame has run";
}

TEST_F(SceneBaseTest, WithoutARegistryItLooksOnceAFrameAndHandsOverInTheFrameAfterOneIsMade) {
    MakeSceneObject<InGameScene>("Scene", Setting(45));
    world.StepFrames(3);
    EXPECT_LE(world.targetFrameRate(), 0) << "still waiting";

    ProbeManager& manager = RegistryWithProbe();  // between frames 3 and 4
    EXPECT_TRUE(manager.calls->empty()) << "the registry's creation alone hands nothing over";
    world.StepFrame(world.project().headlessFrameTime);
    // Three frames have passed, so the next is number 4. The registry made in between is found in
    // that frame, not one later.
    EXPECT_EQ(manager.setupFrames, std::vector<std::uint64_t>{4});
    EXPECT_EQ(world.targetFrameRate(), 45);

    // After the hand-over the search must end; if it went on, these five frames would add more
    // Setup calls.
    world.StepFrames(5);
    EXPECT_EQ(manager.calls->size(), 1u) << "once per scene start";
}

TEST_F(SceneBaseTest, ASceneObjectWithoutSettingsLeavesTheManagersAsTheyWere) {
    ProbeManager& manager = RegistryWithProbe();
    const engine::LogCapture log;
    // A null setting is reported as an error and the managers' Setup is not called at all.
    MakeSceneObject<InGameScene>("Scene", nullptr);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "No GameSetting!"));
    EXPECT_TRUE(manager.calls->empty());
}

TEST_F(SceneBaseTest, OfTwoSceneObjectsOnlyTheOneInstanceFindsStaysAndOnlyItHandsOver) {
    ProbeManager& manager = RegistryWithProbe();
    const auto firstSetting = Setting(30);
    InGameScene& first = MakeSceneObject<InGameScene>("First", firstSetting);
    // A Ref can tell that its component has been destroyed. The second scene object is already
    // gone when MakeSceneObject returns, so a plain reference must not be used here.
    const engine::Ref<InGameScene> second(MakeSceneObject<InGameScene>("Second", Setting(50)));

    EXPECT_TRUE(second.IsMissing());
    EXPECT_EQ(SceneBase::Instance(), &first);
    EXPECT_EQ(*manager.calls, Strings{"Manager.Setup"});
    EXPECT_EQ(manager.lastSetting, firstSetting.get());
    EXPECT_EQ(world.targetFrameRate(), 30) << "the settings in force are those of the one in charge";
    // Checked again after a frame, when pending destruction is done: just the component was
    // removed, and the object that carried it remains without one.
    world.StepFrame(world.project().headlessFrameTime);
    EXPECT_NE(world.Find("Second"), nullptr) << "its scene object stays";
    EXPECT_EQ(world.Find("Second")->GetComponent<SceneBase>(), nullptr);
    EXPECT_EQ(SceneBase::Instance(), &first);
}

TEST_F(SceneBaseTest, ADestroyedSceneObjectLeavesTheSlotToTheNextOneFound) {
    InGameScene& first = MakeSceneObject<InGameScene>("First", Setting());
    world.Destroy(first.sceneObject());
    // The frame lets the destruction go through, so that Instance() no longer finds the old scene
    // object.
    world.StepFrame(world.project().headlessFrameTime);
    EXPECT_EQ(SceneBase::Instance(), nullptr);
    InGameScene& next = MakeSceneObject<InGameScene>("Next", Setting());
    EXPECT_EQ(SceneBase::Instance(), &next);
}

TEST_F(SceneBaseTest, TheFirstSceneObjectInitialisesTheSocialSdkAndLaterOnesReportActivations) {
    InGameScene& first = MakeSceneObject<InGameScene>("First", Setting());
    EXPECT_TRUE(social().IsInitialized());
    EXPECT_EQ(social().initCount(), 1);
    EXPECT_EQ(social().activationCount(), 1) << "the initialisation callback reports the activation";

    world.Destroy(first.sceneObject());
    world.StepFrame(world.project().headlessFrameTime);
    MakeSceneObject<InGameScene>("Second", Setting());
    // The SDK is already initialised, so the second scene object goes straight to reporting:
    // initialisations stay at 1, activations go from 1 to 2.
    EXPECT_EQ(social().initCount(), 1);
    EXPECT_EQ(social().activationCount(), 2);
}

TEST_F(SceneBaseTest, AFailedSocialInitialisationIsOnlyLoggedAndTheNextSceneTriesAgain) {
    social().SetAvailable(false);
    const engine::LogCapture log;
    InGameScene& first = MakeSceneObject<InGameScene>("First", Setting());
    EXPECT_EQ(log.Count(engine::LogLevel::Info), 1);
    EXPECT_TRUE(log.ContainsSubstring(engine::LogLevel::Info, "social SDK failed to initialise"));
    EXPECT_EQ(social().activationCount(), 0);

    social().SetAvailable(true);
    world.Destroy(first.sceneObject());
    world.StepFrame(world.project().headlessFrameTime);
    MakeSceneObject<InGameScene>("Second", Setting());
    // The failed attempt counts as well, which makes 2 initialisations. Activations stand at 1,
    // because the failed one reported none.
    EXPECT_EQ(social().initCount(), 2);
    EXPECT_EQ(social().activationCount(), 1);
}

// The SDK keeps the callback it got at initialisation and calls it after that scene object is
// destroyed. The callback must therefore reach the world's time without going through the
// component.
TEST_F(SceneBaseTest, TheSdkCoveringTheGameStopsTimeEvenAfterTheSceneObjectThatAskedIsGone) {
    InGameScene& first = MakeSceneObject<InGameScene>("First", Setting());
    struct Step {
        const char* what;
        bool covered;
        float timeScale;
    };
    const Step steps[] = {{"covered", true, 0}, {"uncovered", false, 1}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        social().Cover(s.covered);
        EXPECT_EQ(world.time().timeScale(), s.timeScale);
    }

    world.Destroy(first.sceneObject());
    world.StepFrame(world.project().headlessFrameTime);
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string("after the scene object went: ") + s.what);
        social().Cover(s.covered);
        EXPECT_EQ(world.time().timeScale(), s.timeScale);
    }
}

TEST_F(SceneBaseTest, TheCallbacksOfTheSceneObjectItselfDoWhatTheSdkAsks) {
    InGameScene& scene = MakeSceneObject<InGameScene>("Scene", Setting());
    // The argument tells whether the game is shown: false stops time, true lets it run again.
    scene.OnHideGame(false);
    EXPECT_EQ(world.time().timeScale(), 0);
    scene.OnHideGame(true);
    EXPECT_EQ(world.time().timeScale(), 1);
    scene.InitCallback();
    // Creating the scene object reported the first activation, and the direct call adds the
    // second.
    EXPECT_EQ(social().activationCount(), 2);
}

}  // namespace scene_base_test
