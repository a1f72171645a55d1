/*
 * Passes each message that clears the filter to stderr and to the attached sinks, all from one
 * shared state behind one mutex. Sink lists are copied under that lock and called after it is
 * released. An event first raises the tallies and reaches the event sinks, then goes on through
 * Write as an Info message, where the filter applies. LogCapture and EventTally register
 * themselves when constructed and withdraw when destroyed.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <mutex>

namespace engine {
namespace {
// The log is the one process-wide service of the engine: any thread may write to it.
struct LogState {
    // Not recursive: code that holds it must not call a Log method, since those lock it too.
    std::mutex mutex;
    LogLevel filter = LogLevel::Info;
    bool muted = false;
    // Shared by both kinds of sink, so an id is found in one list at most and RemoveSink can
    // search both.
    int nextId = 1;
    std::vector<std::pair<int, Log::Sink>> sinks;
    std::vector<std::pair<int, Log::EventSink>> eventSinks;
    // A count rather than a flag: with two captures alive, the console stays silent until both are
    // gone.
    int capturing = 0;
    std::vector<EventTally*> tallies;
};
LogState& State() {
    // Built on first use, so code that logs during static initialization finds it ready.
    static LogState state;
    return state;
}
}  // namespace

const char* ToString(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
        case LogLevel::Assert: return "assert";
        case LogLevel::Exception: return "exception";
    }
    return "?";
}

void Log::Write(LogLevel level, std::string_view message) {
    LogState& s = State();
    std::vector<std::pair<int, Sink>> sinks;
    {
        std::lock_guard lock(s.mutex);
        if (static_cast<int>(level) < static_cast<int>(s.filter)) return;
        // Muting and capturing silence stderr alone; the sinks below still get the message.
        if (!s.muted && s.capturing == 0)
            std::fprintf(stderr, "[%s] %.*s\n", ToString(level), static_cast<int>(message.size()), message.data());
        sinks = s.sinks;
    }
    // Outside the lock: a sink may write to the log itself.
    for (auto& [id, sink] : sinks) sink(level, message);
}

void Log::Event(std::string_view kind, std::string_view detail) {
    std::vector<std::pair<int, EventSink>> eventSinks;
    {
        std::lock_guard lock(State().mutex);
        // A kind not seen before starts at 0 and is raised at once, so its first event leaves 1.
        for (EventTally* tally : State().tallies) ++tally->counts_.try_emplace(std::string(kind), 0).first->second;
        eventSinks = State().eventSinks;
    }
    for (auto& [id, sink] : eventSinks) sink(kind, detail);
    std::string text;
    text.reserve(kind.size() + 2 + detail.size());
    text.append(kind).append(": ").append(detail);
    Write(LogLevel::Info, text);
}

void Log::SetFilter(LogLevel lowestShown) {
    std::lock_guard lock(State().mutex);
    State().filter = lowestShown;
}

LogLevel Log::Filter() {
    std::lock_guard lock(State().mutex);
    return State().filter;
}

void Log::SetConsoleMuted(bool muted) {
    std::lock_guard lock(State().mutex);
    State().muted = muted;
}

int Log::AddSink(Sink sink) {
    std::lock_guard lock(State().mutex);
    const int id = State().nextId++;
    State().sinks.emplace_back(id, std::move(sink));
    return id;
}

int Log::AddEventSink(EventSink sink) {
    std::lock_guard lock(State().mutex);
    const int id = State().nextId++;
    State().eventSinks.emplace_back(id, std::move(sink));
    return id;
}

void Log::RemoveSink(int id) {
    std::lock_guard lock(State().mutex);
    const auto same = [id](const auto& p) { return p.first == id; };
    std::erase_if(State().sinks, same);
    std::erase_if(State().eventSinks, same);
}

LogCapture::LogCapture() : previousFilter_(Log::Filter()) {
    sinkId_ = Log::AddSink([this](LogLevel level, std::string_view text) {
        std::lock_guard lock(mutex_);  // worker threads log too
        entries_.push_back({level, std::string(text)});
    });
    // Locked only after AddSink has returned, because AddSink takes the same mutex.
    std::lock_guard lock(State().mutex);
    ++State().capturing;
}

LogCapture::~LogCapture() {
    Log::RemoveSink(sinkId_);
    // Puts back the level read at construction, so a filter changed during the capture does not
    // outlast it.
    Log::SetFilter(previousFilter_);
    std::lock_guard lock(State().mutex);
    --State().capturing;
}

bool LogCapture::Contains(LogLevel level, std::string_view text) const {
    for (const auto& e : entries_)
        if (e.level == level && e.text == text) return true;
    return false;
}

bool LogCapture::ContainsSubstring(LogLevel level, std::string_view part) const {
    for (const auto& e : entries_)
        if (e.level == level && e.text.find(part) != std::string::npos) return true;
    return false;
}

int LogCapture::Count(LogLevel level) const {
    int n = 0;
    for (const auto& e : entries_) n += e.level == level ? 1 : 0;
    return n;
}

EventTally::EventTally() {
    std::lock_guard lock(State().mutex);
    State().tallies.push_back(this);
}

EventTally::~EventTally() {
    std::lock_guard lock(State().mutex);
    std::erase(State().tallies, this);
}

int EventTally::Count(std::string_view kind) const {
    // Event raises counts_ from whichever thread logs, under this same lock.
    std::lock_guard lock(State().mutex);
    const auto it = counts_.find(kind);
    return it == counts_.end() ? 0 : it->second;
}

}  // namespace engine
