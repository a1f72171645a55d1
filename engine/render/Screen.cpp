/*
 * Holds a world's screen values and forces them into valid ranges as they are set, so width and
 * height never fall below 1. The safe area is clipped to the current size, and SetSize resets it,
 * so set the size first.
 */
#include "engine/render/Screen.h"

#include <algorithm>
#include <cmath>

namespace engine {

Screen& Screen::Of(World& world) {
    if (auto* s = world.GetSystem<Screen>()) return *s;
    return world.AddSystem<Screen>();
}

Vec2 Screen::SizeOf(const World* world) {
    if (const Screen* s = world ? world->GetSystem<Screen>() : nullptr)
        return {static_cast<float>(s->width()), static_cast<float>(s->height())};
    return {static_cast<float>(kDefaultWidth), static_cast<float>(kDefaultHeight)};
}

void Screen::SetSize(int width, int height) {
    width_ = std::max(width, 1);
    height_ = std::max(height, 1);
    safeArea_ = {0, 0, static_cast<float>(width_), static_cast<float>(height_)};
}

void Screen::SetSafeArea(const Rect& area) {
    const float x0 = std::clamp(area.x, 0.0f, static_cast<float>(width_));
    const float y0 = std::clamp(area.y, 0.0f, static_cast<float>(height_));
    // The far edge is never left of the near one, so the width cannot go negative. On a 1080 wide
    // screen, x 1000 with width 200 gives width 80.
    const float x1 = std::clamp(area.x + area.width, x0, static_cast<float>(width_));
    const float y1 = std::clamp(area.y + area.height, y0, static_cast<float>(height_));
    safeArea_ = {x0, y0, x1 - x0, y1 - y0};
}

void Screen::SetRenderScale(float scale) {
    if (!renderScaleFixed_) renderScale_ = std::isfinite(scale) ? std::clamp(scale, 0.25f, 1.0f) : 1.0f;
}

void Screen::FixRenderScale(float scale) {
    // Unlocked for a moment because SetRenderScale ignores calls while the scale is fixed.
    renderScaleFixed_ = false;
    SetRenderScale(scale);
    renderScaleFixed_ = true;
}

}  // namespace engine
