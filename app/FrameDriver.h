#pragma once
#include <ostream>

namespace engine {
class World;
}

namespace app {

// How the frames of a run pass and where they are seen: nowhere (headless), in a picture with
// no display (off-screen) or in the window. A run attaches the world once, before its scene
// loads, asks for one frame at a time, and finishes after the last.
class FrameDriver {
public:
    virtual ~FrameDriver() = default;

    // Before the scene loads: the world's screen, and the input and sound of a device if any.
    virtual void Attach(engine::World& world) = 0;
    // Runs one frame of the world and shows it. False, with nothing run, once the player has
    // closed the game.
    virtual bool NextFrame(engine::World& world) = 0;
    // Frames pass in the player's time and the player decides when the run ends, so a run
    // goes on until closed unless it was told how many frames to play.
    virtual bool interactive() const { return false; }
    // After the last frame. False after writing an error to `err`.
    virtual bool Finish(std::ostream& /*out*/, std::ostream& /*err*/) { return true; }
};

}  // namespace app
