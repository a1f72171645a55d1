/*
 * Loads a UI picture from disk on its first request, uploads it with mipmaps and answers later
 * requests from a map. The map is keyed by the sprite's name alone, so the assetsRoot of the first
 * request decides the file.
 */
#include "engine/gl/SpriteCache.h"

#include <epoxy/gl.h>

#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/render/ImageFile.h"

namespace engine::gl {

unsigned SpriteCache::Get(const std::filesystem::path& assetsRoot, const std::string& sprite, const std::string& user) {
    if (auto it = sprites_.find(sprite); it != sprites_.end()) return it->second.id();
    // The entry goes in before anything can fail, so a refused name or an unreadable file leaves
    // an empty one; the next Get finds it and neither reads nor logs again.
    GlObject& texture = sprites_[sprite];
    const std::filesystem::path file = assetsRoot / "ui" / (sprite + ".png");
    if (sprite.find("..") != std::string::npos || std::filesystem::path(sprite).is_absolute()) {
        Log::Error("the sprite '" + sprite + "' of '" + user + "' is not a name under assets/ui");
        return 0;
    }
    try {
        ImageBuffer image = ReadPng(file);
        image.FlipRows();  // textures keep v up
        texture = GlObject::Make(GlObject::Kind::Texture);
        glBindTexture(GL_TEXTURE_2D, texture.id());
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width(), image.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     image.pixels().data());
        // The minifying filter below needs the full chain of levels, or the texture is incomplete.
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    } catch (const std::exception& e) {
        Log::Error("the sprite '" + sprite + "' of '" + user + "' cannot be drawn: " + e.what());
    }
    return texture.id();
}

}  // namespace engine::gl
