/*
 * Keeps a GPU copy of engine textures beside a CPU copy of the texels last sent. Get compares
 * versions to choose between no upload, a whole one and a changed rectangle, then stamps the entry
 * with the frame. Trim drops entries by that stamp or when their source is gone, so both calls
 * must share one rising frame count.
 */
#include "engine/gl/TextureCache.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstring>

#include "engine/render/Texture.h"

namespace engine::gl {

namespace {

constexpr std::uint64_t kKeepUnused = 300;  // frames a texture stays on the GPU without being drawn

}  // namespace

unsigned TextureCache::Get(const std::shared_ptr<Texture>& texture, std::uint64_t frame) {
    if (!texture) return 0;
    auto it = entries_.find(texture.get());
    // Entries are keyed by address, and a new texture can be allocated where a destroyed one
    // stood. The weak pointer tells them apart, and the newcomer is then uploaded whole.
    if (it != entries_.end() && it->second.source.lock() != texture) {
        entries_.erase(it);
        it = entries_.end();
    }
    if (it == entries_.end()) {
        Entry e;
        e.source = texture;
        e.texture = GlObject::Make(GlObject::Kind::Texture);
        UploadWhole(*texture, e);
        it = entries_.emplace(texture.get(), std::move(e)).first;
    } else if (it->second.version != texture->version()) {
        UploadChanges(*texture, it->second);
    }
    it->second.lastUsed = frame;
    return it->second.texture.id();
}

void TextureCache::Trim(std::uint64_t frame) {
    for (auto it = entries_.begin(); it != entries_.end();) {
        // Last used in frame 100, an entry survives frame 400 and goes at 401. The subtraction is
        // unsigned, so a frame below lastUsed would wrap to a huge age.
        if (it->second.source.expired() || frame - it->second.lastUsed > kKeepUnused) it = entries_.erase(it);
        else ++it;
    }
}

void TextureCache::UploadWhole(const Texture& t, Entry& e) {
    e.width = t.width();
    e.height = t.height();
    e.uploaded = t.pixels();
    e.version = t.version();
    glBindTexture(GL_TEXTURE_2D, e.texture.id());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, e.width, e.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, e.uploaded.data());
    // Only level 0 exists, and GL's default minifying filter would need mipmaps.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    uploadedTexels_ += static_cast<std::uint64_t>(e.width) * static_cast<std::uint64_t>(e.height);
}

void TextureCache::UploadChanges(const Texture& t, Entry& e) {
    if (t.width() != e.width || t.height() != e.height) return UploadWhole(t, e);
    e.version = t.version();
    const std::vector<std::uint8_t>& now = t.pixels();
    const std::size_t row = static_cast<std::size_t>(e.width) * 4;
    // Starts as an empty span that each differing row widens. In a picture 8 wide, changes at
    // columns 2 to 4 of row 1 and 3 to 6 of row 5 give x 2 to 6 and y 1 to 5, so 25 texels go up.
    int y0 = e.height, y1 = -1, x0 = e.width, x1 = -1;
    for (int y = 0; y < e.height; ++y) {
        const std::uint8_t* a = now.data() + static_cast<std::size_t>(y) * row;
        const std::uint8_t* b = e.uploaded.data() + static_cast<std::size_t>(y) * row;
        if (std::memcmp(a, b, row) == 0) continue;
        y0 = std::min(y0, y);
        y1 = y;
        // Only columns outside the span found so far need looking at.
        for (int x = 0; x < std::min(x0, e.width); ++x)
            if (std::memcmp(a + x * 4, b + x * 4, 4) != 0) {
                x0 = x;
                break;
            }
        for (int x = e.width - 1; x > x1; --x)
            if (std::memcmp(a + x * 4, b + x * 4, 4) != 0) {
                x1 = x;
                break;
            }
    }
    if (y1 < 0) return;  // touched but unchanged
    const int w = x1 - x0 + 1, h = y1 - y0 + 1;
    // Texels outside the rectangle already match, so this makes `uploaded` equal to the new
    // pixels.
    for (int y = y0; y <= y1; ++y) {
        const std::size_t at = static_cast<std::size_t>(y) * row + static_cast<std::size_t>(x0) * 4;
        std::memcpy(e.uploaded.data() + at, now.data() + at, static_cast<std::size_t>(w) * 4);
    }
    glBindTexture(GL_TEXTURE_2D, e.texture.id());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // The upload is given the start of the whole picture; the row length and skips make GL read
    // just the rectangle out of its full-width rows.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, e.width);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, x0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, y0);
    glTexSubImage2D(GL_TEXTURE_2D, 0, x0, y0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, e.uploaded.data());
    // Unpack state belongs to the context: SpriteCache sets only the alignment and would otherwise
    // read its picture with this row length.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    uploadedTexels_ += static_cast<std::uint64_t>(w) * static_cast<std::uint64_t>(h);
}

}  // namespace engine::gl
