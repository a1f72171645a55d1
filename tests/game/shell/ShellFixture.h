#pragma once
// A world for the shell's tests: the log filter and the self-launch record, which the registry
// changes for the whole process, are put back after each test; managers that note what they are
// told; and the registry and scene objects as the scene data would make them.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "game/framework/IGameRegistry.h"
#include "game/shell/GameRegistry.h"
#include "game/shell/GameSetting.h"
#include "support/TestWorld.h"

namespace shell_testing {

// A manager below the registry that writes "<object>.Setup" and "<object>.Shutdown" into a list.
class ProbeManager : public engine::Component, public app_system::IGameRegistry {
public:
    std::shared_ptr<std::vector<std::string>> calls = std::make_shared<std::vector<std::string>>();
    std::vector<std::uint64_t> setupFrames;  // the frame count at each set-up
    const game::GameSetting* lastSetting = nullptr;

    void SetupGameSetting(const game::GameSetting& gameSetting) override {
        calls->push_back(sceneObject().name() + ".Setup");
        setupFrames.push_back(world().time().frameCount());
        lastSetting = &gameSetting;
    }
    void Shutdown() override { calls->push_back(sceneObject().name() + ".Shutdown"); }
};

class ShellFixture : public ::testing::Test {
protected:
    const engine::LogLevel previousFilter = engine::Log::Filter();
    const engine::LogCapture quiet;  // keeps the warnings the tests expect off the console
    engine::World world{testing_support::TestOptions()};

    void SetUp() override {
        engine::Log::SetFilter(engine::LogLevel::Info);
        game::GameRegistry::IsSelfLaunched(false);
    }
    void TearDown() override {
        game::GameRegistry::IsSelfLaunched(false);
        engine::Log::SetFilter(previousFilter);
    }

    static std::shared_ptr<game::GameSetting> Setting(int frameRate = 60, int maxThreadCount = 8) {
        auto s = std::make_shared<game::GameSetting>();
        s->FrameRate = frameRate;
        s->MaxThreadCount = maxThreadCount;
        return s;
    }

    game::GameRegistry& MakeRegistry(engine::SceneObject* parent = nullptr, const char* name = "GameRegistry") {
        return world.CreateObject(name, parent).AddComponent<game::GameRegistry>();
    }
    ProbeManager& MakeProbe(const char* name, engine::SceneObject& parent) {
        return world.CreateObject(name, &parent).AddComponent<ProbeManager>();
    }
    // Created inactive so that the settings are in place when it wakes, as after a scene load.
    template <class T>
    T& MakeSceneObject(const char* name, std::shared_ptr<const game::GameSetting> setting) {
        engine::SceneObject& o = world.CreateObject(name);
        o.SetActive(false);
        T& scene = o.AddComponent<T>();
        scene.gameSetting = std::move(setting);
        o.SetActive(true);
        return scene;
    }
};

}  // namespace shell_testing
