/*
 * Follows one logged event to the places it must reach: an Info line reading "kind: detail", the
 * count of each EventTally alive at that moment, and the event sinks. Only the first of these
 * obeys the log filter.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Log.h"

using namespace engine;

namespace {

TEST(LogEventTest, EventIsAnInformationAndEveryLiveTallyCountsItByKind) {
    LogCapture capture;
    EventTally whole;
    // An optional lets this tally begin after the first event and end before the last one.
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
    // Ending one tally must not stop the other from counting the next event.
    later.reset();
    Log::Event("hit", "again");
    EXPECT_EQ(whole.Count("hit"), 3);
}

// The summary of a run counts what happened, not what the console was asked to show.
TEST(LogEventTest, FilteredEventsAreStillCountedAndHeard) {
    LogCapture capture;
    EventTally tally;
    std::vector<std::string> heard;
    const int sink = Log::AddEventSink([&](std::string_view kind, std::string_view detail) {
        // Copied into a string because a string_view owns no text and the list is read after the
        // event is over.
        heard.push_back(std::string(kind) + "|" + std::string(detail));
    });
    // The filter stays at Warning after the loop, so the third event is counted by the tally but
    // not captured either.
    for (const LogLevel filter : {LogLevel::Info, LogLevel::Warning}) {
        Log::SetFilter(filter);
        Log::Event("ball thrown", "'Thrower/Body' throws");
    }
    Log::RemoveSink(sink);
    Log::Event("ball thrown", "after the sink went");
    EXPECT_EQ(capture.Count(LogLevel::Info), 1);  // only the one under the Info filter
    EXPECT_EQ(tally.Count("ball thrown"), 3);
    EXPECT_EQ(heard, (std::vector<std::string>{"ball thrown|'Thrower/Body' throws", "ball thrown|'Thrower/Body' throws"}));
}

}  // namespace
