#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

// RGBA8 pixels as a picture file holds them: row 0 at the top. A screenshot, a sprite read
// from a file, or the pixels to write into one.
class ImageBuffer {
public:
    static constexpr int kMaxSide = 16384;

    ImageBuffer() = default;
    // Throws std::invalid_argument for a size outside 1..kMaxSide on either side.
    ImageBuffer(int width, int height, const Color& fill = Color::Clear());
    ImageBuffer(int width, int height, std::vector<std::uint8_t> rgba);  // width*height*4 bytes

    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const { return pixels_.empty(); }
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }
    std::vector<std::uint8_t>& pixels() { return pixels_; }

    // x from the left, y from the top; out of range reads as clear and is ignored on write.
    Color GetPixel(int x, int y) const;
    void SetPixel(int x, int y, const Color& c);
    // Turns the rows over: a GL read-back (row 0 at the bottom) becomes a picture.
    void FlipRows();

private:
    int width_ = 0, height_ = 0;
    std::vector<std::uint8_t> pixels_;
};

}  // namespace engine
