// splatdash --jobs N: the attempts of a --stage run shared out among N processes print what one
// process prints, line for line, and each attempt is the first attempt of its own seed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/Splatdash.h"

namespace jobs_option {

using testing_support::ProcessRun;
using testing_support::Splatdash;

std::vector<std::string> Sweep(int jobs) {
    return {"--headless", "--scene", "InGame", "--bot", "--matches", "7", "--stage", "2", "--seed", "3",
            "--jobs", std::to_string(jobs)};
}

TEST(JobsOptionTest, ThreeProcessesPrintWhatOnePrints) {
    const ProcessRun one = Splatdash(Sweep(1));
    const ProcessRun three = Splatdash(Sweep(3));
    ASSERT_EQ(one.status, 0) << one.output;
    ASSERT_EQ(three.status, 0) << three.output;
    ASSERT_EQ(one.Lines("^attempt [0-9]+: stage 2, ").size(), 7u) << one.output;
    EXPECT_EQ(one.Lines("^summary: 7 attempts, ").size(), 1u) << one.output;
    EXPECT_EQ(one.Lines("^log: 0 errors, 0 warnings$").size(), 1u) << one.output;
    // The play log too (stdout and stderr together), each attempt's in its place.
    EXPECT_EQ(three.output, one.output);
}

// Attempt i starts from nothing, seeded with S+i-1: the line the first attempt of that seed
// prints on its own, numbered i.
TEST(JobsOptionTest, EachAttemptIsTheFirstAttemptOfItsOwnSeed) {
    const ProcessRun sweep = Splatdash(Sweep(2));
    ASSERT_EQ(sweep.status, 0) << sweep.output;
    const std::vector<std::string> lines = sweep.Lines("^attempt [0-9]+: ");
    ASSERT_EQ(lines.size(), 7u) << sweep.output;
    for (const int i : {1, 4, 7}) {
        SCOPED_TRACE("attempt " + std::to_string(i));
        const ProcessRun alone = Splatdash({"--headless", "--scene", "InGame", "--bot", "--matches", "1", "--stage", "2",
                                            "--seed", std::to_string(3 + i - 1)});
        ASSERT_EQ(alone.status, 0) << alone.output;
        const std::vector<std::string> first = alone.Lines("^attempt 1: ");
        ASSERT_EQ(first.size(), 1u) << alone.output;
        EXPECT_EQ(lines[static_cast<std::size_t>(i - 1)], "attempt " + std::to_string(i) + first[0].substr(9));
    }
}

TEST(JobsOptionTest, RefusesWhatItCannotShareOut) {
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    const std::vector<Case> cases = {
        {{"--headless", "--scene", "InGame", "--bot", "--matches", "4", "--jobs", "2"}, "--jobs needs --stage K"},
        {{"--scene", "InGame", "--bot", "--matches", "4", "--stage", "1", "--jobs", "2"}, "--jobs needs --headless"},
        {{"--headless", "--scene", "InGame", "--stage", "1", "--jobs", "2"}, "--jobs needs --matches N"},
        {{"--headless", "--scene", "InGame", "--bot", "--matches", "4", "--stage", "1", "--jobs", "2", "--data-dir",
          "/tmp/x"},
         "--jobs cannot go with --data-dir"},
        {{"--headless", "--scene", "InGame", "--bot", "--matches", "4", "--stage", "1", "--jobs", "0"}, "--jobs"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const ProcessRun run = Splatdash(c.args);
        EXPECT_EQ(run.status, 2) << run.output;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
        EXPECT_TRUE(run.Lines("^attempt ").empty()) << run.output;
    }
}

// A stage the scene does not have fails once, not once per attempt.
TEST(JobsOptionTest, AStageThatCannotBePlayedIsOneError) {
    const ProcessRun run = Splatdash({"--headless", "--scene", "InGame", "--bot", "--matches", "6", "--stage", "999",
                                      "--jobs", "3"});
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_EQ(run.Lines("^error: --stage 999: ").size(), 1u) << run.output;
    EXPECT_TRUE(run.Lines("^attempt ").empty()) << run.output;
}

}  // namespace jobs_option
