/*
 * Exercises the registry that becomes a persistent root when created, applies the game settings
 * and passes setup and shutdown on to the managers in its tree. The tests hang probe managers
 * below it that write their calls to a list, then compare that list and the world's settings. Much
 * of the registry is reached through static calls, so the world, and for some calls the registry
 * too, must exist before they are made.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/nav/NavMeshData.h"
#include "engine/render/Screen.h"
#include "engine/tween/TweenEngine.h"
#include "game/framework/ThreadManager.h"
#include "game/shell/GameRegistry.h"
#include "game/shell/ShellFixture.h"
#include "game/sound/SoundContainer.h"

namespace game_registry_test {

using game::GameRegistry;
using shell_testing::ProbeManager;
using Strings = std::vector<std::string>;

class GameRegistryTest : public shell_testing::ShellFixture {};

TEST_F(GameRegistryTest, CreationDetachesTheRegistryKeepsItsTreeAcrossLoadsAndFiltersTheLogToWarnings) {
    // The size comes first because the registry records it at creation.
    engine::Screen::Of(world).SetSize(1080, 1920);
    engine::SceneObject& holder = world.CreateObject("Holder");
    GameRegistry& registry = MakeRegistry(&holder);
    ProbeManager& manager = MakeProbe("Manager", registry.sceneObject());
    // The load below destroys the holder, so a plain reference to it would dangle; a Ref can still
    // be asked whether its target is gone.
    const engine::Ref<engine::SceneObject> holderRef(holder);

    EXPECT_EQ(registry.transform().parent(), nullptr) << "a root object now";
    EXPECT_TRUE(registry.sceneObject().persistent());
    EXPECT_EQ(GameRegistry::OriginalScreenWidth(), 1080);
    EXPECT_EQ(GameRegistry::OriginalScreenHeight(), 1920);
    EXPECT_EQ(GameRegistry::GCCount(), 0);
    EXPECT_EQ(engine::Log::Filter(), engine::LogLevel::Warning);

    const engine::Ref<GameRegistry> registryRef(registry);
    const engine::Ref<ProbeManager> managerRef(manager);
    world.LoadScene("Game");
    EXPECT_TRUE(holderRef.IsMissing()) << "the scene's own objects go";
    EXPECT_TRUE(registryRef);
    // The probe was never made persistent itself: it survives because it hangs below the registry.
    EXPECT_TRUE(managerRef);
    EXPECT_EQ(GameRegistry::Instance(), &registry);
}

TEST_F(GameRegistryTest, ASecondRegistryRemovesItselfAndStaysInItsScene) {
    engine::SceneObject& holder = world.CreateObject("Holder");
    GameRegistry& first = MakeRegistry();
    // Held as a Ref because the component removes itself. Its object stays behind, which is why
    // Find still returns it under the holder.
    const engine::Ref<GameRegistry> second(MakeRegistry(&holder, "Second"));

    EXPECT_TRUE(second.IsMissing());
    EXPECT_EQ(world.Find("Second")->transform().parent(), &holder.transform()) << "not detached";
    EXPECT_FALSE(holder.persistent());
    EXPECT_EQ(GameRegistry::Instance(), &first);
}

TEST_F(GameRegistryTest, DefaultSettingsGiveSixtyFramesWithoutVerticalSyncAndEightThreads) {
    GameRegistry& registry = MakeRegistry();
    auto& threads = world.CreateObject("ThreadManager", &registry.sceneObject()).AddComponent<app_system::ThreadManager>();
    // A value other than the default, so that the 8 checked below can only come from the settings.
    threads.MaxThreadCount(3);
    ASSERT_EQ(world.GetSystem<engine::TweenEngine>(), nullptr);

    const game::GameSetting defaults;
    registry.SetupGameSetting(&defaults);

    EXPECT_EQ(world.targetFrameRate(), 60);
    EXPECT_EQ(world.vSyncCount(), 0);
    EXPECT_EQ(threads.MaxThreadCount(), 8);
    EXPECT_NE(world.GetSystem<engine::TweenEngine>(), nullptr) << "the tween engine is set up";
}

TEST_F(GameRegistryTest, SetUpAndShutdownReachTheManagersInHierarchyOrderLeavingOutInactiveOnes) {
    GameRegistry& registry = MakeRegistry();
    engine::SceneObject& root = registry.sceneObject();
    auto& self = root.AddComponent<ProbeManager>();
    // Every probe is pointed at this one list, so that the order of calls across different
    // managers can be compared.
    auto calls = self.calls;
    engine::SceneObject& a = MakeProbe("A", root).sceneObject();
    MakeProbe("A1", a).calls = calls;
    a.GetComponent<ProbeManager>()->calls = calls;
    world.CreateObject("Plain", &root);
    MakeProbe("B", root).calls = calls;
    ProbeManager& hidden = MakeProbe("Hidden", root);
    hidden.calls = calls;
    hidden.sceneObject().SetActive(false);
    MakeProbe("C", root).calls = calls;

    const auto setting = Setting(30);
    registry.SetupGameSetting(setting.get());
    // Depth first: A1 comes before its parent's sibling B. Plain has no manager and adds nothing,
    // and Hidden is passed over because its object is inactive.
    EXPECT_EQ(*calls, (Strings{"GameRegistry.Setup", "A.Setup", "A1.Setup", "B.Setup", "C.Setup"}));
    EXPECT_EQ(self.lastSetting, setting.get()) << "the scene's own settings asset";

    // Emptied so that the shutdown calls stand alone; they run in the same order as setup, not in
    // reverse.
    calls->clear();
    registry.Shutdown();
    EXPECT_EQ(*calls, (Strings{"GameRegistry.Shutdown", "A.Shutdown", "A1.Shutdown", "B.Shutdown", "C.Shutdown"}));
}

TEST_F(GameRegistryTest, AMissingSettingsAssetIsLoggedAndChangesNothing) {
    GameRegistry& registry = MakeRegistry();
    ProbeManager& manager = MakeProbe("Manager", registry.sceneObject());
    auto& threads = world.CreateObject("ThreadManager", &registry.sceneObject()).AddComponent<app_system::ThreadManager>();
    threads.MaxThreadCount(3);

    const engine::LogCapture log;
    registry.SetupGameSetting(nullptr);

    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "No GameSetting!"));
    EXPECT_TRUE(manager.calls->empty());
    // These are the world's starting values, no frame limit and vertical sync on, followed by the
    // thread limit of 3 set above. A settings call that stopped halfway would show up in one of
    // them.
    EXPECT_LE(world.targetFrameRate(), 0);
    EXPECT_EQ(world.vSyncCount(), 1);
    EXPECT_EQ(threads.MaxThreadCount(), 3);
    EXPECT_EQ(world.GetSystem<engine::TweenEngine>(), nullptr);
}

TEST_F(GameRegistryTest, WithoutAThreadManagerTheLimitIsReportedAndTheRestIsApplied) {
    GameRegistry& registry = MakeRegistry();
    ProbeManager& manager = MakeProbe("Manager", registry.sceneObject());

    const engine::LogCapture log;
    const auto setting = Setting(60, 4);
    registry.SetupGameSetting(setting.get());

    EXPECT_TRUE(log.ContainsSubstring(engine::LogLevel::Warning, "no ThreadManager"));
    EXPECT_EQ(*manager.calls, Strings{"Manager.Setup"});
    EXPECT_NE(world.GetSystem<engine::TweenEngine>(), nullptr);
}

TEST_F(GameRegistryTest, ShutdownOfManagersThatHoldNothingStillEndsWithTheMemoryCleanUp) {
    GameRegistry& registry = MakeRegistry();
    ProbeManager& manager = MakeProbe("Manager", registry.sceneObject());
    // The result is dropped, so nothing holds the container when Shutdown cleans up, whereas kept
    // still holds the navigation data.
    world.resources().Load<templates::SoundContainer>("sound/SEContainer");
    const auto kept = world.resources().Load<engine::NavMeshData>("NavMeshData/stage1");
    // Without this the later check that the clip is gone could pass simply because it was never
    // loaded.
    ASSERT_TRUE(world.resources().IsLoaded("sound/SE_001"));

    registry.Shutdown();

    EXPECT_EQ(*manager.calls, Strings{"Manager.Shutdown"});
    EXPECT_FALSE(world.resources().IsLoaded("sound/SEContainer")) << "nothing used it";
    EXPECT_FALSE(world.resources().IsLoaded("sound/SE_001")) << "its clips went with it";
    EXPECT_TRUE(world.resources().IsLoaded("NavMeshData/stage1")) << "still held";
}

TEST_F(GameRegistryTest, SetResolutionKeepsTheRecordedProportionsTruncatingTheHeight) {
    // The expected height is height * asked / width with the fraction cut off: 1920 * 720 / 1080 =
    // 1280, and 2436 * 540 / 1125 = 1169.28 gives 1169.
    struct Case {
        int width, height, asked, expectedHeight;
    };
    const Case cases[] = {
        {1080, 1920, 720, 1280},
        {1125, 2436, 540, 1169},  // 1169.28
        {1920, 1080, 1280, 720},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        // Each row needs a new registry, since the size is recorded at creation. The static call
        // below has to act on this world although the fixture's own is still alive.
        engine::World caseWorld{testing_support::TestOptions()};
        engine::Screen::Of(caseWorld).SetSize(c.width, c.height);
        caseWorld.CreateObject("GameRegistry").AddComponent<GameRegistry>();
        GameRegistry::SetResolution(c.asked);
        EXPECT_EQ(engine::Screen::Of(caseWorld).width(), c.asked);
        EXPECT_EQ(engine::Screen::Of(caseWorld).height(), c.expectedHeight);
        EXPECT_EQ(GameRegistry::OriginalScreenWidth(), c.width) << "the recorded size stays";
    }
}

TEST_F(GameRegistryTest, SetResolutionWithoutARegistryIsReportedAndLeavesTheScreen) {
    engine::Screen::Of(world).SetSize(1080, 1920);
    const engine::LogCapture log;
    GameRegistry::SetResolution(720);
    EXPECT_EQ(engine::Screen::Of(world).width(), 1080);
    EXPECT_EQ(engine::Screen::Of(world).height(), 1920);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
    // With no registry nothing has been recorded, so there is no width to work out the proportions
    // from.
    EXPECT_EQ(GameRegistry::OriginalScreenWidth(), 0);
}

TEST_F(GameRegistryTest, SetFrameRateSwitchesVerticalSyncOff) {
    // No registry is made here: unlike SetResolution, this call needs only the world.
    GameRegistry::SetFrameRate(30);
    EXPECT_EQ(world.targetFrameRate(), 30);
    EXPECT_EQ(world.vSyncCount(), 0);
}

TEST_F(GameRegistryTest, IsSelfLaunchedHoldsTheSceneThatWasActiveWhenItWasSet) {
    EXPECT_FALSE(GameRegistry::IsSelfLaunched());
    // The name is optional, so having no value is distinct from holding an empty string.
    EXPECT_FALSE(GameRegistry::SelfLaunchedSceneName());

    world.LoadScene("Game");
    GameRegistry::IsSelfLaunched(true);
    EXPECT_TRUE(GameRegistry::IsSelfLaunched());
    EXPECT_EQ(GameRegistry::SelfLaunchedSceneName(), "Game");

    world.LoadScene("Title");
    EXPECT_EQ(GameRegistry::SelfLaunchedSceneName(), "Game") << "kept until written again";

    // Writing false clears the stored name as well as the flag.
    GameRegistry::IsSelfLaunched(false);
    EXPECT_FALSE(GameRegistry::IsSelfLaunched());
    EXPECT_FALSE(GameRegistry::SelfLaunchedSceneName());
}

TEST_F(GameRegistryTest, AWorldWithNoSceneYetLeavesNothingToCallSelfLaunched) {
    GameRegistry::IsSelfLaunched(true);
    EXPECT_EQ(GameRegistry::SelfLaunchedSceneName(), "");
    // The flag follows from the stored name: writing true while no scene is active still reads
    // back as false.
    EXPECT_FALSE(GameRegistry::IsSelfLaunched()) << "an empty name counts as none";
}

}  // namespace game_registry_test
