#pragma once
#include "app/FrameDriver.h"
#include "engine/platform/web/WebCanvas.h"
#include "engine/gl/GuiPass.h"
#include "engine/gl/Renderer.h"

namespace app {

// The game in a browser page: the canvas's touches are the input, each frame is the one the
// browser asks for (the world's fixed steps inside it) over the real time since the last, or,
// with `fixedStep`, over the scene's fixed frame time, so that a seed and an input file play
// the same match as a headless run. Playing in real time, the frame rate is kept: while frames
// come slower than 30 a second, the 3D scene is drawn at a smaller share of the device's pixels
// (the renderer's render scale), down to half, and scaled up under the UI, which stays sharp. Sound goes to the page's Web Audio, vibrations to the
// browser's vibration call, addresses to a new tab.
class WebFrames final : public FrameDriver {
public:
    // Throws engine::WebCanvas::NoWebGL2, or std::runtime_error when the renderer cannot start.
    WebFrames(float renderScale, bool fixedStep, bool untilClosed);

    void Attach(engine::World& world) override;
    bool NextFrame(engine::World& world) override;
    bool interactive() const override { return untilClosed_; }
    bool Finish(std::ostream& out, std::ostream& err) override;

    engine::WebCanvas& canvas() { return canvas_; }

private:
    engine::WebCanvas canvas_;  // first made: its context holds the GL objects below
    engine::gl::Renderer renderer_;
    engine::gl::GuiPass gui_;
    bool fixedStep_;
    bool untilClosed_;
    float askedScale_ = 1;  // the last scale the game asked for (see NextFrame)
    double lastFrame_ = 0;
    int frames_ = 0;
    double measuredSeconds_ = 0;  // the frames since the last look at the frame rate
    int measuredFrames_ = 0;
};

}  // namespace app
