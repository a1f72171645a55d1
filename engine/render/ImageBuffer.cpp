/*
 * Holds a picture as one block of bytes, four per pixel. Both filling constructors check the size
 * and make sure the block is width * height * 4 bytes long, which pixel access and the row flip
 * rely on for their indexing. Colours go in and out as floats but are stored as bytes, so a
 * written colour reads back clamped and rounded to steps of 1/255.
 */
#include "engine/render/ImageBuffer.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace engine {

namespace {

void CheckSize(int width, int height) {
    if (width < 1 || height < 1 || width > ImageBuffer::kMaxSide || height > ImageBuffer::kMaxSide)
        throw std::invalid_argument("image size " + std::to_string(width) + "x" + std::to_string(height) +
                                    " is not within 1.." + std::to_string(ImageBuffer::kMaxSide));
}

// Clamped first, so 1.5 stores 255 and does not wrap; 0.5 becomes 127.5 and rounds to 128.
std::uint8_t ToByte(float v) { return static_cast<std::uint8_t>(std::lround(math::Clamp01(v) * 255.0f)); }

}  // namespace

ImageBuffer::ImageBuffer(int width, int height, const Color& fill) : width_(width), height_(height) {
    // Must come before the resize: a negative side cast to size_t would ask for a huge buffer.
    CheckSize(width, height);
    pixels_.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    const std::uint8_t rgba[4] = {ToByte(fill.r), ToByte(fill.g), ToByte(fill.b), ToByte(fill.a)};
    for (std::size_t i = 0; i < pixels_.size(); i += 4) std::copy(rgba, rgba + 4, pixels_.begin() + static_cast<long>(i));
}

ImageBuffer::ImageBuffer(int width, int height, std::vector<std::uint8_t> rgba)
    : width_(width), height_(height), pixels_(std::move(rgba)) {
    CheckSize(width, height);
    if (pixels_.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4)
        throw std::invalid_argument("image of " + std::to_string(width) + "x" + std::to_string(height) + " given " +
                                    std::to_string(pixels_.size()) + " bytes");
}

Color ImageBuffer::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color::Clear();
    // At width 10, pixel (3, 2) starts at byte (2 * 10 + 3) * 4 = 92.
    const std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

void ImageBuffer::SetPixel(int x, int y, const Color& c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)) * 4];
    p[0] = ToByte(c.r);
    p[1] = ToByte(c.g);
    p[2] = ToByte(c.b);
    p[3] = ToByte(c.a);
}

void ImageBuffer::FlipRows() {
    const std::size_t row = static_cast<std::size_t>(width_) * 4;
    // Works from both ends inwards: of 5 rows, 0 swaps with 4 and 1 with 3, and the middle one
    // stays. An empty image starts with bottom at -1, so nothing runs.
    for (int top = 0, bottom = height_ - 1; top < bottom; ++top, --bottom)
        std::swap_ranges(pixels_.begin() + static_cast<long>(static_cast<std::size_t>(top) * row),
                         pixels_.begin() + static_cast<long>(static_cast<std::size_t>(top + 1) * row),
                         pixels_.begin() + static_cast<long>(static_cast<std::size_t>(bottom) * row));
}

}  // namespace engine
