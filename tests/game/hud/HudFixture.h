#pragma once
// Characters reduced to what the HUD reads (a controller with its flags and colour, a body with
// a position and a heading), a main camera, scripted pointers, and the real HUD prefab.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/input/InputState.h"
#include "engine/input/ScriptedInput.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/scene/SceneLoader.h"
#include "game/characters/CharacterControllerBase.h"
#include "game/characters/PlayerView.h"
#include "game/hud/InGameUiView.h"
#include "support/TestWorld.h"

namespace hud_testing {

class HudCharacter : public game::CharacterControllerBase {
public:
    void Fail(bool failed = true) { SetFailed(failed); }
    void Goal() { SetGoaled(true); }
};

class HudFixture : public ::testing::Test {
protected:
    engine::World world{testing_support::TestOptions()};
    engine::ScriptedInput* script = nullptr;

    void SetUp() override {
        auto s = std::make_unique<engine::ScriptedInput>();
        script = s.get();
        engine::InputState::Of(world).SetSource(std::move(s));
        engine::InputState::Of(world).SetMouseIsFinger(false);
    }

    // A controller whose body stands at `position` facing `yaw` degrees.
    HudCharacter& MakeCharacter(const std::string& name, const engine::Vec3& position = engine::Vec3(0), float yaw = 0,
                                const engine::Color& color = engine::Color::White()) {
        engine::SceneObject& root = world.CreateObject(name);
        engine::SceneObject& body = world.CreateObject(name + " Body", &root);
        game::PlayerView* view = nullptr;
        {
            engine::LogCapture quiet;  // a body without its model reports the parts it lacks
            view = &body.AddComponent<game::PlayerView>();
        }
        body.transform().SetPosition(position);
        body.transform().SetRotation(engine::math::Euler({0, yaw, 0}));
        auto& controller = root.AddComponent<HudCharacter>();
        controller.playerView = view;
        controller.iconColor = color;
        return controller;
    }
    static void Place(HudCharacter& c, const engine::Vec3& position) { c.playerView->transform().SetPosition(position); }

    // The main camera at the origin looking along +z.
    engine::Camera& MakeCamera() {
        engine::SceneObject& o = world.CreateObject("Main Camera");
        o.SetTag("MainCamera");
        return o.AddComponent<engine::Camera>();
    }

    game::InGameUiView& LoadHud() {
        auto prefab = world.resources().Load<engine::Prefab>("prefabs/InGameHud");
        return *world.Instantiate(prefab->root()).GetComponent<game::InGameUiView>();
    }

    // A finger pressed and released at `at` in the next frame and the one after.
    void Tap(const engine::Vec2& at) {
        script->Add(engine::InputEvent::FingerDown(4, at)).Add(engine::InputEvent::FingerUp(4, at), 1);
        testing_support::Step(world, 2);
    }
};

}  // namespace hud_testing
