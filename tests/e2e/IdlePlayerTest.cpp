// A player who has not touched the screen yet is still in the match a few seconds into play,
// on every stage that ships: nobody can react to a throw in the first moments.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "support/Splatdash.h"
#include "support/TempFolder.h"

namespace {

// Play begins when the prepare panel has come and gone, 1 s into the attempt; the run lasts
// until 3 s into play (headless frames of 1/60 s).
constexpr int kFramesToThreeSecondsOfPlay = 4 * 60 + 2;

std::vector<int> ShippedStages() {
    std::vector<int> stages;
    const std::regex name("Stage([0-9]+)\\.json");
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(SPLATDASH_ASSETS_DIR) / "stages")) {
        std::smatch m;
        const std::string file = entry.path().filename().string();
        if (std::regex_match(file, m, name)) stages.push_back(std::stoi(m[1]));
    }
    std::sort(stages.begin(), stages.end());
    return stages;
}

class IdlePlayerTest : public testing::TestWithParam<int> {};

TEST_P(IdlePlayerTest, IsStillStandingThreeSecondsIntoPlay) {
    const int stage = GetParam();
    testing_support::TempFolder folder("idle-player");
    for (int seed = 1; seed <= 6; ++seed) {
        const testing_support::ProcessRun run = testing_support::Splatdash(
            {"--headless", "--scene", "InGame", "--stage", std::to_string(stage), "--seed", std::to_string(seed),
             "--frames", std::to_string(kFramesToThreeSecondsOfPlay), "--data-dir", (folder.path() / std::to_string(seed)).string()});
        ASSERT_EQ(run.status, 0) << run.output;
        EXPECT_TRUE(run.Lines("knock-out: 'Characters/Player/").empty())
            << "stage " << stage << ", seed " << seed << ": the idle player was knocked out\n" << run.output;
        EXPECT_TRUE(run.Lines("^attempt ").empty()) << "stage " << stage << ", seed " << seed << ": the attempt ended\n" << run.output;
    }
}

INSTANTIATE_TEST_SUITE_P(EveryStage, IdlePlayerTest, testing::ValuesIn(ShippedStages()),
                         [](const testing::TestParamInfo<int>& stage) { return "Stage" + std::to_string(stage.param); });

}  // namespace
