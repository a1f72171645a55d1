/*
 * Turns the characters of one font into distance-field pictures packed into a single-channel
 * texture. Get rasterises a character on its first request, asks Place for room, copies the
 * picture into pixels_ and caches its metrics; Place calls Grow when the rows run out. All of that
 * stays in CPU memory until Texture sends it, so Texture has to run after the Get calls whose
 * glyphs are about to be drawn. The dirty row range and resized_ carry the pending work from one
 * to the other.
 */
#include "engine/gl/FontAtlas.h"

#include <epoxy/gl.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_MODULE_H

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "engine/core/Log.h"

namespace engine::gl {

// Members are destroyed in reverse order, so the face goes before the library. FT_Done_FreeType
// discards the library's faces too, and a face released after it would be freed twice.
struct FontAtlas::FreeType {
    std::unique_ptr<std::remove_pointer_t<FT_Library>, FT_Error (*)(FT_Library)> library{nullptr, FT_Done_FreeType};
    std::unique_ptr<std::remove_pointer_t<FT_Face>, FT_Error (*)(FT_Face)> face{nullptr, FT_Done_Face};
};

FontAtlas::FontAtlas(const std::filesystem::path& fontFile, int basePixels)
    : ft_(std::make_unique<FreeType>()), basePixels_(std::clamp(basePixels, 8, 256)) {
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library)) throw std::runtime_error("FreeType cannot start");
    ft_->library.reset(library);
    FT_Int spread = kSpread;
    FT_Property_Set(library, "sdf", "spread", &spread);
    FT_Face face = nullptr;
    if (FT_New_Face(library, fontFile.c_str(), 0, &face))
        throw std::runtime_error("cannot open the font '" + fontFile.string() + "'");
    ft_->face.reset(face);
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(basePixels_)))
        throw std::runtime_error("the font '" + fontFile.string() + "' has no scalable outlines");
    // FreeType gives these metrics in 1/64 pixel: 3840 becomes 60.
    ascender_ = static_cast<float>(face->size->metrics.ascender) / 64.0f;
    lineHeight_ = static_cast<float>(face->size->metrics.height) / 64.0f;
    pixels_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), 0);
}

FontAtlas::~FontAtlas() = default;

const FontAtlas::Glyph& FontAtlas::Get(char32_t codepoint) {
    if (auto it = glyphs_.find(codepoint); it != glyphs_.end()) return it->second;
    Glyph g;
    FT_Face face = ft_->face.get();
    const FT_UInt index = FT_Get_Char_Index(face, codepoint);
    if (index == 0 && codepoint != U'?' && codepoint > U' ') {
        // A character the font lacks shows as the font's question mark, not as nothing.
        const Glyph question = Get(U'?');
        return glyphs_.emplace(codepoint, question).first->second;
    }
    if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) == 0) {
        g.advance = static_cast<float>(face->glyph->advance.x) / 64.0f;
        // A space has no outline points, so it keeps its advance and stays undrawn. A glyph that
        // fails to render or finds no room ends the same way, and is cached like that, so it is
        // not tried again.
        if (face->glyph->outline.n_points > 0 && FT_Render_Glyph(face->glyph, FT_RENDER_MODE_SDF) == 0) {
            const FT_Bitmap& b = face->glyph->bitmap;
            const int w = static_cast<int>(b.width), h = static_cast<int>(b.rows);
            int x = 0, y = 0;
            if (w > 0 && h > 0 && Place(w, h, x, y)) {
                // FreeType's rows run top down; the atlas keeps v up like every texture here.
                for (int row = 0; row < h; ++row)
                    std::memcpy(&pixels_[static_cast<std::size_t>(y + h - 1 - row) * static_cast<std::size_t>(width_) +
                                         static_cast<std::size_t>(x)],
                                b.buffer + static_cast<std::ptrdiff_t>(row) * b.pitch, static_cast<std::size_t>(w));
                dirtyFrom_ = std::min(dirtyFrom_, y);
                dirtyTo_ = std::max(dirtyTo_, y + h - 1);
                g.drawn = true;
                g.size = {static_cast<float>(w), static_cast<float>(h)};
                // bitmap_top is the height of the top row above the baseline, so taking off h
                // gives the lower edge: top 50 with 66 rows gives -16.
                g.offset = {static_cast<float>(face->glyph->bitmap_left),
                            static_cast<float>(face->glyph->bitmap_top - h)};
                // Worked out after Place, which may have doubled height_. This glyph is not in
                // glyphs_ yet, so Grow could not have corrected it.
                g.uvMin = {static_cast<float>(x) / static_cast<float>(width_), static_cast<float>(y) / static_cast<float>(height_)};
                g.uvMax = {static_cast<float>(x + w) / static_cast<float>(width_),
                           static_cast<float>(y + h) / static_cast<float>(height_)};
            }
        }
    }
    return glyphs_.emplace(codepoint, g).first->second;
}

bool FontAtlas::Place(int w, int h, int& x, int& y) {
    if (w + 2 > width_) return false;
    // Starts a new shelf below the tallest glyph of this one. At x 1000 a glyph 30 wide needs 1031
    // columns of 1024, so it moves down; the spare texel between neighbours keeps linear filtering
    // from mixing them.
    if (shelfX_ + w + 1 > width_) {
        shelfY_ += shelfHeight_ + 1;
        shelfX_ = 1;
        shelfHeight_ = 0;
    }
    while (shelfY_ + h + 1 > height_) {
        if (height_ >= 4096) {
            Log::Warning("the glyph atlas is full; a glyph is left out");
            return false;
        }
        Grow();
    }
    x = shelfX_;
    y = shelfY_;
    shelfX_ += w + 1;
    shelfHeight_ = std::max(shelfHeight_, h);
    return true;
}

void FontAtlas::Grow() {
    // Rows stay where they are, so only the v of the glyphs placed so far changes.
    const float ratio = static_cast<float>(height_) / static_cast<float>(height_ * 2);
    height_ *= 2;
    pixels_.resize(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), 0);
    // A v of 0.5 at height 512 becomes 0.25 at 1024, still row 256. Only the cached entries are
    // corrected: uv values copied out before a growth no longer fit.
    for (auto& [cp, g] : glyphs_) {
        g.uvMin.y *= ratio;
        g.uvMax.y *= ratio;
    }
    resized_ = true;
}

unsigned FontAtlas::Texture() {
    if (!texture_) texture_ = GlObject::Make(GlObject::Kind::Texture);
    glBindTexture(GL_TEXTURE_2D, texture_.id());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // A new size needs new storage, so everything is sent. resized_ starts true, which makes the
    // first call allocate the texture.
    if (resized_) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width_, height_, 0, GL_RED, GL_UNSIGNED_BYTE, pixels_.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        resized_ = false;
    } else if (dirtyTo_ >= dirtyFrom_) {
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, dirtyFrom_, width_, dirtyTo_ - dirtyFrom_ + 1, GL_RED, GL_UNSIGNED_BYTE,
                        &pixels_[static_cast<std::size_t>(dirtyFrom_) * static_cast<std::size_t>(width_)]);
    }
    // An empty range: the next glyph's min and max replace both ends.
    dirtyFrom_ = height_;
    dirtyTo_ = -1;
    return texture_.id();
}

}  // namespace engine::gl
