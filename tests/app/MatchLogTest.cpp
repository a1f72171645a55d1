#include "app/MatchLog.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/bot/PlayerBot.h"
#include "engine/core/Log.h"
#include "engine/input/InputState.h"
#include "engine/input/RecordedInput.h"
#include "game/characters/CharacterControllerBase.h"
#include "game/characters/CharacterView.h"
#include "game/match/GameVariant.h"
#include "game/match/InGameModel.h"
#include "game/match/InGameVariant.h"
#include "game/match/Stage.h"
#include "support/SandboxFixture.h"

using game::CharacterControllerBase;
using Status = game::InGameConstant::InGameStatus;
using Outcome = app::AttemptRecord::Outcome;

namespace {

// The Sandbox's two characters as a match: a model in the shared registry whose status the
// tests set by hand, the way the match controller would.
class MatchLogTest : public testing_support::SandboxFixture {
protected:
    void SetUp() override {
        SandboxFixture::SetUp();
        if (HasFatalFailure()) return;
        world.CreateObject("Registry").AddComponent<game::GameVariant>();
    }

    // A new attempt with `player` first in its list.
    std::shared_ptr<game::InGameModel> NewAttempt(CharacterControllerBase& player, CharacterControllerBase& other, int stageId) {
        const auto list = StartBoth(player, other);
        auto model = std::make_shared<game::InGameModel>();
        model->Init(stageId);
        model->SetCharacterInfoList(list);
        model->StartGame();
        game::GameVariant::Instance()->Get<game::InGameVariant>()->inGameModel = model;
        return model;
    }

