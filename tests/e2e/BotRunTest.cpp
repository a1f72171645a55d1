// The executable with the bot, as a person runs it: separate processes sharing a save folder,
// recorded input replayed, and input and save files that cannot be used.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "engine/store/KeyValueStore.h"
#include "game/storage/SaveData.h"
#include "support/Splatdash.h"
#include "support/TempFolder.h"

namespace {


std::vector<std::string> BotRun(const std::string& dataDir, int matches, std::vector<std::string> extra = {}) {
    std::vector<std::string> args = {"--headless", "--scene", "InGame", "--matches", std::to_string(matches), "--data-dir", dataDir};
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
}

// The stage number of an attempt's line.
int StageOf(const std::string& attemptLine) {
    std::smatch m;
    const std::regex re(": stage ([0-9]+),");
    return std::regex_search(attemptLine, m, re) ? std::stoi(m[1]) : -1;
}

// What the save record in `folder` holds, read as the game reads it.
std::optional<std::string> StoredRecord(const std::filesystem::path& folder) {
    engine::KeyValueStore store(folder);
    return store.Read(templates::SaveData().FileName);
}

TEST(BotRunTest, TheSameSeedAndRecordingReplayTheSameAttemptsFrameForFrame) {
    testing_support::TempFolder folder("bot-replay");
    const std::string recording = (folder.path() / "run.input").string();
    const testing_support::ProcessRun played = testing_support::Splatdash(BotRun((folder.path() / "a").string(), 3, {"--bot", "--seed", "5", "--record", recording}));
    ASSERT_EQ(played.status, 0) << played.output;
    const testing_support::ProcessRun replayed = testing_support::Splatdash(BotRun((folder.path() / "b").string(), 3, {"--input", recording, "--seed", "5"}));
    ASSERT_EQ(replayed.status, 0) << replayed.output;

    const char* report = "^(attempt|summary|stage|log|events)";
    ASSERT_EQ(played.Lines("^attempt ").size(), 3u) << played.output;
    EXPECT_EQ(replayed.Lines(report), played.Lines(report));
    // The whole log too: every throw and hit, from the same place.
    EXPECT_EQ(replayed.Lines("^\\[info\\] (ball thrown|hit|knock-out): "), played.Lines("^\\[info\\] (ball thrown|hit|knock-out): "));

    // A replay with another seed is another match: the recording is input, not a film.
    const testing_support::ProcessRun otherSeed = testing_support::Splatdash(BotRun((folder.path() / "c").string(), 3, {"--input", recording, "--seed", "6"}));
    EXPECT_NE(otherSeed.Lines("^\\[info\\] (ball thrown|hit): "), played.Lines("^\\[info\\] (ball thrown|hit): "));
}

// Where the save folder lies changes what the process holds in memory, never the match: the
// same seed plays the same attempts with a short folder name and a long one.
TEST(BotRunTest, TheSameSeedPlaysTheSameAttemptsWhereverItsSaveFolderLies) {
    testing_support::TempFolder folder("bot-layout");
    const std::string shortName = (folder.path() / "a").string();
    const std::string longName = (folder.path() / std::string(90, 'b')).string();
    const testing_support::ProcessRun one = testing_support::Splatdash(BotRun(shortName, 5, {"--bot", "--seed", "16"}));
    ASSERT_EQ(one.status, 0) << one.output;
    const testing_support::ProcessRun other = testing_support::Splatdash(BotRun(longName, 5, {"--bot", "--seed", "16"}));
    ASSERT_EQ(other.status, 0) << other.output;
    ASSERT_EQ(one.Lines("^attempt ").size(), 5u) << one.output;
    EXPECT_EQ(other.Lines("^(attempt|summary|stage|events)"), one.Lines("^(attempt|summary|stage|events)"));
    EXPECT_EQ(other.Lines("^\\[info\\] (ball thrown|hit|knock-out): "), one.Lines("^\\[info\\] (ball thrown|hit|knock-out): "));
}

TEST(BotRunTest, AMalformedInputFileIsRefusedNamingFileAndLine) {
    testing_support::TempFolder folder("bot-bad-input");
    const std::filesystem::path file = folder.path() / "bad.input";
    std::ofstream(file) << "splat-input 1\n1 mouse-down 0 540 960\n2 mouse-jump 0 1 2\n";
    const testing_support::ProcessRun run = testing_support::Splatdash(BotRun((folder.path() / "data").string(), 1, {"--input", file.string()}));
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.Lines("^error: " + file.string() + ":3: ").size(), 1u) << run.output;
    EXPECT_TRUE(run.Lines("^attempt ").empty());

    const testing_support::ProcessRun missing = testing_support::Splatdash(BotRun((folder.path() / "data").string(), 1, {"--input", (folder.path() / "none").string()}));
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.Lines("^error: .*none").size(), 1u) << missing.output;
}

// The first process has no record: it starts at stage 1 and stores it; every next stage is
// saved; a second process goes on from the stage the first saved.
TEST(BotRunTest, ANewProcessStartsAtTheSavedStage) {
    testing_support::TempFolder folder("bot-save");
    const std::string data = (folder.path() / "data").string();
    const testing_support::ProcessRun first = testing_support::Splatdash(BotRun(data, 4, {"--bot", "--seed", "2"}));
    ASSERT_EQ(first.status, 0) << first.output;
    const auto attempts = first.Lines("^attempt ");
    ASSERT_EQ(attempts.size(), 4u);
    EXPECT_EQ(StageOf(attempts.front()), 1);
    // Its last attempt was played on the saved stage (the run stops as it ends, before any
    // button), and a win before it moved the save on.
    const int saved = StageOf(attempts.back());
    ASSERT_GT(saved, 1) << first.output;

    const testing_support::ProcessRun second = testing_support::Splatdash(BotRun(data, 1, {"--bot", "--seed", "3"}));
    ASSERT_EQ(second.status, 0) << second.output;
    ASSERT_EQ(second.Lines("^attempt ").size(), 1u);
    EXPECT_EQ(StageOf(second.Lines("^attempt ").front()), saved);
}

TEST(BotRunTest, ACorruptSaveRecordStartsAtStageOneAndIsNotOverwritten) {
    testing_support::TempFolder folder("bot-corrupt");
    const std::filesystem::path data = folder.path() / "data";
    const std::string corrupt = "{\"stageGroupId\": 3";  // cut short
    {
        engine::KeyValueStore store(data);
        ASSERT_TRUE(store.Store(templates::SaveData().FileName, corrupt));
    }
    const testing_support::ProcessRun run = testing_support::Splatdash(BotRun(data.string(), 1, {"--bot"}));
    ASSERT_EQ(run.status, 0) << run.output;
    ASSERT_EQ(run.Lines("^attempt ").size(), 1u);
    EXPECT_EQ(StageOf(run.Lines("^attempt ").front()), 1);
    EXPECT_EQ(run.Lines("^\\[error\\] Stored SaveData record '.*' cannot be loaded").size(), 1u) << run.output;
    EXPECT_EQ(StoredRecord(data), corrupt);
}

}  // namespace
