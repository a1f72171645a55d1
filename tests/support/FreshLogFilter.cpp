// Every test starts with the log's filter where a new process has it: a scene with the game
// registry lowers it to warnings, and in the runs that put many tests in one process (the
// sanitizer builds' shards) that would hide the information lines later tests look for.
#include <gtest/gtest.h>

#include "engine/core/Log.h"

namespace {

class FreshLogFilter : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override { engine::Log::SetFilter(engine::LogLevel::Info); }
};

// GoogleTest owns its listeners: it deletes this one when the program ends.
const bool kFreshLogFilterListening = [] {
    testing::UnitTest::GetInstance()->listeners().Append(new FreshLogFilter);
    return true;
}();

}  // namespace
