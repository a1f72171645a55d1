#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/ink/InkCanvas.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "game/characters/CharacterControllerBase.h"
#include "game/characters/PlayerView.h"
#include "game/characters/RagdollCharacterView.h"
#include "game/match/Stage.h"
#include "game/paint/PaintBall.h"
#include "support/TestWorld.h"

using namespace engine;
using game::CharacterControllerBase;

namespace {

class SandboxTest : public ::testing::Test {
protected:
    void SetUp() override {
        world.LoadScene("Sandbox");
        thrower = world.Find("Thrower")->GetComponent<CharacterControllerBase>();
        target = world.Find("Target")->GetComponent<CharacterControllerBase>();
        stage = world.FindObjectOfType<game::Stage>();
        ASSERT_TRUE(thrower && target && stage);
        list = std::make_shared<CharacterControllerBase::CharacterList>();
        list->emplace_back(thrower);
        list->emplace_back(target);
        thrower->Init(stage, 0, list);
        target->Init(stage, 1, list);
        thrower->StartGame();
        target->StartGame();
    }
    World world{testing_support::TestOptions()};
    CharacterControllerBase* thrower = nullptr;
    CharacterControllerBase* target = nullptr;
    game::Stage* stage = nullptr;
    std::shared_ptr<CharacterControllerBase::CharacterList> list;
};

TEST_F(SandboxTest, CharactersStandOnTheirStartPoints) {
    world.StepFrames(60);
    EXPECT_NEAR(thrower->Position().y, 0, 0.05f);
    EXPECT_NEAR(target->Position().z, 5, 0.05f);
    EXPECT_FALSE(thrower->IsFailed());
}

}  // namespace
