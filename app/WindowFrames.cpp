#include "app/WindowFrames.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <thread>

#include "engine/audio/AudioSystem.h"
#include "engine/scene/World.h"

namespace app {

namespace {

// However long a frame took (a drag of the window, a breakpoint), the game steps at most this,
// so that it never races through seconds the player did not see.
constexpr float kLongestFrame = 0.1f;

std::unique_ptr<engine::GameWindow> OpenWindow(int logicalWidth, int logicalHeight) {
    engine::GameWindowOptions o;
    o.logicalWidth = logicalWidth;
    o.logicalHeight = logicalHeight;
    std::unique_ptr<engine::GameWindow> window;
    try {
        window = std::make_unique<engine::GameWindow>(o);
    } catch (const std::runtime_error& e) {
        throw WindowFrames::NoWindow(e.what());
    }
    // With no display SDL falls back on a driver that shows nothing: a window no one could see
    // or close would play on for ever. Only someone who asked for such a driver gets one.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if ((driver == "offscreen" || driver == "dummy") && !(asked && driver == asked))
        throw WindowFrames::NoWindow("cannot open a window: there is no display (SDL has only its '" + driver +
                                     "' video driver)");
    return window;
}

}  // namespace

WindowFrames::WindowFrames(int logicalWidth, int logicalHeight, bool speakers)
    : window_(OpenWindow(logicalWidth, logicalHeight)), speakers_(speakers) {}

void WindowFrames::Attach(engine::World& world) {
    window_->Attach(world);
    if (speakers_) engine::AudioSystem::Of(world).SetDevice(engine::AudioDevice::OpenSpeakers());
}

bool WindowFrames::NextFrame(engine::World& world) {
    if (!window_->PumpEvents()) return false;
    const Clock::time_point now = Clock::now();
    // The first frame follows the scene's loading, which is no time the player played.
    const float elapsed = started_ ? std::chrono::duration<float>(now - lastFrame_).count()
                                   : world.project().headlessFrameTime;
    started_ = true;
    lastFrame_ = now;
    world.StepFrame(std::clamp(elapsed, 0.0f, kLongestFrame));

    renderer_.SetCaption(window_->paused() ? "Paused" : "");
    renderer_.Draw(world, window_->target());
    gui_.Draw(world, window_->target());
    window_->Present();

    // The scene's settings name the frame rate; vertical sync may already have waited for it.
    if (const int rate = world.targetFrameRate(); rate > 0) {
        const Clock::time_point due = now + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / rate));
        std::this_thread::sleep_until(due);
    }
    return !window_->closed();
}

}  // namespace app
