#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

// RGBA8 pixels in memory, row 0 at the bottom (v = 0), as the GL renderer uploads them.
// Every change bumps version(), so the renderer knows when to upload again. A texture of one
// colour (as made, or just filled) keeps only that colour until a pixel is written or the
// pixels are read: a paint canvas is cleared at every attempt, and most are never drawn on
// in a headless run.
class Texture {
public:
    Texture(int width, int height, const Color& fill = Color::Clear());

    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<std::uint8_t>& pixels() const {
        if (uniform_) WritePixels();
        return pixels_;
    }
    std::uint64_t version() const { return version_; }

    // Out-of-range coordinates read as clear and are ignored on write.
    Color GetPixel(int x, int y) const;
    void SetPixel(int x, int y, const Color& c);
    // Draws `c` over the pixel with its alpha (an opaque colour replaces it).
    void BlendPixel(int x, int y, const Color& c);
    void Fill(const Color& c);

    std::string name;

private:
    static std::uint8_t ToByte(float v);
    void WritePixels() const;  // every pixel the fill colour; no longer uniform
    int width_, height_;
    mutable std::vector<std::uint8_t> pixels_;  // meaningful only when not uniform
    std::uint8_t fill_[4] = {0, 0, 0, 0};
    mutable bool uniform_ = true;  // every pixel is fill_
    std::uint64_t version_ = 0;
};

}  // namespace engine
