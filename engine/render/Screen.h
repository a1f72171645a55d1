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
    // The share of the width and height the 3D scene is drawn at (0.25 to 1, the UI keeps the
    // full size): the player's quality setting, unless the command line fixed it, in which case
    // SetRenderScale is ignored. The frames hand it to their renderer when it changes.
    float renderScale() const { return renderScale_; }
    void SetRenderScale(float scale);
    void FixRenderScale(float scale);

private:
    int width_ = kDefaultWidth;
    int height_ = kDefaultHeight;
    float dpi_ = kDefaultDpi;
    Rect safeArea_{0, 0, kDefaultWidth, kDefaultHeight};
    float renderScale_ = 1;
    bool renderScaleFixed_ = false;
};

}  // namespace engine
