/*
 * Counts the frames in which OnGUI runs, turns them into an averaged rate once enough unscaled
 * time has gathered, and draws the resulting text lines as a panel. Restart lays out the lines and
 * zeroes the counts, Refresh rewrites them in place at each reading, and OnGUI drives both the
 * counting and the drawing. Between readings the same text is drawn again, so the figures hold
 * still long enough to read.
 */
#include "engine/gui/FrameRateCounter.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/Log.h"
#include "engine/gui/GuiSystem.h"
#include "engine/platform/SystemInfo.h"
#include "engine/render/Screen.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"

namespace engine {

namespace {

constexpr float kMargin = 16;                 // GUI units from the screen's edges
constexpr float kReferenceShortSide = 1080;   // a shorter side of this many pixels draws at scale 1
constexpr float kSmallestScale = 0.5f;        // below it the text could not be read
constexpr double kIntervalTolerance = 1e-9;   // frame times added up land a hair short of the interval

// Text into a line whose room is kept from reading to reading.
template <class... Args>
void Format(std::string& line, const char* format, Args... args) {
    // Text beyond 159 characters is cut, not overrun.
    char text[160];
    std::snprintf(text, sizeof text, format, args...);
    line.assign(text);
}

}  // namespace

void FrameRateCounter::DeclareFields(FieldList<Component>& f) {
    Component::DeclareFields(f);
    f.Add("mode", &FrameRateCounter::mode_);
    f.Add("deviceInfo", &FrameRateCounter::deviceInfo_);
    f.Add("updateInterval", &FrameRateCounter::updateInterval);
}

std::string FrameRateCounter::DeviceName() { return SystemInfo::GraphicsDeviceName(); }

long long FrameRateCounter::ResidentBytes() { return SystemInfo::ResidentBytes(); }

void FrameRateCounter::Awake() {
    // Written as a negation so that NaN is refused along with zero and negative values.
    if (!(updateInterval > 0)) {
        Log::Error("FrameRateCounter on '" + sceneObject().name() + "': updateInterval must be above 0, not " +
                   std::to_string(updateInterval) + "; " + std::to_string(kDefaultInterval) + " s is used");
        updateInterval = kDefaultInterval;
    }
    GuiSystem::Of(world());
    Restart();
}

void FrameRateCounter::SetMode(FrameRateCounterMode mode) {
    // Setting the mode it already has keeps the running count and the last reading.
    if (mode == mode_) return;
    mode_ = mode;
    Restart();
}

void FrameRateCounter::SetDeviceInfo(bool shown) {
    if (shown == deviceInfo_) return;
    deviceInfo_ = shown;
    Restart();
}

void FrameRateCounter::Restart() {
    frames_ = 0;
    elapsed_ = 0;
    framesPerSecond_ = 0;
    frameMilliseconds_ = 0;
    readings_ = 0;
    if (mode_ == FrameRateCounterMode::Off) {
        lines_.clear();
        return;
    }
    // Refresh writes lines_ by index, so the size set here must match deviceInfo_; any change of
    // that flag has to come through Restart.
    lines_.resize(deviceInfo_ ? 3 : 1);
    lines_[0] = "FPS: --";
    if (deviceInfo_) {
        // The name is kept across restarts and looked up again only while it is empty.
        if (deviceName_.empty()) deviceName_ = DeviceName();
        lines_[1] = "GPU: " + deviceName_;
        lines_[2] = "Memory: --";
    }
}

void FrameRateCounter::Refresh() {
    // Needs frames_ and elapsed_ above 0, which OnGUI sees to. 30 frames over 0.5 s read "FPS:
    // 60.0 (16.7 ms)".
    framesPerSecond_ = static_cast<float>(frames_ / elapsed_);
    frameMilliseconds_ = static_cast<float>(elapsed_ * 1000 / frames_);
    ++readings_;
    frames_ = 0;
    elapsed_ = 0;
    Format(lines_[0], "FPS: %.1f (%.1f ms)", static_cast<double>(framesPerSecond_),
           static_cast<double>(frameMilliseconds_));
    if (deviceInfo_) {
        const long long bytes = ResidentBytes();
        if (bytes < 0)
            lines_[2] = "Memory: unknown";
        else
            Format(lines_[2], "Memory: %.1f MB", static_cast<double>(bytes) / (1024.0 * 1024.0));
    }
}

void FrameRateCounter::OnGUI() {
    if (mode_ == FrameRateCounterMode::Off) return;
    ++frames_;
    elapsed_ += time().unscaledDeltaTime();
    // The check for elapsed time keeps Refresh from dividing by zero should updateInterval be set
    // to 0 after Awake.
    if (elapsed_ > 0 && elapsed_ + kIntervalTolerance >= updateInterval) Refresh();

    GuiSystem& gui = GuiSystem::Of(world());
    const Vec2 screen = Screen::SizeOf(&world());
    // A 3840x2160 screen gives scale 2; 640x360 would give 0.33 and is raised to 0.5.
    const float scale = std::max(kSmallestScale, std::min(screen.x, screen.y) / kReferenceShortSide);
    gui.SetScale(scale);
    // The width is divided by the scale because the panel multiplies it back: 3840 at scale 2
    // gives 1904 units, or pixel 3808.
    gui.TextPanel("FrameRateCounter", {screen.x / scale - kMargin, kMargin}, {1, 0}, lines_);
    // The scale belongs to the whole pass, so controls drawn after this one would inherit it.
    gui.ResetTransform();
}

}  // namespace engine

SPLAT_COMPONENT(engine::FrameRateCounter)
