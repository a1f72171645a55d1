#include "app/OffscreenFrames.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <stdexcept>

#include "engine/render/ImageFile.h"
#include "engine/render/Screen.h"
#include "engine/scene/World.h"

namespace app {

namespace {

// A shadow map about as fine as the picture: the full one for a phone's screen, and a small
// picture (a test's, a thumbnail's) not paying for shadow detail it cannot show.
engine::gl::RendererOptions OptionsFor(int width, int height, float renderScale) {
    engine::gl::RendererOptions o;
    o.renderScale = renderScale;
    int size = 512;
    while (size < std::max(width, height) && size < o.shadowMapSize) size *= 2;
    o.shadowMapSize = size;
    return o;
}

}  // namespace

OffscreenFrames::OffscreenFrames(int width, int height, std::filesystem::path screenshot, float renderScale)
    : context_(width, height), renderer_(OptionsFor(width, height, renderScale)), screenshot_(std::move(screenshot)) {}

void OffscreenFrames::SyncDeleter::operator()(::__GLsync* sync) const { glDeleteSync(sync); }

void OffscreenFrames::Attach(engine::World& world) {
    engine::Screen::Of(world).SetSize(context_.width(), context_.height());
}

bool OffscreenFrames::NextFrame(engine::World& world) {
    world.StepFrame(world.project().headlessFrameTime);
    // The scale the game asks for (the player's quality setting) holds from this frame on.
    const float scale = engine::Screen::Of(world).renderScale();
    if (scale != renderer_.renderScale()) renderer_.SetRenderScale(scale);
    renderer_.Draw(world, context_.target());
    gui_.Draw(world, context_.target());
    // What a window's swap chain does: one frame may be drawing while the next is built, no
    // more, so a software driver does not pile up frames of commands (and their memory).
    if (inFlight_) {
        glClientWaitSync(inFlight_.get(), GL_SYNC_FLUSH_COMMANDS_BIT, GL_TIMEOUT_IGNORED);
        inFlight_.reset();
    }
    inFlight_.reset(glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0));
    glFlush();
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
