#include "app/OffscreenFrames.h"

#include <algorithm>
#include <stdexcept>

#include "engine/render/ImageFile.h"
#include "engine/render/Screen.h"
#include "engine/scene/World.h"

namespace app {

namespace {

// A shadow map about as fine as the picture: the full one for a phone's screen, and a small
// picture (a test's, a thumbnail's) not paying for shadow detail it cannot show.
engine::gl::RendererOptions OptionsFor(int width, int height) {
    engine::gl::RendererOptions o;
    int size = 512;
    while (size < std::max(width, height) && size < o.shadowMapSize) size *= 2;
    o.shadowMapSize = size;
    return o;
}

}  // namespace

OffscreenFrames::OffscreenFrames(int width, int height, std::filesystem::path screenshot)
    : context_(width, height), renderer_(OptionsFor(width, height)), screenshot_(std::move(screenshot)) {}

void OffscreenFrames::Attach(engine::World& world) {
    engine::Screen::Of(world).SetSize(context_.width(), context_.height());
}

bool OffscreenFrames::NextFrame(engine::World& world) {
    world.StepFrame(world.project().headlessFrameTime);
    renderer_.Draw(world, context_.target());
    gui_.Draw(world, context_.target());
    return true;
}

bool OffscreenFrames::Finish(std::ostream& out, std::ostream& err) {
    if (screenshot_.empty()) return true;
    const engine::ImageBuffer frame = renderer_.ReadPixels();
    if (frame.empty()) {
        err << "error: no frame was drawn, so there is no screenshot for " << screenshot_.string() << "\n";
        return false;
    }
    try {
        engine::WritePng(screenshot_, frame);
    } catch (const std::runtime_error& e) {
        err << "error: " << e.what() << "\n";
        return false;
    }
    out << "screenshot: " << screenshot_.string() << " (" << frame.width() << "x" << frame.height() << ")\n";
    return true;
}

}  // namespace app
