/*
 * Checks weighted and plain random choices. Creating a world seeds the generator behind the draws,
 * so the fixture makes one with a fixed seed and a test sees the same draws on each run. Loops of
 * draws check that an outcome is reached or does not turn up.
 */
#include <gtest/gtest.h>

#include <array>

#include "engine/core/Log.h"
#include "game/framework/GameUtility.h"
#include "game/framework/RandUtil.h"
#include "support/TestWorld.h"

namespace {

using app_system::RandUtil;

class RandUtilTest : public ::testing::Test {
protected:
    engine::World world{testing_support::TestOptions(7)};
};

TEST_F(RandUtilTest, ZeroWeightsAreNeverChosen) {
    for (int i = 0; i < 200; ++i) EXPECT_EQ(RandUtil::GetRandomIndex({0, 5, 0}), 1);
}

TEST_F(RandUtilTest, EveryPositiveWeightIsReachable) {
    std::array<int, 3> seen{};
    for (int i = 0; i < 600; ++i) ++seen[static_cast<std::size_t>(RandUtil::GetRandomIndex({1, 2, 3}))];
    for (int n : seen) EXPECT_GT(n, 0);
    // Weights 1 and 3 out of a total of 6 make about 100 against 300 of the 600 draws.
    EXPECT_LT(seen[0], seen[2]);
}

TEST_F(RandUtilTest, NoPositiveTotalLogsAndGivesZero) {
    // The totals are 0, 0 and -1; all three return 0, and the index -1 appears in the log alone.
    for (const std::vector<int>& weights : {std::vector<int>{0, 0}, std::vector<int>{}, std::vector<int>{-2, 1}}) {
        engine::LogCapture log;
        EXPECT_EQ(RandUtil::GetRandomIndex(weights), 0);
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "RandUtil.GetRandomIndex() Index Error! : -1"));
    }
}

TEST_F(RandUtilTest, IsRangeAtTheExtremes) {
    for (int i = 0; i < 100; ++i) {
        EXPECT_TRUE(RandUtil::IsRange(100, 1));
        EXPECT_FALSE(RandUtil::IsRange(0, 1));
    }
}

TEST_F(RandUtilTest, EqualWeights) {
    EXPECT_EQ(RandUtil::GetEqualWeights(3, 4), (std::vector<int>{4, 4, 4}));
    EXPECT_TRUE(RandUtil::GetEqualWeights(0, 4).empty());
    // A count of zero is valid and gives an empty list; a negative one is an error.
    EXPECT_THROW(RandUtil::GetEqualWeights(-1, 4), std::invalid_argument);
}

TEST_F(RandUtilTest, GetRandomDrawsEveryElementAndRefusesEmpty) {
    const std::vector<int> list{10, 20, 30};
    std::array<bool, 3> seen{};
    for (int i = 0; i < 100; ++i) {
        const int drawn = app_system::GameUtility::GetRandom(list);
        // Maps 10, 20 and 30 to the slots 0, 1 and 2.
        seen[static_cast<std::size_t>(drawn / 10 - 1)] = true;
    }
    EXPECT_EQ(seen, (std::array<bool, 3>{true, true, true}));
    EXPECT_THROW(app_system::GameUtility::GetRandom(std::vector<int>{}), std::invalid_argument);
}

TEST_F(RandUtilTest, SameSeedSameChoices) {
    std::vector<int> a, b;
    for (int i = 0; i < 20; ++i) a.push_back(RandUtil::GetRandomIndex({3, 3, 3}));
    // A second world with the same seed restarts the sequence, even though the fixture's world is
    // still alive.
    engine::World again{testing_support::TestOptions(7)};
    for (int i = 0; i < 20; ++i) b.push_back(RandUtil::GetRandomIndex({3, 3, 3}));
    EXPECT_EQ(a, b);
}

}  // namespace
