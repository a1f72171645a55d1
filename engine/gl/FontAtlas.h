#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/gl/GlObject.h"

namespace engine::gl {

// Glyphs of one font as signed distance fields (FreeType's SDF renderer) in one texture,
// rasterised at a base size the first time each is asked for. A distance field draws sharp at
// any size and gives the outline for free, so one atlas serves every label.
class FontAtlas {
public:
    struct Glyph {
        Vec2 uvMin{0}, uvMax{0};  // in the atlas texture
        Vec2 size{0};             // of its picture, base pixels (the distance spread included)
        Vec2 offset{0};           // of its picture's lower-left from the pen on the baseline
        float advance = 0;        // base pixels
        bool drawn = false;       // false for blanks (space) and glyphs the font lacks
    };

    // Throws std::runtime_error naming the file when the font cannot be opened.
    explicit FontAtlas(const std::filesystem::path& fontFile, int basePixels = 64);
    ~FontAtlas();
    FontAtlas(const FontAtlas&) = delete;
    FontAtlas& operator=(const FontAtlas&) = delete;

    const Glyph& Get(char32_t codepoint);
    // Sends glyphs added since the last call to the GPU; the texture is then current.
    unsigned Texture();

    float basePixels() const { return static_cast<float>(basePixels_); }
    float spread() const { return static_cast<float>(kSpread); }
    float ascender() const { return ascender_; }  // base pixels above the baseline
    float lineHeight() const { return lineHeight_; }

private:
    static constexpr int kSpread = 8;
    struct FreeType;
    bool Place(int w, int h, int& x, int& y);
    void Grow();
    std::unique_ptr<FreeType> ft_;
    int basePixels_;
    float ascender_ = 0, lineHeight_ = 0;
    std::unordered_map<char32_t, Glyph> glyphs_;
    std::vector<std::uint8_t> pixels_;
    int width_ = 1024, height_ = 512;
    int shelfX_ = 1, shelfY_ = 1, shelfHeight_ = 0;
    int dirtyFrom_ = 0, dirtyTo_ = -1;  // rows to send
    bool resized_ = true;
    GlObject texture_;
};

}  // namespace engine::gl
