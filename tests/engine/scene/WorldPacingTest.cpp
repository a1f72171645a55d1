/*
 * Checks the frame pacing settings of a world: their defaults, how set values read back, and that
 * a hand-stepped frame keeps its own length.
 */
#include <gtest/gtest.h>

#include "engine/scene/World.h"

namespace world_pacing_test {

TEST(WorldPacingTest, ANewWorldHasNoTargetAndWaitsForEachRefresh) {
    const engine::World world;
    EXPECT_LE(world.targetFrameRate(), 0);
    EXPECT_EQ(world.vSyncCount(), 1);
}

TEST(WorldPacingTest, TheTargetAndTheSyncAreKeptAndANegativeSyncMeansOff) {
    engine::World world;
    world.SetTargetFrameRate(30);
    world.SetVSyncCount(2);
    EXPECT_EQ(world.targetFrameRate(), 30);
    EXPECT_EQ(world.vSyncCount(), 2);
    world.SetVSyncCount(-1);
    EXPECT_EQ(world.vSyncCount(), 0);
}

TEST(WorldPacingTest, HeadlessFramesKeepTheirFixedTimeWhateverTheTarget) {
    engine::World world;
    world.SetTargetFrameRate(10);
    // A target of 10 would mean 0.1 s a frame, so 0.02 shows the step wins.
    world.StepFrame(0.02f);
    EXPECT_FLOAT_EQ(world.time().unscaledDeltaTime(), 0.02f);
}

}  // namespace world_pacing_test