    // Steps until the thrown ball is gone (it hit or landed).
    void Throw(CharacterControllerBase& from) {
        from.Attack(1, 0);
        world.StepFrames(120);
    }
};

TEST_F(MatchLogTest, TheLoggedHitNamesTheTargetAndTheThrower) {
    engine::LogCapture log;
    world.StepFrames(5);
    NewAttempt(*thrower, *target, 1);
    Throw(*thrower);
    EXPECT_TRUE(log.ContainsSubstring(engine::LogLevel::Info, "hit: 'Target/Body' is hit by a ball thrown by 'Thrower/Body' from ("));
}

TEST_F(MatchLogTest, ASuccessCountsThePlayersHitsAndWhoStands) {
    engine::LogCapture quiet;
    world.StepFrames(5);
    auto model = NewAttempt(*thrower, *target, 3);
    app::MatchLog match(world);
    const double start = world.time().timeAsDouble();
    Throw(*thrower);
    EXPECT_EQ(match.AfterFrame(), 0);
    ASSERT_TRUE(target->IsFailed());
    model->inGameStatus = Status::Success;
    world.StepFrames(1);
    EXPECT_EQ(match.AfterFrame(), 1);
    ASSERT_EQ(match.attempts().size(), 1u);
    const app::AttemptRecord& a = match.attempts().front();
    EXPECT_EQ(a.number, 1);
    EXPECT_EQ(a.stage, 3);
    EXPECT_EQ(a.outcome, Outcome::Success);
    EXPECT_NEAR(a.seconds, world.time().timeAsDouble() - start, 1e-9);
    EXPECT_EQ(a.standing, 1);
    EXPECT_EQ(a.characters, 2);
    EXPECT_EQ(a.hitsGiven, 1);
    EXPECT_EQ(a.hitsTaken, 0);
    EXPECT_FALSE(a.gaveUp);

    // Ended is ended: later frames and later hits add nothing.
    world.StepFrames(10);
    EXPECT_EQ(match.AfterFrame(), 0);
    EXPECT_EQ(match.attempts().size(), 1u);
}

TEST_F(MatchLogTest, ABallOnThePlayerIsAHitTakenAndItsKnockOutADeath) {
    engine::LogCapture quiet;
    world.StepFrames(5);
    auto model = NewAttempt(*target, *thrower, 2);  // the target plays
    app::MatchLog match(world);
    Throw(*thrower);
    match.AfterFrame();
    model->inGameStatus = Status::DeathPlayer;
    world.StepFrames(1);
    EXPECT_EQ(match.AfterFrame(), 1);
    const app::AttemptRecord& a = match.attempts().at(0);
    EXPECT_EQ(a.outcome, Outcome::DeathPlayer);
    EXPECT_EQ(a.hitsGiven, 0);
    EXPECT_EQ(a.hitsTaken, 1);
    EXPECT_EQ(a.standing, 1);
}

// The game registry shows only warnings; the report still counts the hits.
TEST_F(MatchLogTest, HitsCountWhenTheLogShowsOnlyWarnings) {
    engine::LogCapture quiet;
    engine::Log::SetFilter(engine::LogLevel::Warning);
    world.StepFrames(5);
    auto model = NewAttempt(*thrower, *target, 1);
    app::MatchLog match(world);
    Throw(*thrower);
    model->inGameStatus = Status::Success;
    world.StepFrames(1);
    ASSERT_EQ(match.AfterFrame(), 1);
    EXPECT_EQ(match.attempts().at(0).hitsGiven, 1);
}

// A retry replaces the model while it plays; the attempt ends as a retry, counted from the
// frame before, and the new one starts at once.
TEST_F(MatchLogTest, AModelReplacedInPlayEndsTheAttemptAsARetry) {
    world.StepFrames(5);
    NewAttempt(*thrower, *target, 4);
    app::MatchLog match(world);
    world.StepFrames(30);
    match.AfterFrame();
    auto next = NewAttempt(*thrower, *target, 4);
    world.StepFrames(1);
    EXPECT_EQ(match.AfterFrame(), 1);
    EXPECT_EQ(match.attempts().at(0).outcome, Outcome::Retry);
    EXPECT_EQ(match.attempts().at(0).standing, 2);
    EXPECT_FALSE(match.attempts().at(0).gaveUp);

    next->inGameStatus = Status::Success;
    world.StepFrames(1);
    EXPECT_EQ(match.AfterFrame(), 1);
    EXPECT_EQ(match.attempts().at(1).number, 2);
    EXPECT_NEAR(match.attempts().at(1).seconds, world.project().headlessFrameTime, 1e-6);
    EXPECT_EQ(match.Summary(), "summary: 2 attempts, 1 win, 1 loss\nstage 4: 1 win, 1 loss\n");
}

// The bot gives up in the first frame that begins past its limit: an end in that frame or later
// is its giving up, an end in the frame before is not. Only the bot gives up: a replayed
// attempt that runs as long is not, and a win is a win however long it took.
TEST_F(MatchLogTest, OnlyTheBotsAttemptsEndedPastItsLimitSayItGaveUp) {
    const double frame = world.project().headlessFrameTime;
    struct Case {
        const char* name;
        bool bot;
        bool pastTheLimit;
        Status end;
        bool gaveUp;
    };
    const Case cases[] = {
        {"the bot, just before its limit", true, false, Status::DeathPlayer, false},
        {"the bot, past its limit", true, true, Status::DeathPlayer, true},
        {"the bot, a win past its limit", true, true, Status::Success, false},
        {"a replay, past the limit", false, true, Status::DeathPlayer, false},
        {"a replay, a win past the limit", false, true, Status::Success, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::InputState& input = engine::InputState::Of(world);
        if (c.bot) {
            input.SetSource(std::make_unique<bot::PlayerBot>(world, 3));
        } else {
            input.SetSource(engine::RecordedInput::Parse("splat-input 1\n", "replay.input"));
        }
        auto model = NewAttempt(*thrower, *target, 1);
        app::MatchLog match(world);
        const double start = world.time().timeAsDouble();
        // Up to the last frame that begins before the limit.
        while (world.time().timeAsDouble() - start + frame < bot::PlayerBot::kGiveUpSeconds) {
            world.StepFrames(1);
            match.AfterFrame();
        }
        if (c.pastTheLimit) {
            world.StepFrames(1);
            match.AfterFrame();
        }
        model->inGameStatus = c.end;
        world.StepFrames(1);
        match.AfterFrame();
        ASSERT_EQ(match.attempts().size(), 1u);
        EXPECT_EQ(match.attempts().front().gaveUp, c.gaveUp);
        EXPECT_EQ(match.attempts().front().Line().find(", gave up after 150 s") != std::string::npos, c.gaveUp);
    }
}

TEST(AttemptRecordTest, Line) {
    app::AttemptRecord won{1, 2, Outcome::Success, 41.234, 2, 5, 3, 1, false};
    EXPECT_EQ(won.Line(), "attempt 1: stage 2, Success, 41.23 s, 2 of 5 standing, hits given 3, taken 1");
    app::AttemptRecord lost{2, 2, Outcome::DeathPlayer, 7.005, 4, 5, 0, 1, false};
    EXPECT_EQ(lost.Line(), "attempt 2: stage 2, DeathPlayer, 7.00 s, 4 of 5 standing, hits given 0, taken 1");
    app::AttemptRecord quit{3, 1, Outcome::Retry, 150.5, 5, 5, 0, 0, true};
    EXPECT_EQ(quit.Line(), "attempt 3: stage 1, Retry, 150.50 s, 5 of 5 standing, hits given 0, taken 0, gave up after 150 s");
}

}  // namespace
