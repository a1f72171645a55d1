// splatdash --stage K: every attempt on stage K, a win included, without touching the
// player's own save record; a stage the scene does not have is refused by name.
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "engine/store/KeyValueStore.h"
#include "game/storage/SaveData.h"
#include "support/Splatdash.h"
#include "support/TempFolder.h"

namespace stage_option {

using testing_support::ProcessRun;
using testing_support::Quoted;

// Runs the executable with `env` (NAME=value words) before it.
ProcessRun Splatdash(const std::string& env, const std::vector<std::string>& args) {
    return testing_support::Splatdash(args, env);
}

// Each attempt's stage and outcome, as "2 Success".
std::vector<std::string> Attempts(const std::string& output) {
    std::vector<std::string> found;
    std::istringstream in(output);
    const std::regex re("^attempt [0-9]+: stage ([0-9]+), ([A-Za-z]+),");
    std::smatch m;
    for (std::string line; std::getline(in, line);)
        if (std::regex_search(line, m, re)) found.push_back(m[1].str() + " " + m[2].str());
    return found;
}

std::optional<std::string> StoredRecord(const std::filesystem::path& folder) {
    engine::KeyValueStore store(folder);
    return store.Read(templates::SaveData().FileName);
}

TEST(StageOptionTest, EveryAttemptPlaysTheStageAWinIncluded) {
    testing_support::TempFolder home("stage-option");
    const std::filesystem::path userData = home.path() / "splatdash";
    {
        engine::KeyValueStore store(userData);
        ASSERT_TRUE(store.Store(templates::SaveData().FileName, "{\"stageGroupId\":4}"));
    }
    // Seed 1 wins its first attempts on stage 2, so a win comes back to the stage.
    const ProcessRun run = Splatdash("XDG_DATA_HOME=" + Quoted(home.path().string()),
                              {"--headless", "--scene", "InGame", "--bot", "--matches", "4", "--stage", "2", "--seed", "1"});
    ASSERT_EQ(run.status, 0) << run.output;
    const std::vector<std::string> attempts = Attempts(run.output);
    ASSERT_EQ(attempts.size(), 4u) << run.output;
    int wins = 0;
    for (const std::string& a : attempts) {
        SCOPED_TRACE(a);
        EXPECT_EQ(a.substr(0, 2), "2 ");
        if (a == "2 Success") ++wins;
    }
    EXPECT_GE(wins, 2) << run.output;  // else the test says nothing about what follows a win
    EXPECT_NE(run.output.find("stage 2: "), std::string::npos);
    // The player's own progress is where it was: the run kept its record elsewhere.
    EXPECT_EQ(StoredRecord(userData), "{\"stageGroupId\":4}");
}

TEST(StageOptionTest, WithADataFolderTheRecordThereSaysTheStage) {
    testing_support::TempFolder folder("stage-option-data");
    const ProcessRun run = Splatdash("", {"--headless", "--scene", "InGame", "--bot", "--matches", "1", "--stage", "3",
                                   "--data-dir", folder.path().string()});
    ASSERT_EQ(run.status, 0) << run.output;
    ASSERT_EQ(Attempts(run.output).size(), 1u) << run.output;
    EXPECT_EQ(Attempts(run.output).front().substr(0, 2), "3 ");
    EXPECT_EQ(StoredRecord(folder.path()), "{\"stageGroupId\":3}");
}

// A refused --stage changes nothing: the record in the data folder keeps the stage it held.
// The stages are those the scene ships, counted from its stage controller.
TEST(StageOptionTest, AStageTheSceneDoesNotHaveIsRefusedAndTheRecordStaysAsItWas) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        const char* message;
    };
    const Case cases[] = {
        {"past the last stage", {"--scene", "InGame", "--bot", "--matches", "1", "--stage", "21"},
         "error: --stage 21: 'InGame' has stages 1 to 20"},
        {"a scene without stages", {"--scene", "Title", "--stage", "2", "--frames", "1"},
         "error: --stage needs a scene with stages; 'Title' has none"},
        {"another scene without stages", {"--scene", "Game", "--stage", "1", "--frames", "1"},
         "error: --stage needs a scene with stages; 'Game' has none"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::TempFolder folder("stage-option-refused");
        {
            engine::KeyValueStore store(folder.path());
            ASSERT_TRUE(store.Store(templates::SaveData().FileName, "{\"stageGroupId\":4}"));
        }
        std::vector<std::string> args = {"--headless", "--data-dir", folder.path().string()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const ProcessRun run = Splatdash("", args);
        EXPECT_EQ(run.status, 1) << run.output;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
        EXPECT_TRUE(Attempts(run.output).empty());
        EXPECT_EQ(StoredRecord(folder.path()), "{\"stageGroupId\":4}");
    }
}

}  // namespace stage_option
