/*
 * Boots the game the way a player would, with real scene data, and checks the two steps of
 * start-up. Loading "Main" must hand its settings to the registry's managers before any frame
 * runs, and the first frame after that must replace "Main" with "InGame". Handles taken before the
 * change show that the registry and its managers outlive their first scene.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/platform/SocialService.h"
#include "engine/tween/TweenEngine.h"
#include "game/framework/ThreadManager.h"
#include "game/characters/CharacterControllerBase.h"
#include "game/match/GameVariant.h"
#include "game/match/InGameController.h"
#include "game/match/InGameVariant.h"
#include "game/shell/InGameScene.h"
#include "game/shell/MainScene.h"
#include "game/shell/ShellFixture.h"
#include "game/sound/SoundManager.h"
#include "support/TempFolder.h"

namespace start_up_test {

using game::GameRegistry;

class StartUpTest : public shell_testing::ShellFixture {
protected:
    testing_support::ScopedStoreFolder store{"start-up"};
};

TEST_F(StartUpTest, MainHandsItsSettingsOverThenMovesOnToInGameWithTheRegistryAndItsManagers) {
    // Opened before the load, so that the error count at the end covers the hand-over as well as
    // the frames.
    const engine::LogCapture log;
    world.LoadScene("Main");

    GameRegistry* registry = GameRegistry::Instance();
    ASSERT_NE(registry, nullptr);
    // Handles instead of raw pointers, because they are tested again after the scene change and
    // must then tell whether the object still exists.
    const engine::Ref<GameRegistry> registryRef(registry);
    const engine::Ref<game::GameVariant> variant(game::GameVariant::Instance());
    const engine::Ref<app_system::ThreadManager> threads(app_system::ThreadManager::Instance());
    const engine::Ref<game::SoundManager> sound(game::SoundManager::Instance());
    ASSERT_TRUE(variant && threads && sound);
    EXPECT_EQ(&variant->sceneObject().transform().parent()->sceneObject(), &registry->sceneObject());
    // The hand-over ran while the scene loaded.
    EXPECT_EQ(world.targetFrameRate(), 60);
    // No frame has been stepped yet, so these values can only come from the load itself.
    EXPECT_EQ(world.vSyncCount(), 0);
    EXPECT_EQ(threads->MaxThreadCount(), 8);
    EXPECT_NE(world.GetSystem<engine::TweenEngine>(), nullptr);
    EXPECT_EQ(sound->SoundContainers().size(), 2u);
    EXPECT_EQ(engine::SocialService::Of(world).initCount(), 1);
    EXPECT_EQ(world.sceneName(), "Main");

    world.StepFrame(world.project().headlessFrameTime);  // MainScene's first frame
    EXPECT_EQ(world.sceneName(), "InGame");
    EXPECT_TRUE(registryRef);
    EXPECT_TRUE(variant && threads && sound) << "the managers below the registry stay";
    EXPECT_NE(dynamic_cast<game::InGameScene*>(game::SceneBase::Instance()), nullptr)
        << "the boot scene's object went with its scene, and the match scene's took charge";
    EXPECT_EQ(world.FindObjectsOfType<game::GameVariant>().size(), 1u) << "the match scene's own one stood down";

    // With the single frame above this makes 120 frames since the load.
    world.StepFrames(119);
    auto* controller = world.FindObjectOfType<game::InGameController>();
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(controller->GetInGameVariant(), variant->Get<game::InGameVariant>())
        << "the match shares its state through the registry's GameVariant";
    EXPECT_NE(controller->GetGameStatus(), game::InGameConstant::InGameStatus::None);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
    // The match scene neither replaced nor cleared the registry that "Main" brought.
    EXPECT_EQ(GameRegistry::Instance(), registryRef.Get());
}

}  // namespace start_up_test
