/*
 * Stores an RGBA8 image that stays a single four-byte colour for as long as it can. Fill only
 * records the colour; the first pixel write, or a read of the whole array, expands it through
 * WritePixels. While uniform_ is set, pixels_ may be empty or out of date, so code here must check
 * the flag before using it.
 */
#include "engine/render/Texture.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <stdexcept>

namespace engine {

Texture::Texture(int width, int height, const Color& fill) : width_(width), height_(height) {
    if (width <= 0 || height <= 0 || width > 8192 || height > 8192)
        throw std::invalid_argument("texture size " + std::to_string(width) + "x" + std::to_string(height) +
                                    " is not within 1..8192");
    Fill(fill);
}

// Rounds to the nearest step, so 0.5 becomes 128 (from 127.5), and clamps first so the byte cannot
// wrap.
std::uint8_t Texture::ToByte(float v) { return static_cast<std::uint8_t>(std::lround(math::Clamp01(v) * 255.0f)); }

Color Texture::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color::Clear();
    const std::uint8_t* p = uniform_ ? fill_ : &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

void Texture::SetPixel(int x, int y, const Color& c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    // The other pixels must get the fill colour before one of them changes.
    if (uniform_) WritePixels();
    std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4];
    p[0] = ToByte(c.r);
    p[1] = ToByte(c.g);
    p[2] = ToByte(c.b);
    p[3] = ToByte(c.a);
    ++version_;
}

void Texture::BlendPixel(int x, int y, const Color& c) {
    const float a = math::Clamp01(c.a);
    if (a >= 1.0f) return SetPixel(x, y, c);
    const Color d = GetPixel(x, y);
    // Colours are weighted by alpha and divided by the result's alpha. White at 0.5 over black at
    // 0.5 gives alpha 0.75 and a value of 0.5 / 0.75, about 0.67. Zero alpha returns early, before
    // that division.
    const float outA = a + d.a * (1 - a);
    if (outA <= 0) return SetPixel(x, y, Color::Clear());
    auto mix = [&](float s, float t) { return (s * a + t * d.a * (1 - a)) / outA; };
    SetPixel(x, y, {mix(c.r, d.r), mix(c.g, d.g), mix(c.b, d.b), outA});
}

void Texture::Fill(const Color& c) {
    fill_[0] = ToByte(c.r);
    fill_[1] = ToByte(c.g);
    fill_[2] = ToByte(c.b);
    fill_[3] = ToByte(c.a);
    uniform_ = true;
    ++version_;
}

// Leaves version_ alone, because the visible image is the same before and after.
void Texture::WritePixels() const {
    pixels_.resize(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4);
    if (fill_[0] == fill_[1] && fill_[1] == fill_[2] && fill_[2] == fill_[3]) {
        std::memset(pixels_.data(), fill_[0], pixels_.size());
    } else {
        std::uint32_t pixel;
        std::memcpy(&pixel, fill_, sizeof pixel);
        for (std::size_t i = 0; i + 4 <= pixels_.size(); i += 4) std::memcpy(&pixels_[i], &pixel, sizeof pixel);
    }
    uniform_ = false;
}

}  // namespace engine
