#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/gl/RenderTarget.h"

union SDL_Event;

namespace engine {

class World;
namespace gl {
class Renderer;
}

struct GameWindowOptions {
    std::string title = "Splat Dash";
    int logicalWidth = 1080;  // the portrait layout the window keeps the shape of
    int logicalHeight = 1920;
    bool fullScreen = false;
    bool vsync = true;
};

// The game's window on SDL2 with an OpenGL 3.3 core context: portrait, as large as fits the
// screen (at most its logical size), resizable. An attached world hears the window: the mouse
// (the first finger, as the input's mouse-is-finger rule makes it) and touch fingers go to its
// input, and its Screen follows the drawable size. Esc pauses and resumes (time scale 0 and a
// "Paused" caption that says how to resume); while paused, the mouse and fingers reach neither
// the game nor the listener, and a tap or click anywhere resumes. A scene with a pause menu of its
// own (PauseRoute) gets the Esc key and the loss of focus instead, and the window does not pause. F11 switches full screen (a
// borderless window over the display, so that the size the game draws and reads clicks for is
// the one the window really has), closing the window ends the loop. The world's vertical-sync
// choice is the window's swap interval.
//
// Typical loop:
//     engine::GameWindow window;
//     engine::gl::Renderer renderer;
//     window.Attach(world);
//     while (window.RunFrame(renderer)) {}
class GameWindow {
public:
    // Throws std::runtime_error with SDL's reason when there is no display or no GL 3.3 core.
    explicit GameWindow(GameWindowOptions options = {});
    ~GameWindow();
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    // From now on the world's input comes from this window and its Screen has the drawable's
    // size. The world must outlive the window or be attached to another first.
    void Attach(World& world);

    // Takes every waiting event. False once the window was closed (or the app asked to quit).
    bool PumpEvents();
    // One frame: events, the world's frame over the real time since the last one (at most
    // 0.1 s, so a stall does not race the game), drawing with the pause caption, then
    // `overlay` (a debug GUI, say) over it, presenting, and waiting for the target frame rate.
    // False, with nothing stepped, once closed.
    bool RunFrame(gl::Renderer& renderer, const std::function<void()>& overlay = {});

    // Sees every SDL event before the window does (a debug GUI's backend); returning true keeps
    // the event from the game. None by default.
    void SetEventListener(std::function<bool(const SDL_Event&)> listener);
    void Present();

    // Pausing ends every press the game holds (fingers cancelled, the mouse let go where no
    // button clicks for it); resuming gives the game the pointer's place.
    void SetPaused(bool paused);
    bool paused() const;
    void SetFullScreen(bool on);
    bool fullScreen() const;
    // Frames per second the loop keeps to (0 or less: as the display's refresh allows).
    void SetTargetFrameRate(int framesPerSecond);
    int targetFrameRate() const;
    // Display refreshes each presented frame waits for (0: vertical sync off). Every frame takes
    // the attached world's choice (World::vSyncCount). The driver may refuse a count; the
    // interval in force is then 1, or none when it refuses any.
    void SetVSyncCount(int refreshes);
    int vSyncCount() const;     // as last asked for
    int swapInterval() const;   // as the GL context has it (-1: adaptive)
    bool closed() const;

    Vec2 windowSize() const;    // in the desktop's units (SDL's window coordinates)
    Vec2 drawableSize() const;  // in pixels
    gl::RenderTarget target() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace engine
