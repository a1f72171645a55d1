#pragma once
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "app/AppOptions.h"
#include "app/FrameDriver.h"
#include "app/MatchLog.h"

namespace engine {
class World;
}

namespace app {

// One run as RunGame plays it, a frame at a time, for a host that calls each frame itself (a
// browser's page). The options, driver and streams must outlive it.
class GameSession {
public:
    GameSession(const AppOptions& options, std::filesystem::path assets, FrameDriver& driver, std::ostream& out,
                std::ostream& err);
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    // Makes the world, attaches the driver and loads the scene. False after writing an error.
    bool Start();
    // One frame, after Start. False, with nothing run, once the run is over: its frames
    // played, its attempts ended (or stuck), or the game closed.
    bool Step();
    // The run's report; returns the exit status (1 after writing an error).
    int Finish();
    engine::World& world();

    // What the run counted so far, for a host that reports many runs as one (--jobs).
    struct Counts {
        std::vector<AttemptRecord> attempts;
        int errors = 0, warnings = 0;           // what the log reported
        int thrown = 0, hits = 0, knockOuts = 0;  // the game's events
    };
    Counts counts() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

// One run of the executable: loads the scene, gives the world its input (the driver's device,
// the bot, or a recording; recorded to a file on request) and its sound (the driver's, or a
// mix into --audio-out), runs --frames frames or --matches attempts through the driver, and
// reports. Returns the process's exit status: 0, or 1 after writing an error to `err` (a scene,
// input or sound file that cannot be used, attempts that did not end, a screenshot not
// written). A player who closes the window ends the run early, and that is no error.
int RunGame(const AppOptions& options, const std::filesystem::path& assets, FrameDriver& driver, std::ostream& out,
            std::ostream& err);

// "events: 12 balls thrown, 5 hits, 1 knock-out": what the run's log counted, so a person can
// see at a glance that the scene did something.
std::string EventSummary(int thrown, int hits, int knockOuts);

}  // namespace app
