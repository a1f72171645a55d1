/*
 * Checks tweens that carry an object along a curve through waypoints: where the object stands at
 * given times, how the path is measured and how the tween ends. Cases that start one through
 * tweens::Path let the world's frames drive it, 64 frames to a second, and read the ball's
 * transform. The resolution case instead builds its tweens directly, advances them by hand and
 * compares their path lengths.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/tween/PathTween.h"
#include "engine/tween/TweenEngine.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

class PathTweenTest : public ::testing::Test {
protected:
    World world{testing_support::TestOptions()};
    SceneObject& ball = world.CreateObject("Ball");
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.StepFrame(1.0f / 64);  // exact in binary
    }
};

TEST_F(PathTweenTest, PassesThroughEveryWaypointAndEndsOnTheLast) {
    ball.transform().SetPosition({0, 1, 0});
    const std::vector<Vec3> wps = {{0, 1.5f, 3.5f}, {2, 0, 7}, {5, 2, 8}};
    auto tween = tweens::Path(world, ball.transform(), wps, 1.0f);
    tween->SetEase(Ease::Linear);
    // Follow the ball: every waypoint comes within a frame's travel.
    std::vector<float> closest(wps.size(), 1e9f);
    bool completed = false;
    tween->OnComplete([&] { completed = true; });
    // The tween lasts 64 frames; the six extra ones show that the ball stays on the last waypoint
    // after completion.
    for (int i = 0; i < 70; ++i) {
        Frames(1);
        for (std::size_t k = 0; k < wps.size(); ++k)
            closest[k] = std::min(closest[k], glm::length(ball.transform().position() - wps[k]));
    }
    EXPECT_TRUE(completed);
    EXPECT_EQ(ball.transform().position(), wps.back());
    // With linear ease a frame covers about 1/64 of the path, so some frame must stop within that
    // distance of each waypoint.
    const float step = tween->pathLength() / 64;
    for (std::size_t k = 0; k < wps.size(); ++k) EXPECT_LT(closest[k], step) << k;
    // The curve itself goes exactly through them.
    ASSERT_EQ(tween->pathPoints().size(), 4u);
    // The path has four points for three waypoints because the ball's position at the start is its
    // first.
    EXPECT_EQ(tween->PointAt(0), Vec3(0, 1, 0));
    EXPECT_EQ(tween->PointAt(1), wps.back());
}

TEST_F(PathTweenTest, MovesAtAnEvenSpeedAlongAStraightPath) {
    auto tween = tweens::Path(world, ball.transform(), {{4, 0, 0}, {8, 0, 0}}, 1.0f, 10);
    tween->SetEase(Ease::Linear);
    Frames(16);  // a quarter
    EXPECT_NEAR(ball.transform().position().x, 2.0f, 0.02f);
    Frames(32);
    EXPECT_NEAR(ball.transform().position().x, 6.0f, 0.02f);
    EXPECT_NEAR(tween->pathLength(), 8.0f, 1e-3f);
}

TEST_F(PathTweenTest, OutCubicIsAheadOfLinearEarly) {
    auto tween = tweens::Path(world, ball.transform(), {{10, 0, 0}}, 1.0f);
    tween->SetEase(Ease::OutCubic);
    Frames(16);  // t = 0.25: out-cubic 1 - 0.75^3 = 0.578
    EXPECT_NEAR(ball.transform().position().x, 5.78f, 0.05f);
}

TEST_F(PathTweenTest, StopsWhenTheObjectIsDestroyed) {
    auto tween = tweens::Path(world, ball.transform(), {{10, 0, 0}}, 1.0f);
    Frames(4);
    world.Destroy(ball);
    Frames(4);
    EXPECT_FALSE(tween->active());
}

TEST_F(PathTweenTest, ResolutionDecidesTheSamples) {
    SceneObject& other = world.CreateObject("Other");
    // From the origin both chords are sqrt(5² + 5²) = sqrt(50) long, which gives the expected
    // total for one sample per segment.
    auto coarse = std::make_shared<PathTween>(ball, std::vector<Vec3>{{0, 5, 5}, {0, 0, 10}}, 1.0f, 1);
    auto fine = std::make_shared<PathTween>(other, std::vector<Vec3>{{0, 5, 5}, {0, 0, 10}}, 1.0f, 50);
    coarse->Advance(0.5f);
    fine->Advance(0.5f);
    // One sample per segment measures the chords; many measure the longer curve.
    EXPECT_NEAR(coarse->pathLength(), 2 * std::sqrt(50.0f), 1e-3f);
    EXPECT_GT(fine->pathLength(), coarse->pathLength());
    // A resolution of 0 is raised to 1, and an empty waypoint list can be constructed.
    EXPECT_EQ(std::make_shared<PathTween>(ball, std::vector<Vec3>{}, 1.0f, 0)->resolution(), 1);
}

}  // namespace
