#pragma once
#include "engine/render/Rect.h"
#include "engine/scene/World.h"

namespace engine {

// The device screen of a world: size in pixels, density, and the safe area (the part not
// covered by notches and rounded corners). The app sets it from the window; tests set what
// they need. Cameras and canvases read it every time, so a change takes effect at once.
class Screen final : public WorldSystem {
public:
    static constexpr int kDefaultWidth = 1080;
    static constexpr int kDefaultHeight = 1920;
    static constexpr float kDefaultDpi = 440;

    // The world's screen, made on first use with the defaults.
    static Screen& Of(World& world);
    // Its size in pixels, or the default size when the world has no screen yet. Readers in
    // the middle of a frame use this, so that they never add a system while systems run.
    static Vec2 SizeOf(const World* world);

    int width() const { return width_; }
    int height() const { return height_; }
    float dpi() const { return dpi_; }
    float aspect() const { return static_cast<float>(width_) / static_cast<float>(height_); }
    // Also resets the safe area to the whole screen. Sizes below 1 count as 1.
    void SetSize(int width, int height);
    void SetDpi(float dpi) { dpi_ = dpi > 0 ? dpi : kDefaultDpi; }
    // Pixels from the bottom-left corner; clipped to the screen.
    const Rect& safeArea() const { return safeArea_; }
    void SetSafeArea(const Rect& area);

private:
    int width_ = kDefaultWidth;
    int height_ = kDefaultHeight;
    float dpi_ = kDefaultDpi;
    Rect safeArea_{0, 0, kDefaultWidth, kDefaultHeight};
};

}  // namespace engine
