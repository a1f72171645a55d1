#include "app/web/WebFrames.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <string>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/platform/DeviceServices.h"
#include "engine/render/Screen.h"
#include "engine/scene/World.h"

namespace app {

namespace {

constexpr double kLongestFrame = 0.1;  // seconds one frame may step, however long it took
constexpr double kSlowestFrame = 1.0 / 28;  // slower than this on average, and the render scale drops
constexpr int kMeasuredFrames = 60;
constexpr float kScaleStep = 0.125f;
constexpr float kSmallestScale = 0.5f;

}  // namespace

WebFrames::WebFrames(float renderScale, bool fixedStep, bool untilClosed)
    : canvas_("#canvas"), fixedStep_(fixedStep), untilClosed_(untilClosed) {
    renderer_.SetRenderScale(renderScale);
    askedScale_ = renderer_.renderScale();
}

void WebFrames::Attach(engine::World& world) {
    canvas_.Attach(world);
    engine::AudioSystem::Of(world).SetDevice(engine::AudioDevice::OpenSpeakers());
    engine::DeviceServices& services = engine::DeviceServices::Of(world);
    services.SetVibrationDriver([](int milliseconds) {
        EM_ASM({ if (navigator.vibrate) navigator.vibrate($0); }, milliseconds);
    });
    // The services have refused anything but an http or https address already.
    services.SetAddressDriver([](const std::string& address) {
        EM_ASM({ window.open(UTF8ToString($0), '_blank', 'noopener'); }, address.c_str());
    });
    lastFrame_ = emscripten_get_now();
}

bool WebFrames::NextFrame(engine::World& world) {
    canvas_.Update();
    const double now = emscripten_get_now();
    const double real = (now - lastFrame_) / 1000.0;
    const double elapsed = std::clamp(real, 0.0, kLongestFrame);
    lastFrame_ = now;
    // A new scale from the game (the player's quality setting) holds; the keeper below lowers
    // it from there when frames are slow.
    const float wanted = engine::Screen::Of(world).renderScale();
    if (wanted != askedScale_) {
        askedScale_ = wanted;
        renderer_.SetRenderScale(wanted);
    }
    if (!fixedStep_ && frames_ > 0) {
        measuredSeconds_ += real;
        if (++measuredFrames_ == kMeasuredFrames) {
            if (measuredSeconds_ / measuredFrames_ > kSlowestFrame && renderer_.renderScale() > kSmallestScale) {
                renderer_.SetRenderScale(std::max(kSmallestScale, renderer_.renderScale() - kScaleStep));
                engine::Log::Info("the page draws its scene at " + std::to_string(renderer_.renderScale()) +
                                  " of the device's pixels to keep its frame rate");
            }
            measuredSeconds_ = 0;
            measuredFrames_ = 0;
        }
    }
    world.StepFrame(fixedStep_ ? world.project().headlessFrameTime : static_cast<float>(elapsed));
    renderer_.Draw(world, canvas_.target());
    gui_.Draw(world, canvas_.target());
    if (++frames_ == 1) {
        // For whoever measures the start: the first frame is drawn.
        EM_ASM({ if (Module.onFirstFrame) Module.onFirstFrame(); });
    }
    return true;
}

bool WebFrames::Finish(std::ostream&, std::ostream&) { return true; }

}  // namespace app
