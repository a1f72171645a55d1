// The bot on the real InGame scene when an attempt cannot end: it gives up after its time limit,
// by the HUD's retry button when there is one, else by running off the stage.
#include <gtest/gtest.h>

#include <memory>

#include "app/MatchLog.h"
#include "app/bot/PlayerBot.h"
#include "engine/core/Log.h"
#include "engine/input/InputState.h"
#include "engine/physics/BoxCollider.h"
#include "engine/ui/Button.h"
#include "game/characters/CharacterControllerBase.h"
#include "game/match/InGameModel.h"
#include "support/TempFolder.h"
#include "support/TestWorld.h"

using Outcome = app::AttemptRecord::Outcome;

namespace {

class BotGiveUpTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::InputState::Of(world).SetSource(std::make_unique<bot::PlayerBot>(world, 3));
        world.LoadScene("InGame");
        match = std::make_unique<app::MatchLog>(world);
        // No rival can end the attempt: they stand aside, out of play.
        for (const char* name : {"Rival1", "Rival2", "Rival3", "Rival4"})
            if (engine::SceneObject* rival = world.Find(name)) rival->SetActive(false);
    }

    game::CharacterControllerBase& Player() {
        bot::MatchProbe probe(world);
        return *probe.Player();
    }

    // Frames until the first attempt ended, at most `seconds` of game time.
    void PlayFirstAttempt(double seconds) {
        const int frames = static_cast<int>(seconds / world.project().headlessFrameTime);
        for (int i = 0; i < frames && match->attempts().empty(); ++i) {
            world.StepFrames(1);
            match->AfterFrame();
        }
    }

    testing_support::ScopedStoreFolder store{"bot-give-up"};
    engine::LogCapture log;
    engine::World world{testing_support::TestOptions()};
    std::unique_ptr<app::MatchLog> match;
};

TEST_F(BotGiveUpTest, AStuckPlayerPressesTheHudsRetryButtonAtTheTimeLimit) {
    Player().moveSpeed = 0;  // it steers, and goes nowhere
    PlayFirstAttempt(bot::PlayerBot::kGiveUpSeconds + 5);
    ASSERT_EQ(match->attempts().size(), 1u);
    const app::AttemptRecord& a = match->attempts().front();
    EXPECT_EQ(a.outcome, Outcome::Retry);
    EXPECT_TRUE(a.gaveUp);
    EXPECT_GE(a.seconds, bot::PlayerBot::kGiveUpSeconds);
    EXPECT_LT(a.seconds, bot::PlayerBot::kGiveUpSeconds + 0.2);  // the press takes a few frames
    // The retry set up the same stage again.
    bot::MatchProbe probe(world);
    ASSERT_TRUE(probe.Model());
    EXPECT_EQ(probe.Model()->selectStageId, a.stage);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

TEST_F(BotGiveUpTest, WithoutARetryButtonItRunsBackOverTheStartLine) {
    for (engine::Button* b : world.FindObjectsOfType<engine::Button>(true))
        for (const auto& binding : b->onClick)
            if (binding.call == "OnClickRetryButton") b->interactable = false;
    // A wall across the whole stage just ahead of the start.
    engine::SceneObject& wall = world.CreateObject("Barrier");
    wall.SetLayer(*world.project().LayerIndex("Stage"));
    wall.transform().SetPosition({0, 1, 4.5f});
    wall.AddComponent<engine::BoxCollider>().size = {30, 3, 0.5f};

    PlayFirstAttempt(bot::PlayerBot::kGiveUpSeconds + 30);
    ASSERT_EQ(match->attempts().size(), 1u);
    const app::AttemptRecord& a = match->attempts().front();
    EXPECT_EQ(a.outcome, Outcome::DeathPlayer);
    EXPECT_TRUE(a.gaveUp);
    EXPECT_GT(a.seconds, bot::PlayerBot::kGiveUpSeconds);
    EXPECT_LT(Player().Position().z, 0);  // behind the start line
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

}  // namespace
