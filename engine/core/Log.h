#pragma once
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info = 0, Warning = 1, Error = 2, Assert = 3, Exception = 4 };
const char* ToString(LogLevel level);

// The engine's log. Messages below the filter level are dropped; every other message goes to
// stderr (unless muted) and to every attached sink.
class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;
    using EventSink = std::function<void(std::string_view kind, std::string_view detail)>;

    static void Info(std::string_view message) { Write(LogLevel::Info, message); }
    static void Warning(std::string_view message) { Write(LogLevel::Warning, message); }
    static void Error(std::string_view message) { Write(LogLevel::Error, message); }
    static void Assert(std::string_view message) { Write(LogLevel::Assert, message); }
    static void Exception(std::string_view message) { Write(LogLevel::Exception, message); }
    static void Write(LogLevel level, std::string_view message);
    // Something that happened in play and is worth counting (a ball thrown, a hit, a
    // knock-out): written as the information "<kind>: <detail>", and counted by every
    // EventTally and heard by every event sink whatever the filter, so a run can end with a
    // summary of what happened even when the game shows only warnings.
    static void Event(std::string_view kind, std::string_view detail);

    static void SetFilter(LogLevel lowestShown);
    static LogLevel Filter();
    static void SetConsoleMuted(bool muted);

    static int AddSink(Sink sink);
    static int AddEventSink(EventSink sink);
    static void RemoveSink(int id);  // either kind
};

// Collects every message written while it lives (for tests). Mutes the console meanwhile.
class LogCapture {
public:
    struct Entry {
        LogLevel level;
        std::string text;
    };
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<Entry>& entries() const { return entries_; }
    bool Contains(LogLevel level, std::string_view text) const;  // exact text
    bool ContainsSubstring(LogLevel level, std::string_view part) const;
    int Count(LogLevel level) const;
    void Clear() { entries_.clear(); }

private:
    std::mutex mutex_;
    std::vector<Entry> entries_;
    int sinkId_;
    LogLevel previousFilter_;
};

// Counts the events (Log::Event) written while it lives, by kind.
class EventTally {
public:
    EventTally();
    ~EventTally();
    EventTally(const EventTally&) = delete;
    EventTally& operator=(const EventTally&) = delete;

    int Count(std::string_view kind) const;

private:
    friend class Log;
    std::map<std::string, int, std::less<>> counts_;  // under the log's lock
};

}  // namespace engine
