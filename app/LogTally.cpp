/*
 * Counts warnings and errors through a log sink and words the totals; the sink captures this, so
 * the destructor must remove it.
 */
#include "app/LogTally.h"

#include "engine/core/Log.h"

namespace app {

LogTally::LogTally() {
    sinkId_ = engine::Log::AddSink([this](engine::LogLevel level, std::string_view) {
        if (level == engine::LogLevel::Warning) ++warnings_;
        else if (level >= engine::LogLevel::Error) ++errors_;
    });
}

LogTally::~LogTally() { engine::Log::RemoveSink(sinkId_); }

std::string LogTally::Line(int errors, int warnings) {
    return "log: " + std::to_string(errors) + (errors == 1 ? " error, " : " errors, ") + std::to_string(warnings) +
           (warnings == 1 ? " warning" : " warnings");
}

}  // namespace app
