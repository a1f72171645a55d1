/*
 * Checks that the filter drops messages below its level and that a sink can log from inside its
 * own call.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"

using namespace engine;

namespace {

TEST(LogTest, FilterDropsLowerLevelsAndASinkMayLogItself) {
    LogCapture capture;
    Log::SetFilter(LogLevel::Warning);
    Log::Info("hidden");
    Log::Warning("shown");
    EXPECT_FALSE(capture.Contains(LogLevel::Info, "hidden"));
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "shown"));
    const int id = Log::AddSink([](LogLevel level, std::string_view text) {
        // The condition also ends the recursion: the warning logged here reaches this sink again
        // and does not match.
        if (level == LogLevel::Error && text == "outer") Log::Warning("from a sink");
    });
    Log::Error("outer");  // would deadlock if sinks ran under the log's lock
    Log::RemoveSink(id);
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "from a sink"));
}

}  // namespace
