#pragma once
#include <filesystem>
#include <memory>

#include "app/FrameDriver.h"
#include "engine/platform/OffscreenContext.h"
#include "engine/gl/GuiPass.h"
#include "engine/gl/Renderer.h"

struct __GLsync;  // a GL fence (GLsync)

namespace app {

// The headless frames, each drawn into a picture with no display: the renderer, then the GUI
// pass, at the size of the game's screen. Drawing only reads the world, so the match is the one
// a headless run with the same seed and input plays. The last frame can be kept as a PNG file.
class OffscreenFrames final : public FrameDriver {
public:
    // Throws std::runtime_error when there is no off-screen GL or the renderer cannot start.
    // An empty `screenshot` keeps no picture.
    // `renderScale`: see engine::gl::RendererOptions.
    OffscreenFrames(int width, int height, std::filesystem::path screenshot = {}, float renderScale = 1);

    void Attach(engine::World& world) override;
    bool NextFrame(engine::World& world) override;
    // Writes the screenshot and says where (on `out`), or why it could not (on `err`).
    bool Finish(std::ostream& out, std::ostream& err) override;

    const engine::gl::Renderer& renderer() const { return renderer_; }
    engine::ImageBuffer LastFrame() const { return renderer_.ReadPixels(); }

private:
    engine::OffscreenContext context_;  // first made, last gone: the GL objects below need it
    engine::gl::Renderer renderer_;
    engine::gl::GuiPass gui_;
    std::filesystem::path screenshot_;
    struct SyncDeleter {
        void operator()(::__GLsync* sync) const;
    };
    std::unique_ptr<::__GLsync, SyncDeleter> inFlight_;  // the last frame sent to the driver
};

}  // namespace app
