/*
 * Checks the helpers for line intersection, density factors and easing curves. The size
 * conversions have a form that is given the density and one that reads it from the screen, so the
 * tests of the second form build a world and set its density first. The other tests run on plain
 * numbers.
 */
#include <gtest/gtest.h>

#include "engine/render/Screen.h"
#include "game/framework/MathUtil.h"
#include "support/TestWorld.h"

namespace {

using app_system::MathUtil;
using engine::Vec3;

TEST(MathUtilTest, CrossingLinesMeet) {
    // Starts at 9 so that a result the call failed to write would show.
    Vec3 at(9);
    // The arguments are a point and a direction for each line; a direction need not have length 1.
    EXPECT_TRUE(MathUtil::LineLineIntersection(at, Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(2, 0, -3), Vec3(0, 0, 2)));
    EXPECT_NEAR(at.x, 2, 1e-5);
    EXPECT_NEAR(at.y, 0, 1e-5);
    EXPECT_NEAR(at.z, 0, 1e-5);
}

TEST(MathUtilTest, ParallelAndSkewLinesDoNotMeetAndGiveOrigin) {
    Vec3 at(9);
    EXPECT_FALSE(MathUtil::LineLineIntersection(at, Vec3(0), Vec3(1, 0, 0), Vec3(0, 1, 0), Vec3(2, 0, 0)));
    EXPECT_EQ(at, Vec3(0));
    at = Vec3(9);
    // These lines run along x and z and stay 1 apart in y: not parallel, yet without a common
    // point.
    EXPECT_FALSE(MathUtil::LineLineIntersection(at, Vec3(0), Vec3(1, 0, 0), Vec3(0, 1, 0), Vec3(0, 0, 1)));
    EXPECT_EQ(at, Vec3(0));
}

TEST(MathUtilTest, DensityFactorRoundsHalvesToEven) {
    const std::pair<float, int> cases[] = {{79, 0}, {160, 1}, {240, 2}, {320, 2}, {400, 2}, {480, 3}, {640, 4}};
    // The factor is dpi / 160, rounded: 240 is 1.5 and goes up to 2, 400 is 2.5 and goes down to
    // 2.
    for (auto [dpi, factor] : cases) EXPECT_EQ(MathUtil::DensityFactor(dpi), factor) << dpi;
}

TEST(MathUtilTest, SizeConversionsUseTheFactor) {
    EXPECT_EQ(MathUtil::SizeToDpi(7, 480), 2);
    EXPECT_EQ(MathUtil::SizeToDpi(-7, 480), -2) << "toward zero";
    EXPECT_EQ(MathUtil::SizeToDpi(7, 60), 0) << "a factor of 0 gives 0";
    EXPECT_EQ(MathUtil::DpiToSize(7, 480), 21);
}

TEST(MathUtilTest, SizeConversionsReadTheScreenDensity) {
    engine::World world{testing_support::TestOptions()};
    engine::Screen::Of(world).SetDpi(480);
    EXPECT_EQ(MathUtil::SizeToDpi(9), 3);
    EXPECT_EQ(MathUtil::DpiToSize(9), 27);
    engine::Screen::Of(world).SetDpi(70);
    EXPECT_EQ(MathUtil::SizeToDpi(9), 0);
}

TEST(MathUtilTest, EasingsHitTheirEndsAndKnownMidpoints) {
    struct Case {
        float (*ease)(float, float, float);
        float mid;
    };
    // From 10 to 20 at half time, EaseOutQuart gives 10 + 10 * (1 - 0.5^4) = 19.375.
    const Case cases[] = {{MathUtil::EaseInQuad, 12.5f},     {MathUtil::EaseOutQuad, 17.5f},
                          {MathUtil::EaseOutQuart, 19.375f}, {MathUtil::EaseInOutQuad, 15.0f},
                          {MathUtil::EaseInOutQuint, 15.0f}};
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(c.ease(10, 20, 0), 10);
        EXPECT_FLOAT_EQ(c.ease(10, 20, 1), 20);
        EXPECT_FLOAT_EQ(c.ease(10, 20, 0.5f), c.mid);
    }
    EXPECT_FLOAT_EQ(MathUtil::EaseInOutQuad(0, 1, 0.25f), 0.125f);
    EXPECT_FLOAT_EQ(MathUtil::EaseInOutQuint(0, 1, 0.75f), 1 - 0.5f * 0.5f * 0.5f * 0.5f * 0.5f * 0.5f);
    // The square of 2 is 4, so a caller who wants to stay between the ends must keep the time
    // within 0 to 1.
    EXPECT_FLOAT_EQ(MathUtil::EaseInQuad(0, 1, 2), 4) << "not clamped";
}

}  // namespace
