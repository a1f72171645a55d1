#pragma once
// The Sandbox scene's two characters on its floor, played by hand: the scene's own director is
// off, so nothing is thrown unless a test throws it.
#include <gtest/gtest.h>

#include <memory>

#include "app/sample/SandboxDirector.h"
#include "engine/scene/World.h"
#include "game/characters/CharacterControllerBase.h"
#include "game/match/Stage.h"
#include "support/TestWorld.h"

namespace testing_support {

class SandboxFixture : public ::testing::Test {
protected:
    using Character = game::CharacterControllerBase;

    void SetUp() override {
        world.LoadScene("Sandbox");
        engine::SceneObject* director = world.Find("Director");
        ASSERT_TRUE(director && director->GetComponent<sample::SandboxDirector>());
        director->GetComponent<sample::SandboxDirector>()->SetEnabled(false);
        thrower = world.Find("Thrower")->GetComponent<Character>();
        target = world.Find("Target")->GetComponent<Character>();
        stage = world.FindObjectOfType<game::Stage>();
        ASSERT_TRUE(thrower && target && stage);
    }

    // Both characters in one list, `first` first, each given its start point and started, as a
    // match sets its characters up.
    std::shared_ptr<Character::CharacterList> StartBoth(Character& first, Character& second) {
        auto list = std::make_shared<Character::CharacterList>();
        list->emplace_back(&first);
        list->emplace_back(&second);
        first.Init(stage, 0, list);
        second.Init(stage, 1, list);
        first.StartGame();
        second.StartGame();
        return list;
    }

    engine::World world{TestOptions()};
    Character* thrower = nullptr;
    Character* target = nullptr;
    game::Stage* stage = nullptr;
};

}  // namespace testing_support
