#include <gtest/gtest.h>

#include <algorithm>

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

// The ball's position every frame while it flies, until it is gone.
std::vector<Vec3> TrackBall(World& world, int maxFrames) {
    std::vector<Vec3> path;
    Ref<game::PaintBall> ball;
    for (int i = 0; i < maxFrames; ++i) {
        world.StepFrames(1);
        if (!ball)
            for (auto* b : world.FindObjectsOfType<game::PaintBall>())
                if (!b->transform().parent()) ball = b;  // the one in flight
        if (ball) path.push_back(ball->transform().position());
        else if (!path.empty()) break;
    }
    return path;
}

TEST_F(SandboxTest, ThrowFliesTheCurvedPathHitsPaintsAndKnocksTheTargetOut) {
    world.StepFrames(10);
    game::CharacterView& body = *target->Character();
    InkCanvas& floor = *world.Find("Floor")->GetComponent<InkCanvas>();
    InkCanvas& torso = *body.sceneObject().transform().Find("Root/Model/Body/Torso")->sceneObject().GetComponent<InkCanvas>();
    const Color throwerColor = thrower->IconColor();

    thrower->Attack(1, 0);
    EXPECT_TRUE(thrower->Character()->IsAttacking());
    const std::vector<Vec3> path = TrackBall(world, 240);
    ASSERT_GT(path.size(), 5u);

    // Curved: it rises towards the apex height before it comes down, and heads along +z.
    float highest = 0;
    for (const Vec3& p : path) highest = std::max(highest, p.y);
    EXPECT_GT(highest, path.front().y);
    EXPECT_GT(path.back().z, path.front().z + 2);
    EXPECT_LT(path.back().z, 5);  // stopped at the target's body, not at the landing point

    // The hit: life 0, out, ragdoll shown.
    EXPECT_FLOAT_EQ(target->CurrentLife(), 0);
    EXPECT_TRUE(target->IsFailed());
    EXPECT_TRUE(body.IsFailed());
    ASSERT_NE(body.Ragdoll(), nullptr);
    EXPECT_FALSE(thrower->IsFailed());

    // Paint in the thrower's colour on the body and on the floor below the hit.
    const Vec3 hit = path.back();
    const Color onBody = torso.ColorAt(hit);
    EXPECT_NEAR(onBody.r, throwerColor.r, 0.02f);
    EXPECT_NEAR(onBody.g, throwerColor.g, 0.02f);
    EXPECT_NEAR(onBody.b, throwerColor.b, 0.02f);
    const Color onFloor = floor.ColorAt({hit.x, 0, hit.z});
    EXPECT_NEAR(onFloor.r, throwerColor.r, 0.02f);
    EXPECT_NEAR(onFloor.b, throwerColor.b, 0.02f);
    EXPECT_GT(onFloor.a, 0.9f);

    // The ragdoll flies away from the thrower (towards +z) and upwards.
    const auto& bodies = body.RagdollBodies();
    ASSERT_FALSE(bodies.empty());
    Vec3 start(0);
    for (const auto& b : bodies) start += b->transform().position();
    start /= static_cast<float>(bodies.size());
    world.StepFrames(20);
    Vec3 later(0);
    for (const auto& b : bodies) later += b->transform().position();
    later /= static_cast<float>(bodies.size());
    EXPECT_GT(later.z - start.z, 2);
    EXPECT_GT(later.y, start.y);
}

TEST_F(SandboxTest, BallThatMissesLandsOnTheFloorAndPaintsItInTheThrowersColour) {
    world.StepFrames(10);
    InkCanvas& floor = *world.Find("Floor")->GetComponent<InkCanvas>();
    thrower->Attack(1, 90);  // to the right, away from the target
    const std::vector<Vec3> path = TrackBall(world, 240);
    ASSERT_FALSE(path.empty());
    const Vec3 landing = path.back();
    EXPECT_NEAR(landing.x, 7, 0.5f);
    EXPECT_NEAR(landing.z, 0, 0.5f);
    EXPECT_LT(landing.y, 0.5f);
    const Color paint = floor.ColorAt({landing.x, 0, landing.z});
    const Color expected = thrower->IconColor();
    EXPECT_NEAR(paint.r, expected.r, 0.02f);
    EXPECT_NEAR(paint.g, expected.g, 0.02f);
    EXPECT_NEAR(paint.b, expected.b, 0.02f);
    EXPECT_FALSE(target->IsFailed());
    EXPECT_FLOAT_EQ(target->CurrentLife(), 1);
}

}  // namespace
