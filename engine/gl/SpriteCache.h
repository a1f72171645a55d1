#pragma once
#include <filesystem>
#include <map>
#include <string>

#include "engine/gl/GlObject.h"

namespace engine::gl {

// The pictures of UI images, read from assets/ui/<name>.png once. A sprite that is missing or
// broken is reported once in the log, naming the image's object and the file, and its image
// draws as the plain rectangle of its colour.
class SpriteCache {
public:
    // 0 when the sprite cannot be had. `user` names who asked, for the report.
    unsigned Get(const std::filesystem::path& assetsRoot, const std::string& sprite, const std::string& user);
    std::size_t size() const { return sprites_.size(); }

private:
    std::map<std::string, GlObject, std::less<>> sprites_;  // failed ones hold no texture
};

}  // namespace engine::gl
