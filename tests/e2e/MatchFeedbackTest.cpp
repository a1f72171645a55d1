// What the player reads at a glance on the real InGame scene: the aiming aids on the player's
// body (and on no rival's).
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "engine/input/InputState.h"
#include "engine/input/ScriptedInput.h"
#include "engine/render/LineRenderer.h"
#include "game/characters/NpcController.h"
#include "game/characters/PlayerController.h"
#include "game/characters/PlayerView.h"
#include "game/match/InGameController.h"
#include "support/TempFolder.h"
#include "support/TestWorld.h"

namespace match_feedback_test {

using namespace engine;
using Status = game::InGameConstant::InGameStatus;

class MatchFeedbackTest : public ::testing::Test {
protected:
    MatchFeedbackTest() {
        auto source = std::make_unique<ScriptedInput>();
        input = source.get();
        InputState::Of(world).SetSource(std::move(source));
        InputState::Of(world).SetMouseIsFinger(true);
        world.LoadScene("InGame");
        controller = world.FindObjectOfType<game::InGameController>();
        if (!controller || !controller->GetPlayerController()) throw std::runtime_error("the InGame scene did not set up a match");
    }

    void StepToPlay() {
        for (int i = 0; i < 120 && controller->GetGameStatus() != Status::Play; ++i) world.StepFrames(1);
        ASSERT_EQ(controller->GetGameStatus(), Status::Play);
    }
    game::CharacterView& PlayerBody() const { return *controller->GetPlayerController()->playerView; }

    testing_support::ScopedStoreFolder store{"splat-match-feedback"};
    World world{testing_support::TestOptions(1)};
    ScriptedInput* input = nullptr;
    game::InGameController* controller = nullptr;
};

TEST_F(MatchFeedbackTest, TheRangeRingAndTheThrowLineShowOnThePlayerAndNoAimingAidOnARival) {
    StepToPlay();
    game::CharacterView& player = PlayerBody();
    // A finger drags up: the player runs and aims ahead.
    const Vec2 down{540, 500};
    input->Add(InputEvent::MouseDown(0, down));
    world.StepFrames(2);
    input->Add(InputEvent::MouseMove(down + Vec2(0, 200)));
    bool rivalAidSeen = false;
    for (int frame = 0; frame < 300; ++frame) {
        world.StepFrames(1);
        if (frame == 30) {
            SCOPED_TRACE("while the player runs");
            ASSERT_TRUE(player.attackRange->activeInHierarchy()) << "the range ring is shown";
            const Vec3 scale = player.attackRange->transform().localScale();
            EXPECT_FLOAT_EQ(scale.x, controller->GetPlayerController()->maxAttackRange);
            ASSERT_TRUE(player.attackLine);
            EXPECT_TRUE(player.attackLine->sceneObject().activeInHierarchy()) << "the throw line is drawn";
            EXPECT_EQ(player.attackLine->positionCount(), 12);
        }
        for (const auto& c : controller->GetCharacterControllerList()) {
            if (c.Get() == controller->GetPlayerController()) continue;
            const game::CharacterView& rival = *c->playerView;
            if (rival.attackRange->activeInHierarchy() ||
                (rival.throwPointer && rival.throwPointer->activeInHierarchy()) ||
                (rival.attackLine && rival.attackLine->sceneObject().activeInHierarchy()))
                rivalAidSeen = true;
        }
    }
    EXPECT_FALSE(rivalAidSeen) << "a rival's range ring, throw pointer or line was shown";
}

TEST_F(MatchFeedbackTest, AFlickShowsThePlayerTheThrowPointerAlongTheThrow) {
    StepToPlay();
    game::CharacterView& player = PlayerBody();
    ASSERT_TRUE(player.throwPointer);
    EXPECT_FALSE(player.throwPointer->activeInHierarchy());
    // A quick flick straight up: a throw.
    const Vec2 down{540, 500};
    input->Add(InputEvent::MouseDown(0, down));
    world.StepFrames(1);
    input->Add(InputEvent::MouseMove(down + Vec2(0, 300)));
    world.StepFrames(3);
    input->Add(InputEvent::MouseUp(0, down + Vec2(0, 300)));
    bool shown = false;
    for (int frame = 0; frame < 90 && !shown; ++frame) {
        world.StepFrames(1);
        shown = player.throwPointer->activeInHierarchy();
    }
    EXPECT_TRUE(shown) << "the pointer shows where the ball went";
}

}  // namespace match_feedback_test
