#pragma once
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/gl/GlObject.h"

namespace engine {
class Texture;
}

namespace engine::gl {

// The GPU copies of engine textures (ink canvases' paint). A texture is uploaded whole the
// first time; after a change (its version moved on) only the rectangle of texels that differ
// from what was uploaded goes up again, so a brush stroke costs its own size, not the canvas's.
class TextureCache {
public:
    // The GL texture name for `texture`, brought up to date now.
    unsigned Get(const std::shared_ptr<Texture>& texture, std::uint64_t frame);
    void Trim(std::uint64_t frame);
    std::size_t size() const { return entries_.size(); }

    // Texels sent to the GPU since the counter was last reset (whole uploads and changed
    // regions alike): what the region tracking saves shows here.
    std::uint64_t uploadedTexels() const { return uploadedTexels_; }
    void ResetCounters() { uploadedTexels_ = 0; }

private:
    struct Entry {
        std::weak_ptr<Texture> source;
        GlObject texture;
        std::uint64_t version = 0;
        std::vector<std::uint8_t> uploaded;  // what the GPU holds, to find what changed
        int width = 0, height = 0;
        std::uint64_t lastUsed = 0;
    };
    void UploadWhole(const Texture& t, Entry& e);
    void UploadChanges(const Texture& t, Entry& e);
    std::unordered_map<const Texture*, Entry> entries_;
    std::uint64_t uploadedTexels_ = 0;
};

}  // namespace engine::gl
