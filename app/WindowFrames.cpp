#include "app/WindowFrames.h"

#include <SDL.h>

#include <cstdlib>
#include <string>

#include "engine/audio/AudioSystem.h"
#include "engine/render/Screen.h"
#include "engine/scene/World.h"

namespace app {

namespace {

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

WindowFrames::WindowFrames(int logicalWidth, int logicalHeight, bool speakers, float renderScale)
    : window_(OpenWindow(logicalWidth, logicalHeight)), speakers_(speakers) {
    renderer_.SetRenderScale(renderScale);
}

void WindowFrames::Attach(engine::World& world) {
    window_->Attach(world);
    if (speakers_) engine::AudioSystem::Of(world).SetDevice(engine::AudioDevice::OpenSpeakers());
}

bool WindowFrames::NextFrame(engine::World& world) {
    // The scene's settings name the frame rate the window's loop keeps to.
    window_->SetTargetFrameRate(world.targetFrameRate());
    // As the scale the game asks for (the player's quality setting).
    const float scale = engine::Screen::Of(world).renderScale();
    if (scale != renderer_.renderScale()) renderer_.SetRenderScale(scale);
    return window_->RunFrame(renderer_, [this, &world] { gui_.Draw(world, window_->target()); });
}

}  // namespace app
