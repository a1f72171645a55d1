#pragma once
#include <cstdint>

#include "engine/gl/CameraView.h"
#include "engine/gl/FrameScene.h"
#include "engine/gl/ShaderProgram.h"

namespace engine::gl {

class MeshCache;

// The dark edge round every opaque mesh whose material has an outline colour (the characters):
// the mesh drawn once more as a shell pushed out along its normals, of which only the side
// facing away from the eye is kept. Drawn after the lit meshes, the depth test hides that back
// shell wherever the mesh itself is in front of it, so what shows is a thin ring just outside
// the silhouette (and a line where a limb passes in front of the body). The ring is about
// `kWidth` in the world, kept between kMinPixels and kMaxPixels on a phone's screen (scaled to
// the target's height, never under one and a half), so a far rival still has a whole edge and
// a close-up does not turn heavy.
class OutlinePass {
public:
    static constexpr float kWidth = 0.03f;             // metres
    static constexpr float kMinPixels = 1.5f;          // at a 1920-pixel-high screen
    static constexpr float kMaxPixels = 4.5f;          // likewise
    static constexpr float kReferenceHeight = 1920.0f;

    explicit OutlinePass(MeshCache& meshes);

    // Draws the outlines of the view's meshes into the bound target (depth test on, blending
    // off, as after the opaque meshes); leaves its own program in use. Returns the draw calls.
    int Draw(const FrameScene& scene, const CameraView& view, int targetHeight, std::uint64_t frame);

    static bool IsOutlined(const FrameScene::MeshItem& item);

private:
    MeshCache& meshes_;
    ShaderProgram program_;
    int model_ = -1, normalMatrix_ = -1, viewProjection_ = -1, eye_ = -1, color_ = -1, width_ = -1, pixelWidths_ = -1;
};

}  // namespace engine::gl
