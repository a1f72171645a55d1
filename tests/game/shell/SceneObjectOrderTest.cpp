// The settings hand-over finds the scene's registry wherever the scene file lists it: with the
// title's scene object before the registry or after it, the settings are in force before the
// first frame, and the title's music plays from its first frame.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/JsonReader.h"
#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "game/shell/GameRegistry.h"
#include "game/shell/TitleScene.h"
#include "game/sound/BGMContainer.h"
#include "game/sound/SoundManager.h"
#include "support/TempFolder.h"
#include "support/TestWorld.h"

namespace scene_object_order_test {

class SceneObjectOrderTest : public ::testing::Test {
protected:
    const engine::LogLevel previousFilter = engine::Log::Filter();  // the registry lowers it
    testing_support::TempFolder assets{"scene-object-order"};

    void SetUp() override {
        std::filesystem::copy(testing_support::AssetsDir(), assets.path(), std::filesystem::copy_options::recursive);
    }
    void TearDown() override { engine::Log::SetFilter(previousFilter); }

    // The shipped title scene with its objects in the order `registryLast` asks for.
    void WriteTitle(bool registryLast) {
        const auto file = assets.path() / "scenes" / "Title.json";
        engine::Json scene = engine::Json::parse(std::ifstream(file));
        engine::Json& objects = scene["objects"];
        ASSERT_EQ(objects[0]["name"], "GameRegistry") << "the shipped scene lists the registry first";
        if (registryLast) {
            engine::Json registry = objects[0];
            objects.erase(objects.begin());
            objects.push_back(registry);
            ASSERT_EQ(objects[0]["name"], "TitleScene");
        }
        std::ofstream(file) << scene.dump(1);
    }
};

TEST_F(SceneObjectOrderTest, TheTitleTakesItsSettingsAndPlaysItsMusicWhereverTheRegistryIsListed) {
    for (const bool registryLast : {false, true}) {
        SCOPED_TRACE(registryLast ? "the scene object first" : "the registry first");
        WriteTitle(registryLast);
        engine::WorldOptions options = testing_support::TestOptions();
        options.assetsRoot = assets.path();
        engine::World world(std::move(options));
        const engine::LogCapture log;
        world.LoadScene("Title");

        // Handed over while the scene loaded, before any frame.
        game::SoundManager* sound = game::SoundManager::Instance();
        ASSERT_NE(sound, nullptr);
        EXPECT_EQ(world.targetFrameRate(), 60);
        EXPECT_EQ(sound->SoundContainers().size(), 2u);
        ASSERT_NE(sound->getAudiochannel<templates::BGMContainer>(), nullptr) << "the music's channels are made";
        ASSERT_NE(game::GameRegistry::Instance(), nullptr);
        EXPECT_EQ(game::GameRegistry::Instance()->transform().parent(), nullptr);

        world.StepFrame(world.project().headlessFrameTime);
        EXPECT_EQ(sound->GetPlaying<templates::BGMContainer>(), std::vector<std::string>{"BGM_001"});
        EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0);
        EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
    }
}

}  // namespace scene_object_order_test
