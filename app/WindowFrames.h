#pragma once
#include <memory>
#include <stdexcept>

#include "app/FrameDriver.h"
#include "engine/platform/GameWindow.h"
#include "engine/gl/GuiPass.h"
#include "engine/gl/Renderer.h"

namespace app {

// The game in its window: the mouse and touches are the input, frames follow the real clock
// (the world's fixed steps inside them), each is drawn with the renderer and the GUI pass and
// paced to the frame rate the scene's settings ask for. Esc pauses, F11 goes full screen,
// closing the window ends the run.
class WindowFrames final : public FrameDriver {
public:
    // No window or GL 3.3 context could be made (no display, say): the reason.
    struct NoWindow : std::runtime_error {
        using std::runtime_error::runtime_error;
    };

    // Throws NoWindow, or std::runtime_error when the renderer cannot start. With `speakers` the sound goes to the system's output (a silent device, said once in the
    // log, when there is none).
    WindowFrames(int logicalWidth, int logicalHeight, bool speakers, float renderScale = 1);

    void Attach(engine::World& world) override;
    bool NextFrame(engine::World& world) override;
    bool interactive() const override { return true; }

private:
    std::unique_ptr<engine::GameWindow> window_;  // first made, last gone: its context holds the GL objects below
    engine::gl::Renderer renderer_;
    engine::gl::GuiPass gui_;
    bool speakers_;
};

}  // namespace app
