#include "app/bot/PlayerBot.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/scene/World.h"
#include "game/characters/CharacterControllerBase.h"

using bot::PlayerBot;
using engine::Vec2;
using engine::Vec3;

namespace {

TEST(PlayerBotTest, TurnTowardsIsSignedRightPositive) {
    struct Case {
        Vec3 forward, direction;
        float turn;
    } cases[] = {
        {{0, 0, 1}, {0, 0, 5}, 0},    {{0, 0, 1}, {1, 0, 1}, 45},   {{0, 0, 1}, {-1, 0, 1}, -45},
        {{0, 0, 1}, {1, 0, 0}, 90},   {{0, 0, 1}, {0, 0, -1}, 180}, {{0, 0, -1}, {-1, 0, -0.0001f}, 90},
        {{1, 0, 0}, {0, 2, 1}, -90},  // heights do not count
        {{-1, 0, -1}, {1, 0, -1}, -90},  // across the -z axis, the short way round
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.direction.x << "," << c.direction.z);
        EXPECT_NEAR(std::abs(PlayerBot::TurnTowards(c.forward, c.direction)), std::abs(c.turn), 0.01f);
        if (std::abs(c.turn) < 179) {
            EXPECT_NEAR(PlayerBot::TurnTowards(c.forward, c.direction), c.turn, 0.01f);
        }
    }
}

// A positive turn is the engine's positive rotation about y, which turns a body right.
TEST(PlayerBotTest, TurnTowardsAgreesWithTheEnginesRotation) {
    for (const float yaw : {-150.0f, -45.0f, 10.0f, 90.0f, 170.0f}) {
        SCOPED_TRACE(yaw);
        const Vec3 turned = engine::math::Euler(Vec3(0, yaw, 0)) * engine::math::kForward;
        EXPECT_NEAR(PlayerBot::TurnTowards(engine::math::kForward, turned), yaw, 0.01f);
    }
}

// Each of the seven throw angles has a flick that the controller reads as that angle, well
// inside the band of swipe directions that choose it.
TEST(PlayerBotTest, FlickDirectionsChooseEveryThrowAngle) {
    for (const float angle : {-45.0f, -30.0f, -15.0f, 0.0f, 15.0f, 30.0f, 45.0f}) {
        SCOPED_TRACE(angle);
        const Vec2 d = PlayerBot::FlickDirection(angle) * 160.0f;
        EXPECT_GT(d.y, 50);  // upwards: the character keeps running forward while it flicks
        EXPECT_GT(glm::length(d), 100);  // long enough to be a flick
        const float screenAngle = std::atan2(d.y, d.x) * 57.29578f;
        EXPECT_EQ(game::CharacterControllerBase::GetThrowAngle(screenAngle), angle);
        for (const float wobble : {-4.0f, 4.0f}) EXPECT_EQ(game::CharacterControllerBase::GetThrowAngle(screenAngle + wobble), angle);
    }
}

class BotStepCounter : public engine::Component {
public:
    static void DeclareFields(engine::FieldList<engine::Component>& f) { Component::DeclareFields(f); }
    void FixedUpdate() override { ++steps; }
    int steps = 0;
};

// Frames of 1/60 s against steps of 0.02 s: one frame in six has no step. The prediction must
// match the world frame by frame, also across a change of the time scale.
TEST(PlayerBotTest, FrameHasFixedStepPredictsTheWorld) {
    engine::World world;
    auto& counter = world.CreateObject("Counter").AddComponent<BotStepCounter>();
    const float frame = 1.0f / 60;
    int stepless = 0;
    for (int i = 0; i < 1200; ++i) {
        if (i == 500) world.time().SetTimeScale(0.5f);
        if (i == 800) world.time().SetTimeScale(2.0f);
        const bool predicted = PlayerBot::FrameHasFixedStep(world.time().timeAsDouble(), frame * world.time().timeScale());
        const int before = counter.steps;
        world.StepFrame(frame);
        ASSERT_EQ(counter.steps > before, predicted) << "frame " << i;
        stepless += counter.steps == before ? 1 : 0;
    }
    EXPECT_GT(stepless, 150);
}

}  // namespace
