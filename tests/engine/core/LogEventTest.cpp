#include <gtest/gtest.h>

#include <optional>

#include "engine/core/Log.h"

using namespace engine;

namespace {

TEST(LogEventTest, EventIsAnInformationAndEveryLiveTallyCountsItByKind) {
    LogCapture capture;
    EventTally whole;
    std::optional<EventTally> later;
    Log::Event("hit", "'Target/Body' is hit");
    later.emplace();
    Log::Event("hit", "'Thrower/Body' is hit");
    Log::Event("knock-out", "'Target/Body' is out");
    EXPECT_TRUE(capture.Contains(LogLevel::Info, "hit: 'Target/Body' is hit"));
    EXPECT_TRUE(capture.Contains(LogLevel::Info, "knock-out: 'Target/Body' is out"));
    EXPECT_EQ(whole.Count("hit"), 2);
    EXPECT_EQ(whole.Count("knock-out"), 1);
    EXPECT_EQ(whole.Count("ball thrown"), 0);
    EXPECT_EQ(later->Count("hit"), 1);  // only what happened while it lived
    later.reset();
    Log::Event("hit", "again");
    EXPECT_EQ(whole.Count("hit"), 3);
}

// The summary of a run counts what happened, not what the console was asked to show.
TEST(LogEventTest, FilteredEventsAreStillCounted) {
    LogCapture capture;
    EventTally tally;
    Log::SetFilter(LogLevel::Warning);
    Log::Event("ball thrown", "'Thrower/Body' throws");
    EXPECT_EQ(capture.Count(LogLevel::Info), 0);
    EXPECT_EQ(tally.Count("ball thrown"), 1);
}

}  // namespace
